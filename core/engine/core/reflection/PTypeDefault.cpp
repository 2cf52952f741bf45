/*
 * Converts scalar values between engine memory and the Lua stack, reverses their bytes, and builds
 * the static records that describe them. Reading takes the top script value and pops it; writing
 * pushes one value. The accessors each hand out a function-local static, so a record exists from
 * its first request and keeps one address. The record for types themselves stores a pointer as a
 * name and turns it back through the registry, so the type must be registered by the time the name
 * is resolved.
 */
#include "engine/core/reflection/PTypeDefault.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <type_traits>

#include <lauxlib.h>
#include <lua.h>

#include "engine/core/reflection/PClassDescriptor.h"

namespace Plinth {

namespace {

// Integers cross into the engine as 32-bit values: the number truncated toward zero and wrapped
// to 32 bits. A number beyond every integer (or not a number at all) reads as 0.
int32_t integerFromScript(lua_State* state)
{
    const double number = lua_tonumberx(state, -1, nullptr);
    // Written as a negated range test so that NaN, which fails both comparisons, also gives 0. The
    // test must precede the cast, because converting a double outside the range of int64_t is
    // undefined.
    if (!(number > -0x1p63 && number < 0x1p63))
        return 0;
    // 4294967295.0 becomes 0xFFFFFFFF and so -1, while -1.5 becomes -1. Going through int64_t
    // first keeps the whole unsigned 32-bit range usable.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(number)));
}

// The low 32 bits of an integer, read as signed or unsigned as the type is.
template <class T>
lua_Integer integerToScript(T value)
{
    // The upper half of a 64-bit value is lost: 4294967301 reaches the script as 5.
    if constexpr (std::is_signed_v<T>)
        return static_cast<int32_t>(value);
    else
        return static_cast<uint32_t>(value);
}

} // namespace

template <class T>
PTypeDefault<T>::PTypeDefault(const char* name) : PType(name, sizeof(T), alignof(T))
{
}

template <class T>
bool PTypeDefault<T>::endianSwap(void* value, bool) const
{
    // Reversing is its own inverse, so the direction does not matter: 78 56 34 12 becomes 12 34 56
    // 78, and a second call restores it. One-byte types come out unchanged.
    auto* bytes = static_cast<unsigned char*>(value);
    std::reverse(bytes, bytes + sizeof(T));
    return true;
}

template <class T>
void PTypeDefault<T>::getValueFromScriptContext(lua_State* state, void* value) const
{
    T& target = *static_cast<T*>(value);
    // Bool follows Lua truth, where only nil and false are false, so the number 0 reads as true.
    // Integers narrow from the 32-bit value: 300 read into an unsigned char gives 44. Wider signed
    // types and the low half of PQWord take its sign, so 3000000000 read into a long long gives
    // -1294967296.
    if constexpr (std::is_same_v<T, bool>)
        target = lua_toboolean(state, -1) != 0;
    else if constexpr (std::is_floating_point_v<T>)
        target = static_cast<T>(lua_tonumberx(state, -1, nullptr));
    else if constexpr (std::is_same_v<T, PQWord>)
        target = PQWord{static_cast<uint64_t>(static_cast<int64_t>(integerFromScript(state))), 0};
    else
        target = static_cast<T>(integerFromScript(state));
    lua_pop(state, 1);
}

template <class T>
void PTypeDefault<T>::putValueToScriptContext(lua_State* state, const void* value) const
{
    // Raises a Lua error when the stack cannot grow, before anything is pushed.
    luaL_checkstack(state, 1, nullptr);
    const T& source = *static_cast<const T*>(value);
    if constexpr (std::is_same_v<T, bool>)
        lua_pushboolean(state, source);
    else if constexpr (std::is_floating_point_v<T>)
        lua_pushnumber(state, source);
    else if constexpr (std::is_same_v<T, PQWord>)
        lua_pushinteger(state, integerToScript(static_cast<int64_t>(source.m_low)));
    else
        lua_pushinteger(state, integerToScript(source));
}

// The member templates are defined only in this file, so each basic type needs its explicit
// instantiation here for other units to link against.
#define PLINTH_DEFINE_TYPE_FOR(T, name)    \
    template class PTypeDefault<T>;        \
    template <>                            \
    PType* getTypeFor<T>()                 \
    {                                      \
        static PTypeDefault<T> type(name); \
        return &type;                      \
    }
PLINTH_BASIC_TYPES(PLINTH_DEFINE_TYPE_FOR)
#undef PLINTH_DEFINE_TYPE_FOR

namespace {

// A pointer to a type is stored as the type's name, with its terminator counted.
PResult writeTypeName(const void* value, const char** text, uint32_t* length)
{
    // The text handed out is the type's own name, not a copy, so it lasts only as long as that
    // name does. For "PInt32" the length is 7. On failure neither output is written.
    const auto* type = static_cast<const PType*>(value);
    if (!type || !type->getName())
        return PE_NULL_POINTER;
    // A run-time class exists only with its cluster: another cluster cannot find it by name.
    const PClassDescriptor* asClass = type->asClassDescriptor();
    if (asClass && (asClass->getFlags() & PClassDescriptor::RuntimeClass))
        return PE_DUPLICATE_NAME;
    *text = type->getName();
    *length = static_cast<uint32_t>(strlen(*text) + 1);
    return PE_OK;
}

PResult resolveTypeName(void** pointer, const char* text, uint32_t, void*)
{
    // The length is ignored, so the text must be terminated. An unknown name still writes the
    // pointer, as null.
    PType* type = PType::findType(text);
    *pointer = type;
    return type ? PE_OK : PE_NOT_FOUND;
}

constexpr const char* kUnsignedEnumerationNames[] = {
    "Plinth::PResult",
    "Plinth::PPhysics::PPhysicsRigidBodyBase::PCollisionGroup",
    "Plinth::PRendering::PSamplerStateBase::PSamplerStateFilterFormatType",
    "Plinth::PRendering::PSamplerStateBase::PSamplerStateWrapFormatType",
};
// This catches a missing or extra name but not a wrong order: the names and the accessors below
// must both follow the order of PUnsignedEnumeration.
static_assert(std::size(kUnsignedEnumerationNames) == size_t(PUnsignedEnumeration::Count));

// Each enumerator instantiates its own function and with it its own static, which is what gives
// each enumeration a separate record.
template <PUnsignedEnumeration E>
PType* unsignedEnumerationType()
{
    static PTypeDefault<unsigned int> type(kUnsignedEnumerationNames[size_t(E)]);
    return &type;
}

constexpr PType* (*kUnsignedEnumerationAccessors[])() = {
    unsignedEnumerationType<PUnsignedEnumeration::Result>,
    unsignedEnumerationType<PUnsignedEnumeration::CollisionGroup>,
    unsignedEnumerationType<PUnsignedEnumeration::SamplerStateFilterFormatType>,
    unsignedEnumerationType<PUnsignedEnumeration::SamplerStateWrapFormatType>,
};

} // namespace

template <>
PType* getTypeFor<PType>()
{
    // A plain PType, so it inherits the base behaviour: endianSwap answers false and the script
    // conversions report an error.
    static PType type("PType", sizeof(PType), alignof(PType), writeTypeName, resolveTypeName);
    return &type;
}

PType* getUnsignedEnumerationType(PUnsignedEnumeration enumeration)
{
    // As size_t a negative value becomes very large, so one comparison turns away everything
    // outside the table, Count included.
    const auto index = size_t(enumeration);
    return index < std::size(kUnsignedEnumerationAccessors) ? kUnsignedEnumerationAccessors[index]() : nullptr;
}

template <>
PType* getTypeFor<PResult>()
{
    return getUnsignedEnumerationType(PUnsignedEnumeration::Result);
}

} // namespace Plinth
