/*
 * Checks how the vector and matrix types are described to reflection and how their values travel
 * between C++ and Lua. A value put to a script becomes a "Vector" of four floats or a "Matrix" of
 * sixteen, whatever the size of its own type, and reading it back takes just the components that
 * the type has. PMatrix4x3 differs: its value goes out as a "Matrix", but reading one and calling
 * its method need an object that wraps the C++ matrix. Setters are called both through script
 * closures and natively through their callers. The script tests pass values by global name and
 * expect an empty stack between steps.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdarg>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/diagnostics/PError.h"
#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PCaller.h"
#include "engine/core/reflection/PCallerImplementation.h"
#include "engine/core/reflection/PClassDataMemberArray.h"
#include "engine/core/reflection/PClassMethod.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PTypeDefault.h"
#include "engine/core/scripting/PScriptVectorValues.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/NativeCalls.h"
#include "engine/testsupport/ScriptTestSupport.h"

using namespace Plinth;
using namespace Vectormath::Scalar::Aos;
using Plinth::Testing::callNative;
using Plinth::Testing::ScriptTest;

namespace VectormathReflectionTests {

using Floats = std::vector<float>;

// An engine class with members of the maths types, as scripts reach them.
struct Body : PBase {
    PLINTH_REFLECTED_CLASS(Body);

    Vector3 m_position{1.0f, 2.0f, 3.0f};
    // Starts with values unlike m_position, so that a copy which did not happen would show.
    Point3 m_target{9.0f, 9.0f, 9.0f};
    static void reflectRegister();
};

PLINTH_CLASS_DESCRIPTOR(g_bodyClass, PCompiledClassDescriptor<Body>("VectormathBody"));


void Body::reflectRegister()
{
    // The string is the name by which a script reaches the member, as in body.m_target.
    bindMember<"m_position", &Body::m_position>(g_bodyClass);
    bindMember<"m_target", &Body::m_target>(g_bodyClass);
}

class VectormathScriptTest : public ScriptTest {
protected:
    // The floats of the script value in the global, or nothing when it is no "Vector" or "Matrix".
    Floats global(const char* name)
    {
        lua_getglobal(m_state, name);
        if (luaL_testudata(m_state, -1, PScripting::kVectorMetatable)) {
            // The read pops the value, so this branch needs no pop of its own. The pointer leads
            // into the script's memory, which the global still keeps alive while the floats are
            // copied.
            const float* f = PScripting::getVectorFromScript(m_state);
            return Floats(f, f + 4);
        }
        if (luaL_testudata(m_state, -1, PScripting::kMatrixMetatable)) {
            const float* f = PScripting::getMatrixFromScript(m_state);
            return Floats(f, f + 16);
        }
        // Neither test matched and nothing has popped the value yet, so it is dropped here to
        // leave the stack as it was.
        lua_pop(m_state, 1);
        return {};
    }
    // Puts a value as the script global through the type's value put.
    void setValueGlobal(const char* name, const PClassDescriptor& type, const void* value)
    {
        type.putValueToScriptContext(m_state, value);
        lua_setglobal(m_state, name);
    }
    // The method record as a script function (the binding's closure).
    void setMethodGlobal(const char* name, const PClassDescriptor& type, const char* method)
    {
        const PClassMethod* record = type.findMethod(method);
        // A failure leaves this helper but not the test that called it, which goes on without the
        // new global.
        ASSERT_NE(record, nullptr) << method;
        lua_pushlightuserdata(m_state, const_cast<PClassMethod*>(record));
        // The record travels as the closure's one upvalue, where the handler can find which method
        // to call. Lua holds just its address, so the record must outlive the state.
        lua_pushcclosure(m_state, PScripting::methodCallHandler, 1);
        lua_setglobal(m_state, name);
    }
};

TEST(VectormathReflection, DescriptorsFollowTheTable)
{
    const struct {
        PClassDescriptor& descriptor;
        const char* name;
        uint32_t size;
        uint32_t elementCount;
        // In the order of the descriptor's method list, since the two are compared as sequences.
        std::vector<std::string> methods;
    } rows[] = {
        {getClassDescriptorFor<Matrix3>(), "Matrix3", 48, 12, {}},
        {getClassDescriptorFor<Matrix4>(), "Matrix4", 64, 16, {}},
        {getClassDescriptorFor<PMatrix4>(), "PMatrix4", 64, 16, {}},
        {getClassDescriptorFor<Point3>(), "Point3", 16, 4, {"setX", "setY", "setZ"}},
        {getClassDescriptorFor<Quat>(), "Quat", 16, 4, {"setX", "setY", "setZ", "setW"}},
        {getClassDescriptorFor<Vector2>(), "Vector2", 8, 2, {"setX", "setY"}},
        {getClassDescriptorFor<Vector3>(), "Vector3", 16, 4, {"setX", "setY", "setZ"}},
        {getClassDescriptorFor<Vector4>(), "Vector4", 16, 4, {"setX", "setY", "setZ", "setW"}},
        {getClassDescriptorFor<PMatrix4x3>(), "PMatrix4x3", 48, 12, {"setTranslation"}},
    };
    const PTypeWord floatWord = makeTypeWord(getTypeFor<float>(), false);
    // The second argument marks a reference; false, as for the float above, marks a plain value.
    const PTypeWord vector3Word = makeTypeWord(&getClassDescriptorFor<Vector3>(), true);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const PClassDescriptor& descriptor = row.descriptor;
        EXPECT_STREQ(descriptor.getName(), row.name);
        EXPECT_EQ(descriptor.getSize(), row.size);
        EXPECT_EQ(descriptor.getAlignment(), 4u);
        EXPECT_EQ(descriptor.getParent(), nullptr);
        EXPECT_EQ(descriptor.getNamespace(), &PNamespace::GetGlobalNamespace());
        EXPECT_TRUE(descriptor.hasFlags(PClassDescriptor::SerializeUnpacked));
        EXPECT_FALSE(descriptor.hasFlags(PClassDescriptor::Abstract));

        std::vector<const PClassDataMember*> members;
        for (const PClassDataMember* member :
             PSimpleDoubleListRange<PClassMember, PClassDataMember>(descriptor.getDataMembers()))
            members.push_back(member);
        // Stops the test if the list is empty, as the lines below use its first entry.
        ASSERT_EQ(members.size(), 1u);
        EXPECT_STREQ(members[0]->m_name, "m_elements");
        EXPECT_EQ(members[0]->m_type, getTypeFor<float>());
        EXPECT_EQ(members[0]->m_offset, 0);
        EXPECT_EQ(members[0]->m_flags, 0u);
        EXPECT_EQ(members[0]->getArrayKind(), PClassDataMember::FixedSizeArray);
        // The elements are floats filling the whole type, so the count is the size divided by 4:
        // 48 bytes give 12 and 8 bytes give 2.
        EXPECT_EQ(members[0]->getFixedCount(), row.elementCount);

        std::vector<std::string> methods;
        for (const PClassMember* method : PSimpleDoubleListRange<PClassMember>(descriptor.getMethods())) {
            methods.push_back(method->m_name);
            // The list links methods by their base class, so the cast is needed to reach the
            // caller.
            const PCaller& caller = *static_cast<const PClassMethod*>(method)->m_caller;
            EXPECT_EQ(caller.getReturnType(), makeTypeWord(&descriptor, true)) << method->m_name;
            const PTypeWord* arguments = caller.getArgumentTypes();
            // The object itself is the first argument, then comes the one value, and a zero word
            // ends the list.
            EXPECT_EQ(arguments[0], makeTypeWord(&descriptor, true));
            // Matrix3 is 48 bytes too, but it has no methods, so this picks out PMatrix4x3 and its
            // setTranslation alone.
            EXPECT_EQ(arguments[1], descriptor.getSize() == 48 ? vector3Word : floatWord);
            EXPECT_EQ(arguments[2], 0u);
        }
        EXPECT_EQ(methods, row.methods);
        EXPECT_TRUE(descriptor.getStaticFunctions().isEmpty());
    }
}

TEST(VectormathReflection, AskingAgainChangesNothing)
{
    PClassDescriptor& first = getClassDescriptorFor<Point3>();
    PClassDescriptor& second = getClassDescriptorFor<Point3>();
    EXPECT_EQ(&first, &second);
    uint32_t members = 0;
    for ([[maybe_unused]] const PClassMember* member : PSimpleDoubleListRange<PClassMember>(first.getDataMembers()))
        ++members;
    uint32_t methods = 0;
    for ([[maybe_unused]] const PClassMember* method : PSimpleDoubleListRange<PClassMember>(first.getMethods()))
        ++methods;
    // Binding the members again on the second request would give 2 here and 6 methods below.
    EXPECT_EQ(members, 1u);
    EXPECT_EQ(methods, 3u);
}

TEST(VectormathReflection, RegistrationEntersOnlyTheTypeRegistry)
{
    // The descriptor enters the namespace when it is first built: build it before emptying the
    // namespace, whichever test ran first.
    PClassDescriptor& descriptor = getClassDescriptorFor<Quat>();
    PNamespace::terminateClasses();
    descriptor.registerClass();
    EXPECT_EQ(PType::findType("Quat"), &descriptor);
    // The namespace was emptied after the descriptor had entered it, and registering does not put
    // it back.
    EXPECT_EQ(PNamespace::GetGlobalNamespace().getClassDescriptor("Quat"), nullptr);
    // A second registration leaves the registry as it is.
    descriptor.registerClass();
    EXPECT_EQ(PType::findType("Quat"), &descriptor);
    // Succeeds even on a null address, so constructing such a value touches no memory. Destructing
    // leaves the floats as they were, as the check on W shows.
    EXPECT_TRUE(descriptor.constructInstance(nullptr));
    Quat value(1, 2, 3, 4);
    EXPECT_TRUE(descriptor.destructInstance(&value));
    EXPECT_EQ(value.getW(), 4.0f);
}

TEST(VectormathReflection, ByteSwappingWalksEveryFloat)
{
    Vector3 value(1.0f, 2.0f, 3.0f);
    // The fourth float is padding for a Vector3 but belongs to the sixteen bytes that are swapped,
    // so it gets a known value.
    value.m_elements[3] = 4.0f;
    Vector3 expected;
    for (int i = 0; i < 4; ++i) {
        unsigned char bytes[4];
        memcpy(bytes, &value.m_elements[i], 4);
        const unsigned char swapped[4] = {bytes[3], bytes[2], bytes[1], bytes[0]};
        memcpy(&expected.m_elements[i], swapped, 4);
    }
    EXPECT_TRUE(getClassDescriptorFor<Vector3>().endianSwap(&value, true));
    // Compared as bytes, since swapped floats are no longer sensible numbers: 1.0f is 3F 80 00 00
    // from its high byte down, and turned round it is a tiny value close to zero.
    EXPECT_EQ(memcmp(&value, &expected, sizeof value), 0);
}

TEST_F(VectormathScriptTest, ValuesReachScriptsAsVectorsAndMatrices)
{
    const float sixteen[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // The fourth float of each row is replaced by 0, and a last row of 0, 0, 0, 1 is added to fill
    // the sixteen.
    const Floats matrix3 = {1, 2, 3, 0, 5, 6, 7, 0, 9, 10, 11, 0, 0, 0, 0, 1};
    const Floats all(sixteen, sixteen + 16);
    const struct {
        PClassDescriptor& descriptor;
        // The four floats tell the types apart where the type has fewer: a Point3 gets 1 in fourth
        // place, a Vector3 gets 0, and a Vector2 gets 0 in the last two.
        Floats pushed;
    } rows[] = {
        {getClassDescriptorFor<Vector2>(), {1, 2, 0, 0}},
        {getClassDescriptorFor<Vector3>(), {1, 2, 3, 0}},
        {getClassDescriptorFor<Point3>(), {1, 2, 3, 1}},
        {getClassDescriptorFor<Vector4>(), {1, 2, 3, 4}},
        {getClassDescriptorFor<Quat>(), {1, 2, 3, 4}},
        {getClassDescriptorFor<Matrix3>(), matrix3},
        {getClassDescriptorFor<Matrix4>(), all},
        {getClassDescriptorFor<PMatrix4>(), all},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.descriptor.getName());
        // Room for the largest type; the smaller ones use the front of it.
        alignas(16) float value[16];
        memcpy(value, sixteen, sizeof value);
        setValueGlobal("v", row.descriptor, value);
        // The value goes through the script and comes back.
        ASSERT_EQ(run("local function pass(x) return x end\nw = pass(v)"), std::nullopt);
        EXPECT_EQ(global("w"), row.pushed);

        // Reading back writes only the type's components.
        alignas(16) float readBack[16];
        // None of the inputs is -1, so a float that still holds it was not written.
        for (float& f : readBack)
            f = -1.0f;
        lua_getglobal(m_state, "w");
        row.descriptor.getValueFromScriptContext(m_state, readBack);
        EXPECT_EQ(lua_gettop(m_state), 0);
        for (uint32_t i = 0; i < 16; ++i) {
            // A float counts as a component when it lies within the type and was pushed unchanged.
            // For a Vector3 place 3 lies within the 16 bytes, but 0 was pushed instead of 4, so
            // reading back must leave it at -1. For a Matrix3 the same holds at places 3, 7 and
            // 11.
            const bool component = i < row.descriptor.getSize() / 4 && row.pushed[i] == sixteen[i];
            EXPECT_EQ(readBack[i], component ? sixteen[i] : -1.0f) << i;
        }
    }
}

TEST_F(VectormathScriptTest, OtherValuesReadAsTheDefaultValue)
{
    // A write through an earlier answer must not leak into the next default.
    lua_pushnumber(m_state, 3.0);
    // A number is no vector, so the answer is a shared default that the caller can write to. The
    // next failed read returns the same address, and its floats must be back at 0 in spite of the
    // 8 written here.
    float* vector = PScripting::getVectorFromScript(m_state);
    vector[0] = 8.0f;
    lua_pushstring(m_state, "text");
    EXPECT_EQ(PScripting::getVectorFromScript(m_state), vector);
    EXPECT_EQ(Floats(vector, vector + 4), Floats(4, 0.0f));

    // A "Matrix" is no "Vector" and the other way round.
    PScripting::pushVector3(m_state, Vector3(1, 2, 3));
    // The default for a matrix is sixteen zeros and not the identity.
    const float* matrix = PScripting::getMatrixFromScript(m_state);
    EXPECT_EQ(Floats(matrix, matrix + 16), Floats(16, 0.0f));
    EXPECT_EQ(lua_gettop(m_state), 0);

    Vector4 value(5, 6, 7, 8);
    lua_pushnil(m_state);
    // A nil does not leave the target alone: the default overwrites 5, 6, 7, 8 with zeros.
    getClassDescriptorFor<Vector4>().getValueFromScriptContext(m_state, &value);
    EXPECT_EQ(Floats(value.m_elements, value.m_elements + 4), Floats(4, 0.0f));
}

TEST_F(VectormathScriptTest, PointersLeadIntoTheScriptsOwnValue)
{
    PScripting::pushVector4(m_state, Vector4(1, 2, 3, 4));
    lua_setglobal(m_state, "v");
    lua_getglobal(m_state, "v");
    void* pointer = nullptr;
    // The read pops the value, but the global v still refers to it, so the pointer remains good
    // for the write that follows.
    getClassDescriptorFor<Vector3>().getPointerFromScriptContext(m_state, &pointer);
    static_cast<Vector3*>(pointer)->setY(20.0f);
    EXPECT_EQ(global("v"), (Floats{1, 20, 3, 4}));

    // A pointer crosses back as a copy, a null one as nil.
    Point3 point(4, 5, 6);
    // The put takes the address of a pointer, which is why the loop goes over references to these
    // entries.
    void* const pointers[] = {&point, nullptr};
    for (void* const& p : pointers)
        getClassDescriptorFor<Point3>().putPointerToScriptContext(m_state, &p);
    EXPECT_TRUE(lua_isnil(m_state, -1));
    // The nil was pushed last and lies above the copy of the point. It has to go first, so that
    // the copy is what gets the name p.
    lua_pop(m_state, 1);
    lua_setglobal(m_state, "p");
    // Changed after the crossing: the script's copy must keep its 4.
    point.setX(0);
    EXPECT_EQ(global("p"), (Floats{4, 5, 6, 1}));
}

TEST_F(VectormathScriptTest, SettersChangeTheVectorInPlaceAndAnswerANewOne)
{
    // Each row starts from 1, 2, 3, 7 and sets one component to 5. In the script's own vector the
    // 7 survives unless setW is called, while the answer is pushed afresh as the method's type. So
    // setX of Point3 leaves 5, 2, 3, 7 in place and answers 5, 2, 3, 1, and setX of Vector2
    // answers 5, 2, 0, 0.
    const struct {
        PClassDescriptor& descriptor;
        const char* method;
        Floats inPlace;
        Floats answer;
    } rows[] = {
        {getClassDescriptorFor<Point3>(), "setX", {5, 2, 3, 7}, {5, 2, 3, 1}},
        {getClassDescriptorFor<Point3>(), "setZ", {1, 2, 5, 7}, {1, 2, 5, 1}},
        {getClassDescriptorFor<Vector3>(), "setX", {5, 2, 3, 7}, {5, 2, 3, 0}},
        {getClassDescriptorFor<Vector2>(), "setX", {5, 2, 3, 7}, {5, 2, 0, 0}},
        {getClassDescriptorFor<Vector2>(), "setY", {1, 5, 3, 7}, {1, 5, 0, 0}},
        {getClassDescriptorFor<Vector4>(), "setW", {1, 2, 3, 5}, {1, 2, 3, 5}},
        {getClassDescriptorFor<Quat>(), "setZ", {1, 2, 5, 7}, {1, 2, 5, 7}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.descriptor.getName()) + "." + row.method);
        PScripting::pushVector4(m_state, Vector4(1, 2, 3, 7));
        lua_setglobal(m_state, "v");
        setMethodGlobal("setter", row.descriptor, row.method);
        ASSERT_EQ(run("answer = setter(v, 5)"), std::nullopt);
        EXPECT_EQ(global("v"), row.inPlace);
        EXPECT_EQ(global("answer"), row.answer);
    }
}

TEST_F(VectormathScriptTest, SetTranslationTakesTheMatrixObject)
{
    PClassDescriptor& descriptor = getClassDescriptorFor<PMatrix4x3>();
    PMatrix4x3 matrix;
    for (int i = 0; i < 12; ++i)
        matrix.m_elements[i] = float(i);
    // The global wraps the C++ matrix itself, so the script's call writes into this variable and
    // the check below can read it directly.
    setGlobal("m", &matrix, descriptor);
    PScripting::pushVector3(m_state, Vector3(5, 6, 7));
    lua_setglobal(m_state, "t");
    setMethodGlobal("setTranslation", descriptor, "setTranslation");

    ASSERT_EQ(run("answer = setTranslation(m, t)"), std::nullopt);
    // The translation lies in elements 8 to 10, and element 11 keeps its value.
    EXPECT_EQ(Floats(matrix.m_elements, matrix.m_elements + 12), (Floats{0, 1, 2, 3, 4, 5, 6, 7, 5, 6, 7, 11}));
    // A PMatrix4x3 keeps the fourth row of each group of four elsewhere than a "Matrix" does:
    // elements 3, 7 and 11 come out first, followed by 0 to 2, 4 to 6 and the translation, with
    // fourth floats of 0, 0, 0 and 1.
    EXPECT_EQ(global("answer"), (Floats{3, 7, 11, 0, 0, 1, 2, 0, 4, 5, 6, 0, 5, 6, 7, 1}));

    // A nil matrix gives no result; anything else that is not such an object is an error.
    EXPECT_EQ(evaluate("select('#', setTranslation(nil, t))"), 0.0);
    // Lua type 3 is a number.
    EXPECT_EQ(run("setTranslation(4, t)"),
              "test:1: Unable to obtain object pointer from script - found another type of data instead (Lua type 3)\n");
    // An object of another class, to reach the check of the class rather than the check for an
    // object.
    setGlobal("other", &getClassDescriptorFor<PBase>(), getClassDescriptorFor<PClassDescriptor>());
    EXPECT_EQ(run("setTranslation(other, t)"),
              "test:1: Object pointer obtained from script was of type \"PClassDescriptor\" when an object of type "
              "\"PMatrix4x3\" was required.\n");
}

TEST_F(VectormathScriptTest, Matrix4x3CrossesAsAnObjectAndReadsBackAsAMatrix)
{
    PClassDescriptor& descriptor = getClassDescriptorFor<PMatrix4x3>();
    PMatrix4x3 matrix;
    for (int i = 0; i < 12; ++i)
        matrix.m_elements[i] = float(i);
    setValueGlobal("expanded", descriptor, &matrix);
    EXPECT_EQ(global("expanded"), (Floats{3, 7, 11, 0, 0, 1, 2, 0, 4, 5, 6, 0, 8, 9, 10, 1}));

    PMatrix4x3 copy;
    setGlobal("m", &matrix, descriptor);
    lua_getglobal(m_state, "m");
    descriptor.getValueFromScriptContext(m_state, &copy);
    // The elements come back in the C++ layout, without the reordering seen above, since the read
    // copies from the wrapped object.
    EXPECT_EQ(memcmp(copy.m_elements, matrix.m_elements, sizeof copy.m_elements), 0);
    lua_getglobal(m_state, "m");
    void* pointer = nullptr;
    descriptor.getPointerFromScriptContext(m_state, &pointer);
    // The wrapped object's own address, not that of a copy.
    EXPECT_EQ(pointer, &matrix);

    // A "Matrix" value is no PMatrix4x3 object.
    lua_getglobal(m_state, "expanded");
    // The failing read raises a Lua error, which needs a protected call around it; without one Lua
    // would end the process. The message comes back as the result.
    const std::optional<std::string> error =
        protectedCall([&](lua_State* state) { descriptor.getValueFromScriptContext(state, &copy); });
    EXPECT_EQ(error, "Object obtained from script was not a Plinth Object when an object of type \"PMatrix4x3\" was "
                     "required.\n");
    EXPECT_STREQ(PError::s_errorFunction,
                 "Plinth::PScripting::PScriptAccessors::PObjectAccessor<class Plinth::PMatrix4x3 const &>::Get");
}

TEST_F(VectormathScriptTest, MembersOfMathsTypesCrossAsScriptValues)
{
    // The class has to be set up before an object of it is handed to the script, which looks the
    // members up by name.
    registerAndInitialise({&g_bodyClass});
    Body body;
    setGlobal("body", &body, g_bodyClass);
    ASSERT_EQ(run("body.m_target = body.m_position\ntarget = body.m_target"), std::nullopt);
    EXPECT_EQ(Floats(body.m_target.m_elements, body.m_target.m_elements + 4), (Floats{1, 2, 3, 0}));
    // The fourth float is 0 in the C++ member, but a Point3 is pushed with 1 there, so the two
    // expectations differ.
    EXPECT_EQ(global("target"), (Floats{1, 2, 3, 1}));
}

TEST(VectormathReflection, NativeSetterCallsStoreTheReference)
{
    const PClassDescriptor& descriptor = getClassDescriptorFor<Vector3>();
    const PCaller& setY = *descriptor.findMethod("setY")->m_caller;
    const PTypeWord reference = makeTypeWord(&descriptor, true);
    Vector3 value(1, 2, 3);

    PCallResult<Vector3*> result{1, nullptr};
    EXPECT_TRUE(callNative(setY, &value, reference, &result, 5.0));
    EXPECT_EQ(result.m_zero, 0u);
    // A returned reference is stored as the address of the object that the setter was called on.
    EXPECT_EQ(result.m_value, &value);
    EXPECT_EQ(value.getY(), 5.0f);

    // The setter runs even when the result cannot be stored.
    result = {1, nullptr};
    // The setter returns a reference, so asking for a plain value does not match and nothing is
    // stored. Each call passes a new number, which shows whether that call ran.
    EXPECT_FALSE(callNative(setY, &value, makeTypeWord(&descriptor, false), &result, 6.0));
    EXPECT_EQ(result.m_value, nullptr);
    EXPECT_EQ(value.getY(), 6.0f);
    EXPECT_FALSE(callNative(setY, &value, reference, nullptr, 7.0));
    EXPECT_EQ(value.getY(), 7.0f);
    // Without an object the call fails as well.
    EXPECT_FALSE(callNative(setY, nullptr, reference, &result, 8.0));

    const PClassDescriptor& matrixClass = getClassDescriptorFor<PMatrix4x3>();
    PMatrix4x3 matrix;
    for (int i = 0; i < 12; ++i)
        matrix.m_elements[i] = float(i);
    const Vector3 translation(5, 6, 7);
    PCallResult<PMatrix4x3*> matrixResult{1, nullptr};
    // The parameter is a reference, so the native call passes the vector's address.
    EXPECT_TRUE(callNative(*matrixClass.findMethod("setTranslation")->m_caller, &matrix,
                           makeTypeWord(&matrixClass, true), &matrixResult, &translation));
    EXPECT_EQ(matrixResult.m_value, &matrix);
    EXPECT_EQ(Floats(matrix.m_elements + 8, matrix.m_elements + 12), (Floats{5, 6, 7, 11}));
}

} // namespace VectormathReflectionTests
