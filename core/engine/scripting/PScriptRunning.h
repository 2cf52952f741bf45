#pragma once
// Loading and running chunks in a prepared state. Load errors are dropped; run errors are reported
// on the error channel behind the operation's name and never reach the caller as script errors.
#include <cstddef>
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"

struct lua_State;

namespace Plinth {

class PComponent;

namespace PScripting {

// Every script run is bounded: the engine's states carry an instruction-count hook, and a run the
// engine starts that executes more than its budget of instructions, counting the runs, coroutines
// and callbacks it leads to, is stopped with a Lua error naming the script and its line. Its caller
// reports it as any failed run, and the state serves the next run as before.
void boundScriptRuns(lua_State* state);
// lua_pcall (no message handler) within the budget: the outermost run starts a fresh budget, the
// runs it leads to share it.
int callBounded(lua_State* state, int arguments, int results);

// True with the chunk function left on the stack; false for null bytes or a load error.
bool loadBuffer(lua_State* state, const void* bytes, size_t size, const char* chunkName);
bool loadString(lua_State* state, const char* text, const char* chunkName);
// Loads and runs `text`; false for null text, a load error or a run error (reported).
bool ExecuteScriptString(lua_State* state, const char* text, const char* chunkName);
// Runs the chunk on top of the stack; PE_UNKNOWN_ERROR (reported) when it fails.
PResult RunScriptForRequire(lua_State* state);
// Runs the chunk on top of the stack, then lists the global Lua functions of the state in `names`,
// sorted byte-wise; PE_UNKNOWN_ERROR (reported, `names` untouched) when the run fails.
PResult GetScriptFunctionNames(lua_State* state, PArray<PString>& names);
// Calls the global `name` with the component as an object of its own class; a text result is
// reported on the detail channel. PE_UNKNOWN_ERROR (reported) when the call fails.
PResult callGlobalWithObject(lua_State* state, const char* name, const PComponent* object);

// Where `lua_dump` writes when dumping into a fixed block.
struct PDumpBuffer {
    unsigned char* m_current;
    size_t m_remaining;
};
// The bytes `lua_dump` writes for the function on top of the stack.
size_t getDumpSize(lua_State* state);
// Dumps the function on top of the stack into the block; non-zero when it did not fit.
int dumpToBuffer(lua_State* state, PDumpBuffer& buffer);
int copyDumpBytes(lua_State* state, const void* bytes, size_t size, void* buffer);

// Bytes the state holds; 0 for a null state.
uint32_t getScriptMemoryUsage(lua_State* state);

} // namespace PScripting

} // namespace Plinth
