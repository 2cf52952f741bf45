#pragma once
// Script assets in script states: loading a script's chunk, states built for one script (its chunk
// run once, "plinth_pscript" naming it), and compiling a Lua source into a script's chunks and
// function names.
#include "engine/core/diagnostics/PResult.h"
#include "engine/scripting/PScriptState.h"

struct lua_State;

namespace Plinth::PScripting {

class PScript;

// True with the chunk function on the stack; false without a chunk, when the chunk does not match
// the script's digest (reported with the script's name: Lua would run a damaged chunk blindly), or
// when Lua refuses it (the message dropped). The chunk name is the script's source name.
bool loadScriptChunk(lua_State* state, const PScript& script);
// The script a state was built for, kept in its "plinth_pscript" global; null when none.
void setStatePScript(lua_State* state, const PScript* script);
PScript* getStatePScript(lua_State* state);
// Loads and runs the chunk (filling the function names when the script lists none);
// PE_UNKNOWN_ERROR when there is no chunk or it fails to load or run.
PResult loadAndRunScript(lua_State* state, PScript& script);
// A prepared state; with a script, one that has run its chunk and names the script. Null when Lua
// cannot make the state, or the chunk does not load or run (the state is closed again).
lua_State* createScriptStateForScript(PScript* script, PScriptAllocator allocator);

// Builds the script's chunks for 4-byte and 8-byte size fields, their digest and its function names
// from a Lua text, compiled under the script's source name: PE_CORRUPT_DATA for an empty text or one that
// does not compile or run, PE_OUT_OF_MEMORY.
PResult compileScriptText(const char* text, PScript& script);
// The same from the file at `folder` followed by the script's source name: PE_FILE_NOT_FOUND when
// it does not open.
PResult compileScriptSource(const char* folder, PScript& script);

} // namespace Plinth::PScripting
