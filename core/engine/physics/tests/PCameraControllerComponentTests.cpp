/*
 * Runs the camera controller through Lua chunks and direct calls, and checks where the camera and
 * the scene nodes end up. The fixture registers the needed classes, builds a physics world and
 * exposes the controller to scripts as a global. Binding swaps the camera's world matrix pointer
 * for the one inside the controller's fly controller, so moving the controller moves the camera.
 * Unbinding, or destroying the controller, puts the camera's own matrix back. The tests rely on
 * that swap: they read placements through the camera, never from the controller directly.
 */
#include <lauxlib.h>
#include <lua.h>

#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/scripting/PScripting.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/physics/PCameraControllerComponent.h"
#include "engine/scene/PCamera.h"
#include "engine/scene/PNode.h"
#include "engine/scripting/PScriptState.h"
#include "engine/testsupport/PhysicsTestSupport.h"

namespace Plinth::Testing {
namespace {

using namespace PPhysics;
using PGameplay::PCameraControllerComponent;
using Vectormath::Scalar::Aos::Matrix3;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;

// The three axis columns are the identity, so only the position differs from a default placement.
Matrix4 placedAt(const Vector3& position) { return Matrix4(Matrix3(Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)), position); }

// Reads through whichever matrix the camera points at now, its own or the controller's.
Matrix4 placementOf(const PCamera& camera) { return camera.getLocalToWorldMatrix()->getMatrix4(); }

// Compares the distance between the points instead of each axis; a tolerance of 0 demands an exact
// match.
void expectNear(const Vector3& actual, const Vector3& expected, float tolerance)
{
    EXPECT_NEAR(length(actual - expected), 0.0f, tolerance)
        << "(" << actual.getX() << ", " << actual.getY() << ", " << actual.getZ() << ")";
}

// A world with ground far below, a camera and a controller that scripts drive.
class CameraControllerTest : public PhysicsWorldTest {
protected:
    // Starts from an empty class registry, then registers the base class before the rest and
    // initialises them all together. The script state comes afterwards, because pushing the
    // controller needs its class to be known.
    void SetUp() override
    {
        PNamespace::terminateClasses();
        PInternal::registerBaseClass();
        // Parents stand before the classes derived from them: the component, then the scriptable
        // and scripted ones, then the controller.
        for (PClassDescriptor* descriptor :
             {&getClassDescriptorFor<Vector3>(), &getClassDescriptorFor<PWorldMatrix>(),
              &getClassDescriptorFor<PComponent>(), &getClassDescriptorFor<PGameplay::PScriptableComponent>(),
              &getClassDescriptorFor<PGameplay::PScriptedComponent>(),
              &getClassDescriptorFor<PCameraControllerComponent>()})
            descriptor->registerClass();
        PNamespace::initialiseClasses();
        addBody(box(Vector3(50.0f, 0.5f, 50.0f)), PE_RIGIDBODYTYPE_STATIC, Vector3(0.0f, -10.5f, 0.0f));
        ASSERT_EQ(enterModel(), PE_OK);
        m_state = PScripting::createScriptState(PScripting::defaultScriptAllocator);
        ASSERT_NE(m_state, nullptr);
        setGlobal("controller", &m_controller, getClassDescriptorFor<PCameraControllerComponent>());
    }
    void TearDown() override
    {
        // The script state closes first, while the classes of the objects it holds are still
        // registered.
        PScripting::closeScriptState(m_state);
        PNamespace::terminateClasses();
        PhysicsWorldTest::TearDown();
    }
    void setGlobal(const char* name, PBase* object, const PClassDescriptor& type)
    {
        // The object is passed with an explicit class descriptor, which tells the script side what
        // members it has.
        PScripting::pushPlinthObject(m_state, object, &type);
        lua_setglobal(m_state, name);
    }
    void run(const char* chunk)
    {
        // A failed chunk leaves its message on top of the Lua stack, which is what gets printed.
        // The assertion returns from this helper only, so the calling test carries on.
        ASSERT_EQ(luaL_dostring(m_state, chunk), LUA_OK) << lua_tostring(m_state, -1);
    }

    lua_State* m_state = nullptr;
    // The camera is declared before the controller and so destroyed after it; the controller's
    // destructor still has a camera to hand its matrix back to.
    PCameraPerspective m_camera;
    PCameraControllerComponent m_controller;
};

TEST_F(CameraControllerTest, AScriptedFollowCameraChasesItsTargetAndKeepsItsDistance)
{
    m_controller.m_camera = &m_camera;
    m_controller.m_isFollowCamera = true;
    m_controller.bindCamera(&m_world);
    // Once bound, the camera points at the fly controller's matrix itself, so no copying is needed
    // as it moves.
    ASSERT_EQ(m_camera.getLocalToWorldMatrix(), &m_controller.m_flyController.getWorldMatrix());

    PWorldMatrix target(placedAt(Vector3(0.0f, 0.0f, 0.0f)));
    setGlobal("target", &target, getClassDescriptorFor<PWorldMatrix>());
    run("controller:setFollowTarget(target)");
    EXPECT_EQ(m_controller.getFollowTarget(), &target);

    // Behind the target at the camera's distance, above it, aimed at the look-at point above the target.
    const char* const chase = "for i = 1, 300 do controller:updateFromFollowTarget(1 / 30) end";
    // The target jumps between the rounds. Each chase runs 300 updates of 1/30, ten seconds in
    // all, which is time enough for the camera to settle within the tolerance.
    for (const Vector3& position : {Vector3(0.0f, 0.0f, 0.0f), Vector3(10.0f, 0.0f, 5.0f)}) {
        SCOPED_TRACE(position.getX());
        target.setMatrix(placedAt(position));
        run(chase);
        const Matrix4 placement = placementOf(m_camera);
        // For the second position, (10, 0, 5), the camera must settle at (10, 2.8, 1).
        expectNear(placement.getTranslation(), position + Vector3(0.0f, 2.8f, -4.0f), 1e-3f);
        const Vector3 lookAtPoint = position + Vector3(0.0f, 0.3f, 0.0f);
        // The camera looks along its negative z axis, hence the minus sign. From 2.8 up and 4
        // behind to a point 0.3 up, the direction is (0, -2.5, 4) before it is normalised.
        expectNear(-normalize(placement.getCol(2).getXYZ()), normalize(lookAtPoint - placement.getTranslation()), 1e-4f);
    }

    // A controller that is not a follow camera stays where it is.
    m_controller.m_isFollowCamera = false;
    // The target then moves far away and the same chase runs, so any following at all would change
    // this position.
    const Vector3 before = placementOf(m_camera).getTranslation();
    target.setMatrix(placedAt(Vector3(-20.0f, 0.0f, 0.0f)));
    run(chase);
    expectNear(placementOf(m_camera).getTranslation(), before, 0.0f);
}

TEST_F(CameraControllerTest, ScriptsPlaceTheCameraAndTheNodeToUpdateFollowsIt)
{
    m_controller.setCamera(&m_camera);
    PScene::PNode parent, node;
    // The parent is raised by 5 so that the node's local and world placements differ. To reach the
    // camera's height of 2, the node needs a local height of -3.
    parent.setLocalMatrix(PMatrix4(placedAt(Vector3(0.0f, 5.0f, 0.0f))));
    ASSERT_EQ(parent.addChild(node), PE_OK);
    m_controller.m_nodeToUpdate = &node;
    // Looking from z = 3 towards z = -7 makes forward the negative z direction, so moving forward
    // by 2 ends at z = 1.
    run("controller:setPosition(Vector(1, 2, 3)); controller:lookAt(Vector(1, 2, -7)); controller:moveForward(2)");
    m_controller.updateNodeFromCamera();
    const Matrix4 placement = placementOf(m_camera);
    expectNear(placement.getTranslation(), Vector3(1.0f, 2.0f, 1.0f), 1e-5f);
    const Matrix4 nodeWorld = node.computeWorldTransform();
    // All four columns are compared, so the node must take the camera's orientation as well as its
    // position.
    for (int column = 0; column < 4; ++column)
        EXPECT_NEAR(length(nodeWorld.getCol(column) - placement.getCol(column)), 0.0f, 1e-5f) << column;
}

// The controller is attached to one camera at a time; every other camera keeps its own world matrix.
TEST_F(CameraControllerTest, BindingMovesBetweenCamerasAndGivesEachItsOwnMatrixBack)
{
    PWorldMatrix firstOwn(placedAt(Vector3(1.0f, 0.0f, 0.0f))), secondOwn(placedAt(Vector3(2.0f, 0.0f, 0.0f)));
    PCameraPerspective first, second;
    first.m_localToWorldMatrix = &firstOwn;
    second.m_localToWorldMatrix = &secondOwn;
    const PWorldMatrix* controlled = &m_controller.m_flyController.getWorldMatrix();

    m_controller.setCamera(&first);
    EXPECT_EQ(first.m_localToWorldMatrix, controlled);
    EXPECT_EQ(placementOf(first).getTranslation().getX(), 1.0f); // starts from the camera's placement
    // Binding the same camera again must not record the controller's matrix as the camera's own;
    // if it did, the later check for firstOwn would fail.
    m_controller.setCamera(&first);
    EXPECT_EQ(first.m_localToWorldMatrix, controlled);

    // bindCamera follows m_camera when it was changed behind the controller's back.
    m_controller.m_camera = &second;
    m_controller.bindCamera(nullptr);
    EXPECT_EQ(first.m_localToWorldMatrix, &firstOwn);
    EXPECT_EQ(second.m_localToWorldMatrix, controlled);
    EXPECT_EQ(m_controller.getBoundCamera(), &second);

    // A null camera unbinds the current one and clears m_camera, so the node update that follows
    // has nothing to read.
    m_controller.setCamera(nullptr);
    EXPECT_EQ(second.m_localToWorldMatrix, &secondOwn);
    EXPECT_EQ(m_controller.m_camera, nullptr);
    m_controller.updateNodeFromCamera(); // nothing to do without a camera

    {
        // The inner controller leaves scope while still bound, which shows that its destructor
        // restores the matrix without an explicit unbind.
        PCameraControllerComponent going;
        going.setCamera(&first);
        EXPECT_NE(first.m_localToWorldMatrix, &firstOwn);
    }
    EXPECT_EQ(first.m_localToWorldMatrix, &firstOwn);
}

} // namespace
} // namespace Plinth::Testing
