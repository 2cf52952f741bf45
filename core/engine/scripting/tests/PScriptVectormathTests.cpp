/*
 * Runs short Lua expressions on the script Vector and Matrix types and compares the results as
 * text, then checks the C++ functions that read such values and copy them between states. evaluate
 * stores an expression in a local v and appends a script that formats v. Components and columns
 * are indexed from 0, and a matrix is written as its four columns, so a translation appears in the
 * last group.
 */
#include <gtest/gtest.h>

#include <string>

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/scripting/PScriptVectorValues.h"
#include "engine/core/scripting/PScripting.h"
#include "engine/scripting/PScriptState.h"
#include "engine/scripting/PScriptValueCopy.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ReflectionTestSupport.h"

using namespace Plinth;
using namespace Plinth::PScripting;
using namespace Plinth::Testing;

namespace {

class VectormathScripts : public ReflectionTest {
protected:
    void SetUp() override
    {
        ReflectionTest::SetUp();
        registerAndInitialise({});
        m_state = createScriptState(defaultScriptAllocator);
        ASSERT_NE(m_state, nullptr);
        // For rounding in the expectations.
        luaL_requiref(m_state, "math", luaopen_math, 1);
        // luaL_requiref leaves the module on the stack, and later checks expect a stack height
        // that counts only their own values.
        lua_pop(m_state, 1);
    }
    void TearDown() override
    {
        closeScriptState(m_state);
        ReflectionTest::TearDown();
    }

    // The chunk's one result as text, or "error: " and the message.
    std::string evaluate(const std::string& expression)
    {
        // The expression is pasted in as text, so a case may add statements after a semicolon that
        // change v before it is shown. It stays on the chunk's first line, which is why expected
        // messages begin with "test:1:".
        const std::string chunk = "local v = " + expression + "\n" + kShow;
        std::string text;
        if (luaL_loadbuffer(m_state, chunk.data(), chunk.size(), "=test") == LUA_OK && lua_pcall(m_state, 0, 1, 0) == LUA_OK)
            text = lua_tostring(m_state, -1);
        else
            text = "error: " + std::string(lua_tostring(m_state, -1));
        lua_pop(m_state, 1);
        return text;
    }

    // Vectors as "(x y z w)" (a negative zero shown as 0), matrices as their four columns, anything else through tostring.
    static constexpr const char* kShow = R"lua(
local function vec(c) return string.format("(%g %g %g %g)", c.x + 0, c.y + 0, c.z + 0, c.w + 0) end
if getmetatable(v) == debug.getregistry().Vector then return vec(v) end
if getmetatable(v) == debug.getregistry().Matrix then return vec(v[0])..vec(v[1])..vec(v[2])..vec(v[3]) end
return tostring(v))lua";

    CapturingSink m_sink;
    lua_State* m_state = nullptr;
};

TEST_F(VectormathScripts, VectorsConstructIndexAndCompute)
{
    // Missing constructor arguments repeat the last one given, so Vector(1, 2) is (1 2 2 2). [2]
    // is the third component, hence 3 + 4 = 7 in the indexing case. The numbered methods ignore
    // later components: for (3, 4, 12, 84) the lengths are 5, 13 and 85, and normalized2 divides
    // by 5 and sets z and w to 0. The %g format shows six significant digits, which hides float
    // error in values such as 0.6.
    const struct {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"Vector()", "(0 0 0 0)"},
        {"Vector(5)", "(5 5 5 5)"},
        {"Vector(1, 2)", "(1 2 2 2)"},
        {"Vector(1, 2, 3, 4)[2] + Vector(1, 2, 3, 4).w", "7"},
        {"Vector(1, 2, 3, 4).q", "nil"},
        {"Vector(1, 2, 3, 4).xy", "nil"},
        {"Vector(1, 2, 3, 4) * 2", "(2 4 6 8)"},
        {"2 * Vector(1, 2, 3, 4)", "(2 4 6 8)"},
        {"1 - Vector(1, 2, 3, 4)", "(0 -1 -2 -3)"},
        {"8 / Vector(1, 2, 4, 8)", "(8 4 2 1)"},
        {"Vector(1, 2, 3, 4) + Vector(4, 3, 2, 1)", "(5 5 5 5)"},
        {"Vector(1, 2, 3, 4) / Vector(1, 2, 3, 4)", "(1 1 1 1)"},
        {"-Vector(1, -2, 0, 4)", "(-1 2 0 -4)"},
        {"Vector(1, 2, 3, 4) == Vector(1, 2, 3, 4)", "true"},
        {"Vector(1, 2, 3, 4) == Vector(1, 2, 3, 5)", "false"},
        {"Vector(0/0) == Vector(0/0)", "false"},
        {"Vector(1, 0, 0, 0):cross(Vector(0, 1, 0, 0))", "(0 0 1 0)"},
        {"Vector(1, 2, 3, 4):dot2(Vector(1, 1, 1, 1))", "3"},
        {"Vector(1, 2, 3, 4):dot3(Vector(1, 1, 1, 1))", "6"},
        {"Vector(1, 2, 3, 4):dot4(Vector(1, 1, 1, 1))", "10"},
        {"Vector(3, 4, 12, 84):length2()", "5"},
        {"Vector(3, 4, 12, 84):length3()", "13"},
        {"Vector(3, 4, 12, 84):length4()", "85"},
        {"Vector(3, 4, 12, 84):lengthSqr3()", "169"},
        {"Vector(3, 4, 12, 84):normalized2()", "(0.6 0.8 0 0)"},
        {"Vector(0, 0, 2, 9):normalized3()", "(0 0 1 0)"},
        {"Vector(0, 0, 0, 2):normalized4()", "(0 0 0 1)"},
        {"Vector(1, 2):dot3(5)", "nil"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(evaluate(c.expression), c.expected) << c.expression;
}

TEST_F(VectormathScripts, VectorComponentsAreWrittenByOneCharacterKeys)
{
    // Key 3 is w, and the write to the unknown key q is ignored without an error.
    EXPECT_EQ(evaluate("Vector(1, 2, 3, 4); v.x = 7; v[3] = 9; v.q = 1"), "(7 2 3 9)");
    // A value that is not a number does raise an error, unlike an unknown key.
    EXPECT_EQ(evaluate("Vector(); v.x = 'a'").rfind("error: ", 0), 0u);
}

TEST_F(VectormathScripts, MatricesConstructAndMultiply)
{
    // One number fills the whole matrix, sixteen fill it column by column, and the two-argument
    // case falls back to identity. In a product the right operand acts first, so Scale(1, 2, 3)
    // also scales the translation, to (1 2 3). Lookat puts the eye position in the last column,
    // and a wrong argument gives identity. In the inverse case the product moves the origin to
    // (1*2, 2*4, 3*8) = (2, 8, 24), so the inverse must bring that point back to the origin.
    const struct {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"Matrix()", "(1 0 0 0)(0 1 0 0)(0 0 1 0)(0 0 0 1)"},
        {"Matrix(1, 2)", "(1 0 0 0)(0 1 0 0)(0 0 1 0)(0 0 0 1)"},
        {"Matrix(7)", "(7 7 7 7)(7 7 7 7)(7 7 7 7)(7 7 7 7)"},
        {"Matrix(1,2,3,4, 5,6,7,8, 9,10,11,12, 13,14,15,16)", "(1 2 3 4)(5 6 7 8)(9 10 11 12)(13 14 15 16)"},
        {"Matrix() * Vector(1, 2, 3, 1)", "(1 2 3 1)"},
        {"Matrix.Translation(1, 2, 3) * Vector(0, 0, 0, 1)", "(1 2 3 1)"},
        {"Matrix.Translation(1, 2, 3) * Vector(5, 0, 0, 0)", "(5 0 0 0)"},
        {"Matrix.Translation(4)", "(1 0 0 0)(0 1 0 0)(0 0 1 0)(4 4 4 1)"},
        {"Matrix.Scale(2)", "(2 0 0 0)(0 2 0 0)(0 0 2 0)(0 0 0 1)"},
        {"Matrix.Scale(1, 2, 3) * Matrix.Translation(1, 1, 1)", "(1 0 0 0)(0 2 0 0)(0 0 3 0)(1 2 3 1)"},
        {"2 * Matrix() == Matrix() * 2", "true"},
        {"Matrix(2) == Matrix(2)", "true"},
        {"Matrix(2) == Matrix(3)", "false"},
        {"Matrix.Lookat(Vector(0, 0, 5), Vector(0, 0, 0), Vector(0, 1, 0))", "(1 0 0 0)(0 1 0 0)(0 0 1 0)(0 0 5 1)"},
        {"Matrix.Lookat(Vector(0, 0, 5), 1, Vector(0, 1, 0))", "(1 0 0 0)(0 1 0 0)(0 0 1 0)(0 0 0 1)"},
        {"Matrix(1,2,3,4, 5,6,7,8, 9,10,11,12, 13,14,15,16):transposed()", "(1 5 9 13)(2 6 10 14)(3 7 11 15)(4 8 12 16)"},
        {"(Matrix.Scale(2, 4, 8) * Matrix.Translation(1, 2, 3)):inverted() * Vector(2, 8, 24, 1)", "(0 0 0 1)"},
        {"Matrix()[4]", "nil"},
        {"Matrix().x", "nil"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(evaluate(c.expression), c.expected) << c.expression;
}

// The case with two angles tells the orders apart: turning about z first would take y to -x, which
// the turn about x leaves alone, giving (-1 0 0 0).
TEST_F(VectormathScripts, RotationTurnsXFirstThenYThenZ)
{
    // Appended to an expression, this rounds each component of v to six decimals. The cosine of a
    // quarter turn comes out as a tiny nonzero number in floating point, which would otherwise
    // show up in the text.
    const char* rounding = "; for _, k in ipairs({'x', 'y', 'z', 'w'}) do v[k] = math.floor(v[k] * 1e6 + 0.5) / 1e6 end";
    EXPECT_EQ(evaluate(std::string("Matrix.Rotation(0, 0, 90) * Vector(1, 0, 0, 0)") + rounding), "(0 1 0 0)");
    // A quarter turn about x takes y to z, which the turn about z then leaves alone.
    EXPECT_EQ(evaluate(std::string("Matrix.Rotation(90, 0, 90) * Vector(0, 1, 0, 0)") + rounding), "(0 0 1 0)");
    EXPECT_EQ(evaluate(std::string("Matrix.Rotation(0, 90, 0) * Vector(1, 0, 0, 0)") + rounding), "(0 0 -1 0)");
}

TEST_F(VectormathScripts, MatrixColumnsAreReadAndReplacedByVectors)
{
    // The number assigned to column 0 is ignored, so that column keeps its identity values.
    EXPECT_EQ(evaluate("Matrix(); v[3] = Vector(1, 2, 3, 1); v[0] = 5"), "(1 0 0 0)(0 1 0 0)(0 0 1 0)(1 2 3 1)");
}

TEST_F(VectormathScripts, WrongReceiversRaiseTheirTexts)
{
    // The metamethods are called by hand because normal indexing would not hand them a number as
    // receiver.
    const struct {
        const char* expression;
        const char* message;
        int32_t line;
    } cases[] = {
        {"getmetatable(Vector()).__index(5, 'x')", "Trying to get member 'x' on non Vector user data object", 611},
        {"getmetatable(Vector()).__newindex(5, 'x', 1)", "Trying to set member 'x' on non Vector user data object", 681},
        {"getmetatable(Matrix()).__newindex(5, '0', 1)", "Trying to set member '0' on non Matrix user data object", 969},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(evaluate(c.expression), std::string("error: test:1: ") + c.message) << c.expression;
        // The error's place is kept in statics, so it has to be read before the next case
        // overwrites it.
        EXPECT_EQ(PError::s_errorLine, c.line);
        EXPECT_STREQ(PError::s_errorFile, "core/scripting/PlinthScriptingVectormath");
    }
}

TEST_F(VectormathScripts, EngineReadersHandBackZerosForOtherValues)
{
    lua_pushnumber(m_state, 3);
    // The reader takes the value off the stack even when it is no vector, and then returns four
    // readable zeros instead of a null pointer.
    const float* vector = getVectorFromScript(m_state);
    EXPECT_EQ(lua_gettop(m_state), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(vector[i], 0.0f);
}

TEST_F(VectormathScripts, ValuesCopyBetweenStates)
{
    // TearDown closes only m_state, so this test closes the second state itself.
    lua_State* other = createScriptState(defaultScriptAllocator);
    PBase object;
    lua_pushnumber(m_state, 1.5);
    lua_newtable(m_state);
    lua_pushstring(m_state, "text");
    // The chunk leaves both results on the stack. The source slots are then 1 number, 2 table, 3
    // string, 4 vector, 5 matrix, 6 object and 7 boolean.
    ASSERT_EQ(luaL_dostring(m_state, "return Vector(1, 2, 3, 4), Matrix(6)"), LUA_OK);
    pushPlinthObject(m_state, &object, &getClassDescriptorFor<PBase>());
    lua_pushboolean(m_state, 1);
    // An unsupported value costs a warning, not the call: the result is still PE_OK. Seven values
    // minus the table make six, so the string moves from slot 3 to slot 2 and each later value
    // also moves down by one.
    ASSERT_EQ(copyValuesBetweenContexts(m_state, other, 1, 7), PE_OK);
    // The table stays behind and the rest close up.
    ASSERT_EQ(lua_gettop(other), 6);
    EXPECT_EQ(lua_tonumberx(other, 1, nullptr), 1.5);
    EXPECT_STREQ(lua_tostring(other, 2), "text");
    EXPECT_EQ(getVectorUserData(other, 3)[3], 4.0f);
    EXPECT_EQ(getMatrixUserData(other, 4)[15], 6.0f);
    ASSERT_NE(getPlinthObjectUserData(other, 5), nullptr);
    // Both states refer to the same C++ object; it is not duplicated.
    EXPECT_EQ(getPlinthObjectUserData(other, 5)->m_object, &object);
    EXPECT_TRUE(lua_toboolean(other, 6));
    EXPECT_EQ(m_sink.m_lines.size(), 1u);
    EXPECT_EQ(m_sink.m_lines.at(0).text, "Unsupported type being copied between script contexts: 'table'\n");
    EXPECT_EQ(m_sink.m_lines.at(0).channel, PChannel::Warning);

    // Copying a state onto itself, starting at index 0 and passing a null source are all refused,
    // and the height check below shows that the target was left alone.
    EXPECT_EQ(copyValuesBetweenContexts(m_state, m_state, 1, 1), PE_INVALID_ARGUMENT);
    EXPECT_EQ(copyValuesBetweenContexts(m_state, other, 0, 1), PE_INVALID_ARGUMENT);
    EXPECT_EQ(copyValuesBetweenContexts(nullptr, other, 1, 1), PE_NULL_POINTER);
    EXPECT_EQ(lua_gettop(other), 6);
    closeScriptState(other);
}

} // namespace
