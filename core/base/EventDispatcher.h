#pragma once
// The listener end of a connection: a dispatcher holds one handler, an owner's member function
// bound to the owner, and calls it with its own copy of each delivered event. One class exists per
// pair of event type and owner type; the source only ever sees the base.
#include <type_traits>
#include <utility>

#include "base/Delegate.h"
#include "engine/core/memory/PMemory.h"

namespace Vornak::Event {

// The handler a dispatcher for (Arg, Owner, Result) holds: `HandlerBinding<...>{owner, method}`.
// Handlers are told apart by their two words alone, so the owner and result types only name it.
template <typename Arg, typename Owner, typename Result = void>
using HandlerBinding = Delegate<Arg>;

// One byte per handler type: its address tells handler types apart, so a dispatcher only
// compares a key of its own handler type. Not const, so that no two can be merged.
template <typename Handler>
inline char kHandlerKind = 0;

class EventDispatcherBase : public Plinth::PMemoryBase {
public:
    // What lookups by handler pass to `matches`: a handler and its type.
    struct HandlerKey {
        const void* mKind;
        const void* mHandler;
    };

    template <typename... Args>
    static HandlerKey makeKey(const Delegate<Args...>& handler)
    {
        return {&kHandlerKind<Delegate<Args...>>, &handler};
    }

    virtual ~EventDispatcherBase() = default;
    // `event` is the address of a value of the type the dispatcher was made for.
    virtual void invoke(const void* event) const = 0;
    virtual bool matches(const HandlerKey& key) const = 0;
};

template <typename Arg, typename Owner, typename Result = void>
class EventDispatcher final : public EventDispatcherBase {
public:
    using Handler = HandlerBinding<Arg, Owner, Result>;
    using Value = std::remove_cvref_t<Arg>;

    EventDispatcher(Result (Owner::*handler)(Arg), Owner* owner) : mHandler(owner, handler) {}

    // The handler's result, if any, is dropped.
    void invoke(const void* event) const override { mHandler(*static_cast<const Value*>(event)); }

    bool matches(const HandlerKey& key) const override
    {
        return key.mKind == &kHandlerKind<Handler> && *static_cast<const Handler*>(key.mHandler) == mHandler;
    }

private:
    Handler mHandler;
};

// A dispatcher whose handler takes one more argument, a value fixed when it was connected and
// passed with every event. It is looked up by its handler alone, whatever value it carries.
template <typename Arg, typename Bound, typename Owner, typename Result = void>
class BoundEventDispatcher final : public EventDispatcherBase {
public:
    using Handler = Delegate<Arg, Bound>;
    using Value = std::remove_cvref_t<Arg>;
    using BoundValue = std::remove_cvref_t<Bound>;

    BoundEventDispatcher(Result (Owner::*handler)(Arg, Bound), Owner* owner, BoundValue bound)
        : mHandler(owner, handler), mBound(std::move(bound))
    {
    }

    void invoke(const void* event) const override { mHandler(*static_cast<const Value*>(event), mBound); }

    bool matches(const HandlerKey& key) const override
    {
        return key.mKind == &kHandlerKind<Handler> && *static_cast<const Handler*>(key.mHandler) == mHandler;
    }

private:
    Handler mHandler;
    BoundValue mBound;
};

} // namespace Vornak::Event
