#pragma once
// The caller of one script-callable function: it takes the arguments from the script stack or
// from a variadic argument list, calls the function and hands back the result. Binding records
// (PClassMethod) give callers their names in a class. Callers hold no state between calls.
#include <cstdarg>
#include <cstdint>

#include "engine/core/memory/PMemory.h"

struct lua_State;

namespace Plinth {

class PType;

// A type in an argument or result list: the type's address, bit 0 set when the value is passed by
// pointer or reference; 0 for no type.
using PTypeWord = uintptr_t;

constexpr PTypeWord kTypeWordByPointer = 1;

inline PTypeWord makeTypeWord(const PType* type, bool byPointer)
{
    return reinterpret_cast<PTypeWord>(type) | (byPointer ? kTypeWordByPointer : 0);
}
inline const PType* getTypeOfWord(PTypeWord word) { return reinterpret_cast<const PType*>(word & ~kTypeWordByPointer); }

// What a native call writes: a zero word, then the value (a pointer for reference results; the
// object and its class for a typed-object result).
template <class Value>
struct PCallResult {
    uint32_t m_zero;
    Value m_value;
};

class PCaller : public PMemoryBase {
public:
    virtual ~PCaller() = default;
    // The arguments sit on the script stack above the object (method callers), the last on top;
    // answers the number of results pushed (0 or 1).
    virtual int32_t callFromScript(lua_State* state) const = 0;
    // `object` is the PBase address (ignored by function callers). Arguments come in order, each
    // in its promoted variadic form: integers and bool as int, float as double, references and
    // pointers as the object's own address. The result record is written, and true answered,
    // only when `result` is given and `resultType` equals getReturnType().
    virtual bool call(void* object, PTypeWord resultType, void* result, va_list arguments) const = 0;
    virtual PTypeWord getReturnType() const = 0;
    // Zero-terminated; a method caller's list starts with its class by pointer.
    virtual const PTypeWord* getArgumentTypes() const = 0;
};

} // namespace Plinth
