#pragma once
// Reflection tests that run script chunks: a fresh script context per test, chunks named "test"
// (so errors read "test:1: ..."), and a protected runner for code that raises script errors
// outside any chunk (those errors carry no script position). A module's suites put the context over
// their own reflection fixture with ScriptTestOn<ModuleFixture>.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include "engine/core/scripting/PScriptAccessors.h"
#include "engine/core/scripting/PScripting.h"
#include "engine/testsupport/ReflectionTestSupport.h"

namespace Plinth::Testing {

template <class Base = ReflectionTest>
class ScriptTestOn : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        m_state = luaL_newstate();
        luaL_openlibs(m_state);
    }
    void TearDown() override
    {
        lua_close(m_state);
        Base::TearDown();
    }

    // Makes the object (its own address, as an object of `type`) the script global `name`.
    void setGlobal(const char* name, const void* object, const PClassDescriptor& type)
    {
        PScripting::PScriptAccessors::pushObject(m_state, object, type);
        lua_setglobal(m_state, name);
    }

    // Runs a chunk; the error message, or nothing when it ran.
    std::optional<std::string> run(const std::string& chunk)
    {
        const int top = lua_gettop(m_state);
        std::optional<std::string> error;
        if (luaL_loadbuffer(m_state, chunk.data(), chunk.size(), "=test") != LUA_OK ||
            lua_pcall(m_state, 0, 0, 0) != LUA_OK)
            error = lua_tostring(m_state, -1);
        lua_settop(m_state, top);
        return error;
    }

    // The number a one-value chunk returns; NaN when it failed or returned something else.
    double evaluate(const std::string& expression)
    {
        const std::string chunk = "return " + expression;
        double value = __builtin_nan("");
        if (luaL_loadbuffer(m_state, chunk.data(), chunk.size(), "=test") == LUA_OK &&
            lua_pcall(m_state, 0, 1, 0) == LUA_OK) {
            if (lua_type(m_state, -1) == LUA_TNUMBER)
                value = lua_tonumberx(m_state, -1, nullptr);
            else if (lua_type(m_state, -1) == LUA_TBOOLEAN)
                value = lua_toboolean(m_state, -1);
        } else {
            ADD_FAILURE() << expression << ": " << lua_tostring(m_state, -1);
        }
        lua_pop(m_state, 1);
        return value;
    }

    // Runs `body` inside a protected call that receives every value on the stack, as a handler
    // would; the error message, if any. The values are gone afterwards.
    std::optional<std::string> protectedCall(std::function<void(lua_State*)> body)
    {
        s_body = &body;
        lua_pushcfunction(m_state, [](lua_State* state) {
            (*s_body)(state);
            return 0;
        });
        lua_insert(m_state, 1);
        std::optional<std::string> error;
        if (lua_pcall(m_state, lua_gettop(m_state) - 1, 0, 0) != LUA_OK) {
            error = lua_tostring(m_state, -1);
            lua_pop(m_state, 1);
        }
        return error;
    }

    lua_State* m_state = nullptr;
    static inline std::function<void(lua_State*)>* s_body = nullptr;
};

class ScriptTest : public ScriptTestOn<> {};

} // namespace Plinth::Testing
