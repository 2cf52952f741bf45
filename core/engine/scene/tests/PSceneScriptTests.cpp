/*
 * Runs script chunks against live scene objects and checks that bound methods and members act on
 * the C++ side. The fixture registers the classes and starts the Gameplay module; a test then puts
 * its own local objects into script globals, runs chunks, and reads the effect back from the
 * objects or through evaluate, which yields a number. Changes show on both sides because these
 * globals refer to the objects themselves, whereas the matrix in the spline test is a separate
 * script value.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/PUtility.h"
#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/scripting/PScriptVectorValues.h"
#include "engine/core/world/PComponent.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/scene/PCamera.h"
#include "engine/scene/PNode.h"
#include "engine/scene/gameplay/PLocator.h"
#include "engine/scene/gameplay/PSpline.h"
#include "engine/scene/gameplay/PTrigger.h"
#include "engine/testsupport/ScriptTestSupport.h"

using namespace Plinth;
using namespace Plinth::Testing;
using Plinth::PGameplay::PLocator;
using Plinth::PGameplay::PSpline;
using Plinth::PGameplay::PTrigger;
using Plinth::PScene::PNode;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;

namespace {

PUtility& module(const char* name) { return *PUtility::find(name); }

// Scene objects reached from script chunks through their bound methods and members.
class PSceneScriptTest : public ScriptTest {
protected:
    // Registration comes first and PNamespace::initialiseClasses last, after the Gameplay module
    // has started. A failed ASSERT leaves this function early, and GoogleTest then skips the test
    // body but still calls TearDown.
    void SetUp() override
    {
        ScriptTest::SetUp();
        PType::registerCoreTypes();
        PInternal::registerBaseClass();
        // These value types are also added to the namespace, unlike the scene classes registered
        // after them.
        for (PClassDescriptor* value : {&getClassDescriptorFor<PString>(), &getClassDescriptorFor<PMatrix4x3>(),
                                        &getClassDescriptorFor<PMatrix4>(), &getClassDescriptorFor<Matrix4>(),
                                        &getClassDescriptorFor<Vector3>()}) {
            value->registerClass();
            value->addToNamespace();
        }
        for (PClassDescriptor* descriptor :
             {&getClassDescriptorFor<PComponent>(), &getClassDescriptorFor<PWorldMatrix>(),
              &getClassDescriptorFor<PNode>(), &getClassDescriptorFor<PCamera>(),
              &getClassDescriptorFor<PCameraProjection>(), &getClassDescriptorFor<PCameraPerspective>()})
            descriptor->registerClass();
        ASSERT_EQ(module("Gameplay").initialize(), PE_OK);
        PNamespace::initialiseClasses();
    }
    void TearDown() override
    {
        // Gameplay goes down before the base fixture does, the reverse of the order in SetUp.
        module("Gameplay").terminate();
        ScriptTest::TearDown();
    }

    // The chunk must run; its failure is the test's.
    void expectRuns(const std::string& chunk)
    {
        // run gives the error text, or nothing when the chunk succeeded. The check is not fatal,
        // so a test goes on to its later checks.
        const std::optional<std::string> error = run(chunk);
        EXPECT_EQ(error, std::nullopt) << chunk;
    }
};

TEST_F(PSceneScriptTest, ScriptsBuildAndWalkANodeTree)
{
    PNode root, batter, bat;
    setGlobal("root", &root, getClassDescriptorFor<PNode>());
    setGlobal("batter", &batter, getClassDescriptorFor<PNode>());
    setGlobal("bat", &bat, getClassDescriptorFor<PNode>());
    // addChild hands its result code to the script as a number, with 0 for success. The code of
    // the refused call is kept in cycle so that it can be compared below.
    expectRuns("root:setName('field') batter:setName('batter') bat:setName('bat')\n"
               "ok = root:addChild(batter) == 0 and batter:addChild(bat) == 0\n"
               "cycle = bat:addChild(root)\n"
               "found = root:findChildNodeWithName('bat')");
    EXPECT_EQ(evaluate("ok"), 1.0);
    EXPECT_EQ(evaluate("cycle"), double(PE_INVALID_ARGUMENT)); // an ancestor cannot become a child
    EXPECT_EQ(bat.getParent(), &batter);
    EXPECT_EQ(batter.getParent(), &root);
    // The refused call left the tree as it was: root has not been hung under bat.
    EXPECT_EQ(root.getParent(), nullptr);
    EXPECT_STREQ(root.getName().getText(), "field");
    // In Lua the number 0 counts as true, so this and/or form gives 0 for nil and 1 for a node.
    EXPECT_EQ(evaluate("found == nil and 0 or 1"), 1.0);
    // Renaming through found reaches bat itself, so the search gave the script a reference and not
    // a copy.
    expectRuns("found:setName('lumber')");
    EXPECT_STREQ(bat.getName().getText(), "lumber");
    expectRuns("batter:removeChild(bat)");
    EXPECT_EQ(bat.getParent(), nullptr);
    EXPECT_EQ(evaluate("bat:getParent() == nil and 1 or 0"), 1.0);
}

TEST_F(PSceneScriptTest, ScriptsMoveACamerasPlanesAndReadItsMembers)
{
    PCameraPerspective camera;
    setGlobal("camera", &camera, getClassDescriptorFor<PCameraPerspective>());
    expectRuns("camera:setNearPlane(0.5) camera:setFarPlane(250)");
    EXPECT_EQ(camera.m_nearPlane, 0.5f);
    EXPECT_EQ(camera.m_farPlane, 250.0f);
    // The test never sets m_FOV, so this is the default of a fresh camera, a quarter of pi.
    EXPECT_NEAR(evaluate("camera.m_FOV"), 0.78539816, 1e-6);
    EXPECT_EQ(evaluate("camera.m_nearPlane"), 0.5);
    const std::optional<std::string> error = run("camera.m_farPlane = 1");
    // Fatal, because the next check dereferences the optional.
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("Class member 'm_farPlane' from 'PCameraPerspective' is read only"), std::string::npos)
        << *error;
    EXPECT_EQ(camera.m_farPlane, 250.0f);
}

TEST_F(PSceneScriptTest, ScriptsQueryASplineAndTakeItsPointIntoTheirMatrix)
{
    PSpline spline;
    ASSERT_EQ(spline.m_controlPoints.resize(3), PE_OK);
    ASSERT_EQ(spline.m_eulers.resize(3), PE_OK);
    spline.m_controlPoints[0] = Vector3(0, 0, 0);
    spline.m_controlPoints[1] = Vector3(10, 0, 0);
    spline.m_controlPoints[2] = Vector3(20, 0, 0);
    spline.m_tension = 1.0f; // straight chords
    spline.buildDistanceTable(0.5f);
    PWorldMatrix placement(Matrix4::identity());
    spline.m_localToWorldMatrix = &placement;
    Matrix4 transform = Matrix4::identity();
    transform.m_elements[0] = 7.0f; // the rotation part stays the script's own
    setGlobal("spline", &spline, getClassDescriptorFor<PSpline>());
    // Pushes a matrix for the script, and lua_setglobal then takes it off the stack into a global.
    // The chunk does not write to the local transform, so the result has to be fetched from the
    // global later.
    PScripting::pushMatrix(m_state, transform.m_elements);
    lua_setglobal(m_state, "transform");

    EXPECT_EQ(evaluate("spline:getControlPointCount()"), 3.0);
    // An open spline has one segment fewer than it has control points: 3 - 1 = 2.
    EXPECT_EQ(evaluate("spline:getSegmentCount()"), 2.0);
    EXPECT_EQ(evaluate("spline:getIsLooped() and 1 or 0"), 0.0);
    // Both segments are straight and 10 long, which makes the whole 20.
    EXPECT_NEAR(evaluate("spline:lengthOfSegment(1)"), 10.0, 1e-4);
    EXPECT_NEAR(evaluate("spline:approxLength()"), 20.0, 1e-4);
    EXPECT_FLOAT_EQ(float(evaluate("spline:getLength()")), spline.getLength());
    EXPECT_EQ(evaluate("spline.m_tension"), 1.0);
    // The script's matrix is a value of its own, written in place through the reference.
    expectRuns("spline:getSplinePoint(12.5, transform)");
    lua_getglobal(m_state, "transform");
    const float* written = PScripting::getMatrixUserData(m_state, -1);
    ASSERT_NE(written, nullptr);
    // At 12.5 the point lies 2.5 into the second segment, so x is 10 + 2.5. The tolerance is a
    // little wider than the 0.5 given to buildDistanceTable.
    EXPECT_NEAR(written[12], 12.5f, 0.6f);
    EXPECT_EQ(written[13], 0.0f);
    EXPECT_EQ(written[0], 7.0f);
    // Takes off the value that lua_getglobal pushed, so the stack is left balanced.
    lua_pop(m_state, 1);
    EXPECT_EQ(evaluate("spline:getLocalToWorldMatrix() == nil and 0 or 1"), 1.0);

    const std::optional<std::string> error = run("spline.m_isLoop = true");
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("Class member 'm_isLoop' from 'PSpline' is read only"), std::string::npos) << *error;
    EXPECT_FALSE(spline.m_isLoop);
}

TEST_F(PSceneScriptTest, ScriptsTestAndSwitchTriggersAndNameLocators)
{
    PTrigger trigger;
    PLocator locator;
    setGlobal("trigger", &trigger, getClassDescriptorFor<PTrigger>());
    setGlobal("locator", &locator, getClassDescriptorFor<PLocator>());
    // A fresh trigger answers to UnsetTrigger, and the match is case-sensitive.
    EXPECT_EQ(evaluate("trigger:isTriggerType('UnsetTrigger')"), 1.0);
    EXPECT_EQ(evaluate("trigger:isTriggerType('unsettrigger')"), 0.0);
    EXPECT_EQ(evaluate("trigger:getEnabled()"), 1.0);
    expectRuns("trigger:setEnabled(false)");
    EXPECT_FALSE(trigger.getEnabled());
    expectRuns("trigger.m_enabled = true"); // trigger members are open to scripts
    EXPECT_TRUE(trigger.getEnabled());
    // No matrix has been set, and the script sees that as nil.
    EXPECT_EQ(evaluate("trigger:getLocalToWorldMatrix() == nil and 1 or 0"), 1.0);

    EXPECT_EQ(evaluate("locator:getName() == nil and 1 or 0"), 1.0);
    expectRuns("result = locator:setName('pitcher mound')");
    EXPECT_EQ(evaluate("result"), 0.0);
    EXPECT_STREQ(locator.getName(), "pitcher mound");
    EXPECT_EQ(evaluate("locator:getName() == 'pitcher mound' and 1 or 0"), 1.0);
    PWorldMatrix placement(Matrix4::identity());
    setGlobal("placement", &placement, getClassDescriptorFor<PWorldMatrix>());
    expectRuns("locator:setLocalToWorldMatrix(placement)");
    // The locator holds the address of placement, not a copy, so the matrix has to live as long as
    // the locator uses it.
    EXPECT_EQ(locator.getLocalToWorldMatrix(), &placement);
}

} // namespace
