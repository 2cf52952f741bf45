#pragma once
// A member-function handler as a two-word value: the receiver (the part of the object that
// declares the bound function, or a plain function's address) and the code that runs on it (an
// adapter made once per bound member function, or the static-call adapter). Handlers are copied,
// compared and called word by word, own nothing and take no reference on their receiver: equal
// words mean the same function on the same object, which is what unsubscribing relies on. Both
// words are zero for the empty handler.
#include <utility>

namespace Vornak {

template <typename... Args>
class Delegate;

// What a member-function type tells a binding: the class that declares it and the handler type
// that can hold it (its parameter list; any result is dropped by the call).
template <typename>
struct MemberFunction;
template <typename C, typename R, typename... A>
struct MemberFunction<R (C::*)(A...)> {
    using Declarer = C;
    using Handler = Delegate<A...>;
};
template <typename C, typename R, typename... A>
struct MemberFunction<R (C::*)(A...) const> {
    using Declarer = const C;
    using Handler = Delegate<A...>;
};

// The handler type that binds `Method`.
template <auto Method>
using DelegateOf = typename MemberFunction<decltype(Method)>::Handler;

template <typename... Args>
class Delegate {
public:
    using Code = void (*)(void* receiver, Args... args);
    using Function = void (*)(Args...);

    Delegate() = default;
    // A null function gives the empty handler.
    explicit Delegate(Function function) { bindStatic(function); }

    // The handler of `Method` (a member function of the object's class or one of its bases) on
    // `object`: Delegate<int>::member<&Owner::onValue>(&owner).
    template <auto Method, typename Owner>
    static Delegate member(Owner* object)
    {
        Delegate handler;
        handler.template bind<Method>(object);
        return handler;
    }
    // Replaces both words; the receiver is adjusted here, once, to the declaring part.
    template <auto Method, typename Owner>
    void bind(Owner* object)
    {
        using Declarer = typename MemberFunction<decltype(Method)>::Declarer;
        Declarer* const part = object;
        mReceiver = const_cast<void*>(static_cast<const void*>(part));
        mCode = &callMember<Method, Declarer>;
    }
    void bindStatic(Function function)
    {
        mReceiver = reinterpret_cast<void*>(function);
        mCode = function ? &callStatic : nullptr;
    }

    void operator()(Args... args) const { mCode(mReceiver, std::forward<Args>(args)...); }
    explicit operator bool() const { return mReceiver || mCode; }
    bool operator==(const Delegate&) const = default;

    const void* getReceiver() const { return mReceiver; }
    Code getCode() const { return mCode; }

private:
    template <auto Method, typename Declarer>
    static void callMember(void* receiver, Args... args)
    {
        (static_cast<Declarer*>(receiver)->*Method)(std::forward<Args>(args)...);
    }
    // The receiver word is the plain function itself.
    static void callStatic(void* receiver, Args... args)
    {
        reinterpret_cast<Function>(receiver)(std::forward<Args>(args)...);
    }

    void* mReceiver = nullptr;
    Code mCode = nullptr;
};

} // namespace Vornak
