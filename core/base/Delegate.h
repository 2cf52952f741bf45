#pragma once
// A member-function handler as a two-word value: the receiver (the part of the object that
// declares the bound function, or a plain function's address) and the code that runs on it (the
// member function's own entry, or the static-call adapter). Handlers are copied, compared and
// called word by word, own nothing and take no reference on their receiver: equal words mean the
// same function on the same object, which is what unsubscribing relies on. Both words are zero
// for the empty handler.
//
// Binding splits the member-function pointer as g++ lays it out (Itanium C++ ABI, x86-64): two
// words, the code (or, for a virtual function, its slot in the virtual table) and the byte
// offset from the object to the part that the function takes as `this`. The code entry comes
// from g++'s bound-member-function conversion, which looks a virtual function up in the object's
// own table, so the override runs; the offset is applied to the receiver once, at bind time.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

namespace Vornak {

// What a member-function type tells a binding: its parameter list and result, and the same
// function seen as a member of `Owner` (a class derived from the declaring one).
template <typename>
struct MemberFunction;
template <typename C, typename R, typename... A>
struct MemberFunction<R (C::*)(A...)> {
    using Result = R;
    static constexpr bool kConst = false;
    template <typename Owner>
    using Of = R (Owner::*)(A...);
};
template <typename C, typename R, typename... A>
struct MemberFunction<R (C::*)(A...) const> {
    using Result = R;
    static constexpr bool kConst = true;
    template <typename Owner>
    using Of = R (Owner::*)(A...) const;
};

// The entry that a bound member function runs, called with the receiver as `this`.
using CodeEntry = void (*)();

// Writes the entry of `method` on `object` into `code` and returns the receiver: the object's
// address plus the member pointer's offset, a plain addition (a null object stays unchecked; a
// polymorphic one is read for its virtual table).
// `method` is a member function of Owner or of one of its non-virtual bases.
template <typename Owner, typename Method>
void* splitMemberFunction(Owner* object, Method method, CodeEntry& code)
{
    static_assert(MemberFunction<Method>::kConst || !std::is_const_v<Owner>,
                  "a const object binds only const member functions");
    using OwnMethod = typename MemberFunction<Method>::template Of<std::remove_const_t<Owner>>;
    const OwnMethod own = method;
    struct Words {
        std::ptrdiff_t mCode;
        std::ptrdiff_t mOffset;
    };
    static_assert(sizeof(OwnMethod) == sizeof(Words), "member-function pointers are two words");
    Words words;
    std::memcpy(&words, &own, sizeof words);
    if constexpr (std::is_polymorphic_v<Owner>) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
        code = (CodeEntry)(object->*own);
#pragma GCC diagnostic pop
    } else {
        // No virtual functions: the first word is the entry itself, and the object is not read.
        code = reinterpret_cast<CodeEntry>(words.mCode);
    }
    return reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(object) + words.mOffset);
}

template <typename... Args>
class Delegate {
public:
    using Function = void (*)(Args...);

    // The two words and how they are bound.
    class Closure {
    public:
        Closure() = default;

        template <typename Owner, typename Method>
        void bindMember(Owner* object, Method method)
        {
            using Result = typename MemberFunction<Method>::Result;
            // The code is called as returning nothing: only results passed back in registers
            // can be dropped that way.
            static_assert(std::is_void_v<Result> || std::is_scalar_v<Result>,
                          "a handler's result must be void or a scalar");
            mReceiver = splitMemberFunction(object, method, mCode);
        }
        // `adapter` runs on `parent` with the function's address as its receiver; a null
        // function leaves both words zero.
        void bindStatic(Delegate* parent, void (Delegate::*adapter)(Args...), Function function)
        {
            if (function)
                bindMember(parent, adapter);
            else
                mCode = nullptr;
            mReceiver = reinterpret_cast<void*>(function);
        }

        void* mReceiver = nullptr;
        CodeEntry mCode = nullptr;
    };

    Delegate() = default;
    // A null function gives the empty handler.
    explicit Delegate(Function function) { mClosure.bindStatic(this, &Delegate::callStatic, function); }
    // `method` is a member function of Owner's class or of one of its bases.
    template <typename Owner, typename Method>
    Delegate(Owner* object, Method method)
    {
        mClosure.bindMember(object, method);
    }

    // Replaces both words.
    template <typename Owner, typename Method>
    void bind(Owner* object, Method method)
    {
        mClosure.bindMember(object, method);
    }

    void operator()(Args... args) const
    {
        reinterpret_cast<void (*)(void*, Args...)>(mClosure.mCode)(mClosure.mReceiver, std::forward<Args>(args)...);
    }
    explicit operator bool() const { return mClosure.mReceiver || mClosure.mCode; }
    bool operator==(const Delegate& other) const
    {
        return mClosure.mReceiver == other.mClosure.mReceiver && mClosure.mCode == other.mClosure.mCode;
    }

    const void* getReceiver() const { return mClosure.mReceiver; }
    CodeEntry getCode() const { return mClosure.mCode; }

private:
    // The static-call adapter: its receiver is the plain function itself.
    void callStatic(Args... args) { reinterpret_cast<Function>(this)(std::forward<Args>(args)...); }

    Closure mClosure;
};

} // namespace Vornak
