/*
 * Copies a run of Lua stack values from one state onto the stack of another, one type at a time.
 * Plain values go straight through the Lua API, while userdata goes to a helper that tries Vector,
 * then Matrix, then engine object. An engine object crosses as its pointer and class descriptor,
 * so both states then refer to the same object.
 */
#include "engine/scripting/PScriptValueCopy.h"

#include <cstring>

#include <lauxlib.h>
#include <lua.h>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/scripting/PScriptVectorValues.h"
#include "engine/core/scripting/PScripting.h"

namespace Plinth::PScripting {

namespace {

void copyFloats(float* destination, const float* source, size_t count)
{
    // With no block to fill, the copy is skipped.
    if (destination)
        memcpy(destination, source, count * sizeof(float));
}

void copyUserData(lua_State* source, lua_State* destination, int index)
{
    if (const float* vector = getVectorUserData(source, index))
        copyFloats(newVectorUserData(destination), vector, 4);
    else if (const float* matrix = getMatrixUserData(source, index))
        copyFloats(newMatrixUserData(destination), matrix, 16);
    else if (const PPlinthObjectUserData* object = getPlinthObjectUserData(source, index))
        pushPlinthObject(destination, object->m_object, object->m_classDescriptor);
    else
        PError::report(PChannel::Warning, "Unsupported user data being copied between script contexts\n");
}

} // namespace

PResult copyValuesBetweenContexts(lua_State* source, lua_State* destination, int first, int count)
{
    if (!source || !destination)
        return PE_NULL_POINTER;
    if (source == destination || first == 0)
        return PE_INVALID_ARGUMENT;
    if (!lua_checkstack(destination, count))
        return PE_UNKNOWN_ERROR;
    // A negative index counts from the top, so it is made absolute before stepping upwards: with
    // five values, -2 becomes 4 and the loop reads 4, then 5.
    const int start = lua_absindex(source, first);
    for (int i = 0; i < count; ++i) {
        const int index = start + i;
        switch (lua_type(source, index)) {
        // An index above the top pushes nothing, so a count that is too large copies just the
        // values present.
        case LUA_TNONE:
            break;
        case LUA_TNIL:
            lua_pushnil(destination);
            break;
        case LUA_TBOOLEAN:
            lua_pushboolean(destination, lua_toboolean(source, index));
            break;
        case LUA_TLIGHTUSERDATA:
            lua_pushlightuserdata(destination, lua_touserdata(source, index));
            break;
        case LUA_TNUMBER:
            lua_pushnumber(destination, lua_tonumberx(source, index, nullptr));
            break;
        case LUA_TSTRING: {
            // The explicit length carries texts with embedded zero bytes across whole.
            size_t length = 0;
            const char* text = lua_tolstring(source, index, &length);
            lua_pushlstring(destination, text, length);
            break;
        }
        case LUA_TUSERDATA:
            copyUserData(source, destination, index);
            break;
        default:
            PError::report(PChannel::Warning, "Unsupported type being copied between script contexts: '%s'\n",
                           luaL_typename(source, index));
            break;
        }
    }
    return PE_OK;
}

} // namespace Plinth::PScripting
