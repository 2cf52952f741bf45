#pragma once
// Handing values from one script state to another: what can cross by value (nil, booleans, light
// pointers, numbers, texts, "Vector" and "Matrix" values and engine objects) is rebuilt in the
// destination; tables, functions, threads and foreign userdata are reported and left behind.
#include "engine/core/diagnostics/PResult.h"

struct lua_State;

namespace Plinth::PScripting {

// Pushes onto `destination` the copies of `count` values of `source` from index `first` on; a
// value left behind shifts the later ones down. PE_NULL_POINTER for a null state,
// PE_INVALID_ARGUMENT for the same state or index 0, PE_UNKNOWN_ERROR when the destination stack
// cannot grow.
PResult copyValuesBetweenContexts(lua_State* source, lua_State* destination, int first, int count);

} // namespace Plinth::PScripting
