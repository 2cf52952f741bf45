/*
 * Checks how C++ objects, members, arrays and errors cross into Lua and back. A small family of
 * test classes is bound through global descriptors; the fixture registers them, then publishes its
 * own objects as Lua globals. The earlier tests drive the binding with script text through run and
 * evaluate, while later ones call the accessors and descriptors directly on m_state and check what
 * is left on the stack. Reads expected to raise a Lua error go through protectedCall, which gives
 * back the error text, or nullopt when nothing was raised. Descriptors, s_limit and the location
 * held in PError are static state shared between tests. The annotation test at the end needs no
 * script state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PClassStaticData.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/vocabulary/PAnnotationSemantic.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ScriptTestSupport.h"

using namespace Plinth;
using Plinth::PScripting::PScriptAccessors::PObjectAccessor;
using Plinth::Testing::CapturingSink;
using Plinth::Testing::ScriptTest;

namespace ScriptTests {

// Has no PLINTH_REFLECTED_CLASS, so the binding of a member of this type hands over g_pointClass
// explicitly, as m_corner does.
struct ScriptPoint : PBase {
    float m_x = 1.0f;
    float m_y = 2.0f;
    static void reflectRegister();
};

// A polymorphic engine base comes first, so the PBase part does not start the object.
struct ScriptTagged : PMemoryBase {
    virtual ~ScriptTagged() = default;
    int32_t m_tag = 0;
};

// With PBase as the second base, a ScriptShape* and the PBase* of the same object hold different
// addresses. Code here must go from one to the other with static_cast or the descriptor's base
// offset; reinterpreting the pointer would land in the wrong part.
struct ScriptShape : ScriptTagged, PBase {
    PLINTH_REFLECTED_CLASS(ScriptShape);

    int32_t m_sides = 3;
    float m_area = 1.5f;
    int32_t m_secret = 7;
    int32_t m_fixed = 9;
    // Scripts see the pointee as a ScriptShape even when it is a ScriptSquare, because the
    // member's declared type decides the class.
    ScriptShape* m_next = nullptr;
    ScriptPoint m_corner;
    int32_t m_row[3] = {1, 2, 3};
    ScriptShape* m_links[2] = {nullptr, nullptr};

    // Outlives the fixture and is changed by a script in one test, so SetUp puts it back to 4.
    static inline int32_t s_limit = 4;
    static void reflectRegister();
    // "pair" answers two values, "one" one, "none" nothing; other names are not handled.
    static int32_t reflectScriptIndex(ScriptShape* shape, lua_State* state, const char* name);
};

struct ScriptSquare : ScriptShape {
    PLINTH_REFLECTED_CLASS(ScriptSquare);

    float m_edge = 2.0f;
    static void reflectRegister();
};

// Shares only PBase with ScriptShape. That makes it the object to pass wherever a read must refuse
// the wrong class.
struct ScriptOther : PBase {
    PLINTH_REFLECTED_CLASS(ScriptOther);

    int32_t m_value = 5;
    static void reflectRegister();
};

// Inherits everything, binds nothing of its own.
struct ScriptUnbound : ScriptOther {
    PLINTH_REFLECTED_CLASS(ScriptUnbound);

    static void reflectRegister();
};

// The pure virtual kind() rules out any instance, so its descriptor can only be tried with null or
// with values it must refuse.
struct ScriptAbstract : PBase {
    virtual ~ScriptAbstract() = default;
    virtual int32_t kind() const = 0;
};

// Has no default constructor; reflectConstruct builds the object in the given memory with id 1. A
// test that starts from another id can therefore tell an untouched handle from a rebuilt one.
struct ScriptHandle : PBase {
    explicit ScriptHandle(int32_t id) : m_id(id) {}
    int32_t m_id;
    static ScriptHandle* reflectConstruct(void* place) { return new (place) ScriptHandle(1); }
};

// The second template argument names the reflected base and the third selects how values of the
// class are handled: abstract, or without a default constructor. These globals stand ahead of the
// reflectRegister bodies because those bodies bind into them.
PCompiledClassDescriptor<ScriptPoint> g_pointClass("ScriptPoint");
PLINTH_CLASS_DESCRIPTOR(g_shapeClass, PCompiledClassDescriptor<ScriptShape>("ScriptShape"));
PLINTH_CLASS_DESCRIPTOR(g_squareClass, PCompiledClassDescriptor<ScriptSquare, ScriptShape>("ScriptSquare"));
PLINTH_CLASS_DESCRIPTOR(g_otherClass, PCompiledClassDescriptor<ScriptOther>("ScriptOther"));
PLINTH_CLASS_DESCRIPTOR(g_unboundClass, PCompiledClassDescriptor<ScriptUnbound, ScriptOther>("ScriptUnbound"));
PCompiledClassDescriptor<ScriptAbstract, PBase, PClassDescriptorAbstract> g_abstractClass("ScriptAbstract");
PCompiledClassDescriptor<ScriptHandle, PBase, PClassDescriptorWithoutDefaultConstructor> g_handleClass("ScriptHandle");


void ScriptPoint::reflectRegister()
{
    bindMember<"m_x", &ScriptPoint::m_x>(g_pointClass);
    bindMember<"m_y", &ScriptPoint::m_y>(g_pointClass);
}

void ScriptShape::reflectRegister()
{
    bindMember<"m_sides", &ScriptShape::m_sides>(g_shapeClass);
    bindMember<"m_area", &ScriptShape::m_area>(g_shapeClass);
    // Hidden refuses scripts both reading and writing, while the read-only flag on the next member
    // refuses the write alone: shape.m_fixed still reads as 9.
    bindMember<"m_secret", &ScriptShape::m_secret>(g_shapeClass, PClassDataMember::HiddenFromScripts);
    bindMember<"m_fixed", &ScriptShape::m_fixed>(g_shapeClass, PClassDataMember::ReadOnlyForScripts);
    bindMember<"m_next", &ScriptShape::m_next>(g_shapeClass);
    bindMember<"m_corner", &ScriptShape::m_corner>(g_shapeClass, 0, &g_pointClass);
    bindMember<"m_row", &ScriptShape::m_row>(g_shapeClass);
    bindMember<"m_links", &ScriptShape::m_links>(g_shapeClass);
    // A function-local static keeps the record alive after registration returns, and is
    // constructed only on the first call. It points at the real variable, so a script write to
    // ShapeClass.s_limit changes ScriptShape::s_limit.
    static PClassStaticData limit(&g_shapeClass, "s_limit", 0, getTypeFor<int>(), &ScriptShape::s_limit);
    g_shapeClass.addStaticData(limit);
}

// The result tells the index handler how many values were pushed. Zero means the name was handled
// and reads as nil; -1 means it was not handled, and the lookup goes on to bound members. Without
// the -1, names such as m_sides would never reach their bindings. The count must match the pushes
// exactly.
int32_t ScriptShape::reflectScriptIndex(ScriptShape* shape, lua_State* state, const char* name)
{
    if (strcmp(name, "pair") == 0) {
        // Uses the object rather than a constant, so the test also shows that the hook receives
        // the right shape address.
        lua_pushinteger(state, shape->m_sides);
        lua_pushinteger(state, 20);
        return 2;
    }
    if (strcmp(name, "triple") == 0) {
        for (int value = 1; value <= 3; ++value)
            lua_pushinteger(state, value);
        return 3;
    }
    if (strcmp(name, "one") == 0) {
        lua_pushinteger(state, 11);
        return 1;
    }
    return strcmp(name, "none") == 0 ? 0 : -1;
}

void ScriptSquare::reflectRegister()
{
    bindMember<"m_edge", &ScriptSquare::m_edge>(g_squareClass);
}

void ScriptOther::reflectRegister()
{
    bindMember<"m_value", &ScriptOther::m_value>(g_otherClass);
}

// Must stay empty: the lookup test expects the error text for a class that has nothing bound of
// its own, although its base binds m_value.
void ScriptUnbound::reflectRegister() {}

// Pushed with a null descriptor to stand for an object whose class is unknown.
PBase s_unclassed;

// gtest constructs a new fixture for each test, so the objects below start from their default
// member values every time. The globals hold their addresses, not copies, which is why a test can
// change a member in C++ and read it from the script, or the other way round.
class ScriptValues : public ScriptTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, then the classes are registered, and only then are objects
        // published under their descriptors. The descriptor of PClassDescriptor is in the list
        // because ShapeClass is itself pushed as an object of that class.
        ScriptTest::SetUp();
        registerAndInitialise({&getClassDescriptorFor<PClassDescriptor>(), &g_pointClass, &g_shapeClass, &g_squareClass,
                               &g_otherClass, &g_unboundClass, &g_abstractClass, &g_handleClass});
        ScriptShape::s_limit = 4;
        setGlobal("shape", &m_shape, g_shapeClass);
        setGlobal("square", &m_square, g_squareClass);
        setGlobal("other", &m_other, g_otherClass);
        setGlobal("point", &m_point, g_pointClass);
        // The same object as the global square, published under its base class. The cast gives the
        // ScriptShape address that matches the descriptor passed with it.
        setGlobal("squareAsShape", static_cast<ScriptShape*>(&m_square), g_shapeClass);
        setGlobal("unbound", &m_unbound, g_unboundClass);
        setGlobal("ShapeClass", &g_shapeClass, getClassDescriptorFor<PClassDescriptor>());
    }

    ScriptShape m_shape;
    ScriptSquare m_square;
    ScriptOther m_other;
    ScriptPoint m_point;
    ScriptUnbound m_unbound;
};

// The PBase part lies inside the object, so every crossing converts addresses.
TEST_F(ScriptValues, TestClassesKeepTheirBasePartInsideTheObject)
{
    // ScriptTagged, with its virtual table and tag, lies before PBase, hence an offset above zero.
    // ScriptSquare has ScriptShape as its single base and adds its member behind it, so its offset
    // is the same.
    EXPECT_GT(g_shapeClass.getOffsetToBase(), 0);
    EXPECT_EQ(g_squareClass.getOffsetToBase(), g_shapeClass.getOffsetToBase());
}

TEST_F(ScriptValues, ScriptsReadMembersOfEveryKind)
{
    // The square gets four sides so that a read through m_next or m_links cannot be mistaken for
    // one from m_shape, which has three. Only the first link is set; the second has to read as
    // nil.
    m_shape.m_next = &m_square;
    m_square.m_sides = 4;
    m_shape.m_links[0] = &m_square;
    const struct {
        const char* expression;
        double expected;
    } cases[] = {
        {"shape.m_sides", 3},
        {"shape.m_area", 1.5},
        {"shape.m_fixed", 9},
        {"shape.m_corner.m_y", 2},
        {"shape.m_next.m_sides", 4},
        // The pointer member's class, not the object's: the square's own member is out of reach.
        {"not pcall(function() return shape.m_next.m_edge end)", 1},
        {"#shape.m_row", 3},
        {"shape.m_row[1] + 10 * shape.m_row[3]", 31},
        {"shape.m_links[1].m_sides", 4},
        {"shape.m_links[2] == nil", 1},
        {"square.m_edge + square.m_sides", 6},
        {"ShapeClass.s_limit", 4},
    };
    // Conditions that hold come back from evaluate as 1. Script arrays count from 1: with the row
    // {1, 2, 3}, m_row[1] + 10 * m_row[3] is 1 + 30 = 31. The square gives an edge of 2 plus 4
    // sides, so 6.
    for (const auto& c : cases)
        EXPECT_EQ(evaluate(c.expression), c.expected) << c.expression;
}

TEST_F(ScriptValues, ScriptWritesReachTheEngineObject)
{
    ASSERT_EQ(run("shape.m_sides = 5.9; shape.m_area = 2.25; shape.m_row = {7, 8, 9}; shape.m_links = {square}"),
              std::nullopt);
    // The fraction is dropped on the way into an integer member, so 5.9 arrives as 5.
    EXPECT_EQ(m_shape.m_sides, 5);
    EXPECT_EQ(m_shape.m_area, 2.25f);
    // 7 + 8 + 9 = 24 shows that all three elements were replaced.
    EXPECT_EQ(m_shape.m_row[0] + m_shape.m_row[1] + m_shape.m_row[2], 24);
    EXPECT_EQ(m_shape.m_links[0], &m_square);
    // The script table held one entry for two slots, and the missing one leaves a null pointer.
    EXPECT_EQ(m_shape.m_links[1], nullptr);

    // A pointer member takes an object of a derived class and stores the address of its
    // ScriptShape part. Assigning nil clears the pointer instead of raising an error.
    ASSERT_EQ(run("shape.m_next = square"), std::nullopt);
    EXPECT_EQ(m_shape.m_next, &m_square);
    ASSERT_EQ(run("shape.m_next = nil"), std::nullopt);
    EXPECT_EQ(m_shape.m_next, nullptr);

    // Not a table: the array keeps its elements.
    ASSERT_EQ(run("shape.m_row = 4"), std::nullopt);
    EXPECT_EQ(m_shape.m_row[0], 7);

    ASSERT_EQ(run("ShapeClass.s_limit = 6"), std::nullopt);
    EXPECT_EQ(ScriptShape::s_limit, 6);
}

// A class-typed member is pushed in place: the script changes the engine object itself.
TEST_F(ScriptValues, ClassValuedMembersAreTheObjectInPlace)
{
    ASSERT_EQ(run("local corner = shape.m_corner; corner.m_x = 8"), std::nullopt);
    EXPECT_EQ(m_shape.m_corner.m_x, 8.0f);
}

// Assigning an object to a class-typed member of a concrete class copies it.
TEST_F(ScriptValues, AssigningAnObjectToAValueMemberCopiesIt)
{
    m_point.m_x = 5.0f;
    m_point.m_y = 6.0f;
    // The order inside the chunk matters: point changes after the assignment, so a corner that
    // still holds 5 proves a copy, while one that shared the object would show 7.
    ASSERT_EQ(run("shape.m_corner = point; point.m_x = 7"), std::nullopt);
    EXPECT_EQ(m_shape.m_corner.m_x, 5.0f);
    EXPECT_EQ(m_shape.m_corner.m_y, 6.0f);
    EXPECT_EQ(m_point.m_x, 7.0f);
}

// A single answer comes back as the value itself, no answer as nil, and several answers as one
// table. For "pair" the table holds m_sides and 20, so 3 * 100 + 20 = 320.
TEST_F(ScriptValues, CustomIndexAnswersAreReturnedOrPacked)
{
    EXPECT_EQ(evaluate("shape.one"), 11);
    EXPECT_EQ(evaluate("shape.none == nil"), 1);
    EXPECT_EQ(evaluate("#shape.pair"), 2);
    EXPECT_EQ(evaluate("shape.pair[1] * 100 + shape.pair[2]"), 320);
}

TEST_F(ScriptValues, AccessErrorsCarryTheirTextsAndLocations)
{
    // These names are compared as plain text with what PError recorded, including the word "class"
    // and the spacing before * and &. They do not follow from a C++ type name here, so renaming a
    // class means changing the strings too.
    const std::string shapePointer = "Plinth::PScripting::PScriptAccessors::PObjectAccessor<class ScriptTests::ScriptShape *>::Get";
    const std::string pointReference = "Plinth::PScripting::PScriptAccessors::PObjectAccessor<class ScriptTests::ScriptPoint &>::Get";
    const std::string index = "Plinth::PScripting::IndexHandler";
    const std::string newIndex = "Plinth::PScripting::NewIndexHandler";
    const char* handlers = "Scripting/PlinthScripting";
    const char* accessors = "include/Scripting/PlinthScripting";
    const struct {
        const char* chunk;
        const char* message;
        const char* source;
        int32_t line;
        std::string function;
    } cases[] = {
        {"shape.m_secret = 1", "Member 'm_secret' from 'ScriptShape' is hidden", handlers, 509, newIndex},
        {"local x = shape.m_secret", "Member 'm_secret' from 'ScriptShape' is hidden", handlers, 410, index},
        {"shape.m_fixed = 1", "Class member 'm_fixed' from 'ScriptShape' is read only", handlers, 511, newIndex},
        {"shape.nothing = 1", "Cannot access member 'nothing' from 'ScriptShape'", handlers, 498, newIndex},
        {"local x = shape.nothing", "Cannot access member or method 'nothing' from 'ScriptShape'", handlers, 435, index},
        // Statics are reached through the class object only.
        {"local x = shape.s_limit", "Cannot access member or method 's_limit' from 'ScriptShape'", handlers, 435, index},
        {"ShapeClass.nothing = 1",
         "Cannot access member 'nothing' from 'PClassDescriptor' or static data from 'ScriptShape'", handlers, 504,
         newIndex},
        {"local x = ShapeClass.nothing",
         "Cannot access member or method 'nothing' from 'PClassDescriptor' or static data or function from 'ScriptShape'",
         handlers, 458, index},
        {"local x = point.nothing",
         "Cannot access member or method 'nothing' from 'ScriptPoint'", handlers, 435, index},
        {"local x = square.nothing", "Cannot access member or method 'nothing' from 'ScriptSquare'", handlers, 435, index},
        {"local x = getmetatable(shape).__index(5, 'm_sides')", "Trying to get member 'm_sides' on non user data object",
         handlers, 391, index},
        {"getmetatable(shape).__newindex({}, 'm_sides', 1)", "Trying to set member 'm_sides' on non user data object",
         handlers, 492, newIndex},
        {"shape.m_next = other",
         "Object pointer obtained from script was of type \"ScriptOther\" when an object of type \"ScriptShape\" was "
         "required.\n",
         accessors, 106, shapePointer},
        {"shape.m_next = 5",
         "Unable to obtain object pointer from script - found another type of data instead (Lua type 3)\n", accessors,
         118, shapePointer},
        {"shape.m_links = {other}",
         "Object pointer obtained from script was of type \"ScriptOther\" when an object of type \"ScriptShape\" was "
         "required.\n",
         accessors, 106, shapePointer},
        {"shape.m_corner = 5",
         "Object obtained from script was not a Plinth Object when an object of type \"ScriptPoint\" was required.\n",
         accessors, 141, pointReference},
        {"shape.m_corner = other",
         "Object obtained from script was of type \"ScriptOther\" when an object of type \"ScriptPoint\" was required.\n",
         accessors, 143, pointReference},
    };
    for (const auto& c : cases) {
        // The recorded location is static and survives from one case to the next. Clearing it
        // means that a case which records nothing fails, rather than passing on the location of
        // the case before.
        PError::setErrorLocation(nullptr, 0, nullptr);
        // A chunk's error text starts with its name and line, "test:1: ", since every chunk here
        // is a single line. The table lists the bare message only.
        EXPECT_EQ(run(c.chunk), std::string("test:1: ") + c.message) << c.chunk;
        EXPECT_STREQ(PError::s_errorFile, c.source) << c.chunk;
        EXPECT_EQ(PError::s_errorLine, c.line) << c.chunk;
        // The function may be null after the reset, and a std::string cannot be compared with a
        // null pointer, so null is turned into an empty text first.
        EXPECT_EQ(PError::s_errorFunction ? PError::s_errorFunction : "", c.function) << c.chunk;
    }
    // Nothing was written by the refused assignments.
    EXPECT_EQ(m_shape.m_secret, 7);
    // m_fixed and m_next still hold their defaults: the checks for read-only access and for the
    // class run before anything is stored.
    EXPECT_EQ(m_shape.m_fixed, 9);
    EXPECT_EQ(m_shape.m_next, nullptr);
}

TEST_F(ScriptValues, LookupsFollowTheirOrder)
{
    // A class with nothing bound of its own says so; a numeric key is no member at all.
    EXPECT_EQ(run("local x = unbound.anything"),
              std::string("test:1: Cannot access member or method 'anything' from 'ScriptUnbound' - no methods, members "
                          "or functions found - have you bound the class? i.e. Called ScriptUnbound::Bind()"));
    EXPECT_EQ(evaluate("shape[1] == nil"), 1);
    // A hook answering three values hands them over as one table.
    EXPECT_EQ(evaluate("shape.triple[1] + shape.triple[2] * 10 + shape.triple[3] * 100"), 321);
    // The same object seen as two classes is one object.
    EXPECT_EQ(evaluate("square == squareAsShape"), 1);
    // Together with the check above, this shows that equality depends on which object is meant and
    // not on the class it was pushed under.
    EXPECT_EQ(evaluate("square == shape"), 0);
}

TEST_F(ScriptValues, PointerReadOfNilAnswersNullAndPopsIt)
{
    // The integer lies below the nil as a marker. One value left after the read means that the nil
    // alone was popped.
    lua_pushinteger(m_state, 1);
    lua_pushnil(m_state);
    // Starts as a valid address so that the null checked at the end must have come from the read.
    ScriptShape* read = &m_shape;
    EXPECT_EQ(protectedCall([&](lua_State* state) {
                  read = PObjectAccessor<ScriptShape*>::Get(state);
                  EXPECT_EQ(lua_gettop(state), 1);
              }),
              std::nullopt);
    EXPECT_EQ(read, nullptr);
}

TEST_F(ScriptValues, PointerReadOfANumberNamesItsScriptType)
{
    // Lua's own type code for a number is 3, which the message quotes. The text has no "test:1: "
    // in front because the accessor is called from C++ and not from a chunk.
    lua_pushnumber(m_state, 2.5);
    EXPECT_EQ(protectedCall([](lua_State* state) { PObjectAccessor<ScriptShape*>::Get(state); }),
              "Unable to obtain object pointer from script - found another type of data instead (Lua type 3)\n");
}

TEST_F(ScriptValues, ObjectsOfDerivedClassesReadThroughTheirBaseAccessors)
{
    // Reads take the top of the stack first, so the pushes are in reverse order: m_shape is read
    // as PBase*, then a square as ScriptShape&, then the other square as its own class.
    PObjectAccessor<ScriptSquare*>::Push(m_state, &m_square);
    PObjectAccessor<ScriptSquare*>::Push(m_state, &m_square);
    PObjectAccessor<ScriptShape*>::Push(m_state, &m_shape);
    EXPECT_EQ(protectedCall([&](lua_State* state) {
                  // The static_cast gives the address of the PBase part, which differs from
                  // &m_shape. The accessor has to arrive at that same adjusted address.
                  EXPECT_EQ(PObjectAccessor<PBase*>::Get(state), static_cast<PBase*>(&m_shape));
                  EXPECT_EQ(&PObjectAccessor<ScriptShape&>::Get(state), static_cast<ScriptShape*>(&m_square));
                  EXPECT_EQ(PObjectAccessor<ScriptSquare*>::Get(state), &m_square);
              }),
              std::nullopt);
}

TEST_F(ScriptValues, ReferenceReadOfAnUnrelatedObjectNamesBothClasses)
{
    PObjectAccessor<ScriptOther*>::Push(m_state, &m_other);
    // Cleared so that the location checked below can only come from this read.
    PError::setErrorLocation(nullptr, 0, nullptr);
    EXPECT_EQ(protectedCall([](lua_State* state) { PObjectAccessor<const PClassDescriptor&>::Get(state); }),
              "Object obtained from script was of type \"ScriptOther\" when an object of type \"PClassDescriptor\" was "
              "required.\n");
    EXPECT_EQ(PError::s_errorLine, 143);
    EXPECT_STREQ(PError::s_errorFunction,
                 "Plinth::PScripting::PScriptAccessors::PObjectAccessor<class Plinth::PClassDescriptor const &>::Get");
}

TEST_F(ScriptValues, ValuesThatAreNotObjectsFailTheReferenceRead)
{
    // Each case must end in the same refusal. The string spells the name of the wanted class, and
    // the foreign userdata has room for two pointers but no metatable, so neither matching text
    // nor a plausible size is enough to count as an object.
    const struct {
        const char* name;
        void (*push)(lua_State*);
    } cases[] = {
        {"nil", [](lua_State* s) { lua_pushnil(s); }},
        {"string", [](lua_State* s) { lua_pushstring(s, "ScriptShape"); }},
        {"foreign userdata", [](lua_State* s) { lua_newuserdata(s, 2 * sizeof(void*)); }},
        {"object without class", [](lua_State* s) { PScripting::pushPlinthObject(s, &s_unclassed, nullptr); }},
        // A reference is never bound to a null address, whatever class the value names.
        {"shape at null",
         [](lua_State* s) {
             // luaL_setmetatable finds the metatable by name, so it has to be created first. The
             // userdata is filled in by hand to combine a valid class with a null address.
             PScripting::createPlinthObjectMetatable(s);
             auto* object =
                 static_cast<PScripting::PPlinthObjectUserData*>(lua_newuserdata(s, sizeof(PScripting::PPlinthObjectUserData)));
             *object = {&g_shapeClass, nullptr};
             luaL_setmetatable(s, PScripting::kPlinthObjectMetatable);
         }},
    };
    for (const auto& c : cases) {
        c.push(m_state);
        EXPECT_EQ(protectedCall([](lua_State* state) { PObjectAccessor<ScriptShape&>::Get(state); }),
                  "Object obtained from script was not a Plinth Object when an object of type \"ScriptShape\" was "
                  "required.\n")
            << c.name;
    }
}

// An object of no class cannot pass the class test: bound code never sees an object of another class.
TEST_F(ScriptValues, PointerReadOfAnObjectWithoutClassIsRefused)
{
    // Passes the PBase address together with a null descriptor. The object is a real ScriptOther,
    // but nothing on the stack says so.
    PScripting::pushPlinthObject(m_state, static_cast<PBase*>(&m_other), nullptr);
    EXPECT_EQ(protectedCall([](lua_State* state) { PObjectAccessor<ScriptShape*>::Get(state); }),
              "Object pointer obtained from script was of type \"(no class)\" when an object of type \"ScriptShape\" "
              "was required.\n");
    // A pointer read reports such a value as "(no class)", whereas a reference read reports it as
    // no Plinth Object at all.
    EXPECT_EQ(PError::s_errorLine, 106);
}

TEST_F(ScriptValues, ReadWithClassAnswersTheActualClassOrTheFallback)
{
    // Lies under the square, so the second read meets it and has to fall back.
    lua_pushboolean(m_state, 1);
    PObjectAccessor<ScriptSquare*>::Push(m_state, &m_square);
    const PClassDescriptor* actual = nullptr;
    // Asked for a ScriptShape, the read answers the base address but reports ScriptSquare, the
    // class the object was pushed under.
    EXPECT_EQ(PObjectAccessor<ScriptShape*>::GetWithClass(m_state, &actual), static_cast<ScriptShape*>(&m_square));
    EXPECT_EQ(actual, &g_squareClass);
    ScriptShape* fallback = PObjectAccessor<ScriptShape*>::GetWithClass(m_state, &actual);
    // getFallbackObject gives the PBase part of the fallback, while the accessor returns the whole
    // shape. Adding the byte offset to the shape's address brings the two to the same point;
    // comparing them directly would fail.
    EXPECT_EQ(reinterpret_cast<unsigned char*>(fallback) + g_shapeClass.getOffsetToBase(),
              g_shapeClass.getFallbackObject());
    EXPECT_EQ(actual, nullptr);
    // Both reads popped their value, the one that fell back included.
    EXPECT_EQ(lua_gettop(m_state), 0);
}

TEST_F(ScriptValues, PushingNullGivesNil)
{
    PObjectAccessor<ScriptShape*>::Push(m_state, nullptr);
    ScriptShape* none = nullptr;
    // This call takes the address of a pointer variable, not the object's address, so the null to
    // be pushed needs a variable of its own.
    g_shapeClass.putPointerToScriptContext(m_state, reinterpret_cast<void* const*>(&none));
    g_abstractClass.putValueToScriptContext(m_state, nullptr);
    // Stops the test unless each of the three calls pushed exactly one value, as the loop indexes
    // all three slots.
    ASSERT_EQ(lua_gettop(m_state), 3);
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(lua_isnil(m_state, i)) << i;
}

TEST_F(ScriptValues, AbstractClassesRefuseValuesAndLeaveThemOnTheStack)
{
    // Has to exist before the call, since it collects the lines written while it is alive.
    CapturingSink sink;
    lua_pushinteger(m_state, 3);
    // The refusal is written to the error channel and not raised as a Lua error, so no
    // protectedCall is needed. The integer stays where it was, and popping it is left to the
    // caller.
    g_abstractClass.getValueFromScriptContext(m_state, &m_shape);
    EXPECT_EQ(lua_gettop(m_state), 1);
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, PChannel::Error);
    EXPECT_EQ(sink.m_lines[0].text, "PClassDescriptorAbstract::getValueFromScriptContext: Getting a value for an abstract "
                                    "class from the script context is not supported\n");
}

TEST_F(ScriptValues, ClassesWithoutDefaultConstructorIgnoreValueReads)
{
    CapturingSink sink;
    ScriptHandle handle(4);
    PObjectAccessor<ScriptOther*>::Push(m_state, &m_other);
    // Unlike the abstract case this is silent: no line is written, the value stays on the stack
    // and the handle keeps id 4.
    g_handleClass.getValueFromScriptContext(m_state, &handle);
    EXPECT_EQ(lua_gettop(m_state), 1);
    EXPECT_EQ(handle.m_id, 4);
    EXPECT_TRUE(sink.m_lines.empty());
}

// Pushing a class value pushes the object in place under the descriptor's class.
TEST_F(ScriptValues, ValuePushesTheObjectInPlace)
{
    g_squareClass.putValueToScriptContext(m_state, &m_square);
    const PScripting::PPlinthObjectUserData* object = PScripting::getPlinthObjectUserData(m_state, -1);
    // Ends the test on null, because the next checks dereference the pointer.
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->m_classDescriptor, &g_squareClass);
    // The stored address is that of the PBase part, not the start of the square. Code that takes
    // m_object out of the userdata must convert it before using it as a ScriptSquare.
    EXPECT_EQ(object->m_object, static_cast<PBase*>(&m_square));
    // A value that is not an object is not read as one.
    lua_pushinteger(m_state, 1);
    EXPECT_EQ(PScripting::getPlinthObjectUserData(m_state, -1), nullptr);
}

TEST_F(ScriptValues, StringsComeFromScriptStringsAndNumbers)
{
    // Read back from the top: first the text, then the number turned into "3", then nil, which
    // gives a null pointer. Each read pops its value, so the stack ends empty.
    lua_pushnil(m_state);
    lua_pushnumber(m_state, 3);
    lua_pushstring(m_state, "text");
    EXPECT_STREQ(PScripting::getStringFromScript(m_state), "text");
    EXPECT_STREQ(PScripting::getStringFromScript(m_state), "3");
    EXPECT_EQ(PScripting::getStringFromScript(m_state), nullptr);
    EXPECT_EQ(lua_gettop(m_state), 0);
}

TEST_F(ScriptValues, ArraysCrossAsTables)
{
    const int32_t values[3] = {4, 5, 6};
    // Leaves one table on the stack for lua_setglobal to take. With {4, 5, 6} the expression gives
    // 3 * 100 + 4 * 10 + 6 = 346.
    PScripting::pushArrayToScript(m_state, 3, values, getTypeFor<int>());
    lua_setglobal(m_state, "values");
    EXPECT_EQ(evaluate("#values * 100 + values[1] * 10 + values[3]"), 346);

    // The elements are typed by the class passed along, so the square is seen as a plain shape:
    // m_edge fails and m_sides reads its default of 3. The null element turns into nil.
    ScriptShape* pointers[2] = {&m_square, nullptr};
    PScripting::pushPointerArrayToScript(m_state, 2, reinterpret_cast<void* const*>(pointers), &g_shapeClass);
    lua_setglobal(m_state, "pointers");
    EXPECT_EQ(evaluate("not pcall(function() return pointers[1].m_edge end) and pointers[1].m_sides == 3 and "
                       "pointers[2] == nil"), 1);

    // The table holds three numbers but the count asks for two, so 2.5 is ignored and nothing is
    // written past the array. The table stays on the stack, unlike a string read, which pops.
    float read[2] = {0.0f, 0.0f};
    ASSERT_EQ(luaL_dostring(m_state, "return {0.5, 1.5, 2.5}"), LUA_OK);
    PScripting::getArrayFromScript(m_state, 2, read, getTypeFor<float>());
    EXPECT_EQ(read[0], 0.5f);
    EXPECT_EQ(read[1], 1.5f);
    EXPECT_TRUE(lua_istable(m_state, -1));
}

// Annotations attach once, next to the head, are found by kind and are only detached with their owner.
TEST(Annotations, AttachFindAndDetach)
{
    static const PAnnotationSemantic range("Range");
    PAnnotationWithValue<unsigned int> mask(&PAnnotationSemantic::getWriteMask(), 0x7FFFFFFFu);
    PAnnotationWithValue<unsigned int> secondMask(&PAnnotationSemantic::getWriteMask(), 0xFFu);
    PAnnotationWithValue<unsigned int> limits(&range, 10u);
    EXPECT_EQ(mask.m_valueType, getTypeFor<unsigned int>());
    EXPECT_STREQ(mask.m_valueType->getName(), "PUInt32");
    EXPECT_EQ(*static_cast<const unsigned int*>(mask.getValue()), 0x7FFFFFFFu);
    EXPECT_FALSE(mask.isLinked());
    {
        // Lives in an inner scope so that its destruction can be observed from outside. Each new
        // annotation goes in right behind the head, which gives the order secondMask, limits,
        // mask.
        PAnnotatable owner;
        owner.addAnnotation(mask);
        owner.addAnnotation(limits);
        owner.addAnnotation(secondMask);
        owner.addAnnotation(mask); // already listed: stays where it is
        // Two annotations of this kind are listed, and the search answers the one nearest the
        // head, so the later one wins.
        EXPECT_EQ(owner.findAnnotation(&PAnnotationSemantic::getWriteMask()), &secondMask);
        EXPECT_EQ(owner.findAnnotation(&range), &limits);
        // The list is circular: the entry before the head is the last one. Finding mask there
        // shows that adding it again did not move it to the front.
        EXPECT_EQ(owner.m_annotations.m_previous, &mask);
        PAnnotatable other;
        other.addAnnotation(limits); // in a list already: not moved
        EXPECT_EQ(other.findAnnotation(&range), nullptr);
    }
    // The owner's destruction unlinked the annotations without destroying them; their values can
    // still be read.
    EXPECT_FALSE(mask.isLinked());
    EXPECT_FALSE(limits.isLinked());
    EXPECT_EQ(*static_cast<const unsigned int*>(limits.getValue()), 10u);
    {
        PAnnotatable owner;
        {
            // The reverse order of lifetimes: the annotation dies first and takes itself out of
            // the list, so the owner is not left pointing at a dead entry.
            PAnnotationWithValue<unsigned int> temporary(&range, 1u);
            owner.addAnnotation(temporary);
        }
        EXPECT_EQ(owner.findAnnotation(&range), nullptr);
    }
}

} // namespace ScriptTests
