/*
 * Drives a live Lua state through the engine's scripting functions and checks what comes back as
 * text, as reported lines and as stack height. The fixture sets up reflection, then the module
 * registry, then the state, and takes them down in the reverse order. Most checks go through
 * evaluate, which turns an expression into a string, while linesOn picks out what was reported on
 * one channel. Steps within a test share one state and one growing list of lines, so their order
 * matters.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/scripting/PScripting.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ReflectionTestSupport.h"
#include "engine/scripting/PScriptGlobals.h"
#include "engine/scripting/PScriptModules.h"
#include "engine/scripting/PScriptRunning.h"
#include "engine/scripting/PScriptState.h"

using namespace Plinth;
using namespace Plinth::PScripting;
using namespace Plinth::Testing;

namespace {

class ScriptStateTest : public ReflectionTest {
protected:
    void SetUp() override
    {
        ReflectionTest::SetUp();
        registerAndInitialise({});
        // Registering only makes the opener known. The math global stays nil until a script
        // requires it, which the first test checks and the require test builds on.
        registerScriptModule("math", luaopen_math);
        m_state = createScriptState(defaultScriptAllocator);
        ASSERT_NE(m_state, nullptr);
    }
    void TearDown() override
    {
        closeScriptState(m_state);
        clearScriptModules();
        ReflectionTest::TearDown();
    }

    // The value of a one-result expression as text ("nil" for nil), or the error message.
    std::string evaluate(const std::string& expression)
    {
        // tostring looks at its first argument only, so an expression with several results shows
        // just the first. Statements have to be wrapped in a function that is called on the spot.
        const std::string chunk = "return tostring(" + expression + ")";
        std::string text;
        // A failed load and a failed run each leave one message where the result would be, so the
        // single pop below balances all three outcomes.
        if (luaL_loadbuffer(m_state, chunk.data(), chunk.size(), "=test") == LUA_OK &&
            lua_pcall(m_state, 0, 1, 0) == LUA_OK)
            text = lua_tostring(m_state, -1);
        else
            text = "error: " + std::string(lua_tostring(m_state, -1));
        // The text was copied into a std::string first, because Lua's pointer is only good while
        // the value is on the stack.
        lua_pop(m_state, 1);
        return text;
    }
    std::vector<std::string> linesOn(int32_t channel) const
    {
        std::vector<std::string> lines;
        for (const ReportedLine& line : m_sink.m_lines)
            if (line.channel == channel)
                lines.push_back(line.text);
        return lines;
    }

    // Lines add up over one test, so later checks in it see the earlier reports too. GoogleTest
    // builds a new fixture object for each test.
    CapturingSink m_sink;
    lua_State* m_state = nullptr;
};

// Opens a module that requires itself again while it is being opened.
int openSelfRequiring(lua_State* state)
{
    // The inner call happens before this opener has returned a table, so nothing but require
    // itself can end the nesting.
    lua_getglobal(state, "require");
    lua_pushstring(state, "deep");
    lua_call(state, 1, 1);
    lua_pop(state, 1);
    lua_newtable(state);
    return 1;
}

} // namespace

TEST_F(ScriptStateTest, ANewStateOpensItsLibrariesAndTheEngineGlobals)
{
    // math and bit32 are present only as openers in package.preload, while the other libraries are
    // already global tables. An unknown name on Plinth reads as nil and raises no error.
    const std::pair<const char*, const char*> cases[] = {
        {"type(string)", "table"},    {"type(table)", "table"},     {"type(io)", "table"},
        {"type(os)", "table"},        {"type(debug)", "table"},     {"type(coroutine)", "table"},
        {"type(package)", "table"},   {"math", "nil"},              {"bit32", "nil"},
        {"type(package.preload.math)", "function"}, {"type(package.preload.bit32)", "function"},
        {"type(Plinth)", "userdata"}, {"type(Plinth.GetTypeOf)", "function"},
        {"Plinth.NoSuchName", "nil"},
    };
    for (const auto& [expression, expected] : cases)
        EXPECT_EQ(evaluate(expression), expected) << expression;
    // The assignment raises no error but is not kept.
    EXPECT_EQ(evaluate("(function() Plinth.Added = 1 return Plinth.Added end)()"), "nil");
    // Only pcall's status survives tostring here; the select on the next line reaches the message
    // behind it.
    EXPECT_EQ(evaluate("pcall(Plinth.GetTypeOf, 1)"), "false");
    EXPECT_EQ(evaluate("select(2, pcall(Plinth.GetTypeOf, 1))"), "Trying to get type of non user data object");
}

// These cases keep what follows the last slash and stop at the first dot, so "x/y.lua.bak" gives
// "y". A slash at the very start stays in the name, and a backslash does not separate.
TEST_F(ScriptStateTest, ModuleNamesAreTheBareScriptNames)
{
    const std::pair<const char*, const char*> cases[] = {
        {"scripts/ai/batter.lua", "batter"}, {"batter", "batter"},    {"a\\b.lua", "a\\b"},
        {"/top.lua", "/top"},                {"x/y.lua.bak", "y"},    {"", ""},
    };
    for (const auto& [text, expected] : cases) {
        char name[64];
        getModuleName(text, name, sizeof name);
        EXPECT_STREQ(name, expected) << text;
    }
}

TEST_F(ScriptStateTest, RequireOpensRegisteredModulesOnceAndReportsUnknownOnes)
{
    // The path and extension are stripped before the lookup, so this finds the opener registered
    // as "math". It also sets the global that the next checks read.
    EXPECT_EQ(evaluate("require('scripts/math.lua').floor(2.5)"), "2");
    EXPECT_EQ(evaluate("type(math)"), "table");
    EXPECT_EQ(evaluate("require('math') == math"), "true");
    EXPECT_TRUE(isModuleLoaded(m_state, "math", false));

    // An entry put into package.loaded by hand is enough; no opener is registered for "mine".
    EXPECT_EQ(evaluate("(function() package.loaded.mine = {7} return require('mine')[1] end)()"), "7");

    // An unknown module gives nil and a warning, not an error, and the warning quotes the text as
    // it was passed in.
    EXPECT_EQ(evaluate("require('nowhere/missing.lua')"), "nil");
    EXPECT_EQ(linesOn(PChannel::Warning),
              std::vector<std::string>{"WARNING: Unable to find module: nowhere/missing.lua. \n"});
    EXPECT_NE(evaluate("require(nil)").find("error: "), std::string::npos);

    // Both the global and the package.loaded entry must be gone, which gives two nils joined into
    // "nilnil".
    EXPECT_EQ(evaluate("(function() unrequire('math') return tostring(math) .. tostring(package.loaded.math) end)()"),
              "nilnil");
    EXPECT_FALSE(isModuleLoaded(m_state, "math", false));
    EXPECT_EQ(evaluate("(function() unrequire('never') return 1 end)()"), "1");
}

// Each level drops the result of its inner require and returns a table of its own, so the
// outermost call still yields a table after the innermost was aborted. One warning covers the
// whole descent.
TEST_F(ScriptStateTest, NestedRequiresStopAfterTwentyOneActiveCalls)
{
    registerScriptModule("deep", openSelfRequiring);
    EXPECT_EQ(evaluate("type(require('deep'))"), "table");
    EXPECT_EQ(linesOn(PChannel::Warning),
              std::vector<std::string>{"WARNING: Potential recursive require for module: <deep>. Aborting require.\n"});
    // A later require works and adds no warning, so an aborted descent does not count against the
    // calls that follow it.
    EXPECT_EQ(evaluate("type(require('math'))"), "table");
    EXPECT_EQ(linesOn(PChannel::Warning).size(), 1u);
}

TEST_F(ScriptStateTest, PrintReportsOneLineAndCutsLongOutputAtItsBuffer)
{
    ASSERT_TRUE(ExecuteScriptString(m_state, "print(nil, true, 'text', 2)", "=test"));
    ASSERT_TRUE(ExecuteScriptString(m_state, "print(string.rep('x', 600), 'after')", "=test"));
    const std::vector<std::string> lines = linesOn(PChannel::Script);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "nil\ttrue\ttext\t2\n");
    // The 600 characters are cut to PrintLineSize - 2 and the newline still ends the line. The
    // second argument is lost entirely.
    EXPECT_EQ(lines[1], std::string(PrintLineSize - 2, 'x') + "\n");
    ASSERT_TRUE(ExecuteScriptString(m_state, "print({})", "=test"));
    // The address in the text varies, so only the start is compared: rfind with position 0 can
    // match nowhere else.
    EXPECT_EQ(linesOn(PChannel::Script)[2].rfind("table:", 0), 0u);
}

TEST_F(ScriptStateTest, ObjectsCompareByAddressAndRawPointerAnswersIt)
{
    int32_t object = 0;
    int32_t other = 0;
    pushPlinthObject(m_state, &object, nullptr);
    lua_setglobal(m_state, "object");
    pushPlinthObject(m_state, &object, &getClassDescriptorFor<PBase>());
    lua_setglobal(m_state, "sameSeenAsBase");
    pushPlinthObject(m_state, &other, nullptr);
    lua_setglobal(m_state, "other");
    // The two globals are separate userdata pushed with different descriptors, yet they are equal
    // because both hold the address of object.
    EXPECT_EQ(evaluate("object == sameSeenAsBase"), "true");
    EXPECT_EQ(evaluate("object == other"), "false");
    // Without a descriptor the type is nil, whereas a value that is no object at all raises an
    // error.
    EXPECT_EQ(evaluate("Plinth.GetTypeOf(object)"), "nil");

    // The address is read through the C API because tostring could round a large number and lose
    // its low digits.
    lua_getglobal(m_state, "rawptr");
    lua_getglobal(m_state, "object");
    ASSERT_EQ(lua_pcall(m_state, 1, 1, 0), LUA_OK);
    EXPECT_EQ(uintptr_t(lua_tointeger(m_state, -1)), reinterpret_cast<uintptr_t>(&object));
    lua_pop(m_state, 1);
    EXPECT_EQ(evaluate("rawptr(1)"), "nil");
    // select('#') counts results, which tells returning nothing from returning nil. One wrong
    // argument gives nil, as above, but two arguments give no result.
    EXPECT_EQ(evaluate("select('#', rawptr(object, 2))"), "0");
    EXPECT_EQ(evaluate("select('#', profile())"), "0");
}

// Of the three failing strings only the first gets as far as running, so only it is reported. The
// syntax error and the null text just return false.
TEST_F(ScriptStateTest, RunErrorsAreReportedBehindTheOperationAndLoadErrorsDropped)
{
    EXPECT_FALSE(ExecuteScriptString(m_state, "error('boom')", "=test"));
    EXPECT_FALSE(ExecuteScriptString(m_state, "this is not lua", "=test"));
    EXPECT_FALSE(ExecuteScriptString(m_state, nullptr, "=test"));
    // loadString leaves the compiled chunk on the stack, and RunScriptForRequire takes it from
    // there.
    ASSERT_TRUE(loadString(m_state, "error('again')", "=test"));
    EXPECT_EQ(RunScriptForRequire(m_state), PE_UNKNOWN_ERROR);
    EXPECT_EQ(linesOn(PChannel::Error),
              (std::vector<std::string>{"ExecuteScriptString: lua_pcall failed - error code: 2\ntest:1: boom\n",
                                        "RunScriptForRequire: lua_pcall failed - error code: 2\ntest:1: again\n"}));
    // Failed loads and failed runs alike must leave neither chunk nor message behind.
    EXPECT_EQ(lua_gettop(m_state), 0);
}

TEST_F(ScriptStateTest, FunctionNamesAreTheChunksLuaFunctionsSorted)
{
    PArray<PString> names;
    // c holds a C function and is left out, and b is defined first to show that the result is
    // sorted. The chunk is only loaded here, since the call below runs it.
    ASSERT_TRUE(loadString(m_state, "function b() end function a() end c = print", "=test"));
    ASSERT_EQ(GetScriptFunctionNames(m_state, names), PE_OK);
    ASSERT_EQ(names.getCount(), 2u);
    EXPECT_STREQ(names[0].getText(), "a");
    EXPECT_STREQ(names[1].getText(), "b");

    ASSERT_TRUE(loadString(m_state, "error('no')", "=test"));
    EXPECT_EQ(GetScriptFunctionNames(m_state, names), PE_UNKNOWN_ERROR);
    // A failing chunk leaves the names of the earlier call in place.
    EXPECT_EQ(names.getCount(), 2u);
    EXPECT_EQ(linesOn(PChannel::Error),
              std::vector<std::string>{"GetScriptFunctionNames: lua_pcall failed - error code: 2\ntest:1: no\n"});
}

TEST_F(ScriptStateTest, ADumpFitsItsMeasuredSizeAndStopsInASmallerBlock)
{
    ASSERT_TRUE(loadString(m_state, "return 1 + 2", "=test"));
    // Measuring and dumping both leave the function on the stack, so one chunk serves all three
    // calls until the pop.
    const size_t size = getDumpSize(m_state);
    ASSERT_GT(size, 0u);
    std::vector<unsigned char> block(size);
    PDumpBuffer exact{block.data(), size};
    EXPECT_EQ(dumpToBuffer(m_state, exact), 0);
    EXPECT_EQ(exact.m_remaining, 0u);
    // One byte short must make the dump fail. It writes the same bytes to the same block, so the
    // full dump from before is still intact for the load below.
    PDumpBuffer tooSmall{block.data(), size - 1};
    EXPECT_NE(dumpToBuffer(m_state, tooSmall), 0);
    lua_pop(m_state, 1);
    ASSERT_TRUE(loadBuffer(m_state, block.data(), size, "=dumped"));
    ASSERT_EQ(lua_pcall(m_state, 0, 1, 0), LUA_OK);
    EXPECT_EQ(lua_tointeger(m_state, -1), 3);
    lua_pop(m_state, 1);
    EXPECT_GT(getScriptMemoryUsage(m_state), 0u);
    EXPECT_EQ(getScriptMemoryUsage(nullptr), 0u);
}

TEST_F(ScriptStateTest, TheStackDumpListsEachValue)
{
    lua_pushboolean(m_state, 1);
    lua_pushnumber(m_state, 1.5);
    lua_pushstring(m_state, "text");
    // Any C function would do here; it is pushed as a value and not called.
    lua_pushcfunction(m_state, panicHandler);
    dumpScriptStack(m_state);
    // The depth of 4 includes the function, although its own line goes to the Detail channel. The
    // blank after "true" is part of the reported text.
    EXPECT_EQ(linesOn(PChannel::Information), (std::vector<std::string>{"<Depth=4>\n", "true \n", "1.5\n", "text\n"}));
    EXPECT_EQ(linesOn(PChannel::Detail), std::vector<std::string>{"function\n"});
    lua_settop(m_state, 0);
}
