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
    // `event` is the address of a value of the type the dispatcher was made for. Not virtual:
    // every delivery comes here, and one indirect call is all it needs.
    void invoke(const void* event) const { mCall(mCallee, event); }
    virtual bool matches(const HandlerKey& key) const = 0;

protected:
    // What invoke runs: the function with the callee word and the event's address.
    using Call = void (*)(const void* callee, const void* event);
    void setCall(Call call, const void* callee)
    {
        mCall = call;
        mCallee = callee;
    }

private:
    Call mCall = nullptr;
    const void* mCallee = nullptr;
};

template <typename Arg, typename Owner, typename Result = void>
class EventDispatcher final : public EventDispatcherBase {
public:
    using Handler = HandlerBinding<Arg, Owner, Result>;
    using Value = std::remove_cvref_t<Arg>;

    EventDispatcher(Result (Owner::*handler)(Arg), Owner* owner) : mHandler(owner, handler)
    {
        // A handler that takes the event by reference is given the event's address as it is, so
        // its own code is called on its receiver without a step through here: the handler's two
        // words are called as Delegate calls them, with the reference passed as an address.
        if constexpr (std::is_lvalue_reference_v<Arg> && std::is_const_v<std::remove_reference_t<Arg>>)
            setCall(reinterpret_cast<Call>(mHandler.getCode()), mHandler.getReceiver());
        else
            setCall(&EventDispatcher::callWithCopy, this);
    }

    bool matches(const HandlerKey& key) const override
    {
        return key.mKind == &kHandlerKind<Handler> && *static_cast<const Handler*>(key.mHandler) == mHandler;
    }

private:
    // The handler gets its own copy of the event; its result, if any, is dropped.
    static void callWithCopy(const void* dispatcher, const void* event)
    {
        static_cast<const EventDispatcher*>(dispatcher)->mHandler(*static_cast<const Value*>(event));
    }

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
        setCall(&BoundEventDispatcher::callWithBound, this);
    }

    bool matches(const HandlerKey& key) const override
    {
        return key.mKind == &kHandlerKind<Handler> && *static_cast<const Handler*>(key.mHandler) == mHandler;
    }

private:
    static void callWithBound(const void* dispatcher, const void* event)
    {
        const auto* self = static_cast<const BoundEventDispatcher*>(dispatcher);
        self->mHandler(*static_cast<const Value*>(event), self->mBound);
    }

    Handler mHandler;
    BoundValue mBound;
};

} // namespace Vornak::Event
