#pragma once
// The listener end of a connection: a dispatcher remembers an owner and one of its member
// functions and calls it with its own copy of each delivered event. One class exists per
// pair of event type and owner type; the source only ever sees the base.
#include <type_traits>

#include "engine/core/memory/PMemory.h"

namespace Vornak::Event {

// A handler bound to the object it runs on. Two bindings are equal when both fields are.
template <typename Arg, typename Owner, typename Result = void>
struct HandlerBinding {
    using Value = std::remove_cvref_t<Arg>;

    Owner* mObject;
    Result (Owner::*mHandler)(Arg);

    // The handler's result, if any, is dropped.
    void call(const Value& value) const { (mObject->*mHandler)(value); }
    bool operator==(const HandlerBinding&) const = default;
};

// One byte per binding type: its address tells binding types apart, so a dispatcher only
// compares a key whose binding has its own shape. Not const, so that no two can be merged.
template <typename Binding>
inline char kBindingKind = 0;

class EventDispatcherBase : public Plinth::PMemoryBase {
public:
    // What lookups by handler pass to `matches`: a binding and the kind of binding it is.
    struct HandlerKey {
        const void* mKind;
        const void* mBinding;
    };

    template <typename Binding>
    static HandlerKey makeKey(const Binding& binding)
    {
        return {&kBindingKind<Binding>, &binding};
    }

    virtual ~EventDispatcherBase() = default;
    // `event` is the address of a value of the type the dispatcher was made for.
    virtual void invoke(const void* event) const = 0;
    virtual bool matches(const HandlerKey& key) const = 0;
};

template <typename Arg, typename Owner, typename Result = void>
class EventDispatcher final : public EventDispatcherBase {
public:
    using Binding = HandlerBinding<Arg, Owner, Result>;

    EventDispatcher(Result (Owner::*handler)(Arg), Owner* owner) : mBinding{owner, handler} {}

    void invoke(const void* event) const override
    {
        mBinding.call(*static_cast<const typename Binding::Value*>(event));
    }

    bool matches(const HandlerKey& key) const override
    {
        return key.mKind == &kBindingKind<Binding> && *static_cast<const Binding*>(key.mBinding) == mBinding;
    }

private:
    Binding mBinding;
};

} // namespace Vornak::Event
