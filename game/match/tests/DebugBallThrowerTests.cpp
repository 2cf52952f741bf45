/*
 * Throws balls from a known camera and compares each one with a launch worked out beforehand from
 * a copy of the global random state. The fixture sets up and creates the physics world, attaches
 * it to the game world, and only then activates the thrower; teardown releases the thrower before
 * detaching the physics. Set-up also resets the shared random counter, so every test starts from
 * the same draws. The second test checks that deactivation reaches all balls, thrown or not.
 */
#include <gtest/gtest.h>

#include "base/GlobalRandomState.h"
#include "engine/core/world/PWorld.h"
#include "engine/physics/PPhysicsWorld.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/match/ball/MatchPhysics.h"
#include "game/match/setup/DebugBallThrower.h"
#include "game/match/tests/FlightPathFixture.h"
#include "game/world/World.h"

using namespace Vornak;
using namespace Vornak::dov;
using Vectormath::Scalar::Aos::Matrix3;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;

namespace {

class DebugBallThrowerTest : public Vornak::dov::Testing::FlightPathTest {
protected:
    void SetUp() override
    {
        FlightPathTest::SetUp();
        ASSERT_EQ(setupMatchPhysicsWorld(mPhysics), Plinth::PE_OK);
        ASSERT_EQ(mPhysics.createBulletWorld(), Plinth::PE_OK);
        ASSERT_EQ(mWorld.getPhysicsHook().attach(mPhysics), Plinth::PE_OK);
        resetGlobalRandomState();
        mThrower.setGameWorld(&mWorld);
        mThrower.activate();
    }
    void TearDown() override
    {
        mThrower.release();
        mWorld.getPhysicsHook().detach();
        FlightPathTest::TearDown();
    }

    Plinth::PPhysics::PPhysicsWorld mPhysics;
    Plinth::PWorld mEngineWorld;
    // Built from mEngineWorld, so it must stay declared after it: members are constructed in
    // declaration order and destroyed in reverse.
    Game::World mWorld{mEngineWorld};
    DebugBallThrower mThrower;
};

TEST_F(DebugBallThrowerTest, NineThrowsFromTheCameraReuseTheFirstBallForTheNinth)
{
    ASSERT_NE(mThrower.getFlightPath(), nullptr);
    EXPECT_EQ(mThrower.getFlightPath()->getSourceBall(), mThrower.getBall(0));
    for (uint32_t i = 0; i < DebugBallThrower::kBallCount; ++i) {
        ASSERT_NE(mThrower.getBall(i), nullptr);
        EXPECT_NE(mThrower.getBall(i)->getBody().getBulletBody(), nullptr) << "ball " << i << " has a body";
        EXPECT_FALSE(mThrower.getBall(i)->getBody().isEnabled()) << "ball " << i << " waits out of play";
    }
    // A camera at (5, -10, 3) looking down the y axis, tipped up a little.
    const Vector3 forward = Vectormath::Scalar::Aos::normalize(Vector3(0.0f, 1.0f, 0.2f));
    const Vector3 right(1.0f, 0.0f, 0.0f);
    const Vector3 up = Vectormath::Scalar::Aos::cross(right, forward);
    // The third column is minus forward because the camera looks down its own negative z; right,
    // up and -forward form a right-handed basis.
    const Matrix4 camera(Matrix3(right, up, -forward), Vector3(5.0f, -10.0f, 3.0f));

    const float speeds[] = {45.0f, 15.0f, 45.0f, 45.0f, 15.0f, 15.0f, 45.0f, 15.0f, 45.0f};
    for (uint32_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        // The scatter draws the counter twice a throw: the position's, then the direction's.
        RandomState draws = getGlobalRandomState();
        // Both draws advance only the local copy, so the throw below still starts from the
        // untouched shared counter.
        const Vector3 position = Vector3(5.0f, -10.0f, 3.0f) + randomInSphere(draws, 1.0f);
        // The scatter is added before scaling, so its effect grows with speed, while the upward 4
        // is added afterwards and is the same at 15 and at 45.
        const Vector3 velocity = (forward + randomInSphere(draws, 0.1f)) * speeds[i] + Vector3(0.0f, 0.0f, 4.0f);

        BallPhysics* ball = mThrower.throwNextBall(speeds[i], camera);
        ASSERT_EQ(ball, mThrower.getBall(i % DebugBallThrower::kBallCount));
        EXPECT_EQ(mThrower.getNextBall(), (i + 1) % DebugBallThrower::kBallCount);
        EXPECT_EQ(mThrower.getFlightPath()->getSourceBall(), ball) << "the path predicts the last ball thrown";
        const auto& body = ball->getBody();
        EXPECT_TRUE(body.isEnabled());
        EXPECT_LT(Vectormath::Scalar::Aos::length(body.m_initialPosition - position), 1e-5f);
        EXPECT_LT(Vectormath::Scalar::Aos::length(body.m_initialLinearVelocity - velocity), 1e-4f);
        EXPECT_LT(Vectormath::Scalar::Aos::length(body.m_initialAngularVelocity - Vector3(0.0f, 1.0f, 0.0f)), 1e-6f);
        EXPECT_EQ(getGlobalRandomState().mCounter, draws.mCounter);
    }
}

TEST_F(DebugBallThrowerTest, DeactivatingTakesEveryThrownBallOutOfPlay)
{
    mThrower.throwNextBall(45.0f, Matrix4::identity());
    mThrower.throwNextBall(15.0f, Matrix4::identity());
    // Created after the two throws, so it holds only what deactivation logs: one line for the
    // whole call, not one per ball.
    Plinth::Testing::CapturingSink sink;
    mThrower.deactivateAllBalls();
    for (uint32_t i = 0; i < DebugBallThrower::kBallCount; ++i)
        EXPECT_FALSE(mThrower.getBall(i)->getBody().isEnabled()) << i;
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, 0);
    EXPECT_EQ(sink.m_lines[0].text, "Deactivating all debug balls. \n");
}

} // namespace
