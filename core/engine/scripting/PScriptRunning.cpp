#include "engine/scripting/PScriptRunning.h"

#include <cstring>

#include <lauxlib.h>
#include <lua.h>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/scripting/PScripting.h"

namespace Plinth::PScripting {

namespace {

// Instructions between two looks at the budget.
constexpr int kBudgetStep = 1000;
// A frame's scripts run thousands of instructions and a level's set-up some millions; a run past a
// hundred million (about a third of a second) would never have ended.
constexpr int kRunBudget = 100'000'000;

// Scripts run on one thread, one outermost run at a time.
uint32_t s_stepsLeft = 0;
uint32_t s_runDepth = 0;

void countInstructions(lua_State* state, lua_Debug* where)
{
    // Lua run by a host's own lua_pcall, outside every bounded run, is not counted.
    if (s_runDepth == 0 || s_stepsLeft > 0) {
        if (s_runDepth)
            --s_stepsLeft;
        // A thread stopped in an earlier run was left looking at every instruction.
        if (lua_gethookcount(state) != kBudgetStep)
            boundScriptRuns(state);
        return;
    }
    // Every instruction stops from now on, so that no pcall inside the script can swallow the stop.
    lua_sethook(state, countInstructions, LUA_MASKCOUNT, 1);
    lua_getinfo(state, "Sl", where);
    lua_pushfstring(state, "%s:%d: script stopped: it ran more than %d instructions", where->short_src,
                    where->currentline, kRunBudget);
    lua_error(state);
}

// The outermost run starts a fresh budget.
class PBoundedRun {
public:
    PBoundedRun()
    {
        if (s_runDepth++ == 0)
            s_stepsLeft = kRunBudget / kBudgetStep;
    }
    ~PBoundedRun() { --s_runDepth; }
    PBoundedRun(const PBoundedRun&) = delete;
    PBoundedRun& operator=(const PBoundedRun&) = delete;
};

// Runs what is below `arguments` values on the stack; the failure is reported behind `operation`.
bool protectedRun(lua_State* state, int arguments, int results, const char* operation)
{
    const int code = callBounded(state, arguments, results);
    if (code == LUA_OK)
        return true;
    PError::report(PChannel::Error, "%slua_pcall failed - error code: %d\n%s\n", operation, code,
                   lua_tostring(state, -1));
    lua_pop(state, 1);
    return false;
}

int countDumpBytes(lua_State*, const void*, size_t size, void* total)
{
    *static_cast<size_t*>(total) += size;
    return 0;
}

void sortNames(PArray<PString>& names)
{
    // Insertion sort: the lists are a script's few functions.
    for (uint32_t i = 1; i < names.getCount(); ++i)
        for (uint32_t j = i; j > 0 && strcmp(names[j - 1].getText(), names[j].getText()) > 0; --j) {
            PString swapped = names[j];
            names[j] = names[j - 1];
            names[j - 1] = swapped;
        }
}

} // namespace

void boundScriptRuns(lua_State* state) { lua_sethook(state, countInstructions, LUA_MASKCOUNT, kBudgetStep); }

int callBounded(lua_State* state, int arguments, int results)
{
    PBoundedRun run;
    return lua_pcall(state, arguments, results, 0);
}

bool loadBuffer(lua_State* state, const void* bytes, size_t size, const char* chunkName)
{
    if (!bytes)
        return false;
    if (luaL_loadbufferx(state, static_cast<const char*>(bytes), size, chunkName, nullptr) != LUA_OK) {
        lua_pop(state, 1);
        return false;
    }
    return true;
}

bool loadString(lua_State* state, const char* text, const char* chunkName)
{
    return text && loadBuffer(state, text, strlen(text), chunkName);
}

bool ExecuteScriptString(lua_State* state, const char* text, const char* chunkName)
{
    return loadString(state, text, chunkName) && protectedRun(state, 0, 0, "ExecuteScriptString: ");
}

PResult RunScriptForRequire(lua_State* state)
{
    return protectedRun(state, 0, 0, "RunScriptForRequire: ") ? PE_OK : PE_UNKNOWN_ERROR;
}

PResult GetScriptFunctionNames(lua_State* state, PArray<PString>& names)
{
    if (!protectedRun(state, 0, 0, "GetScriptFunctionNames: "))
        return PE_UNKNOWN_ERROR;
    names.resize(0);
    lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushnil(state);
    while (lua_next(state, -2)) {
        if (lua_type(state, -2) == LUA_TSTRING && lua_isfunction(state, -1) && !lua_iscfunction(state, -1)) {
            PString name;
            if (name.set(lua_tostring(state, -2)) == PE_OK)
                names.append(name);
        }
        lua_pop(state, 1);
    }
    lua_pop(state, 1);
    sortNames(names);
    return PE_OK;
}

PResult callGlobalWithObject(lua_State* state, const char* name, const PComponent* object)
{
    const int top = lua_gettop(state);
    lua_getglobal(state, name);
    pushPlinthObjectOfOwnClass(state, object);
    if (!protectedRun(state, 1, LUA_MULTRET, "execute: "))
        return PE_UNKNOWN_ERROR;
    if (lua_gettop(state) > top)
        if (const char* text = lua_tostring(state, -1))
            PError::report(PChannel::Detail, "%s\n", text);
    lua_settop(state, top);
    return PE_OK;
}

size_t getDumpSize(lua_State* state)
{
    size_t total = 0;
    lua_dump(state, countDumpBytes, &total);
    return total;
}

int dumpToBuffer(lua_State* state, PDumpBuffer& buffer) { return lua_dump(state, copyDumpBytes, &buffer); }

int copyDumpBytes(lua_State*, const void* bytes, size_t size, void* buffer)
{
    auto* target = static_cast<PDumpBuffer*>(buffer);
    if (size > target->m_remaining)
        return -1;
    memcpy(target->m_current, bytes, size);
    target->m_current += size;
    target->m_remaining -= size;
    return 0;
}

uint32_t getScriptMemoryUsage(lua_State* state)
{
    if (!state)
        return 0;
    return uint32_t(lua_gc(state, LUA_GCCOUNT, 0)) * 1024 + uint32_t(lua_gc(state, LUA_GCCOUNTB, 0));
}

} // namespace Plinth::PScripting
