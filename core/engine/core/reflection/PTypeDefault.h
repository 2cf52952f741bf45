#pragma once
// The basic value types: one static record per scalar type, built on first use by getTypeFor<T>
// and destroyed at exit, never registered by the accessor itself. Scripts see integers as 32-bit
// numbers, floats and doubles as numbers and bool as a boolean.
#include "engine/core/maths/PQWord.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PType.h"

namespace Plinth {

template <class T>
class PTypeDefault : public PType {
public:
    explicit PTypeDefault(const char* name);

    bool endianSwap(void* value, bool toNative) const override;
    void getValueFromScriptContext(lua_State* state, void* value) const override;
    void putValueToScriptContext(lua_State* state, const void* value) const override;
};

// The basic types and the names they are registered under.
#define PLINTH_BASIC_TYPES(X)        \
    X(char, "PChar")                 \
    X(unsigned char, "PUInt8")       \
    X(short, "PInt16")               \
    X(unsigned short, "PUInt16")     \
    X(int, "PInt32")                 \
    X(unsigned int, "PUInt32")       \
    X(float, "float")                \
    X(double, "double")              \
    X(long long, "PInt64")           \
    X(unsigned long long, "PUInt64") \
    X(Plinth::PQWord, "PUInt128")    \
    X(bool, "bool")

template <class T>
PType* getTypeFor();

#define PLINTH_DECLARE_TYPE_FOR(T, name) \
    template <>                          \
    PType* getTypeFor<T>();
PLINTH_BASIC_TYPES(PLINTH_DECLARE_TYPE_FOR)
#undef PLINTH_DECLARE_TYPE_FOR

// The type of types: "PType", whose fixup functions store a pointer to a type as its name.
template <>
PType* getTypeFor<PType>();

// Enumerations that scripts see as unsigned numbers: each has a record of its own that behaves as
// the unsigned int type but carries the enumeration's qualified name; none is registered.
enum class PUnsignedEnumeration {
    Result,
    CollisionGroup,
    SamplerStateFilterFormatType,
    SamplerStateWrapFormatType,
    Count,
};
PType* getUnsignedEnumerationType(PUnsignedEnumeration enumeration);

template <>
PType* getTypeFor<PResult>();

} // namespace Plinth
