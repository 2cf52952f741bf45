// The player's path requests and the motion parameters his speed gives his controller.
#include <gtest/gtest.h>

#include "game/physics/CharacterController.h"
#include "game/players/testsupport/PlayerMatchWorld.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {
namespace {

using Testing::PlayerMatchWorld;
using Vectormath::Scalar::Aos::Vector2;

// Puts one known fielder at a chosen spot, so the waypoints a move request yields can be worked
// out by hand.
class Locomotion : public PlayerMatchWorld {
protected:
    BaseballPlayerSim& standingAt(float x, float y)
    {
        // The same player comes back on each call, so a test that loops over cases moves him back
        // to the start instead of using a new one.
        BaseballPlayerSim& player = fielder(0, 6);
        player.warpTo({x, y}, {1.0f, 0.0f});
        return player;
    }
};

TEST_F(Locomotion, AvoidPointOnTheWayAddsADetourAtTheClearance)
{
    struct Case {
        float avoidX, avoidY;
        bool detour;
        float detourX, detourY;
    };
    // From (0, 0) to (10, 0) with a clearance of 3.
    const Case cases[] = {
        {5.0f, 1.0f, true, 5.0f, -2.0f},   // pushed out to the far side of the way
        {5.0f, -2.5f, true, 5.0f, 0.5f},
        {5.0f, 0.0f, true, 5.0f, 0.0f},    // on the way: no direction to push along
        {5.0f, 4.0f, false, 0.0f, 0.0f},   // farther than the clearance
        {-1.0f, 0.5f, false, 0.0f, 0.0f},  // behind him
        {11.0f, 0.5f, false, 0.0f, 0.0f},  // beyond the target
    };
    for (const Case& c : cases) {
        BaseballPlayerSim& player = standingAt(0.0f, 0.0f);
        MoveRequest request;
        request.targetX = 10.0f;
        request.targetY = 0.0f;
        request.avoidX = c.avoidX;
        request.avoidY = c.avoidY;
        request.speed = 0.5f;
        player.moveTo(request);
        const Vector<PathWaypoint>& path = player.getPath();
        // The detour is one waypoint ahead of the target. It lies at the clearance from the
        // avoided point, on the side where the way runs: for (5, 1) that is 1 - 3 = -2, for (5,
        // -2.5) it is -2.5 + 3 = 0.5.
        ASSERT_EQ(path.getCount(), c.detour ? 2u : 1u) << c.avoidX << " " << c.avoidY;
        if (c.detour) {
            EXPECT_NEAR(path[0].position.getX(), c.detourX, 1e-4f);
            EXPECT_NEAR(path[0].position.getY(), c.detourY, 1e-4f);
        }
        const PathWaypoint& last = path[path.getCount() - 1];
        EXPECT_FLOAT_EQ(last.position.getX(), 10.0f);
        EXPECT_FLOAT_EQ(last.speedFraction, 0.5f);
        // No heading asked for: towards the target, not normalised.
        EXPECT_FLOAT_EQ(last.facing.getX(), 10.0f);
        EXPECT_TRUE(player.getController()->isFollowingPath());
    }
}

TEST_F(Locomotion, RequestWithoutTargetFollowsTheOldPathAgain)
{
    BaseballPlayerSim& player = standingAt(2.0f, 2.0f);
    MoveRequest request;
    request.targetX = 20.0f;
    request.targetY = 2.0f;
    // Puts his present position, (2, 2), in front of the target as a waypoint of its own, hence
    // two waypoints with nothing to avoid.
    request.fromHere = true;
    player.moveTo(request);
    const Vector<PathWaypoint>& path = player.getPath();
    ASSERT_EQ(path.getCount(), 2u);
    EXPECT_FLOAT_EQ(path[0].position.getX(), 2.0f);
    EXPECT_FLOAT_EQ(path[1].speedFraction, 1.0f);

    // Takes the path from the controller alone. The player keeps his waypoints, and the empty
    // request below hands them back; `path` is a reference, so its count is read afresh.
    player.getController()->clearPath();
    player.moveTo(MoveRequest());
    EXPECT_EQ(path.getCount(), 2u);
    EXPECT_TRUE(player.getController()->isFollowingPath());
    EXPECT_EQ(player.getPathProvider().getNextIndex(), 2u);
}

TEST_F(Locomotion, SpeedRatingSetsTopSpeedAndAcceleration)
{
    BaseballPlayerSim& player = fielder(1, 8);
    for (const float speed : {0.0f, 1.0f}) {
        LineupEntry& entry = player.rosterEntry();
        entry.mSkills.mGameSkills[uint32_t(Skill::Speed)] = speed;
        // With no reach the skill reads back exactly as written, which the assertion below checks
        // before the formulas rely on it.
        entry.mSkills.mRatingReach = 0.0f;
        player.refreshMotionParameters();
        ASSERT_FLOAT_EQ(entry.skill(Skill::Speed), speed);
        const Physics::MotionParameters& profile = player.getController()->getNominalProfile();
        // Both ends of the rating are tried: 0 gives 7.9 and 7.0, 1 gives 10.1 and 9.2.
        EXPECT_FLOAT_EQ(profile.maxSpeed, 7.9f + 2.2f * speed);
        EXPECT_FLOAT_EQ(profile.acceleration, 7.0f + 2.2f * speed);
        EXPECT_FLOAT_EQ(profile.deceleration, 20.0f);
        EXPECT_FLOAT_EQ(profile.turnAcceleration, 2000.0f);
        EXPECT_FLOAT_EQ(player.getController()->getActiveProfile().maxSpeed, 7.9f + 2.2f * speed);
    }
}

} // namespace
} // namespace Vornak::dov
