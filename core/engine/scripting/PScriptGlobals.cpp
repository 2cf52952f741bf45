/*
 * Implements Lua C functions that load and drop modules, give an object's address, call a
 * profiling hook and print. They take their arguments from the Lua stack and return the number of
 * results left on it, so the stack height matters at each step. The module functions reduce a path
 * to a bare name and use it as the key in Lua's "_LOADED" registry table and as the global's name.
 * The require counter and the profile callback are file-wide, shared by the states that call in
 * here.
 */
#include "engine/scripting/PScriptGlobals.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <lauxlib.h>
#include <lua.h>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/scripting/PScriptVectorValues.h"
#include "engine/core/scripting/PScripting.h"
#include "engine/scripting/PScriptModules.h"

namespace Plinth::PScripting {

namespace {

constexpr size_t ModuleNameSize = 256;

// The one state "require" remembers and how deep its calls are nested.
lua_State* s_requireState = nullptr;
int s_requireDepth = 0;

PProfileCallback s_profileCallback = nullptr;

// One "print" line: appends what fits, always leaving room for the ending "\n".
class PrintLine {
public:
    // Keeps m_length at most PrintLineSize - 2. With a size of 100 and 90 characters held, 8 more
    // fit, and the last two bytes stay free for the newline and the NUL.
    void append(const char* text)
    {
        const size_t room = PrintLineSize - 2 - m_length;
        const size_t length = strnlen(text, room);
        memcpy(m_text + m_length, text, length);
        m_length += length;
        m_text[m_length] = '\0';
    }
    template <class... Arguments>
    void format(const char* pattern, Arguments... arguments)
    {
        // snprintf cuts at the room given and still ends the text.
        const int written = snprintf(m_text + m_length, PrintLineSize - 1 - m_length, pattern, arguments...);
        // snprintf returns the length it wanted, not what it wrote. With a size of 100 and 90
        // characters held, a result of 30 counts as the 8 that fitted.
        if (written > 0)
            m_length += std::min(size_t(written), PrintLineSize - 2 - m_length);
    }
    const char* finish()
    {
        m_text[m_length] = '\n';
        m_text[m_length + 1] = '\0';
        return m_text;
    }

private:
    char m_text[PrintLineSize] = {};
    size_t m_length = 0;
};

// The index must be absolute, as printHandler's are: the copies pushed here would shift a negative
// one.
void appendUserData(lua_State* state, int index, PrintLine& line)
{
    if (luaL_testudata(state, index, kVectorMetatable)) {
        const void* address = lua_touserdata(state, index);
        // The getter takes no index, so it is handed a copy on the stack top.
        lua_pushvalue(state, index);
        const float* v = getVectorFromScript(state);
        line.format("Vector:%p {%f %f %f %f}", address, v[0], v[1], v[2], v[3]);
        return;
    }
    if (luaL_testudata(state, index, kMatrixMetatable)) {
        const void* address = lua_touserdata(state, index);
        lua_pushvalue(state, index);
        const float* m = getMatrixFromScript(state);
        line.format("Matrix:%p\n{%f %f %f %f}\n{%f %f %f %f}\n{%f %f %f %f}\n{%f %f %f %f}", address, m[0], m[1], m[2],
                    m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11], m[12], m[13], m[14], m[15]);
        return;
    }
    if (const PPlinthObjectUserData* object = getPlinthObjectUserData(state, index)) {
        const PClassDescriptor* stringClass = PNamespace::GetGlobalNamespace().getClassDescriptor("PString");
        // Strings print as their text, without class or address. When the class is not registered
        // the lookup gives null and the object prints in the general form.
        if (stringClass && object->m_classDescriptor == stringClass) {
            lua_pushvalue(state, index);
            const char* text = getStringFromScript(state);
            line.append(text ? text : "");
            return;
        }
        line.format("%s:%p", object->m_classDescriptor ? object->m_classDescriptor->getName() : "",
                    object->m_object);
        return;
    }
    line.format("userdata:%p", lua_touserdata(state, index));
}

} // namespace

// "scripts/ui/menu.lua" gives "menu": the suffix starts at 15 and the name after the last slash at
// 11, so 4 characters are copied. A text without ".lua" is kept whole, slashes included. The
// result is cut to size - 1 characters and always ended when size is not 0.
void getModuleName(const char* text, char* name, size_t size)
{
    if (size == 0)
        return;
    size_t start = 0;
    size_t end = strlen(text);
    if (const char* suffix = strstr(text, ".lua")) {
        end = size_t(suffix - text);
        for (size_t i = end; i > 1; --i)
            if (text[i - 1] == '/') {
                start = i;
                break;
            }
    }
    const size_t length = std::min(end - start, size - 1);
    memcpy(name, text + start, length);
    name[length] = '\0';
}

// With `keep`, a loaded module's table is left as the one new value on the stack; otherwise the
// stack returns to its former height. An entry that is not a table counts as not loaded.
bool isModuleLoaded(lua_State* state, const char* name, bool keep)
{
    const int top = lua_gettop(state);
    luaL_getsubtable(state, LUA_REGISTRYINDEX, "_LOADED");
    lua_getfield(state, -1, name);
    const bool loaded = lua_istable(state, -1);
    if (loaded && keep) {
        // Takes out the "_LOADED" table lying beneath the module.
        lua_remove(state, -2);
        return true;
    }
    lua_settop(state, top);
    return loaded;
}

void setProfileCallback(PProfileCallback callback) { s_profileCallback = callback; }

int requireModule(lua_State* state)
{
    // The argument leaves the stack: keep its text for the reports.
    char requested[ModuleNameSize];
    // A value that is neither a string nor a number raises a Lua error here, before the depth is
    // touched.
    snprintf(requested, sizeof requested, "%s", luaL_checklstring(state, 1, nullptr));
    lua_pop(state, 1);
    if (state == s_requireState && s_requireDepth > MaximumRequireDepth) {
        lua_pushnil(state);
        PError::report(PChannel::Warning, "WARNING: Potential recursive require for module: <%s>. Aborting require.\n",
                       requested);
        // Starts the count afresh, so that later calls in this state are not refused as well.
        s_requireDepth = 0;
        return 1;
    }
    if (state != s_requireState) {
        s_requireState = state;
        s_requireDepth = 0;
    }
    ++s_requireDepth;

    char module[ModuleNameSize];
    getModuleName(requested, module, sizeof module);
    const int top = lua_gettop(state);
    // Both ways of success add exactly one value, the module, and failure adds none, which the
    // height test below relies on. luaL_requiref also records the module in "_LOADED" and, with
    // its last argument 1, sets the global.
    if (!isModuleLoaded(state, module, true))
        if (PScriptModuleOpener open = findScriptModule(module))
            luaL_requiref(state, module, open, 1);
    if (lua_gettop(state) != top + 1) {
        lua_settop(state, top);
        PError::report(PChannel::Warning, "WARNING: Unable to find module: %s. \n", requested);
        lua_pushnil(state);
    }
    // An aborted inner call has already set the depth to 0, and the outer calls it returns through
    // must not wrap it below that.
    if (s_requireDepth > 0)
        --s_requireDepth;
    return 1;
}

int unrequireModule(lua_State* state)
{
    const char* requested = luaL_checklstring(state, 1, nullptr);
    char module[ModuleNameSize];
    getModuleName(requested, module, sizeof module);
    lua_pop(state, 1);
    // Both places luaL_requiref filled are cleared: an entry left in "_LOADED" would make the next
    // require return the old table instead of opening the module again.
    if (isModuleLoaded(state, module, false)) {
        luaL_getsubtable(state, LUA_REGISTRYINDEX, "_LOADED");
        lua_pushnil(state);
        lua_setfield(state, -2, module);
        lua_pop(state, 1);
        lua_pushnil(state);
        lua_setglobal(state, module);
    }
    return 0;
}

int rawPointer(lua_State* state)
{
    const PPlinthObjectUserData* object = getPlinthObjectUserData(state, -1);
    // Read before the pop, since Lua may collect the userdata once it is off the stack. Afterwards
    // `object` is only compared with null, not followed.
    const uintptr_t address = object ? reinterpret_cast<uintptr_t>(object->m_object) : 0;
    lua_pop(state, 1);
    if (lua_gettop(state) == 1)
        return 0;
    if (object)
        lua_pushinteger(state, lua_Integer(address));
    else
        lua_pushnil(state);
    return 1;
}

int profileHandler(lua_State* state)
{
    if (!s_profileCallback)
        return 0;
    // The callback must leave its result on the stack top, because the 1 returned tells Lua to
    // take one value from there.
    s_profileCallback(state);
    return 1;
}

int printHandler(lua_State* state)
{
    PrintLine line;
    // Fixed before the loop, as the conversions push values of their own.
    const int count = lua_gettop(state);
    for (int index = 1; index <= count; ++index) {
        if (index > 1)
            line.append("\t");
        switch (lua_type(state, index)) {
        case LUA_TSTRING:
        case LUA_TNUMBER:
            // Converts a copy: turning the argument itself into a string would change it.
            lua_pushvalue(state, index);
            // append stops at the first NUL, so the rest of a string with an embedded one is not
            // printed.
            line.append(lua_tolstring(state, -1, nullptr));
            lua_pop(state, 1);
            break;
        case LUA_TNIL:
            line.append("nil");
            break;
        case LUA_TBOOLEAN:
            line.append(lua_toboolean(state, index) ? "true" : "false");
            break;
        case LUA_TUSERDATA:
            appendUserData(state, index, line);
            break;
        default:
            // Tables, functions and threads show their type name and address.
            line.format("%s:%p", luaL_typename(state, index), lua_topointer(state, index));
            break;
        }
    }
    // Passed as an argument and not as the pattern, so that percent signs in a script's text print
    // as they are.
    PError::report(PChannel::Script, "%s", line.finish());
    return 0;
}

} // namespace Plinth::PScripting
