#pragma once
// The engine's script globals: "require" and "unrequire" of registered modules, "rawptr",
// "profile" and "print", with the module-name rule and the loaded-module test they share.
#include <cstddef>

struct lua_State;

namespace Plinth::PScripting {

// The bare module name of a script path: what lies between the last "/" before the first ".lua"
// and that ".lua" (a leading "/" does not count, a backslash is no separator); a text without
// ".lua" unchanged. Writes at most `size` bytes with the ending zero.
void getModuleName(const char* text, char* name, size_t size);
// Whether the loaded-module table holds a table under `name`; with `keep` it is left on the stack.
bool isModuleLoaded(lua_State* state, const char* name, bool keep);

using PProfileCallback = void (*)(lua_State* state);
void setProfileCallback(PProfileCallback callback);

// Nested "require" calls that one state may have running before the next is refused.
inline constexpr int MaximumRequireDepth = 20;
// Bytes of one "print" line, its ending included; longer output is cut at the limit.
inline constexpr size_t PrintLineSize = 512;

int requireModule(lua_State* state);
int unrequireModule(lua_State* state);
int rawPointer(lua_State* state);
int profileHandler(lua_State* state);
int printHandler(lua_State* state);

} // namespace Plinth::PScripting
