#pragma once
// The two caller families: PFunctionCaller for free and static functions, PMethodCaller for
// member functions of a reflected class C. Each argument and result kind converts as follows:
// references and pointers to reflected classes through the object accessors, `char const *` as
// text, numbers, enumerations and bool through their basic types, and a class value result through
// its class's value put. Bindings name neither: PMethodBinding.h deduces the caller from the
// function's pointer.
#include <cstdarg>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/core/reflection/PCaller.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/reflection/PClassMethod.h"
#include "engine/core/scripting/PScriptAccessors.h"
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PTypeDefault.h"
#include "engine/core/reflection/PTypedObject.h"

namespace Plinth::PInternal::PCallerImplementation {

// How a basic value travels through `...`: floating point as double, integers promoted, a 128-bit
// value whole.
template <class A>
struct PVariadicForm {
    using Type = std::conditional_t<std::is_floating_point_v<A>, double, decltype(+std::declval<A>())>;
};

template <>
struct PVariadicForm<PQWord> {
    using Type = PQWord;
};

// Basic values: read through the basic type, passed through `...` in their variadic form.
template <class A>
struct PArgument {
    static_assert(std::is_arithmetic_v<A> || std::is_enum_v<A> || std::is_same_v<A, PQWord>,
                  "unsupported argument kind");
    using Value = typename std::conditional_t<std::is_enum_v<A>, std::underlying_type<A>, std::type_identity<A>>::type;
    using Promoted = typename PVariadicForm<A>::Type;

    void fromScript(lua_State* state) { getReflectedTypeFor<A>()->getValueFromScriptContext(state, &m_value); }
    void fromVariadic(va_list& list) { m_value = static_cast<Value>(va_arg(list, Promoted)); }
    A get() const { return static_cast<A>(m_value); }
    static PTypeWord typeWord() { return makeTypeWord(getReflectedTypeFor<A>(), false); }

    Value m_value{};
};

template <class T>
struct PArgument<T&> {
    void fromScript(lua_State* state) { m_object = &PScripting::PScriptAccessors::PObjectAccessor<T&>::Get(state); }
    void fromVariadic(va_list& list) { m_object = va_arg(list, T*); }
    T& get() const { return *m_object; }
    static PTypeWord typeWord() { return makeTypeWord(&getClassDescriptorFor<std::remove_cv_t<T>>(), true); }

    T* m_object = nullptr;
};

template <class T>
struct PArgument<T*> {
    void fromScript(lua_State* state) { m_object = PScripting::PScriptAccessors::PObjectAccessor<T*>::Get(state); }
    void fromVariadic(va_list& list) { m_object = va_arg(list, T*); }
    T* get() const { return m_object; }
    static PTypeWord typeWord() { return makeTypeWord(&getClassDescriptorFor<std::remove_cv_t<T>>(), true); }

    T* m_object = nullptr;
};

// A class value is read through its class's value get. A variadic list cannot carry one: the
// argument is reported and stays the class's default value.
template <class A>
    requires(std::is_class_v<A> && !std::is_same_v<A, PQWord>)
struct PArgument<A> {
    void fromScript(lua_State* state) { getReflectedTypeFor<A>()->getValueFromScriptContext(state, &m_value); }
    void fromVariadic(va_list&)
    {
        PError::report(PChannel::Warning, "Returning default instance since objects cannot be passed via varargs.\n");
    }
    const A& get() const { return m_value; }
    static PTypeWord typeWord() { return makeTypeWord(getReflectedTypeFor<A>(), false); }

    A m_value{};
};

// Script text is copied: a popped script string may be collected before the call.
template <>
struct PArgument<const char*> {
    void fromScript(lua_State* state);
    void fromVariadic(va_list& list) { m_text = va_arg(list, const char*); }
    const char* get() const { return m_text; }
    static PTypeWord typeWord() { return makeTypeWord(getTypeFor<char>(), true); }

    const char* m_text = nullptr;
    PString m_copy;
};

// A typed object comes as the object a script value carries, seen as that value's class; any
// other value comes as the null object. A variadic list cannot carry one: nothing is read from it.
template <>
struct PArgument<PTypedObject> {
    void fromScript(lua_State* state);
    void fromVariadic(va_list& list);
    const PTypedObject& get() const { return m_value; }
    static PTypeWord typeWord() { return makeTypeWord(&getClassDescriptorFor<PTypedObject>(), false); }

    PTypedObject m_value;
};

// Results: what is pushed and what a native call stores.
template <class R>
struct PResultKind {
    using Stored = R;
    static Stored store(R value) { return value; }
    // A class value is pushed by its class's value put while the value is alive: only classes that
    // push a copy or the object they carry (typed objects) may be returned by value.
    static void push(lua_State* state, const Stored& value)
    {
        getReflectedTypeFor<R>()->putValueToScriptContext(state, &value);
    }
    static PTypeWord typeWord() { return makeTypeWord(getReflectedTypeFor<R>(), false); }
};

template <class T>
struct PResultKind<T*> {
    using Stored = T*;
    static Stored store(T* object) { return object; }
    static void push(lua_State* state, T* object) { PScripting::PScriptAccessors::PObjectAccessor<T*>::Push(state, object); }
    static PTypeWord typeWord() { return makeTypeWord(&getClassDescriptorFor<std::remove_cv_t<T>>(), true); }
};

template <class T>
struct PResultKind<T&> : PResultKind<T*> {
    static T* store(T& object) { return &object; }
};

// A text result reaches a script as a script string.
template <>
struct PResultKind<const char*> {
    using Stored = const char*;
    static Stored store(const char* text) { return text; }
    static void push(lua_State* state, const char* text);
    static PTypeWord typeWord() { return makeTypeWord(getTypeFor<char>(), true); }
};

template <class R>
PTypeWord returnTypeWord()
{
    if constexpr (std::is_void_v<R>)
        return 0;
    else
        return PResultKind<R>::typeWord();
}

// Runs the call and pushes its result; answers the number of results.
template <class R, class Invoke>
int32_t pushResultOf(lua_State* state, Invoke&& invoke)
{
    if constexpr (std::is_void_v<R>) {
        invoke();
        return 0;
    } else {
        const typename PResultKind<R>::Stored value = PResultKind<R>::store(invoke());
        PResultKind<R>::push(state, value);
        return 1;
    }
}

// Runs the call and writes the result record when the requested type is the result's.
template <class R, class Invoke>
bool storeResultOf(PTypeWord resultType, void* result, Invoke&& invoke)
{
    if constexpr (std::is_void_v<R>) {
        invoke();
        return false;
    } else {
        using Kind = PResultKind<R>;
        const typename Kind::Stored value = Kind::store(invoke());
        if (!result || resultType != Kind::typeWord())
            return false;
        auto* record = static_cast<PCallResult<typename Kind::Stored>*>(result);
        record->m_zero = 0;
        record->m_value = value;
        return true;
    }
}

template <class... A>
class PArguments {
public:
    // Pops the arguments, the last one first.
    void fromScript(lua_State* state) { fromScriptReversed(state, std::index_sequence_for<A...>{}); }
    // Reads the arguments in order.
    void fromVariadic(va_list arguments)
    {
        va_list list;
        va_copy(list, arguments);
        fromVariadicInOrder(list, std::index_sequence_for<A...>{});
        va_end(list);
    }
    template <class F>
    decltype(auto) apply(F&& function)
    {
        return std::apply([&](auto&... holders) -> decltype(auto) { return function(holders.get()...); }, m_holders);
    }

private:
    template <size_t... I>
    void fromScriptReversed([[maybe_unused]] lua_State* state, std::index_sequence<I...>)
    {
        (std::get<sizeof...(A) - 1 - I>(m_holders).fromScript(state), ...);
    }
    template <size_t... I>
    void fromVariadicInOrder([[maybe_unused]] va_list& list, std::index_sequence<I...>)
    {
        (std::get<I>(m_holders).fromVariadic(list), ...);
    }

    std::tuple<PArgument<A>...> m_holders;
};

template <class R, class... A>
class PFunctionCaller : public PCaller {
public:
    using Function = R (*)(A...);

    explicit PFunctionCaller(Function function) : m_function(function) {}

    int32_t callFromScript(lua_State* state) const override
    {
        PArguments<A...> arguments;
        arguments.fromScript(state);
        return pushResultOf<R>(state, [&]() -> decltype(auto) { return arguments.apply(m_function); });
    }
    bool call(void*, PTypeWord resultType, void* result, va_list list) const override
    {
        PArguments<A...> arguments;
        arguments.fromVariadic(list);
        return storeResultOf<R>(resultType, result, [&]() -> decltype(auto) { return arguments.apply(m_function); });
    }
    PTypeWord getReturnType() const override { return returnTypeWord<R>(); }
    const PTypeWord* getArgumentTypes() const override
    {
        static const PTypeWord words[] = {PArgument<A>::typeWord()..., 0};
        return words;
    }

private:
    Function m_function;
};

template <class C, class R, class... A>
class PMethodCaller : public PCaller {
public:
    using Method = R (C::*)(A...);
    using ConstMethod = R (C::*)(A...) const;

    // `adjustment` is added to the object's address before the call.
    PMethodCaller(Method method, int32_t adjustment)
        : m_method(method), m_constMethod(nullptr), m_adjustment(adjustment)
    {
    }
    PMethodCaller(ConstMethod method, int32_t adjustment)
        : m_method(nullptr), m_constMethod(method), m_adjustment(adjustment)
    {
    }

    int32_t callFromScript(lua_State* state) const override
    {
        PArguments<A...> arguments;
        arguments.fromScript(state);
        C* object = PScripting::PScriptAccessors::PObjectAccessor<C*>::Get(state);
        if (!object)
            return 0;
        return pushResultOf<R>(state, [&]() -> decltype(auto) { return invoke(object, arguments); });
    }
    bool call(void* base, PTypeWord resultType, void* result, va_list list) const override
    {
        if (!base)
            return false;
        C* object = reinterpret_cast<C*>(static_cast<unsigned char*>(base) - getClassDescriptorFor<C>().getOffsetToBase());
        PArguments<A...> arguments;
        arguments.fromVariadic(list);
        return storeResultOf<R>(resultType, result, [&]() -> decltype(auto) { return invoke(object, arguments); });
    }
    PTypeWord getReturnType() const override { return returnTypeWord<R>(); }
    const PTypeWord* getArgumentTypes() const override
    {
        static const PTypeWord words[] = {makeTypeWord(&getClassDescriptorFor<C>(), true), PArgument<A>::typeWord()..., 0};
        return words;
    }

private:
    decltype(auto) invoke(C* object, PArguments<A...>& arguments) const
    {
        C* adjusted = reinterpret_cast<C*>(reinterpret_cast<unsigned char*>(object) + m_adjustment);
        return arguments.apply([&](auto&&... values) -> decltype(auto) {
            return m_constMethod ? (adjusted->*m_constMethod)(values...) : (adjusted->*m_method)(values...);
        });
    }

    Method m_method;
    ConstMethod m_constMethod;
    int32_t m_adjustment;
};

} // namespace Plinth::PInternal::PCallerImplementation
