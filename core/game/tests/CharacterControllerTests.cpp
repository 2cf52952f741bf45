#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/PhysicsTestSupport.h"
#include "game/physics/CharacterController.h"
#include "game/physics/PhysicsWorldHook.h"

using namespace Plinth;
using namespace Plinth::PPhysics;
using Vornak::Physics::CharacterController;
using Vornak::Physics::MotionParameters;
using Vornak::Physics::PathPoint;
using Vornak::Physics::PhysicsWorldHook;
using Vornak::Physics::SimplePathProvider;
using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;

namespace {

constexpr float kSubStep_s = 1.0f / 60.0f;
constexpr float kPi = std::numbers::pi_v<float>;
const Vector3 kStill(0.0f, 0.0f, 0.0f);

// Characters on a floor whose top is z = 0, stepped by the hook one sub-step per frame. The
// bodies keep their velocity through Bullet's integration (no damping) so that the controller's
// own arithmetic shows in them exactly.
class CharacterControllerTest : public Testing::PhysicsWorldTest {
protected:
    void SetUp() override
    {
        m_world.m_SubTimeStep = kSubStep_s;
        ASSERT_EQ(m_world.createBulletWorld(), PE_OK);
        addBody(box(Vector3(100.0f, 100.0f, 1.0f)), PE_RIGIDBODYTYPE_STATIC, Vector3(0.0f, 0.0f, -1.0f));
        ASSERT_EQ(enterModel(), PE_OK);
        ASSERT_EQ(mHook.attach(m_world), PE_OK);
        CharacterController::setGroundProbeLimit(0);
        CharacterController::resetGroundProbeCount();
    }
    void TearDown() override
    {
        mControllers.clear();
        mHook.detach();
        PhysicsWorldTest::TearDown();
    }

    CharacterController& addController(const Vector3& foot, const Vector2& facing)
    {
        auto& controller = *mControllers.emplace_back(std::make_unique<CharacterController>());
        controller.setMaterial(&m_material);
        // Characters do not collide with each other, so their probes do not find themselves.
        controller.setCollisionGroup(PE_COLLISIONGROUP_CHARACTER);
        EXPECT_EQ(controller.addToWorld(mHook), PE_OK);
        controller.getBody().setLinearDamping(0.0f);
        controller.getBody().setAngularDamping(0.0f);
        mHook.addController(controller);
        controller.setTransformAndVelocity(foot, facing, true, kStill, kStill, false);
        return controller;
    }
    void steps(int count)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(mHook.simulate(kSubStep_s), PE_OK);
    }

    PhysicsWorldHook mHook;
    std::vector<std::unique_ptr<CharacterController>> mControllers;
};

TEST_F(CharacterControllerTest, WalksAPathOnTheFloorAndArrivesWithinItsEstimate)
{
    // An L-shaped walk of 20 m: 12 east, then 8 north, at full speed.
    const std::vector<PathPoint> path = {
        {Vector3(0.0f, 0.0f, 0.0f), Vector2(1.0f, 0.0f), 1.0f},
        {Vector3(12.0f, 0.0f, 0.0f), Vector2(1.0f, 0.0f), 1.0f},
        {Vector3(12.0f, 8.0f, 0.0f), Vector2(0.0f, 1.0f), 1.0f},
    };
    CharacterController& controller = addController(Vector3(5.0f, 5.0f, 3.0f), Vector2(1.0f, 0.0f));
    SimplePathProvider provider(path);
    controller.followPath(&provider, true);
    EXPECT_EQ(provider.owner, &controller);
    EXPECT_NEAR(controller.getFootPosition().getX(), 0.0f, 1e-4f);

    const float estimate_s = controller.timeToCover(20.0f, 1.0f);
    int frames = 0;
    float highestSpeed = 0.0f;
    while (!controller.hasReachedEndOfPath(0.25f) && frames < 600) {
        steps(1);
        ++frames;
        highestSpeed = std::max(highestSpeed, controller.getSpeed2d());
        // It walks on the floor: the feet never leave it by more than the step height.
        ASSERT_LT(std::fabs(controller.getFootPosition().getZ()), controller.getStepHeight());
    }
    const float elapsed_s = frames * kSubStep_s;
    // The corner and the stop at the end cost it a little over the straight-line estimate.
    EXPECT_GT(elapsed_s, 0.9f * estimate_s);
    EXPECT_LT(elapsed_s, 1.25f * estimate_s);
    EXPECT_NEAR(highestSpeed, controller.getNominalProfile().maxSpeed, 0.1f);
    EXPECT_TRUE(controller.isFollowingPath());

    // Reaching the end does not end the path: the speed ramp brings the body to rest on the point.
    steps(120);
    EXPECT_LT(controller.getSpeed2d(), 0.05f);
    EXPECT_NEAR(controller.getPosition2d().getX(), 12.0f, 0.1f);
    EXPECT_NEAR(controller.getPosition2d().getY(), 8.0f, 0.1f);
    EXPECT_NEAR(controller.getForward2d().getY(), 1.0f, 1e-3f);
}

TEST_F(CharacterControllerTest, NewControllersProbeAndSnapOnTheirFirstSubStepWhateverTheProbeBudget)
{
    CharacterController::setGroundProbeLimit(1);
    CharacterController& first = addController(Vector3(0.0f, 0.0f, 3.0f), Vector2(1.0f, 0.0f));
    CharacterController& second = addController(Vector3(4.0f, 0.0f, 1.5f), Vector2(1.0f, 0.0f));
    steps(1);
    EXPECT_EQ(CharacterController::getGroundProbeCount(), 2u);
    for (CharacterController* controller : {&first, &second}) {
        EXPECT_NEAR(controller->getGroundHeight(), 0.0f, 1e-3f);
        EXPECT_NEAR(controller->getFootPosition().getZ(), 0.0f, 1e-3f);
    }

    // Moved without a snap, a controller is probed again only while the frame's budget lasts.
    first.warp(Vector3(1.0f, 0.0f, 0.0f), Vector2(1.0f, 0.0f), false);
    steps(1);
    EXPECT_EQ(CharacterController::getGroundProbeCount(), 2u);
    CharacterController::resetGroundProbeCount();
    steps(1);
    EXPECT_EQ(CharacterController::getGroundProbeCount(), 1u);
    // One that stays put is not probed at all.
    steps(1);
    EXPECT_EQ(CharacterController::getGroundProbeCount(), 1u);
}

// A character wired into the world twice is still one entry of the hook's list: one probe a step.
TEST_F(CharacterControllerTest, AControllerAddedTwiceIsSteppedOnce)
{
    CharacterController& controller = addController(Vector3(0.0f, 0.0f, 2.0f), Vector2(1.0f, 0.0f));
    mHook.addController(controller);
    steps(1);
    EXPECT_EQ(CharacterController::getGroundProbeCount(), 1u);
    mHook.removeController(controller);
    CharacterController::resetGroundProbeCount();
    steps(1);
    EXPECT_EQ(CharacterController::getGroundProbeCount(), 0u);
}

TEST_F(CharacterControllerTest, AcceleratesAlongItsFacingAndBrakesAgainstIt)
{
    // From the velocity at the start of a sub-step, facing +x: the horizontal velocity after it.
    struct Case {
        Vector2 desired;
        Vector3 start;
        Vector2 expected;
    } const cases[] = {
        {{1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {9.0f / 60.0f, 0.0f}},     // along the facing: acceleration
        {{-1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {-18.0f / 60.0f, 0.0f}},  // against it: deceleration
        {{0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 13.5f / 60.0f}},    // across it: the mean
        {{1.0f, 0.0f}, {6.95f, 0.0f, 0.0f}, {7.0f, 0.0f}},            // the step never overshoots
        {{0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.7f, 0.0f}},             // stopping: deceleration
        {{0.0f, 0.0f}, {0.25f, 0.0f, 0.0f}, {0.0f, 0.0f}},            // slower than one step: dead stop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "desired " << c.desired.getX() << "," << c.desired.getY() << " from "
                                        << c.start.getX());
        CharacterController& controller = addController(Vector3(0.0f, 0.0f, 0.0f), Vector2(1.0f, 0.0f));
        steps(1); // the snap
        controller.setTransformAndVelocity(controller.getFootPosition(), Vector2(1.0f, 0.0f), false, c.start, kStill,
                                           false);
        controller.setDesiredVelocity(c.desired);
        steps(1);
        const btVector3 velocity = controller.getBody().getBulletBody()->getLinearVelocity();
        EXPECT_NEAR(velocity.x(), c.expected.getX(), 1e-4f);
        EXPECT_NEAR(velocity.y(), c.expected.getY(), 1e-4f);
        mControllers.clear();
    }
}

TEST_F(CharacterControllerTest, TurnsTowardsItsFacingInTheBiasedWindowAndBrakesBeforeIt)
{
    const float step = 2000.0f * kPi / 180.0f * kSubStep_s;
    struct Case {
        const char* name;
        Vector2 desiredFacing;
        float turnBias;
        float startAngularVelocity;
        float expected;
    } const cases[] = {
        {"a quarter turn left from rest", {0.0f, 1.0f}, 0.0f, 0.0f, step},
        {"a half turn goes left in the unshifted window", {-1.0f, 0.0f}, 0.0f, 0.0f, step},
        {"a half turn goes right in a window shifted down", {-1.0f, 0.0f}, -10.0f, 0.0f, -step},
        {"already facing it", {1.0f, 0.0f}, 0.0f, 0.0f, 0.0f},
        // Stopping from 10 rad/s takes 0.86 rad, more than the 0.5 left: it brakes.
        {"braking before the facing", {std::cos(0.5f), std::sin(0.5f)}, 0.0f, 10.0f, 10.0f - step},
        {"speeding up while far", {0.0f, 1.0f}, 0.0f, 1.0f, 1.0f + step},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterController& controller = addController(Vector3(0.0f, 0.0f, 0.0f), Vector2(1.0f, 0.0f));
        controller.getActiveProfile().setTurnBias(c.turnBias);
        steps(1);
        controller.setTransformAndVelocity(controller.getFootPosition(), Vector2(1.0f, 0.0f), false, kStill,
                                           Vector3(0.0f, 0.0f, c.startAngularVelocity), false);
        controller.setDesiredFacing(c.desiredFacing);
        steps(1);
        EXPECT_NEAR(controller.getBody().getBulletBody()->getAngularVelocity().z(), c.expected, 1e-4f);
        mControllers.clear();
    }
}

TEST_F(CharacterControllerTest, FacesItsDesiredFacingWhenSlowAndItsTravelWhenFast)
{
    // Facing +y wanted while moving along +x: below the blend range it turns to +y, above it
    // the travel direction wins and it stays facing +x.
    for (const float speed : {1.0f, 5.0f}) {
        SCOPED_TRACE(speed);
        CharacterController& controller = addController(Vector3(0.0f, 0.0f, 0.0f), Vector2(1.0f, 0.0f));
        steps(1);
        controller.setTransformAndVelocity(controller.getFootPosition(), Vector2(1.0f, 0.0f), false,
                                           Vector3(speed, 0.0f, 0.0f), kStill, false);
        controller.setDesiredVelocity(Vector2(speed / 7.0f, 0.0f));
        controller.setDesiredFacing(Vector2(0.0f, 1.0f));
        steps(60);
        const Vector2 forward = controller.getForward2d();
        EXPECT_NEAR(forward.getY(), speed < 2.1f ? 1.0f : 0.0f, 0.02f);
        mControllers.clear();
    }
}

TEST_F(CharacterControllerTest, PlacementAndFacingKeepToTheirRules)
{
    CharacterController& controller = addController(Vector3(2.0f, 3.0f, 0.0f), Vector2(0.0f, 0.0f));
    // A zero facing faces +x, and the body's forward is its local -y axis turned onto it.
    EXPECT_NEAR(controller.getDesiredFacing().getX(), 1.0f, 1e-6f);
    EXPECT_NEAR(controller.getForward2d().getX(), 1.0f, 1e-5f);
    EXPECT_NEAR(controller.getForward3d().getZ(), 0.0f, 1e-5f);
    EXPECT_NEAR(controller.getBody().getBulletTransform().getTranslation().getZ(), 1.25f, 1e-5f);

    controller.setDesiredFacing(Vector2(0.0f, 0.0f));
    EXPECT_NEAR(controller.getDesiredFacing().getX(), 1.0f, 1e-6f);
    controller.setDesiredFacing(Vector2(0.0f, -3.0f));
    EXPECT_NEAR(controller.getDesiredFacing().getY(), -1.0f, 1e-6f);

    // keepDesiredFacing turns the body but keeps what it wants to face.
    controller.setTransformAndVelocity(Vector3(2.0f, 3.0f, 0.0f), Vector2(0.0f, 1.0f), false, kStill, kStill, true);
    EXPECT_NEAR(controller.getForward2d().getY(), 1.0f, 1e-5f);
    EXPECT_NEAR(controller.getDesiredFacing().getY(), -1.0f, 1e-6f);

    // Half a metre forward and a quarter turn right in its own frame.
    controller.moveLocal(0.0f, -0.5f, -0.5f * kPi);
    EXPECT_NEAR(controller.getPosition2d().getY(), 3.5f, 1e-5f);
    EXPECT_NEAR(controller.getForward2d().getX(), 1.0f, 1e-5f);
    EXPECT_NEAR(controller.getDesiredFacing().getX(), 1.0f, 1e-5f);

    controller.moveTowards(2.0f, 0.5f, 0.5f, true);
    EXPECT_NEAR(controller.getDesiredVelocity().getY(), -0.5f, 1e-6f);
    EXPECT_NEAR(controller.getDesiredFacing().getY(), -1.0f, 1e-6f);
    controller.moveTowards(2.0f, 3.5f, 0.5f, false);
    EXPECT_NEAR(lengthSqr(controller.getDesiredVelocity()), 0.0f, 1e-9f);
}

TEST_F(CharacterControllerTest, APlacementMadeBeforeEnteringTheWorldIsKept)
{
    CharacterController controller;
    controller.setMaterial(&m_material);
    controller.setCollisionGroup(PE_COLLISIONGROUP_CHARACTER);
    controller.setTransformAndVelocity(Vector3(4.0f, -2.0f, 0.0f), Vector2(0.0f, -1.0f), true, kStill, kStill, false);
    EXPECT_EQ(CharacterController().addToWorld(mHook), PE_NOT_INITIALISED);
    ASSERT_EQ(controller.addToWorld(mHook), PE_OK);
    EXPECT_TRUE(controller.isInWorld());
    EXPECT_NEAR(controller.getFootPosition().getX(), 4.0f, 1e-5f);
    EXPECT_NEAR(controller.getFootPosition().getZ(), 0.0f, 1e-5f);
    EXPECT_NEAR(controller.getForward2d().getY(), -1.0f, 1e-5f);
    controller.setEnabled(false);
    EXPECT_FALSE(controller.isInWorld());
}

TEST_F(CharacterControllerTest, ReshapedInTheWorldItKeepsItsPlaceMotionAndUprightBody)
{
    CharacterController& controller = addController(Vector3(2.0f, 3.0f, 0.0f), Vector2(0.0f, 1.0f));
    steps(1);
    controller.setTransformAndVelocity(Vector3(2.0f, 3.0f, 0.0f), Vector2(0.0f, 1.0f), false,
                                       Vector3(1.0f, 0.0f, 0.0f), kStill, false);
    ASSERT_EQ(controller.setDimensions(0.4f, 1.8f, 0.3f), PE_OK);
    EXPECT_TRUE(controller.isInWorld());
    const btRigidBody& body = *controller.getBody().getBulletBody();
    EXPECT_NEAR(body.getLinearVelocity().x(), 1.0f, 1e-6f);
    EXPECT_EQ(body.getAngularFactor(), btVector3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(body.getGravity(), btVector3(0.0f, 0.0f, 0.0f));
    // A cylinder 1.5 tall and 0.8 wide about the unmoved centre, which is now 1.05 above the feet.
    btVector3 low, high;
    body.getCollisionShape()->getAabb(btTransform::getIdentity(), low, high);
    EXPECT_NEAR(high.z() - low.z(), 1.5f, 0.05f);
    EXPECT_NEAR(high.x() - low.x(), 0.8f, 0.05f);
    EXPECT_NEAR(controller.getFootPosition().getZ(), 0.2f, 1e-5f);
    EXPECT_NEAR(controller.getPosition2d().getY(), 3.0f, 1e-5f);
    // The next sub-steps ease it back onto the floor.
    steps(30);
    EXPECT_NEAR(controller.getFootPosition().getZ(), 0.0f, 0.02f);
}

TEST_F(CharacterControllerTest, HeadingAndTurnFractionMeasureTheAngleToATarget)
{
    CharacterController& controller = addController(Vector3(0.0f, 0.0f, 0.0f), Vector2(1.0f, 0.0f));
    // A target on the body counts as no direction: a right angle to anything.
    EXPECT_NEAR(controller.getHeadingToTarget(0.0f, 0.0f, false), 0.5f * kPi, 1e-5f);
    EXPECT_NEAR(controller.getHeadingToTarget(0.0f, -5.0f, false), 0.5f * kPi, 1e-5f);
    EXPECT_NEAR(controller.getHeadingToTarget(-5.0f, 0.0f, false), kPi, 1e-5f);

    struct Case {
        Vector2 target;
        bool invert;
        float expected;
    } const cases[] = {
        {{5.0f, 0.0f}, false, 0.5f}, {{0.0f, 5.0f}, false, 0.0f}, {{0.0f, -5.0f}, false, 1.0f},
        {{0.0f, 5.0f}, true, 1.0f},  {{5.0f, -5.0f}, false, 0.75f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(controller.getTurnFraction(c.target.getX(), c.target.getY(), 0.5f * kPi, c.invert, false),
                    c.expected, 1e-5f)
            << c.target.getX() << "," << c.target.getY() << (c.invert ? " inverted" : "");
}

TEST_F(CharacterControllerTest, AOnePointPathIsReachedWithinTheTolerance)
{
    Testing::CapturingSink sink;
    CharacterController& controller = addController(Vector3(0.0f, 0.0f, 0.0f), Vector2(1.0f, 0.0f));
    EXPECT_FALSE(controller.hasReachedEndOfPath(1.0f));
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, 3);
    EXPECT_EQ(sink.m_lines[0].text, "Called hasReachedEndOfPath() when not following a path \n");

    const PathPoint point(Vector3(3.0f, 0.0f, 0.0f), Vector2(1.0f, 0.0f), 1.0f);
    SimplePathProvider provider(std::span(&point, 1));
    controller.followPath(&provider, false);
    EXPECT_EQ(controller.getSegmentEnd().position.getX(), 3.0f);
    EXPECT_FALSE(controller.hasReachedEndOfPath(0.1f));
    steps(180);
    EXPECT_TRUE(controller.hasReachedEndOfPath(0.1f));
    controller.warp(controller.getFootPosition(), Vector2(1.0f, 0.0f), false);
    EXPECT_FALSE(controller.isFollowingPath());
}

TEST(CharacterControllerEstimates, TravelTimesAndDistancesFollowTheNominalProfile)
{
    CharacterController controller;
    // Maximum speed 7, acceleration 9: full speed after 7/9 s and 49/18 m.
    EXPECT_NEAR(controller.timeAtCruiseSpeed(14.0f, 2.0f), 1.0f, 1e-5f);
    EXPECT_NEAR(controller.timeToCover(10.0f, 1.0f), 7.0f / 9.0f + (10.0f - 49.0f / 18.0f) / 7.0f, 1e-5f);
    EXPECT_NEAR(controller.timeToCover(1.0f, 1.0f), std::sqrt(2.0f / 9.0f), 1e-5f);
    EXPECT_NEAR(controller.timeToCover(10.0f, 1.0f, 0.5f), 1.8174603f * 0.5f + 10.0f / 7.0f * 0.5f, 1e-5f);
    EXPECT_NEAR(controller.distanceCovered(2.0f, 1.0f), 49.0f / 18.0f + (2.0f - 7.0f / 9.0f) * 7.0f, 1e-4f);
    EXPECT_NEAR(controller.distanceCovered(0.5f, 1.0f), 0.25f * 9.0f * 0.5f, 1e-5f);
    EXPECT_NEAR(controller.distanceCovered(2.0f, 1.0f, 0.5f), 11.277778f * 0.5f + 7.0f, 1e-4f);
    for (const float distance : {0.5f, 2.0f, 30.0f})
        EXPECT_NEAR(controller.distanceCovered(controller.timeToCover(distance, 0.8f), 0.8f), distance, 1e-4f);

    MotionParameters nominal, active;
    nominal.setMaxSpeed(0.0f);
    nominal.setFourthValue(0.5f);
    nominal.setFacingBlendRange(0.6f, 0.4f);
    EXPECT_EQ(nominal.maxSpeed, 0.1f);
    EXPECT_EQ(nominal.turnAcceleration, 1.0f);
    EXPECT_NEAR(nominal.facingBlendStart, 0.495f, 1e-6f);
    EXPECT_NEAR(nominal.facingBlendEnd, 0.505f, 1e-6f);
    active.setFourthValue(500.0f);
    EXPECT_EQ(active.turnAcceleration, 500.0f);
    active.setMaxSpeed(3.0f);
    active.setFacingBlendRange(0.1f, 0.9f);
    controller.setProfiles(nominal, active);
    controller.restoreFacingBlend();
    EXPECT_EQ(controller.getActiveProfile().maxSpeed, 3.0f);
    EXPECT_NEAR(controller.getActiveProfile().facingBlendStart, 0.495f, 1e-6f);
    controller.restoreSpeedProfile();
    EXPECT_EQ(controller.getActiveProfile().maxSpeed, 0.1f);
}

} // namespace
