// Backing up a base and a catch: where the backer stands, who leaves a catch to whom, and the two
// states sending a fielder there in a match world.
#include <gtest/gtest.h>

#include "game/match/state/GameStateDefense.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/players/defense/BackingBase.h"
#include "game/players/defense/BackingCatch.h"
#include "game/players/defense/BackingSpots.h"
#include "game/players/testsupport/NoPlayAnywhere.h"
#include "game/players/testsupport/PlayerMatchWorld.h"

namespace Vornak::dov {
namespace {

using Testing::PlayerMatchWorld;
using Vectormath::Scalar::Aos::Vector2;

void expectNear(const Vector2& actual, const Vector2& expected, const char* what)
{
    EXPECT_NEAR(actual.getX(), expected.getX(), 1e-3f) << what;
    EXPECT_NEAR(actual.getY(), expected.getY(), 1e-3f) << what;
}

// 12 m behind the bag on the line from (14, 14); at second base the middle infielders each keep
// to their side of the bag.
TEST(BackingSpotTest, BehindABaseOnTheLineFromTheMiddle)
{
    struct Case {
        BaseId base;
        int32_t position;
        Vector2 spot;
    };
    const Case cases[] = {
        {BaseId::First, 3, {35.3851f, -8.3136f}},  {BaseId::Third, 5, {-8.3136f, 35.3851f}},
        {BaseId::Home, 1, {-8.1353f, -8.1353f}},   {BaseId::Second, 8, {35.5673f, 35.5673f}},
        {BaseId::Second, 4, {38.9558f, 28.8178f}}, {BaseId::Second, 6, {28.8178f, 38.9558f}},
    };
    for (const Case& c : cases)
        expectNear(backingBaseSpot(c.base, c.position), c.spot, "behind a base");
}

// Beyond the catch point from home: 8 m for a backer in line with it (behind, in front or on it),
// 12 m along with a shift away from his side for one coming from beside it.
TEST(BackingSpotTest, BeyondACatchAwayFromHome)
{
    const Vector2 catchPoint(30.0f, 30.0f);
    const Vector2 eightBeyond(30.0f + 8.0f * 0.70710678f, 30.0f + 8.0f * 0.70710678f);
    struct Case {
        const char* what;
        Vector2 fielder;
        Vector2 spot;
    };
    const Case cases[] = {
        {"behind the catch", {40.0f, 40.0f}, eightBeyond},
        {"in front of it", {20.0f, 20.0f}, eightBeyond},
        {"on it", catchPoint, eightBeyond},
        // k = 0.75 (1 + 0.7071): 10.243 m out, 2.243 m away from his side.
        {"beside it", {30.0f, 40.0f}, {37.2426f, 35.0f}},
    };
    for (const Case& c : cases)
        expectNear(backingCatchSpot(catchPoint, c.fielder), c.spot, c.what);
}

TEST(BackingSpotTest, AFielderLeavesACatchToATrackerHeYieldsToWhenTheBallComesInLow)
{
    struct Case {
        const char* what;
        int32_t fielder, other;
        PlayerStateId otherState;
        float height, speed;
        bool yields;
    };
    const Case cases[] = {
        {"centre fielder behind the left fielder on a liner", 8, 7, PlayerStateId::TrackingBall, 4.0f, 20.0f, true},
        {"the same on a high fly", 8, 7, PlayerStateId::TrackingBall, 61.0f, 20.0f, false},
        {"shortstop behind the second baseman, ratio 0.8", 6, 4, PlayerStateId::TrackingBall, 16.0f, 20.0f, true},
        {"shortstop behind the second baseman, ratio 1.2", 6, 4, PlayerStateId::TrackingBall, 24.0f, 20.0f, false},
        {"the second baseman to the pitcher", 4, 1, PlayerStateId::TrackingBall, 24.0f, 20.0f, true},
        {"the other does not track", 8, 7, PlayerStateId::ChasingBall, 4.0f, 20.0f, false},
        {"a slow ball", 8, 7, PlayerStateId::TrackingBall, 0.5f, 4.9f, false},
        {"the third baseman yields to nobody", 5, 6, PlayerStateId::TrackingBall, 4.0f, 20.0f, false},
        {"not a pair", 7, 9, PlayerStateId::TrackingBall, 4.0f, 20.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameStateDefense::mayTakeOver(c.fielder, c.other, c.otherState, c.height, c.speed), c.yields)
            << c.what;
}

constexpr uint32_t kFielding = 0;

class BackingStateTest : public PlayerMatchWorld {
protected:
    static Vector2 pathEnd(BaseballPlayerSim& player)
    {
        const auto& path = player.getPath();
        if (path.getCount() == 0)
            return Vector2(1000.0f, 1000.0f);
        const auto& last = path[path.getCount() - 1];
        return Vector2(last.position.getX(), last.position.getY());
    }

private:
    // A backer's own rules, without the defence's table sending him to tend a bag.
    Testing::NoPlayAnywhere mNoPlay;
};

// The right fielder backing the centre fielder's catch runs beyond it and, while the centre
// fielder does not track the ball, gives the backing up within a check.
TEST_F(BackingStateTest, BackingACatchRunsBeyondItAndGivesUpWhenTheOtherNoLongerTracks)
{
    BaseballPlayerSim& right = fielder(kFielding, 9);
    right.changeState(PlayerStateId::IdleFielder);
    const Vector2 catchPoint(60.0f, 50.0f);
    StateEntryParams params;
    params.targetX = catchPoint.getX();
    params.targetY = catchPoint.getY();
    params.fielder = 8;
    right.changeState(PlayerStateId::BackingCatch, params);
    ASSERT_EQ(right.currentStateId(), PlayerStateId::BackingCatch);
    EXPECT_FALSE(right.currentState().isBacking());
    EXPECT_EQ(static_cast<BackingCatch&>(right.currentState()).backedFielder(), 8);
    expectNear(pathEnd(right), backingCatchSpot(catchPoint, right.position2d()), "backing the catch");
    EXPECT_TRUE(mRoot->getDefense().mFielders[9].mUpdated);

    advance(uint32_t(BackingCatch::kCheckPeriod_s / kFrame_s) + 3);
    EXPECT_NE(right.currentStateId(), PlayerStateId::BackingCatch);
}

// Backing second in a live play, the shortstop goes to his side's spot behind the bag within the
// step's period; the base is his record's.
TEST_F(BackingStateTest, BackingABaseInALivePlayGoesBehindTheBag)
{
    BaseballPlayerSim& shortstop = fielder(kFielding, 6);
    shortstop.changeState(PlayerStateId::IdleFielder);
    mRoot->getSituation().mLiveBallPlay = true;
    shortstop.changeState(PlayerStateId::BackingBase, StateEntryParams(BaseId::Second));
    ASSERT_EQ(shortstop.currentStateId(), PlayerStateId::BackingBase);
    EXPECT_TRUE(shortstop.currentState().isBacking());
    EXPECT_EQ(mRoot->getDefense().mFielders[6].mBase, BaseId::Second);

    advance(uint32_t(BackingBase::kStepPeriod_s / kFrame_s) + 3);
    if (shortstop.currentStateId() == PlayerStateId::BackingBase)
        expectNear(pathEnd(shortstop), backingBaseSpot(BaseId::Second, 6), "backing second");
    else
        ADD_FAILURE() << "left backing second for " << playerStateName(shortstop.currentStateId());
}

} // namespace
} // namespace Vornak::dov
