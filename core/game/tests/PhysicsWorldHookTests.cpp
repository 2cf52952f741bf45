#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <string>
#include <vector>

#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/scene/PNode.h"
#include "engine/testsupport/FailingAllocations.h"
#include "engine/testsupport/PhysicsTestSupport.h"
#include "game/physics/CollisionRecorder.h"
#include "game/physics/PhysicsWorldHook.h"
#include "game/physics/RigidBodyFunctions.h"
#include "game/physics/SimulationSchedulingThread.h"

using namespace Plinth;
using namespace Plinth::PPhysics;
using Vornak::Physics::CollisionRecord;
using Vornak::Physics::PhysicsWorldHook;
using Vornak::Physics::RigidBodyMetadata;
using Vornak::Physics::SimulationSchedulingThread;
using Vectormath::Scalar::Aos::Vector3;

namespace {

constexpr float kFrame_s = 1.0f / 60.0f;

// Names each began and ended event with the body whose metadata raised it.
struct ContactLog {
    std::vector<std::string> events;
    std::vector<CollisionRecord> records;
};

struct ContactListener {
    ContactLog* log;
    std::string name;
    void onBegan(const CollisionRecord* record)
    {
        log->events.push_back(name + " began");
        log->records.push_back(*record);
    }
    void onEnded(const CollisionRecord*) { log->events.push_back(name + " ended"); }
};

class PhysicsWorldHookTest : public Testing::PhysicsWorldTest {
protected:
    void SetUp() override
    {
        m_world.m_SubTimeStep = kFrame_s;
        ASSERT_EQ(m_world.createBulletWorld(), PE_OK);
    }
    void TearDown() override
    {
        mHook.detach();
        PhysicsWorldTest::TearDown();
    }

    void listen(RigidBodyMetadata& metadata, ContactListener& listener)
    {
        mConnections.push_back(metadata.getBeganSource().connect(&ContactListener::onBegan, &listener));
        mConnections.push_back(metadata.getEndedSource().connect(&ContactListener::onEnded, &listener));
    }
    // What the engine reports for a new contact, handed to the callback the hook installed.
    void reportContact(PBase* a, const PClassDescriptor* aClass, PBase* b, const PClassDescriptor* bClass, float amount)
    {
        PPhysicsCallbackData data;
        data.m_collisionObjectA = PTypedObject(a, aClass);
        data.m_collisionObjectB = PTypedObject(b, bClass);
        data.m_contactPointA = Vector3(1.0f, 2.0f, 3.0f);
        data.m_amount = amount;
        m_world.m_contactCallback(&data, m_world.m_contactCallbackUserData);
    }

    // A ball 10 m up whose pose drives the node, placed there too.
    PPhysicsRigidBody& addBallDriving(PScene::PNode& node)
    {
        PPhysicsRigidBody& ball = addBody(sphere(0.5f), PE_RIGIDBODYTYPE_DYNAMIC, Vector3(0.0f, 10.0f, 0.0f));
        Vectormath::Scalar::Aos::Matrix4 placed = Vectormath::Scalar::Aos::Matrix4::identity();
        placed.setTranslation(Vector3(0.0f, 10.0f, 0.0f));
        node.setMatricesForWorldMatrix(PMatrix4(placed));
        ball.setTargetNode(&node, nullptr);
        return ball;
    }

    PhysicsWorldHook mHook;
    std::vector<Vornak::Event::ConnectionHandle> mConnections;
};

const PClassDescriptor* bodyClass() { return &getClassDescriptorFor<PPhysicsRigidBody>(); }

TEST_F(PhysicsWorldHookTest, ABallSettlingOnTheFloorRaisesBeganThenEndedForEachBodyInPairOrder)
{
    PPhysicsRigidBody& floor = addBody(ground(), PE_RIGIDBODYTYPE_STATIC, Vector3(0.0f, 0.0f, 0.0f));
    PPhysicsRigidBody& ball = addBody(sphere(0.5f), PE_RIGIDBODYTYPE_DYNAMIC, Vector3(0.0f, 0.49f, 0.0f));
    RigidBodyMetadata floorMetadata(3), ballMetadata(2);
    floor.m_metadata = &floorMetadata;
    ball.m_metadata = &ballMetadata;
    ContactLog log;
    ContactListener floorListener{&log, "floor"}, ballListener{&log, "ball"};
    listen(floorMetadata, floorListener);
    listen(ballMetadata, ballListener);
    ASSERT_EQ(enterModel(), PE_OK);
    ASSERT_EQ(mHook.attach(m_world), PE_OK);
    struct TickLog {
        std::vector<float> steps;
        int stepsDone = 0;
        void onTick(float step) { steps.push_back(step); }
        void onStepDone(bool) { ++stepsDone; }
    } ticks;
    mConnections.push_back(mHook.getTickSource().connect(&TickLog::onTick, &ticks));
    mConnections.push_back(mHook.getStepDoneSource().connect(&TickLog::onStepDone, &ticks));

    for (int frame = 0; frame < 30; ++frame)
        ASSERT_EQ(mHook.simulate(kFrame_s), PE_OK);
    // The contact is reported in the sub-step that made it; the ball rests on without new ones.
    ASSERT_EQ(mHook.getRecordCount(), 1u);
    ASSERT_EQ(mHook.dispatchCollisions(), PE_OK);

    const CollisionRecord& record = log.records.at(0);
    const bool floorIsA = record.bodyA == &floor;
    const std::string a = floorIsA ? "floor" : "ball", b = floorIsA ? "ball" : "floor";
    EXPECT_EQ(log.events, (std::vector<std::string>{a + " began", b + " began", a + " ended", b + " ended"}));
    EXPECT_EQ(floorIsA ? record.bodyB : record.bodyA, &ball);
    EXPECT_GE(record.firstTick, 1u);
    EXPECT_EQ(mHook.getRecordCount(), 0u);
    EXPECT_EQ(mHook.getTickCount(), 30u);
    EXPECT_EQ(ticks.steps, std::vector<float>(30, kFrame_s));
    EXPECT_EQ(ticks.stepsDone, 1);

    // Nothing new: the next dispatch raises no contact events.
    ASSERT_EQ(mHook.simulate(kFrame_s), PE_OK);
    ASSERT_EQ(mHook.dispatchCollisions(), PE_OK);
    EXPECT_EQ(log.events.size(), 4u);
}

TEST_F(PhysicsWorldHookTest, APairSeenAgainKeepsItsFirstTickAndContactAndEndsWhenASubStepMissesIt)
{
    PPhysicsRigidBody& bat = addBody(sphere(0.5f), PE_RIGIDBODYTYPE_STATIC, Vector3(0.0f, 0.0f, 0.0f));
    PPhysicsRigidBody& ball = addBody(sphere(0.5f), PE_RIGIDBODYTYPE_STATIC, Vector3(5.0f, 0.0f, 0.0f));
    RigidBodyMetadata ballMetadata(2);
    ball.m_metadata = &ballMetadata;
    ContactLog log;
    ContactListener ballListener{&log, "ball"};
    listen(ballMetadata, ballListener);
    ASSERT_EQ(enterModel(), PE_OK);
    ASSERT_EQ(mHook.attach(m_world), PE_OK);

    ASSERT_EQ(mHook.simulate(kFrame_s), PE_OK);
    reportContact(&bat, bodyClass(), &ball, bodyClass(), 4.0f);
    ASSERT_EQ(mHook.simulate(kFrame_s), PE_OK);
    // The same pair the other way round, with other contact data.
    reportContact(&ball, bodyClass(), &bat, bodyClass(), 9.0f);
    ASSERT_EQ(mHook.getRecordCount(), 1u);
    EXPECT_EQ(mHook.getRecord(0).bodyA, &bat);
    EXPECT_EQ(mHook.getRecord(0).firstTick, 1u);
    EXPECT_EQ(mHook.getRecord(0).lastTick, 2u);
    EXPECT_EQ(mHook.getRecord(0).amount, 4.0f);
    EXPECT_EQ(mHook.getRecord(0).contactPointA.getZ(), 3.0f);

    // Seen in the last sub-step: it began, and goes on.
    ASSERT_EQ(mHook.dispatchCollisions(), PE_OK);
    EXPECT_EQ(log.events, std::vector<std::string>{"ball began"});
    ASSERT_EQ(mHook.getRecordCount(), 1u);

    ASSERT_EQ(mHook.simulate(kFrame_s), PE_OK);
    ASSERT_EQ(mHook.dispatchCollisions(), PE_OK);
    EXPECT_EQ(log.events, (std::vector<std::string>{"ball began", "ball ended"}));
    EXPECT_EQ(mHook.getRecordCount(), 0u);
}

TEST_F(PhysicsWorldHookTest, ContactsWithObjectsThatAreNoBodiesOfTheHooksWorldRecordNothing)
{
    PPhysicsRigidBody& ball = addBody(sphere(0.5f), PE_RIGIDBODYTYPE_STATIC, Vector3(0.0f, 0.0f, 0.0f));
    ASSERT_EQ(enterModel(), PE_OK);
    PPhysicsRigidBody stranger;
    stranger.m_shapes.resize(1);
    stranger.m_shapes[0] = &sphere(0.5f);
    stranger.m_material = &m_material;
    PPhysicsWorld otherWorld;
    PPhysicsModel otherModel;
    otherModel.addRigidBody(stranger);
    ASSERT_EQ(otherWorld.addRigidBody(otherModel), PE_OK);
    PPhysicsMaterial notABody;
    ASSERT_EQ(mHook.attach(m_world), PE_OK);

    reportContact(&ball, bodyClass(), &stranger, bodyClass(), 1.0f);
    reportContact(&notABody, &getClassDescriptorFor<PPhysicsMaterial>(), &ball, bodyClass(), 1.0f);
    reportContact(&ball, bodyClass(), nullptr, nullptr, 1.0f);

    EXPECT_EQ(mHook.getRecordCount(), 0u);
    otherWorld.removeModel(otherModel);
}

TEST_F(PhysicsWorldHookTest, OperationsNeedOneAttachedWorld)
{
    EXPECT_EQ(mHook.simulate(kFrame_s), PE_NOT_INITIALISED);
    EXPECT_EQ(mHook.startSimulation(kFrame_s), PE_NOT_INITIALISED);
    EXPECT_EQ(mHook.finishSimulation(), PE_NOT_INITIALISED);
    EXPECT_EQ(mHook.dispatchCollisions(), PE_NOT_INITIALISED);
    EXPECT_EQ(mHook.detach(), PE_NOT_INITIALISED);
    PPhysicsWorld withoutBullet;
    EXPECT_EQ(mHook.attach(withoutBullet), PE_NOT_INITIALISED);

    ASSERT_EQ(mHook.attach(m_world), PE_OK);
    EXPECT_EQ(mHook.attach(m_world), PE_ALREADY_SET);
    EXPECT_EQ(mHook.simulate(0.0f), PE_OK);
    EXPECT_EQ(mHook.getTickCount(), 0u);
    ASSERT_EQ(mHook.detach(), PE_OK);

    // Detached, the world's steps no longer reach the hook.
    ASSERT_EQ(m_world.step(kFrame_s, kFrame_s), PE_OK);
    EXPECT_EQ(mHook.getTickCount(), 0u);
    EXPECT_EQ(m_world.m_contactCallback, nullptr);
}

TEST_F(PhysicsWorldHookTest, ScheduledStepsLeaveTheSceneAloneUntilTheMainThreadDispatchesThem)
{
    PScene::PNode node;
    PWorldMatrix nodeWorld;
    node.setLocalToWorldMatrix(&nodeWorld);
    PPhysicsRigidBody& ball = addBallDriving(node);
    ASSERT_EQ(enterModel(), PE_OK);
    ASSERT_EQ(mHook.attach(m_world), PE_OK);
    SimulationSchedulingThread thread;
    ASSERT_EQ(thread.start(), PE_OK);

    // Two rounds without a dispatch between them: the node waits for the dispatch all along.
    for (int round = 0; round < 2; ++round) {
        thread.submit(new SimulationSchedulingThread::Job(&mHook, true, 3, kFrame_s, 0));
        ASSERT_EQ(thread.resume(), PE_OK);
        // The round is over but not dispatched: the ball fell, while what rendering reads stayed.
        ASSERT_EQ(thread.pause(), PE_OK);
        EXPECT_LT(positionOf(ball).getY(), 10.0f);
        EXPECT_EQ(node.getLocalMatrix().toMatrix4().getTranslation().getY(), 10.0f);
        EXPECT_EQ(nodeWorld.getMatrix4().getTranslation().getY(), 10.0f);
    }

    // The dispatch, on this thread, moves both of the node's matrices to the ball's pose.
    ASSERT_EQ(thread.dispatch(), PE_OK);
    EXPECT_FLOAT_EQ(node.getLocalMatrix().toMatrix4().getTranslation().getY(), positionOf(ball).getY());
    EXPECT_FLOAT_EQ(nodeWorld.getMatrix4().getTranslation().getY(), positionOf(ball).getY());

    // A world detached after a step leaves the node where the last dispatch put it.
    const float dispatched = nodeWorld.getMatrix4().getTranslation().getY();
    thread.submit(new SimulationSchedulingThread::Job(&mHook, true, 1, kFrame_s, 0));
    ASSERT_EQ(thread.resume(), PE_OK);
    ASSERT_EQ(thread.pause(), PE_OK);
    ASSERT_EQ(mHook.detach(), PE_OK);
    EXPECT_LT(positionOf(ball).getY(), dispatched);
    EXPECT_EQ(nodeWorld.getMatrix4().getTranslation().getY(), dispatched);
    ASSERT_EQ(thread.stop(), PE_OK);
    ball.setTargetNode(nullptr, nullptr);
}

// A step started on this thread runs beside it: finished, the ball has fallen while its node waits
// for the dispatch; a dispatch finishes a started step itself, and a step started while another
// runs follows it.
TEST_F(PhysicsWorldHookTest, AStartedStepLeavesTheSceneAloneUntilItIsDispatched)
{
    PScene::PNode node;
    PPhysicsRigidBody& ball = addBallDriving(node);
    ASSERT_EQ(enterModel(), PE_OK);
    ASSERT_EQ(mHook.attach(m_world), PE_OK);

    ASSERT_EQ(mHook.startSimulation(kFrame_s), PE_OK);
    ASSERT_EQ(mHook.finishSimulation(), PE_OK);
    EXPECT_EQ(mHook.getTickCount(), 1u);
    EXPECT_LT(positionOf(ball).getY(), 10.0f);
    EXPECT_EQ(node.getLocalMatrix().toMatrix4().getTranslation().getY(), 10.0f);
    ASSERT_EQ(mHook.dispatchCollisions(), PE_OK);
    EXPECT_FLOAT_EQ(node.getLocalMatrix().toMatrix4().getTranslation().getY(), positionOf(ball).getY());

    ASSERT_EQ(mHook.startSimulation(kFrame_s), PE_OK);
    ASSERT_EQ(mHook.startSimulation(kFrame_s), PE_OK);
    ASSERT_EQ(mHook.dispatchCollisions(), PE_OK);
    EXPECT_EQ(mHook.getTickCount(), 3u);
    EXPECT_FLOAT_EQ(node.getLocalMatrix().toMatrix4().getTranslation().getY(), positionOf(ball).getY());
    ASSERT_EQ(mHook.detach(), PE_OK);
    ball.setTargetNode(nullptr, nullptr);
}

TEST_F(PhysicsWorldHookTest, PushesOnABodyRespectItsFactorsAndItRestsWhenBothSpeedsAreSmall)
{
    m_world.setGravity(Vector3(0.0f, 0.0f, 0.0f));
    PPhysicsRigidBody& ball = addBody(sphere(0.5f), PE_RIGIDBODYTYPE_DYNAMIC, Vector3(0.0f, 0.0f, 0.0f), 2.0f);
    ASSERT_EQ(enterModel(), PE_OK);
    ASSERT_EQ(mHook.attach(m_world), PE_OK);
    btRigidBody& bullet = *ball.getBulletBody();
    bullet.setDamping(0.0f, 0.0f);
    bullet.setLinearFactor(btVector3(1.0f, 0.0f, 1.0f));
    Vornak::Physics::setAngularFactor(bullet, Vectormath::Scalar::Aos::Vector4(0.0f, 0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(Vornak::Physics::isAtRest(ball));

    // A force for one sub-step of a 2 kg body: dv = F / m x dt, with y held by the linear factor.
    Vornak::Physics::applyCentralForce(ball, Vector3(120.0f, 120.0f, 0.0f));
    // A push off the centre would tip it over; the angular factor allows turns about z alone.
    Vornak::Physics::applyForce(ball, Vector3(0.0f, 0.0f, 60.0f), Vector3(1.0f, 0.0f, 0.0f));
    ASSERT_EQ(mHook.simulate(kFrame_s), PE_OK);
    const Vector3 velocity = Vornak::Physics::getLinearVelocity(ball);
    EXPECT_NEAR(velocity.getX(), 1.0f, 1e-4f);
    EXPECT_NEAR(velocity.getY(), 0.0f, 1e-6f);
    EXPECT_NEAR(velocity.getZ(), 0.5f, 1e-4f);
    EXPECT_NEAR(bullet.getAngularVelocity().x(), 0.0f, 1e-6f);
    EXPECT_NEAR(bullet.getAngularVelocity().y(), 0.0f, 1e-6f);
    EXPECT_FALSE(Vornak::Physics::isAtRest(ball));

    // Forces do not outlive their sub-step unless applied again; cleared ones never act.
    Vornak::Physics::applyCentralForce(ball, Vector3(600.0f, 0.0f, 0.0f));
    Vornak::Physics::clearForces(ball);
    ASSERT_EQ(mHook.simulate(kFrame_s), PE_OK);
    EXPECT_NEAR(Vornak::Physics::getLinearVelocity(ball).getX(), 1.0f, 1e-4f);

    Vornak::Physics::setLinearVelocity(ball, Vector3(0.09f, 0.0f, 0.0f));
    Vornak::Physics::setAngularVelocity(ball, Vector3(0.0f, 0.0f, 0.09f));
    EXPECT_TRUE(Vornak::Physics::isAtRest(ball));
    Vornak::Physics::setAngularVelocity(ball, Vector3(0.0f, 0.0f, 0.11f));
    EXPECT_FALSE(Vornak::Physics::isAtRest(ball));
}

TEST(CollisionRecorder, APairIsRecordedOnceAndTheMarksTellWhatBeganAndEnded)
{
    Vornak::Physics::CollisionRecorder recorder;
    PPhysicsRigidBody a;
    PPhysicsRigidBody b;
    PPhysicsRigidBody c;
    recorder.advanceTick();
    ASSERT_NE(recorder.see(a, b), nullptr);
    recorder.advanceTick();
    // Either orientation is the same pair: only its last tick moves.
    EXPECT_EQ(recorder.see(b, a), nullptr);
    CollisionRecord* second = recorder.see(a, c);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(recorder.getCount(), 2u);
    EXPECT_EQ(recorder.getRecord(0).firstTick, 1u);
    EXPECT_EQ(recorder.getRecord(0).lastTick, 2u);
    EXPECT_EQ(second->firstTick, 2u);
    EXPECT_TRUE(recorder.hasBegun(recorder.getRecord(0)));
    recorder.markDispatched();
    recorder.advanceTick();
    EXPECT_EQ(recorder.see(a, c), nullptr);
    EXPECT_FALSE(recorder.hasBegun(recorder.getRecord(1)));
    EXPECT_TRUE(recorder.hasEnded(recorder.getRecord(0)));
    EXPECT_FALSE(recorder.hasEnded(recorder.getRecord(1)));
    recorder.remove(0);
    ASSERT_EQ(recorder.getCount(), 1u);
    EXPECT_EQ(recorder.getRecord(0).bodyB, &c);

    // A reset empties the records and both marks but keeps the storage: a new pair needs no memory.
    const CollisionRecord* storage = &recorder.getRecord(0);
    recorder.reset();
    EXPECT_EQ(recorder.getCount(), 0u);
    EXPECT_EQ(recorder.getTickCount(), 0u);
    {
        Plinth::Testing::FailingAllocations failing;
        EXPECT_EQ(recorder.see(b, c), storage);
    }
    // Seen at tick 0 with both marks back at 0: neither begun since a dispatch nor ended.
    EXPECT_EQ(storage->firstTick, 0u);
    EXPECT_FALSE(recorder.hasBegun(*storage));
    EXPECT_FALSE(recorder.hasEnded(*storage));

    // Records that cannot grow leave the contact out.
    recorder.release();
    Plinth::Testing::FailingAllocations failing;
    EXPECT_EQ(recorder.see(a, b), nullptr);
    EXPECT_EQ(recorder.getCount(), 0u);
}

} // namespace
