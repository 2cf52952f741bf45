/*
 * Checks how the physics classes appear to the rest of the engine: through their class
 * descriptors, through cluster save and load, from Lua, and as callers of Lua when bodies touch.
 * The fixtures rebuild the class registry for a test and empty it afterwards, because the
 * registry, the serialization utility and the physics interface are shared between tests. In the
 * collision tests a contact passes from the world step into a queued call, and the script's output
 * reaches a capturing sink once the scheduler is updated. The checks therefore follow the order
 * step, update, read the sink.
 */
#include <btBulletDynamicsCommon.h>

#include <string>
#include <vector>

#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PEnumDescriptor.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PComponent.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/geometry/PShape.h"
#include "engine/physics/PPhysicsCharacterCamera.h"
#include "engine/physics/PPhysicsCharacterController.h"
#include "engine/physics/PPhysicsCollisionScripts.h"
#include "engine/physics/PPhysicsInterface.h"
#include "engine/physics/PUtilityPhysics.h"
#include "engine/scene/PNode.h"
#include "engine/serialization/PUtilitySerialization.h"
#include "engine/scripting/PScheduler.h"
#include "engine/scripting/PScript.h"
#include "engine/scripting/PScriptAssets.h"
#include "engine/scripting/PScriptCallbackHandler.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/testsupport/ClusterReflectionSupport.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ReflectionTestSupport.h"
#include "engine/testsupport/ScriptTestSupport.h"
#include "engine/testsupport/ClusterBytes.h"
#include "engine/testsupport/PhysicsTestSupport.h"

namespace Plinth::Testing {
namespace {

using namespace PPhysics;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

class PhysicsReflectionTest : public ReflectionTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, so the physics classes are added to a registry it has
        // already prepared. TearDown runs the other way round.
        ReflectionTest::SetUp();
        registerPhysicsReflection();
    }
    void TearDown() override
    {
        // The utility is a singleton that outlives the fixture, so it is shut down here rather
        // than carried into the next test.
        PSerialization::PUtilitySerialization::instance().terminate();
        ReflectionTest::TearDown();
    }

    // Creates one T inside the cluster, which owns it, so callers must not delete the result.
    template <class T>
    static T* make(PCluster& cluster)
    {
        // The result is taken as a PBase before it is cast down to T, so the class hierarchy
        // decides the final address. The downcast is unchecked: T has to derive from PBase.
        return static_cast<T*>(static_cast<PBase*>(cluster.create(1, getClassDescriptorFor<T>())));
    }
};

TEST_F(PhysicsReflectionTest, TheModuleRegistersItsClassesAndEnumerations)
{
    const PClassDescriptor* body = globalNamespace()->getClassDescriptor("PPhysicsRigidBody");
    ASSERT_NE(body, nullptr);
    // Compared by address: the parent must be the very descriptor that getClassDescriptorFor
    // returns, not another with the same name.
    EXPECT_EQ(body->getParent(), &getClassDescriptorFor<PPhysicsRigidBodyBullet>());
    for (const char* abstractName : {"PPhysicsShapeBase", "PPhysicsInterface"}) {
        const PClassDescriptor* descriptor = globalNamespace()->getClassDescriptor(abstractName);
        ASSERT_NE(descriptor, nullptr) << abstractName;
        EXPECT_TRUE(descriptor->hasFlags(PClassDescriptor::Abstract)) << abstractName;
    }
    const PClassDescriptor* callbackData = globalNamespace()->getClassDescriptor("PPhysicsCallbackData");
    ASSERT_NE(callbackData, nullptr);
    EXPECT_TRUE(callbackData->hasFlags(PClassDescriptor::NoDefaultConstructor));

    // -1 differs from both numbers expected below, so a lookup that left the variable alone could
    // not pass.
    int32_t value = -1;
    ASSERT_NE(PEnumDescriptor::find("PCollisionGroup"), nullptr);
    EXPECT_TRUE(PEnumDescriptor::find("PCollisionGroup")->getValue("PE_COLLISIONGROUP_LAYER11", &value));
    EXPECT_EQ(value, 14);
    ASSERT_NE(PEnumDescriptor::find("PRigidBodyType"), nullptr);
    EXPECT_TRUE(PEnumDescriptor::find("PRigidBodyType")->getValue("PE_RIGIDBODYTYPE_KINEMATIC", &value));
    EXPECT_EQ(value, 2);

    // A second start registers nothing twice.
    const std::vector<std::string> before = registeredClassNames();
    EXPECT_EQ(PUtilityPhysics::instance().initialize(), PE_OK);
    EXPECT_EQ(registeredClassNames(), before);
}

// Started on its own, the module first has the geometry and scene modules register their classes.
TEST(PhysicsModuleStart, StartsTheGeometryAndSceneModulesUnlessTheyAreReady)
{
    // There is no fixture here, so classes left by an earlier test are dropped first. Otherwise
    // the names looked up below might be found without the module having registered them.
    PNamespace::terminateClasses();
    // The root class is registered by hand, and everything else checked below has to come from the
    // single initialize call.
    PInternal::registerBaseClass();
    ASSERT_EQ(PUtilityPhysics::instance().initialize(), PE_OK);
    for (const char* name : {"PNode", "PCameraPerspective", "PMesh", "PPhysicsWorld", "PCameraControllerComponent"})
        EXPECT_NE(globalNamespace()->getClassDescriptor(name), nullptr) << name;
    EXPECT_EQ(globalNamespace()->getClassDescriptor("PNode"), &getClassDescriptorFor<PScene::PNode>());
    // Leaves the registry empty, as the fixtures of other tests register what they need
    // themselves.
    PNamespace::terminateClasses();
}

TEST_F(PhysicsReflectionTest, ACapsuleShowsTheShapeMembersAndItsOwnCylinderFields)
{
    const PClassDescriptor& capsule = getClassDescriptorFor<PPhysicsCapsule>();
    std::vector<std::string> chain;
    // Walks from the class up to the root, whose parent is null. The order is thus most derived
    // first, with a Bullet class between each public shape class and its Base class.
    for (const PClassDescriptor* d = &capsule; d; d = d->getParent())
        chain.emplace_back(d->getName());
    EXPECT_EQ(chain, (std::vector<std::string>{"PPhysicsCapsule", "PPhysicsCapsuleBullet", "PPhysicsCapsuleBase",
                                               "PPhysicsShape", "PPhysicsShapeBullet", "PPhysicsShapeBase", "PBase"}));
    std::vector<std::string> own;
    // The list holds what this class declares itself. Members inherited from the shape classes
    // would make the exact comparison below fail.
    for (const PClassMember* member : PSimpleDoubleListRange<PClassMember>(getClassDescriptorFor<PPhysicsCapsuleBase>().getDataMembers()))
        own.emplace_back(member->m_name);
    EXPECT_EQ(own, (std::vector<std::string>{"m_radiusArray", "m_height"}));

    // The tapered capsule built in place has the tapered defaults and its own kind.
    alignas(PPhysicsTaperedCapsule) unsigned char storage[sizeof(PPhysicsTaperedCapsule)];
    // Construction happens in the caller's aligned buffer, so nothing here is allocated for the
    // object itself and no delete may follow.
    ASSERT_TRUE(getClassDescriptorFor<PPhysicsTaperedCapsule>().constructInstance(storage));
    auto* tapered = reinterpret_cast<PPhysicsTaperedCapsule*>(storage);
    EXPECT_EQ(tapered->m_type, PE_PHYSICSSHAPE_TAPEREDCAPSULE);
    EXPECT_EQ(tapered->m_lowerRadiusArray[1], 2.0f);
    EXPECT_EQ(tapered->m_height, 3.0f);
    // The buffer is a plain byte array, so the destructor has to be called by hand.
    tapered->~PPhysicsTaperedCapsule();
}

TEST_F(PhysicsReflectionTest, ASavedWorldLoadsAndIsCompletedIntoBulletObjects)
{
    // Declared outside the block because the bytes must outlive the cluster they were saved from.
    // The load below then cannot lean on the original objects.
    std::string bytes;
    {
        PCluster saved;
        auto* world = make<PPhysicsWorld>(saved);
        auto* model = make<PPhysicsModel>(saved);
        auto* material = make<PPhysicsMaterial>(saved);
        auto* plane = make<PPhysicsPlane>(saved);
        // A normal of (0, 1, 0) with a last coefficient of 0 describes the level plane y = 0, on
        // which the ball is to land.
        plane->m_equationCoefficient = Vector4(0.0f, 1.0f, 0.0f, 0.0f);
        auto* ball = make<PPhysicsSphere>(saved);
        ball->m_radius = 0.5f;
        auto* floor = make<PPhysicsRigidBody>(saved);
        auto* falling = make<PPhysicsRigidBody>(saved);
        falling->m_rigidBodyType = PE_RIGIDBODYTYPE_DYNAMIC;
        falling->m_mass = 2.0f;
        falling->m_initialPosition = Vector3(0.0f, 4.0f, 0.0f);
        // Both shapes are cast to PPhysicsShape so that the two pairs have the same type. With
        // differing pair types the braced list could not be deduced.
        for (auto [body, shape] : {std::pair{floor, static_cast<PPhysicsShape*>(plane)}, std::pair{falling, static_cast<PPhysicsShape*>(ball)}}) {
            // One shape, as most bodies have: the shared array keeps it in place.
            ASSERT_EQ(body->m_shapes.resize(1), PE_OK);
            body->m_shapes[0] = shape;
            body->m_material = material;
            body->m_model = model;
        }
        // The bodies form a linked list with the floor at its head, which is why the loaded ball
        // is later found through m_next.
        floor->m_next = falling;
        model->m_rigidBodies = floor;
        model->m_world = world;
        world->m_models = model;
        bytes = saveToBytes(saved);
        // Nothing was built in Bullet; the objects go with the cluster.
        world->m_models = nullptr;
        // The back links are cleared as well, so neither world and model nor model and bodies can
        // reach each other while the cluster destroys them.
        model->m_world = nullptr;
        model->m_rigidBodies = nullptr;
        floor->m_model = falling->m_model = nullptr;
    }
    PCluster loaded;
    ASSERT_EQ(loadFromBytes(bytes, loaded), PE_OK);
    // The test never adds the model to the world itself. After these two passes the Bullet world
    // and both collision objects have to be there already.
    ASSERT_EQ(PCluster::resolveAssetReferences(loaded), PE_OK);
    ASSERT_EQ(PCluster::finishAssetReferences(loaded), PE_OK);

    // The iterator stands on the first world as soon as it is constructed, so no advance is
    // needed.
    PCluster::ObjectIteratorBase worlds(loaded, getClassDescriptorFor<PPhysicsWorld>());
    ASSERT_NE(worlds.getObject(), nullptr);
    auto& world = *static_cast<PPhysicsWorld*>(worlds.getObject());
    ASSERT_NE(world.getDynamicsWorld(), nullptr);
    EXPECT_EQ(world.getDynamicsWorld()->getNumCollisionObjects(), 2);
    ASSERT_NE(world.m_models, nullptr);
    PPhysicsRigidBody* falling = world.m_models->m_rigidBodies->m_next;
    ASSERT_NE(falling, nullptr);
    EXPECT_EQ(falling->m_shapes[0]->m_type, PE_PHYSICSSHAPE_SPHERE);
    EXPECT_EQ(falling->getCompoundShape()->getNumChildShapes(), 1);

    // 180 steps of 1/60 s make 3 s. The ball's centre drops from 4 to its radius of 0.5, and at
    // about 9.8 m/s² those 3.5 m take under a second, which leaves time to settle.
    for (int i = 0; i < 180; ++i)
        ASSERT_EQ(world.step(1.0f / 60.0f, 1.0f / 60.0f), PE_OK);
    EXPECT_NEAR(falling->getBulletTransform().getTranslation().getY(), 0.5f, 0.02f);
    // Takes the models out while the cluster that owns them is still alive.
    world.removeAllModels();

    // Loaded before the interface is up, a world stays without Bullet objects and the load succeeds.
    PPhysicsInterfaceBullet& physics = PPhysicsInterfaceBullet::getInterface();
    physics.m_initialised = false;
    PCluster early;
    ASSERT_EQ(loadFromBytes(bytes, early), PE_OK);
    ASSERT_EQ(PCluster::resolveAssetReferences(early), PE_OK);
    EXPECT_EQ(PCluster::finishAssetReferences(early), PE_OK);
    // The flag belongs to the shared interface, so it is set again for whatever runs next. The
    // world already loaded is still expected to have no Bullet world.
    physics.m_initialised = true;
    PCluster::ObjectIteratorBase earlyWorlds(early, getClassDescriptorFor<PPhysicsWorld>());
    ASSERT_NE(earlyWorlds.getObject(), nullptr);
    EXPECT_EQ(static_cast<PPhysicsWorld*>(earlyWorlds.getObject())->getDynamicsWorld(), nullptr);
}

// Gives script tests the physics classes, with the same order of set-up and clean-up as the
// reflection fixture above.
class PhysicsScriptTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        registerPhysicsReflection();
    }
    void TearDown() override
    {
        PSerialization::PUtilitySerialization::instance().terminate();
        ScriptTest::TearDown();
    }
};

TEST_F(PhysicsScriptTest, ScriptsDriveABodyThroughItsMethodsButCannotSeeItsMembers)
{
    PPhysicsRigidBody body;
    body.m_mass = 2.5f;
    body.m_userId = 77;
    // Lua works on the local object itself, so a change made by a script shows in body directly.
    // The body was never put in a world, and the methods called here have to work without one.
    setGlobal("body", &body, getClassDescriptorFor<PPhysicsRigidBody>());
    EXPECT_EQ(evaluate("body:getMass()"), 2.5);
    EXPECT_EQ(evaluate("body:getUserId()"), 77.0);
    // run gives nullopt when the script succeeds and the error text when it fails, as the hidden
    // member below shows.
    EXPECT_EQ(run("assert(body:isEnabled())"), std::nullopt);
    EXPECT_EQ(evaluate("body:disable()"), 0.0);
    EXPECT_FALSE(body.m_enabled);
    EXPECT_EQ(evaluate("body:changeRigidBodyTypeToKinematic()"), 0.0);
    EXPECT_EQ(body.m_rigidBodyType, PE_RIGIDBODYTYPE_KINEMATIC);
    EXPECT_EQ(run("return body.m_mass"), "test:1: Member 'm_mass' from 'PPhysicsRigidBody' is hidden");

    PPhysicsCharacterCamera camera;
    setGlobal("camera", &camera, getClassDescriptorFor<PPhysicsCharacterCamera>());
    // The camera's members, unlike the body's, are open to scripts for both writing and reading.
    EXPECT_EQ(run("camera.m_springTension = 7"), std::nullopt);
    EXPECT_EQ(camera.m_springTension, 7.0f);
    EXPECT_EQ(evaluate("camera.m_targetDistance"), 4.0);
}

TEST_F(PhysicsScriptTest, TheWorldsScriptCastsReportTheTypedObjectHitAndWriteOnlyOnAHit)
{
    PPhysicsWorld world;
    PPhysicsModel model;
    PPhysicsMaterial material;
    PPhysicsSphere ball;
    PPhysicsRigidBody body;
    ASSERT_EQ(body.m_shapes.resize(1), PE_OK);
    body.m_shapes[0] = &ball;
    body.m_material = &material;
    model.addRigidBody(body);
    ASSERT_EQ(world.addRigidBody(model), PE_OK);

    // The 9s mark the outputs as unwritten, as neither a hit point nor a unit normal here could
    // contain them.
    Vector4 point(9.0f, 9.0f, 9.0f, 9.0f), normal(9.0f, 9.0f, 9.0f, 9.0f);
    const PTypedObject hit = world.castRayFromScript(Vector3(0.0f, 5.0f, 0.0f), Vector3(0.0f, -5.0f, 0.0f), &point, &normal);
    EXPECT_EQ(hit.m_object, &body);
    EXPECT_EQ(hit.m_classDescriptor, &getClassDescriptorFor<PPhysicsRigidBody>());
    // The ray runs down the y axis from 5 to -5 and meets the default sphere, centred on the
    // origin, at its top, y = 1. Points carry w = 1 and directions w = 0.
    EXPECT_NEAR(point.getY(), 1.0f, 0.01f);
    EXPECT_EQ(point.getW(), 1.0f);
    EXPECT_EQ(normal.getW(), 0.0f);

    Vector4 untouched(9.0f, 9.0f, 9.0f, 9.0f);
    // A sphere of radius 0.5 swept down at x = 5 comes no nearer than x = 4.5, while the ball ends
    // at x = 1. The miss gives a null object typed as PBase, and a null normal pointer is
    // accepted.
    const PTypedObject miss =
        world.castSphereFromScript(0.5f, Vector3(5.0f, 5.0f, 0.0f), Vector3(5.0f, -5.0f, 0.0f), &untouched, nullptr);
    EXPECT_EQ(miss.m_object, nullptr);
    EXPECT_EQ(miss.m_classDescriptor, &getClassDescriptorFor<PBase>());
    EXPECT_EQ(untouched.getX(), 9.0f);
    // Results of queued casts are read after a step; before it there are none.
    EXPECT_EQ(world.addSphereShapecastFromScriptWithCollisionGroup(0.5f, Vector3(0.0f, 5.0f, 0.0f), Vector3(0.0f, -5.0f, 0.0f),
                                                                   kCollisionGroupAll),
              0);
    EXPECT_EQ(world.getAsyncSphereShapecastResultFromScript(0, point, normal).m_object, nullptr);
    // Locals are destroyed in reverse order, the body first and the world last, so the model
    // leaves the world while everything it points to still exists.
    world.removeModel(model);
}

// Contacts call the script entry points of their bodies' handlers, a scheduler update later.
class CollisionScriptTest : public PhysicsWorldTest {
protected:
    void SetUp() override
    {
        PNamespace::terminateClasses();
        registerPhysicsReflection();
        // The warnings expected further down quote this name.
        m_script.m_sourceName.set("@contacts.lua");
        // onContact sorts the two ids, so its text does not depend on which body is reported as A.
        // onHit does not sort: it calls getVelocity on A, so A has to be the character.
        ASSERT_EQ(PScripting::compileScriptText(R"lua(
function onContact(d)
    local a, b = d.m_collisionObjectA:getUserId(), d.m_collisionObjectB:getUserId()
    if a > b then a, b = b, a end
    print(a .. " touched " .. b .. " at " .. d.m_amount)
end
function onHit(d)
    print("walker at " .. d.m_collisionObjectA:getVelocity() .. " hit " .. d.m_collisionObjectB:getUserId() ..
          " at " .. d.m_amount)
end
)lua",
                                                m_script),
                  PE_OK);
        ASSERT_EQ(m_scheduler.initialiseContexts(256 * 1024, 1, 4096), PE_OK);
        // The interface keeps a plain pointer to this fixture's scheduler, so TearDown must clear
        // it before the fixture goes away.
        PPhysicsInterfaceBullet::getInterface().m_scriptScheduler = &m_scheduler;
    }
    void TearDown() override
    {
        // Cleared before the world is torn down, so that nothing happening there can queue a call.
        // The scheduler drops its scripts after that, and the classes go last.
        PPhysicsInterfaceBullet::getInterface().m_scriptScheduler = nullptr;
        PhysicsWorldTest::TearDown();
        m_scheduler.removeAllScripts();
        PSerialization::PUtilitySerialization::instance().terminate();
        PNamespace::terminateClasses();
    }

    // Points the handler at the fixture's script, which must outlive it, and names the function to
    // call.
    void handle(PScripting::PScriptCallbackHandler& handler, const char* entryPoint)
    {
        handler.m_entryPoint.set(entryPoint);
        handler.m_handler = PTypedObject(&m_script, &getClassDescriptorFor<PScripting::PScript>());
    }
    // The lines reported on the channel, without their line ends.
    std::vector<std::string> printed(int32_t channel)
    {
        std::vector<std::string> lines;
        // Text is cut at its first line end. Where there is none, find returns npos and substr
        // keeps the whole text.
        for (const ReportedLine& line : m_sink.m_lines)
            if (line.channel == channel)
                lines.push_back(line.text.substr(0, line.text.find('\n')));
        return lines;
    }

    CapturingSink m_sink;
    PScripting::PScript m_script;
    // Declared last and so destroyed first, while the script that its calls refer to still exists.
    PScripting::PScheduler m_scheduler;
};

TEST_F(CollisionScriptTest, ABallTouchingTheFloorCallsItsHandlerWithBothBodies)
{
    PPhysicsRigidBody& floor = addBody(ground(), PE_RIGIDBODYTYPE_STATIC, Vector3(0.0f, 0.0f, 0.0f));
    // Already touching: only contacts that penetrate in their first sub-step are new.
    PPhysicsRigidBody& ball = addBody(sphere(0.5f), PE_RIGIDBODYTYPE_DYNAMIC, Vector3(0.0f, 0.49f, 0.0f));
    floor.m_userId = 1;
    ball.m_userId = 2;
    handle(ball.m_scriptHandler, "onContact");
    ASSERT_EQ(enterModel(), PE_OK);

    // The ball's centre at 0.49 with a radius of 0.5 puts it 0.01 into the floor from the start.
    // It keeps touching for 30 frames, yet one line is expected, since a lasting contact is not
    // reported again.
    stepFrames(30);
    EXPECT_TRUE(printed(PChannel::Script).empty()); // nothing runs before the scheduler's update
    ASSERT_EQ(m_scheduler.update(), PE_OK);
    const std::vector<std::string> lines = printed(PChannel::Script);
    ASSERT_EQ(lines.size(), 1u);
    // rfind from position 0 tests for a prefix, so the amount at the end of the line is left open.
    EXPECT_EQ(lines[0].rfind("1 touched 2 at ", 0), 0u) << lines[0];
    EXPECT_TRUE(printed(PChannel::Error).empty());
    EXPECT_TRUE(printed(PChannel::Warning).empty());
}

TEST_F(CollisionScriptTest, ACharacterWalkingIntoAWallCallsItsHandlerWithTheWalkingSpeed)
{
    // The floor box reaches up to y = -0.5 + 0.5 = 0, and the wall's near face lies at z = 2 - 0.5
    // = 1.5.
    addBody(box(Vector3(50.0f, 0.5f, 50.0f)), PE_RIGIDBODYTYPE_STATIC, Vector3(0.0f, -0.5f, 0.0f)).m_userId = 1;
    addBody(box(Vector3(5.0f, 2.0f, 0.5f)), PE_RIGIDBODYTYPE_STATIC, Vector3(0.0f, 2.0f, 2.0f)).m_userId = 7;
    ASSERT_EQ(enterModel(), PE_OK);
    PWorldMatrix target;
    PPhysicsCharacterController walker;
    walker.m_targetWorldMatrix = &target;
    walker.m_velocity = 3.0f;
    handle(walker.m_scriptHandler, "onHit");
    ASSERT_EQ(m_world.addCharacterController(walker), PE_OK);
    ASSERT_EQ(walker.warpToTarget(), PE_OK);

    walker.m_forward = 1.0f;
    // 60 frames at 3 units a second would cover 3 units unhindered, twice the distance from the
    // origin to the wall. The scheduler is updated in every frame, so a queued call runs in the
    // frame of its hit.
    for (int frame = 0; frame < 60; ++frame) {
        ASSERT_EQ(walker.stepController(1.0f / 60.0f), PE_OK);
        stepFrames(1);
        ASSERT_EQ(m_scheduler.update(), PE_OK);
    }
    // The walker is a local while the world belongs to the fixture, so it has to be taken out
    // before it is destroyed.
    m_world.removeCharacterController(walker);
    const std::vector<std::string> lines = printed(PChannel::Script);
    ASSERT_FALSE(lines.empty());
    // The walker also stands on the floor, whose id is 1. Every line must name 7, so ground
    // contact may not reach the handler.
    for (const std::string& line : lines)
        EXPECT_EQ(line, "walker at 3 hit 7 at 3");
    EXPECT_EQ(printed(PChannel::Warning), std::vector<std::string>{});
}

// The queued call owns a copy of the record; nothing is queued without a script, a scheduler or a
// defined entry point, and an empty or unknown entry point is reported only when both are there.
TEST_F(CollisionScriptTest, QueuedCallsTakeACopyAndRefuseWhatCannotRun)
{
    PPhysicsRigidBody floor, ball;
    floor.m_userId = 3;
    ball.m_userId = 4;
    const struct {
        const char* entryPoint;
        bool withScript;
        bool withScheduler;
        std::vector<std::string> warnings;
        std::vector<std::string> printed;
    } cases[] = {
        {"onContact", true, true, {}, {"3 touched 4 at 2.5"}},
        {"", true, true, {"No entry point declared for script '@contacts.lua'"}, {}},
        {"missing", true, true, {"Unable to find entryPoint 'missing' in script '@contacts.lua'"}, {}},
        {"", true, false, {}, {}},
        {"onContact", false, true, {}, {}},
    };
    for (const auto& c : cases) {
        PScripting::PScriptCallbackHandler handler;
        // Without a script the entry point is still set, so the missing script is the one reason
        // for that row to stay silent.
        if (c.withScript)
            handle(handler, c.entryPoint);
        else
            handler.m_entryPoint.set(c.entryPoint);
        PPhysicsInterfaceBullet::getInterface().m_scriptScheduler = c.withScheduler ? &m_scheduler : nullptr;
        PPhysicsCallbackData data;
        // The ball, id 4, is A and the floor, id 3, is B. The script swaps them and prints "3
        // touched 4".
        data.m_collisionObjectA = PTypedObject(&ball, &getClassDescriptorFor<PPhysicsRigidBody>());
        data.m_collisionObjectB = PTypedObject(&floor, &getClassDescriptorFor<PPhysicsRigidBody>());
        data.m_amount = 2.5f;
        queueCollisionScript(handler, data);
        // The record is spoiled between queueing and running. A call that still referred to it
        // would see -1 and an empty second object instead of 2.5 and the floor.
        data.m_amount = -1.0f;
        data.m_collisionObjectB = PTypedObject();
        ASSERT_EQ(m_scheduler.update(), PE_OK);
        EXPECT_EQ(printed(PChannel::Warning), c.warnings) << c.entryPoint;
        EXPECT_EQ(printed(PChannel::Script), c.printed) << c.entryPoint;
        // The next row compares whole lists, so it must not find this row's lines.
        m_sink.m_lines.clear();
    }
}

} // namespace
} // namespace Plinth::Testing
