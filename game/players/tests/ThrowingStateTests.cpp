// A fielder with the ball in a match: he carries it or throws it, with the timing of his throw,
// swipes tags at runners within reach, and keeps the ball when his throw is cut short.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/match/ball/Ball.h"
#include "game/match/field/BaseBags.h"
#include "game/match/field/BasePathGeometry.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateControls.h"
#include "game/match/state/GameStateDefense.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/state/GameStateTime.h"
#include "game/match/state/RunnerTable.h"
#include "game/physics/CharacterController.h"
#include "game/players/defense/CarryingBall.h"
#include "game/players/defense/ThrowingBall.h"
#include "game/players/testsupport/PlayerMatchWorld.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {
namespace {

using Testing::PlayerMatchWorld;
using Vectormath::Scalar::Aos::length;
using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;

// The tests drive one home fielder through his carrying and throwing states and read the results
// from the shared match state, the ball and the event log. Fixture helpers set up the ball, a
// runner, a covered base or a ready throw plan, and a change of state then starts the behaviour.
// Some tests let the carrying state decide the throw, while others write the plan themselves and
// enter the throwing state directly. The ball and any plan have to be in place before that change,
// because the kind and rate of a throw can be read right after it, before a frame is played.
constexpr uint32_t kHome = 0;
constexpr uint32_t kAway = 1;
// Positions run from 1 to 9 and index mFielders directly, with no shift to zero. The bare 4 used
// as a receiver below is such a position too.
constexpr int32_t kCatcher = 2;
constexpr int32_t kFirstBaseman = 3;
constexpr int32_t kShortstop = 6;
constexpr int32_t kRightFielder = 9;

// The home side fields in the top half; every fielder has taken the field and a play has started.
class FieldingWithBall : public PlayerMatchWorld {
protected:
    void SetUp() override
    {
        PlayerMatchWorld::SetUp();
        for (int32_t position = 1; position <= 9; ++position)
            fielder(position).changeState(PlayerStateId::IdleFielder);
        post(PlayStarting());
        advance(1);
    }
    // Hides the base class's two-argument form, so the call has to name PlayerMatchWorld to reach
    // it.
    BaseballPlayerSim& fielder(int32_t position) const { return PlayerMatchWorld::fielder(kHome, position); }
    static ThrowingBall& throwing(BaseballPlayerSim& player)
    {
        // The cast is unchecked, so the id and the class must match. The state object can be
        // fetched whether or not it is the current one, which lets a test read a throw after it
        // has been left.
        return static_cast<ThrowingBall&>(player.state(PlayerStateId::ThrowingBall));
    }
    static CarryingBall& carrying(BaseballPlayerSim& player)
    {
        return static_cast<CarryingBall&>(player.state(PlayerStateId::CarryingBall));
    }
    // The fielder has fielded the ball: in his glove, the ball held by him.
    void giveBall(BaseballPlayerSim& player, int32_t position)
    {
        // The ball's state, the hand it hangs on and the handling fielder are separate records and
        // must agree. His own state is untouched: the caller changes it afterwards.
        mBall->changeState(Ball::kHeld, player.getCharacterComponent());
        player.attachBallToGloveHand();
        mRoot->getBall().handlingFielder = position;
    }
    void place(BaseballPlayerSim& player, Vector2 where, Vector2 facing) { player.warpTo(where, facing); }
    void planThrowTo(int32_t thrower, int32_t receiver, Vector3 target)
    {
        // Fills in what a carrier's decision would otherwise supply, for tests that enter
        // ThrowingBall directly. The base code and the forced throw kind are left as they were.
        GameStateBall& plan = mRoot->getBall();
        plan.mThrowPlanned = 1;
        plan.mThrower = thrower;
        plan.mReceiver = receiver;
        plan.mThrowTarget = target;
    }
    // The batter-runner on his way to first, reaching it in `toFirst_s`.
    RunnerRecord& batterRunner(float toFirst_s)
    {
        BaseballPlayerSim& runner = batter(kAway, 1);
        RunnerTable& table = mRoot->getRunnerTable();
        table.add(runner.key(), &runner);
        // Row 0 is the runner just added only if the table was empty, so call this once per test.
        RunnerRecord& line = table[0];
        line.progress = 0.5f;
        // Consistent with a 2 s arrival: with half the way done in 13.7 m, the other half at 7 m/s
        // takes about 1.96 s.
        line.position = Vector2(13.7f, 0.0f);
        line.velocity = Vector2(7.0f, 0.0f);
        // Times to the four bases in order, 4 s apart: 2 s to first gives 2, 6, 10 and 14.
        line.timeToBase = {toFirst_s, toFirst_s + 4.0f, toFirst_s + 8.0f, toFirst_s + 12.0f};
        return line;
    }
    // The first baseman on his bag, ready for a throw at once.
    void coverFirst()
    {
        BaseballPlayerSim& first = fielder(kFirstBaseman);
        place(first, bagCentre(BaseId::First), Vector2(0.0f, 1.0f));
        first.changeState(PlayerStateId::TendingBase, StateEntryParams(BaseId::First));
        // The defence's record is written by hand, so that a throw decision sees first base as
        // covered already.
        FielderRecord& record = mRoot->getDefense().mFielders[kFirstBaseman];
        record.mBase = BaseId::First;
        record.mTimeToCover_s = 0.0f;
    }
    template <class Condition>
    bool framesUntil(Condition condition, uint32_t limit)
    {
        // The condition is tested before each frame, so one that already holds costs no frame, and
        // time stops on the frame that made it true.
        for (uint32_t i = 0; i < limit && !condition(); ++i)
            advance(1);
        // Asked once more so that the last permitted frame counts. The condition is therefore
        // evaluated repeatedly and must not change anything.
        return condition();
    }
    float now() const { return mRoot->getTime().mPlayTime_s; }
    bool hasEntry(const std::string& entry) const
    {
        const std::vector<std::string>& entries = mLog.entries();
        return std::find(entries.begin(), entries.end(), entry) != entries.end();
    }
    uint32_t thrown() const
    {
        const std::vector<std::string>& entries = mLog.entries();
        // Counts whole entries equal to this name over the entire log, not just since the last
        // call.
        return uint32_t(std::count(entries.begin(), entries.end(), "BallThrown"));
    }
};

TEST_F(FieldingWithBall, AShortstopWithAGroundBallThrowsToFirstAtHisThrowsRelease)
{
    BaseballPlayerSim& shortstop = fielder(kShortstop);
    place(shortstop, Vector2(20.0f, 28.0f), normalizeSafe(bagCentre(BaseId::First) - Vector2(20.0f, 28.0f)));
    coverFirst();
    // He runs: a lone runner far from beating the throw would get a casual long throw.
    batterRunner(2.0f);
    giveBall(shortstop, kShortstop);
    // With 0 he is throwing within three frames. Tests that need him to hold on to the ball pass a
    // longer time, 0.5 or 5.
    shortstop.changeState(PlayerStateId::CarryingBall, StateEntryParams(0.0f));

    ASSERT_TRUE(framesUntil([&] { return stateOf(shortstop) == PlayerStateId::ThrowingBall; }, 3));
    const float start = now();
    // A reference to the live state, so the same name shows the release further down.
    const GameStateBall& plan = mRoot->getBall();
    EXPECT_EQ(plan.mThrowBaseCode, 1);
    EXPECT_EQ(plan.mReceiver, kFirstBaseman);
    EXPECT_EQ(plan.mThrower, kShortstop);
    // 1 m short of the bag, towards him, at chest height.
    const Vector2 bag = bagCentre(BaseId::First);
    const Vector2 aim(plan.mThrowTarget.getX(), plan.mThrowTarget.getY());
    EXPECT_NEAR(length(aim - bag), 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(plan.mThrowTarget.getZ(), 1.35f);

    // Standing, facing the bag 29 m away: the overhand throw, sped up a little for the distance.
    const ThrowingBall& state = throwing(shortstop);
    EXPECT_EQ(state.getKind(), ThrowKind::OverhandThrow);
    // Measured to the aim point rather than the bag, since the rate depends on the distance to the
    // actual target.
    const float distance = length(aim - shortstop.position2d());
    EXPECT_NEAR(state.getRate(), throwRate(ThrowKind::OverhandThrow, distance, false), 1e-5f);
    const float release_s = releaseDelay(state.getKind(), state.getRate());

    ASSERT_TRUE(framesUntil([&] { return thrown() != 0; }, 120));
    // The release can only be seen on a whole frame, so it may come up to two frames late, but not
    // early beyond rounding.
    EXPECT_GE(now() - start, release_s - 1e-4f);
    EXPECT_LE(now() - start, release_s + 2.0f * kFrame_s);
    EXPECT_EQ(mBall->getStateNumber(), Ball::kThrown);
    EXPECT_FALSE(shortstop.holdsBall());
    EXPECT_TRUE(plan.mThrowReleased);
    EXPECT_TRUE(hasEntry("ThrowPredictionAvailable"));
    // Exact equality works because framesUntil stopped on the very frame of the throw.
    EXPECT_EQ(mRoot->getTime().mLastThrowTime_s, now());
    // The ball leaves towards the bag, no faster than his arm allows.
    const Vector3 velocity = mBall->getBody().m_initialLinearVelocity;
    const Vector2 towards = normalizeSafe(bag - shortstop.position2d());
    // The dot product is the part of the velocity that points at the bag, so a fast throw in a
    // wrong direction would fail.
    EXPECT_GT(velocity.getX() * towards.getX() + velocity.getY() * towards.getY(), 10.0f);
    // The limit grows with the arm skill: 30.1 m/s at 0, 36.55 at 0.5 and 43 at 1.
    EXPECT_LE(length(velocity), (0.7f + 0.3f * shortstop.rosterEntry().skill(Skill::Arm)) * 43.0f + 1e-3f);
    EXPECT_EQ(state.getTimeToRelease(), 0.0f);
}

TEST_F(FieldingWithBall, AThrowCutShortBeforeItsReleaseLeavesTheBallInHisHand)
{
    BaseballPlayerSim& shortstop = fielder(kShortstop);
    giveBall(shortstop, kShortstop);
    // giveBall leaves the ball in the glove. It is moved over so that the throw is cut short with
    // the ball in the throwing hand.
    shortstop.detachBall();
    shortstop.attachBallToThrowingHand();
    planThrowTo(kShortstop, kFirstBaseman, Vector3(26.0f, 0.5f, 1.35f));
    shortstop.changeState(PlayerStateId::ThrowingBall);
    const float release_s = throwing(shortstop).getTimeToRelease();
    // Makes sure the three frames played next end before the release, or nothing would be cut
    // short.
    ASSERT_GT(release_s, 0.2f);

    advance(3);
    // The 5 s keep him from deciding on a new throw while the old release time passes.
    shortstop.changeState(PlayerStateId::CarryingBall, StateEntryParams(5.0f));
    // Runs well past the moment the ball would have left, so a release still pending would show up
    // in the log.
    advance(uint32_t(release_s / kFrame_s) + 10);
    EXPECT_EQ(thrown(), 0u);
    EXPECT_TRUE(shortstop.holdsBall());
    EXPECT_EQ(mBall->getStateNumber(), Ball::kHeld);
    EXPECT_FALSE(mRoot->getBall().mThrowReleased);
    EXPECT_EQ(stateOf(shortstop), PlayerStateId::CarryingBall);
    // -1 means no release is pending, unlike the 0 that remains after a completed one.
    EXPECT_EQ(throwing(shortstop).getTimeToRelease(), -1.0f);
}

TEST_F(FieldingWithBall, ACatchersThrowJustAfterThePitchIsAQuickOverhandThrow)
{
    BaseballPlayerSim& catcher = fielder(kCatcher);
    struct Case {
        float sincePlayAfterPitch_s;
        float distance;
        bool quick;
    };
    // The 5 m pair differs only in the time since the pitch, so it shows that time, not distance,
    // makes the throw quick.
    for (const Case& c : {Case{0.5f, 5.0f, true}, Case{0.5f, 60.0f, true}, Case{1.5f, 5.0f, false}}) {
        SCOPED_TRACE(c.distance);
        GameStateTime& time = mRoot->getTime();
        time.mPlayAfterPitchTime_s = now() - c.sincePlayAfterPitch_s;
        // Lies outside the drawn range of 0.1 to 1, so a draw can be told from none. It is reset
        // for each case because a quick throw leaves its own value behind.
        mRoot->getControls().mThrowPower = -1.0f;
        giveBall(catcher, kCatcher);
        const Vector2 from = catcher.position2d();
        planThrowTo(kCatcher, 4, Vector3(from.getX() + c.distance, from.getY(), 1.35f));
        catcher.changeState(PlayerStateId::ThrowingBall, {}, true);
        const ThrowingBall& state = throwing(catcher);
        EXPECT_EQ(state.isQuickThrow(), c.quick);
        if (c.quick) {
            EXPECT_EQ(state.getKind(), ThrowKind::OverhandThrow);
            EXPECT_FLOAT_EQ(state.getRate(), 1.5f);
            // The computer's power for the quick throw is drawn at once.
            EXPECT_GE(mRoot->getControls().mThrowPower, 0.1f);
            EXPECT_LE(mRoot->getControls().mThrowPower, 1.0f);
        } else {
            EXPECT_EQ(state.getKind(), ThrowKind::ShortToss);
            EXPECT_EQ(mRoot->getControls().mThrowPower, -1.0f);
        }
        // Leaves the throw before any frame is played, so the ball stays unthrown and the next
        // case enters afresh.
        catcher.changeState(PlayerStateId::IdleFielder);
    }
}

TEST_F(FieldingWithBall, FacingTheTargetHisAimIsCentredAndTheReleaseCountsDownToZero)
{
    BaseballPlayerSim& shortstop = fielder(kShortstop);
    const Vector2 from(20.0f, 28.0f);
    const Vector3 target(20.0f, 16.0f, 1.35f);
    // The target lies 12 m straight along this facing, from y 28 to y 16, so the aim needs no turn
    // to either side.
    place(shortstop, from, Vector2(0.0f, -1.0f));
    giveBall(shortstop, kShortstop);
    planThrowTo(kShortstop, 4, target);
    shortstop.changeState(PlayerStateId::ThrowingBall);
    const ThrowingBall& state = throwing(shortstop);
    ASSERT_EQ(state.getKind(), ThrowKind::SnapThrow);
    float last = state.getTimeToRelease();
    // The division drops the fraction of a frame; the three extra frames cover it and carry the
    // loop past the release.
    const uint32_t release = uint32_t(last / kFrame_s) + 3;
    for (uint32_t i = 0; i < release; ++i) {
        advance(1);
        EXPECT_NEAR(state.getAimBlend(), 0.5f, 0.02f);
        EXPECT_GE(state.getTimeToRelease(), 0.0f);
        // Not strictly less, because the count stays at 0 once the ball has gone.
        EXPECT_LE(state.getTimeToRelease(), last);
        last = state.getTimeToRelease();
    }
    EXPECT_EQ(last, 0.0f);
    EXPECT_EQ(thrown(), 1u);
    // While he throws, his record offers every base by his position and the throw's release.
    const FielderRecord& record = mRoot->getDefense().mFielders[kShortstop];
    EXPECT_TRUE(record.mUpdated);
    EXPECT_EQ(record.mTimeToBall_s, 0.0f);
    // Once the throw ends he goes where the play needs him.
    EXPECT_TRUE(framesUntil([&] { return stateOf(shortstop) != PlayerStateId::ThrowingBall; },
                            uint32_t(throwLength(state.getKind(), state.getRate()) / kFrame_s)));
}

TEST_F(FieldingWithBall, WithNobodyOnAnOutfielderLobsTheBallInWithALongThrow)
{
    BaseballPlayerSim& right = fielder(kRightFielder);
    place(right, Vector2(60.0f, 10.0f), Vector2(-1.0f, 0.0f));
    giveBall(right, kRightFielder);
    right.changeState(PlayerStateId::CarryingBall, StateEntryParams(0.0f));
    ASSERT_TRUE(framesUntil([&] { return stateOf(right) == PlayerStateId::ThrowingBall; }, 3));
    const GameStateBall& plan = mRoot->getBall();
    EXPECT_EQ(plan.mReceiver, 4);
    EXPECT_EQ(plan.mThrowBaseCode, 0);
    EXPECT_TRUE(plan.mForcedThrowKindSet);
    // Without a base to throw to, the aim is where the receiver stands, not a bag.
    const Vector2 second = mRoot->getDefense().mFielders[4].mPosition;
    EXPECT_NEAR(plan.mThrowTarget.getX(), second.getX(), 1e-4f);
    EXPECT_NEAR(plan.mThrowTarget.getY(), second.getY(), 1e-4f);
    EXPECT_FLOAT_EQ(plan.mThrowTarget.getZ(), 1.5f);
    EXPECT_EQ(throwing(right).getKind(), ThrowKind::LongThrow);
}

TEST_F(FieldingWithBall, ACarrierSwipesATagAtARunnerWithinReachAndKeepsTheBall)
{
    BaseballPlayerSim& shortstop = fielder(kShortstop);
    const Vector2 at(25.0f, 25.0f);
    place(shortstop, at, Vector2(1.0f, 0.0f));
    RunnerRecord& runner = batterRunner(4.0f);
    runner.position = at + Vector2(1.2f, 0.0f);
    runner.velocity = Vector2(0.0f, 0.0f);
    giveBall(shortstop, kShortstop);
    // The 0.5 s keep his decision open, so the swipe is seen to start before he has settled on a
    // play.
    shortstop.changeState(PlayerStateId::CarryingBall, StateEntryParams(0.5f));
    advance(1);
    const CarryingBall& state = carrying(shortstop);
    EXPECT_TRUE(state.isSwiping());
    EXPECT_FALSE(state.isDecided());
    PlayerStateMachineData* animation = shortstop.animation();
    ASSERT_NE(animation, nullptr);
    // A count of users rather than a flag: the swipe adds one and must give it back when it ends.
    EXPECT_EQ(animation->upperBodyMaskUsers, 1u);
    // He is back on his base before the swipe ends.
    mRoot->getRunnerTable()[0].onBase = true;

    // One swipe frame has already been played, and the extra two make up for the fraction lost in
    // the division.
    advance(uint32_t(CarryingBall::kSwipeLength_s / kFrame_s) + 2);
    EXPECT_FALSE(state.isSwiping());
    EXPECT_EQ(animation->upperBodyMaskUsers, 0u);
    EXPECT_TRUE(shortstop.holdsBall());
    EXPECT_EQ(stateOf(shortstop), PlayerStateId::CarryingBall);
}

TEST_F(FieldingWithBall, AHumansRequestForABaseHeCanCarryItToSendsHimRunningThere)
{
    mRoot->getTeams().mSlots[uint32_t(UserRole::Fielding)].mUser = 1;
    BaseballPlayerSim& shortstop = fielder(kShortstop);
    const Vector2 bag = bagCentre(BaseId::Second);
    place(shortstop, bag + Vector2(-3.0f, 0.0f), Vector2(1.0f, 0.0f));
    giveBall(shortstop, kShortstop);
    shortstop.changeState(PlayerStateId::CarryingBall, StateEntryParams(0.0f));
    // Bases are requested by their id plus one. The request comes after he has begun carrying, so
    // the running state has to pick it up.
    mRoot->getControls().mThrowTarget = int32_t(BaseId::Second) + 1;
    advance(2);
    EXPECT_EQ(stateOf(shortstop), PlayerStateId::CarryingBall);
    // Zero marks the option as reached by carrying the ball: with the bag 3 m away he runs, and no
    // throw is planned.
    EXPECT_EQ(carrying(shortstop).getOptions()[uint32_t(BaseId::Second)].byThrow, 0);
    EXPECT_FALSE(mRoot->getBall().mThrowPlanned);
    const Physics::CharacterController* controller = shortstop.getController();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->isFollowingPath());
}

} // namespace
} // namespace Vornak::dov
