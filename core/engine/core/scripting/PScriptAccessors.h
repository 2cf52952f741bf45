#pragma once
// Typed access to reflected objects on the script stack. PObjectAccessor<T &> and
// PObjectAccessor<T *> read the top value as an object of class T (or a class derived from it),
// raising the script errors below on a mismatch, and push objects of class T. Objects cross as
// their PBase address; the accessors convert to and from T's own address. The class descriptors'
// script slots and the method callers use the untyped functions with a descriptor at hand.
#include <cstddef>
#include <type_traits>

#include "engine/core/reflection/PClassDescriptor.h"

struct lua_State;

namespace Plinth {

namespace PScripting::PScriptAccessors {

// The reference read: pops the top value and answers the address of the `type` object it holds.
// Raises "...was not a Plinth Object..." or "...was of type..." (never returns then).
void* getObjectReference(lua_State* state, const PClassDescriptor& type, const char* accessorName);
// The pointer read: nil (or an object with a null address) pops and answers null; an object of
// `type` pops and answers its address; anything else, an object of no class included, raises.
void* getObjectPointer(lua_State* state, const PClassDescriptor& type, const char* accessorName);
// Pops the top value: an object answers its address as a `type` object and its own class in
// `actualClass`; any other value answers the fallback object of `type` and a null class.
void* getObjectWithClass(lua_State* state, const PClassDescriptor& type, const PClassDescriptor** actualClass);
// Pushes the `type` object at `object` (its own address), or nil for null.
void pushObject(lua_State* state, const void* object, const PClassDescriptor& type);
// The report of an abstract class asked for a value from a script.
void reportAbstractValueFromScript();

// "Plinth::PScripting::PScriptAccessors::PObjectAccessor<class NAME[ const] &>::Get" (or " *"),
// NAME taken from the "[with U = NAME]" of a typeSpelling<U> function name; kept in `buffer`.
const char* makeAccessorName(const char* typeSpelling, bool isConst, char kind, char* buffer, size_t size);

template <class U>
const char* typeSpelling()
{
    return __PRETTY_FUNCTION__;
}

// The full name of an accessor, built once per accessor, for the error-location record.
template <class T, char Kind>
const char* accessorName()
{
    struct Name {
        Name() { makeAccessorName(typeSpelling<std::remove_cv_t<T>>(), std::is_const_v<T>, Kind, m_text, sizeof m_text); }
        char m_text[256];
    };
    static const Name name;
    return name.m_text;
}

template <class T>
struct PObjectAccessor;

template <class T>
struct PObjectAccessor<T&> {
    static const PClassDescriptor& classOf() { return getClassDescriptorFor<std::remove_cv_t<T>>(); }

    static T& Get(lua_State* state)
    {
        return *static_cast<T*>(getObjectReference(state, classOf(), accessorName<T, '&'>()));
    }
    static void Push(lua_State* state, T& object) { pushObject(state, &object, classOf()); }
};

template <class T>
struct PObjectAccessor<T*> {
    static const PClassDescriptor& classOf() { return getClassDescriptorFor<std::remove_cv_t<T>>(); }

    static T* Get(lua_State* state)
    {
        return static_cast<T*>(getObjectPointer(state, classOf(), accessorName<T, '*'>()));
    }
    static T* GetWithClass(lua_State* state, const PClassDescriptor** actualClass)
    {
        return static_cast<T*>(getObjectWithClass(state, classOf(), actualClass));
    }
    static void Push(lua_State* state, T* object) { pushObject(state, object, classOf()); }
};

} // namespace PScripting::PScriptAccessors

} // namespace Plinth
