#pragma once
// The listener end of a connection: a dispatcher holds the handler bound to its owner and calls
// it with each delivered event. One class exists per event parameter type; the source only ever
// sees the base.
#include <type_traits>

#include "base/Delegate.h"
#include "engine/core/memory/PMemory.h"

namespace Vornak::Event {

// One byte per handler type: its address tells handler types apart, so a dispatcher only
// compares a key whose handler has its own parameter list. Not const, so that no two can be merged.
template <typename Handler>
inline char kHandlerKind = 0;

class EventDispatcherBase : public Plinth::PMemoryBase {
public:
    // What lookups by handler pass to `matches`: a handler and the kind of handler it is.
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

// `Arg` is the handler's parameter as declared: a value parameter gets its own copy of the event.
template <typename Arg>
class EventDispatcher final : public EventDispatcherBase {
public:
    using Handler = Delegate<Arg>;
    using Value = std::remove_cvref_t<Arg>;

    explicit EventDispatcher(const Handler& handler) : mHandler(handler) {}

    void invoke(const void* event) const override { mHandler(*static_cast<const Value*>(event)); }

    bool matches(const HandlerKey& key) const override
    {
        return key.mKind == &kHandlerKind<Handler> && *static_cast<const Handler*>(key.mHandler) == mHandler;
    }

    const Handler& getHandler() const { return mHandler; }

private:
    Handler mHandler;
};

// The dispatcher of the handler type that binds `Method`; event handlers take one parameter.
template <typename Handler>
struct DispatcherOfHandler;
template <typename Arg>
struct DispatcherOfHandler<Delegate<Arg>> {
    using Type = EventDispatcher<Arg>;
};
template <auto Method>
using EventDispatcherOf = typename DispatcherOfHandler<DelegateOf<Method>>::Type;

} // namespace Vornak::Event
