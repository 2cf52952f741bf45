#pragma once
// Binding a script-callable method or static function takes one line: the caller comes from the
// function's own pointer type, and the binding's static record is the one kept for that name and
// function. `bindMethod<"getEntity", &PComponent::getEntity>(descriptor)`.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/core/reflection/PCallerImplementation.h"

namespace Plinth {

namespace PInternal::PCallerImplementation {

template <class Function>
struct PCallerFor;

template <class R, class... A>
struct PCallerFor<R (*)(A...)> {
    using Type = PFunctionCaller<R, A...>;
};

template <class C, class R, class... A>
struct PCallerFor<R (C::*)(A...)> {
    using Type = PMethodCaller<C, R, A...>;
};

template <class C, class R, class... A>
struct PCallerFor<R (C::*)(A...) const> {
    using Type = PMethodCaller<C, R, A...>;
};

template <auto Function>
using PBindingRecord = PClassMethodWithCaller<typename PCallerFor<decltype(Function)>::Type>;

} // namespace PInternal::PCallerImplementation

// A bound name as a template argument; the record keeps pointing at this copy of the text.
template <size_t N>
struct PBindingName {
    constexpr PBindingName(const char (&text)[N]) { std::copy_n(text, N, m_text); }

    char m_text[N];
};

// Each call joins the record to the class's methods (a name the class already binds keeps its
// first record) and rebuilds its caller; `flags` take effect at the first call.
template <PBindingName Name, auto Method>
void bindMethod(PClassDescriptor& descriptor, uint32_t flags = 0)
{
    static PInternal::PCallerImplementation::PBindingRecord<Method> record(&descriptor, Name.m_text, flags);
    record.registerAsMethod(Method, 0);
}

template <PBindingName Name, auto Function>
void bindStaticFunction(PClassDescriptor& descriptor)
{
    static PInternal::PCallerImplementation::PBindingRecord<Function> record(&descriptor, Name.m_text);
    record.registerAsStaticFunction(Function);
}

} // namespace Plinth
