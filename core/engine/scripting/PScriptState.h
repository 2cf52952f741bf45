#pragma once
// How the engine prepares a script state: the standard libraries, the "Plinth" global through which
// scripts reach registered classes and enumerations by name, the object metatable and the engine's
// globals; and the memory function, panic handler and stack dump that go with such states.
#include <cstddef>

#include "engine/core/diagnostics/PResult.h"

struct lua_State;

namespace Plinth {

class PClassDescriptor;
class PNamespace;

namespace PScripting {

// The global, and registry metatable, through which scripts reach registered classes by name.
inline constexpr const char* kPlinthGlobal = "Plinth";

using PScriptAllocator = void* (*)(void* userData, void* block, size_t oldSize, size_t newSize);

// A state with `allocator`, prepared as above; null when Lua cannot create it.
lua_State* createScriptState(PScriptAllocator allocator);
void closeScriptState(lua_State* state);
// A full collection; PE_UNKNOWN_ERROR when Lua reports one.
PResult collectScriptGarbage(lua_State* state);

// Opens base, table, package, coroutine, io, os, string and debug; "bit32", "math" and "string"
// are only offered to the package preload table, so "math" and "bit32" come through "require".
void openScriptLibraries(lua_State* state);
// Makes the "Plinth" global (once per state), binds the classes of a non-global namespace that
// have functions or static data as globals of their names, the object metatable and, last, the
// "Vector" and "Matrix" values.
PResult bindNamespace(lua_State* state, const PNamespace& scope, const char* globalName);
// Undoes the class globals of a non-global namespace, clears "Vector" and "Matrix", collects.
void unbindNamespace(lua_State* state, const PNamespace& scope);
void clearVectorGlobals(lua_State* state);
// Sets "require", "unrequire", "rawptr", "profile" and "print".
void registerGlobalFunctions(lua_State* state);

// The class object of `descriptor` (a reference to the descriptor seen as a PClassDescriptor).
void pushClassDescriptor(lua_State* state, const PClassDescriptor* descriptor);
// Stores the class object of `descriptor` as the global `name`; PE_UNKNOWN_ERROR when nothing was pushed.
PResult bindClassAsGlobal(lua_State* state, const char* name, const PClassDescriptor* descriptor);

// The "Plinth" userdata's handlers and the type query it offers as "GetTypeOf".
int PlinthIndexHandler(lua_State* state);
int PlinthNewIndexHandler(lua_State* state);
int PlinthGetTypeOf(lua_State* state);

// The memory function of free-standing states: 16-byte aligned blocks from the engine allocator.
void* defaultScriptAllocator(void* userData, void* block, size_t oldSize, size_t newSize);
// Reports the unprotected error on the detail channel; Lua ends the process afterwards.
int panicHandler(lua_State* state);
// Lists the stack, and each table's entries, on the information channel.
void dumpScriptStack(lua_State* state);

} // namespace PScripting

} // namespace Plinth
