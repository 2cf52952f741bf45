#include "engine/core/reflection/PCallerImplementation.h"

#include <lauxlib.h>
#include <lua.h>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/scripting/PScripting.h"

namespace Plinth::PInternal::PCallerImplementation {

void PArgument<const char*>::fromScript(lua_State* state)
{
    const int type = lua_type(state, -1);
    const char* text = PScripting::getStringFromScript(state);
    if (type == LUA_TSTRING || type == LUA_TNUMBER) {
        m_copy.set(text);
        m_text = m_copy.getText();
    } else {
        m_text = text;
    }
}

void PArgument<PTypedObject>::fromScript(lua_State* state)
{
    getClassDescriptorFor<PTypedObject>().getValueFromScriptContext(state, &m_value);
}

void PArgument<PTypedObject>::fromVariadic(va_list&)
{
    PError::report(PChannel::Warning, "Returning default instance since objects cannot be passed via varargs.\n");
    m_value = PTypedObject();
}

void PResultKind<const char*>::push(lua_State* state, const char* text)
{
    luaL_checkstack(state, 1, nullptr);
    lua_pushstring(state, text);
}

} // namespace Plinth::PInternal::PCallerImplementation
