// Catch moves: the windows, miss chances and the roll of a catch as numbers, then a fielder's
// catch-move record in a match world picking up a ball, diving for one, letting one get by, and
// playing a move whose pose mesh is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/GlobalRandomState.h"
#include "game/CharacterComponent.h"
#include "game/match/ball/Ball.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateTime.h"
#include "game/physics/CharacterController.h"
#include "game/players/defense/CatchMoveRecord.h"
#include "game/players/defense/CatchMoves.h"
#include "game/players/testsupport/PlayerMatchWorld.h"

namespace Vornak::dov {
namespace {

using Testing::PlayerMatchWorld;
using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;

// ---- The numbers of a catch ----

// Seconds into the move within which the glove may close: fixed for the spectacular moves, 0.18 s
// either side of the catch fraction for the rest; a hundredth of a second of slack either side.
TEST(CatchMoveTest, WindowsFollowTheMoveAndItsCatchFraction)
{
    struct Case {
        CatchMoveKind kind;
        float from_s, to_s;
    };
    const Case cases[] = {
        {CatchMoveKind::StandingCatch, 0.6666f * 0.5f - 0.18f, 0.6666f * 0.5f + 0.18f},
        {CatchMoveKind::BaseCatch, 0.3333f - 0.18f, 0.3333f + 0.18f},
        {CatchMoveKind::LeapCatch, 0.5f, 1.0f},
        {CatchMoveKind::LungeLeft, 0.5f, 1.1f},
        {CatchMoveKind::LungeRight, 0.5f, 1.0f},
        {CatchMoveKind::SlideLeft, 0.16f, 0.9f},
        {CatchMoveKind::SlideRight, 0.16f, 0.9f},
        {CatchMoveKind::WallLeft, 0.5f, 1.0f},
        {CatchMoveKind::WallRight, 0.5f, 1.0f},
        {CatchMoveKind::DiveCatch, 0.5f, 1.1f},
        {CatchMoveKind::RunningCatch, 0.1533f, 0.5133f},
        {CatchMoveKind::ReachCatch, 0.1533f, 0.5133f},
    };
    for (const Case& c : cases) {
        const CatchWindow window = catchWindow(c.kind, catchMoveRow(c.kind).duration_s);
        EXPECT_NEAR(window.from_s, c.from_s, 1e-4f) << int(c.kind);
        EXPECT_NEAR(window.to_s, c.to_s, 1e-4f) << int(c.kind);
    }
    // A slide reached 0.17 s in is inside (with the slack), 0.14 s in it is not.
    const CatchWindow slide = catchWindow(CatchMoveKind::SlideLeft, 1.5f);
    EXPECT_TRUE(slide.contains(0.17f, 0.01f));
    EXPECT_TRUE(slide.contains(0.155f, 0.01f));
    EXPECT_FALSE(slide.contains(0.14f, 0.01f));
    EXPECT_FALSE(slide.contains(0.915f, 0.01f));
}

TEST(CatchMoveTest, MissChanceGrowsWithAWeakFielderAFastBallRunningAndAnAwkwardBall)
{
    struct Case {
        const char* what;
        float fielding, ballSpeed, fielderSpeed, height, unitVz, offset;
        float chance;
    };
    const Case cases[] = {
        {"routine fly to a sure-handed fielder standing still", 1.0f, 20.0f, 0.0f, 1.35f, -0.7f, 0.0f, 0.002f},
        {"60 m/s liner at the chest of a poor fielder at 10 m/s", 0.0f, 60.0f, 10.0f, 1.35f, 0.0f, 0.0f, 0.217f},
        {"anything faster and quicker counts no more", 0.0f, 90.0f, 15.0f, 1.35f, 0.0f, 0.0f, 0.217f},
        // Height 3 m flying level: 0.9 m awkward, 0.18 x (0.9 - 0.4) / 2.6 more.
        {"ball over the head", 1.0f, 20.0f, 0.0f, 3.0f, 0.0f, 0.0f, 0.2f * (0.01f + 0.18f * 0.5f / 2.6f)},
        {"a ball dropping straight down is never awkward", 1.0f, 20.0f, 0.0f, 3.0f, -1.0f, 0.0f, 0.002f},
        {"2 m off his line", 0.5f, 20.0f, 0.0f, 1.35f, 0.0f, 2.0f, 0.45f * (0.01f + 0.18f * 1.6f / 2.6f)},
        {"half speed, half rating", 0.5f, 45.0f, 7.0f, 1.35f, 0.0f, 0.0f, 0.45f * (0.09f + 0.01f + 0.06f)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(catchMissChance(c.fielding, c.ballSpeed, c.fielderSpeed, c.height, c.unitVz, c.offset), c.chance,
                    1e-5f)
            << c.what;
}

// One draw u of the counter: below half the chance the ball glances off (2), below the chance it is
// fumbled (1), otherwise it is caught.
TEST(CatchMoveTest, TheRollDrawsOnceAndSplitsTheChanceInHalves)
{
    constexpr uint32_t kCounter = 41;
    const float u = counterFloat01(kCounter + 1);
    ASSERT_GT(u, 0.01f);
    struct Case {
        float chance;
        bool caught;
        int32_t missKind;
    };
    const Case cases[] = {{2.5f * u, false, 2}, {1.5f * u, false, 1}, {0.9f * u, true, 0}, {0.0f, true, 0}};
    for (const Case& c : cases) {
        RandomState random{kCounter};
        const CatchRoll roll = rollCatch(c.chance, random);
        EXPECT_EQ(roll.caught, c.caught) << c.chance / u;
        EXPECT_EQ(roll.missKind, c.missKind) << c.chance / u;
        EXPECT_EQ(random.mCounter, kCounter + 1);
    }
}

// A ball that got past: near the glove's sweep it was within reach (1), a little farther near (2);
// the spectacular moves sweep wider.
TEST(CatchMoveTest, APassedBallIsJudgedByItsDistanceFromTheSweep)
{
    struct Case {
        CatchMoveKind kind;
        float distance;
        int32_t missKind;
    };
    const Case cases[] = {
        {CatchMoveKind::RunningCatch, 0.1f, 1}, {CatchMoveKind::RunningCatch, 0.3f, 2},
        {CatchMoveKind::RunningCatch, 0.5f, 0}, {CatchMoveKind::ReachCatch, 0.14f, 1},
        {CatchMoveKind::LeapCatch, 0.5f, 1},    {CatchMoveKind::DiveCatch, 1.0f, 2},
        {CatchMoveKind::WallRight, 1.3f, 0},    {CatchMoveKind::SlideLeft, 0.89f, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(passedMissKind(c.kind, c.distance), c.missKind) << int(c.kind) << " at " << c.distance;
}

// ---- A fielder's record in a match ----

constexpr uint32_t kFielding = 0;
constexpr int32_t kShortstop = 6;

struct CatchEvents {
    void listenAt(Game::SimulationComponent& component)
    {
        component.subscribe(&CatchEvents::onFielded, this);
        component.subscribe(&CatchEvents::onDiving, this);
        component.subscribe(&CatchEvents::onMissed, this);
    }
    void onFielded(BallFielded e) { log.push_back("fielded " + std::to_string(e.position)); }
    void onDiving(DivingCatchMade e)
    {
        log.push_back("diving " + std::to_string(e.position) + " style " + std::to_string(e.catchKind));
    }
    void onMissed(CatchMissed e)
    {
        log.push_back("missed " + std::to_string(e.position) + (e.deflected() ? " deflected" : "") + " kind " +
                      std::to_string(e.missKind()));
    }
    std::vector<std::string> log;
};

class CatchMoveRecordTest : public PlayerMatchWorld {
protected:
    void SetUp() override
    {
        PlayerMatchWorld::SetUp();
        mEvents.listenAt(mRoot->getComponent());
        // The bat has met the ball and nobody has claimed it yet.
        mRoot->getBall().handlingFielder = -1;
    }

    // A fielder on his spot, tracking the ball.
    BaseballPlayerSim& trackingFielder(int32_t position)
    {
        BaseballPlayerSim& player = fielder(kFielding, position);
        player.changeState(PlayerStateId::TrackingBall);
        return player;
    }
    static Vector3 feetOf(const BaseballPlayerSim& player) { return player.getController()->getFootPosition(); }
    // Frames in which the record takes its step after the world's; the last frame's step.
    CatchStep play(CatchMoveRecord& record, uint32_t frames)
    {
        CatchStep step;
        for (uint32_t i = 0; i < frames; ++i) {
            advance(1);
            step = record.updateCatchMoves(kFrame_s);
            deliver();
        }
        return step;
    }

    CatchEvents mEvents;
};

// A ball lying at a tracking fielder's feet is picked up by itself: the pick-up starts, and once
// half its catch fraction has played the ball is in his hand, he holds it for the defence and
// carries it; no diving catch is claimed and no draw is made.
TEST_F(CatchMoveRecordTest, ABallAtAChasersFeetIsPickedUpAndCarried)
{
    // A chaser keeps after a loose ball where a tracker without a predicted flight gives up.
    BaseballPlayerSim& shortstop = fielder(kFielding, kShortstop);
    shortstop.changeState(PlayerStateId::ChasingBall);
    const Vector3 feet = feetOf(shortstop);
    mBall->place(Vector3(feet.getX() + 0.3f, feet.getY(), 0.1f));
    resetGlobalRandomState(7);

    CatchMoveRecord& record = shortstop.catchMoves();
    const CatchStep first = record.updateCatchMoves(kFrame_s);
    EXPECT_TRUE(first.started);
    ASSERT_TRUE(record.isBusy());
    EXPECT_EQ(record.move().kind, CatchMoveKind::ReachCatch);
    EXPECT_TRUE(mEvents.log.empty());

    play(record, 12);
    EXPECT_EQ(mEvents.log, std::vector<std::string>{"fielded 6"});
    EXPECT_EQ(mBall->getStateNumber(), Ball::kHeld);
    EXPECT_EQ(mBall->getHolder(), shortstop.getCharacterComponent());
    EXPECT_EQ(mRoot->getBall().handlingFielder, kShortstop);
    EXPECT_TRUE(shortstop.holdsBall());
    EXPECT_EQ(shortstop.currentStateId(), PlayerStateId::CarryingBall);
    // A pick-up makes no roll: the two draws are the carrier's first decision.
    EXPECT_EQ(getGlobalRandomState().mCounter, 9u);
}

// A dive reaching the ball inside its window makes the roll and, caught, claims a diving catch
// after the fielded ball.
TEST_F(CatchMoveRecordTest, ADiveThatMeetsTheBallInItsWindowIsADivingCatch)
{
    BaseballPlayerSim& shortstop = trackingFielder(kShortstop);
    const Vector3 feet = feetOf(shortstop);
    mBall->place(feet + Vector3(6.0f, 6.0f, 1.0f));
    // A draw no miss chance reaches.
    uint32_t counter = 0;
    while (counterFloat01(counter + 1) < 0.5f)
        ++counter;
    resetGlobalRandomState(counter);

    CatchMoveRecord& record = shortstop.catchMoves();
    ASSERT_TRUE(record.startMove(CatchMoveKind::DiveCatch));
    EXPECT_FALSE(record.startMove(CatchMoveKind::LeapCatch)) << "a leap cannot overlap the dive";
    play(record, 36);
    EXPECT_TRUE(mEvents.log.empty());
    EXPECT_EQ(getGlobalRandomState().mCounter, counter);

    mBall->place(feet + Vector3(0.0f, 0.0f, 1.0f));
    play(record, 1);
    EXPECT_EQ(mEvents.log, (std::vector<std::string>{"fielded 6", "diving 6 style 1"}));
    // The roll, then the carrier's own decisions draw on.
    EXPECT_GT(getGlobalRandomState().mCounter, counter);
    EXPECT_EQ(record.move().result, CatchResult::Caught);
    EXPECT_EQ(mBall->getStateNumber(), Ball::kHeld);
}

// The same dive meeting the ball before its window lets it by: a miss without a draw, the ball
// within reach of the dive's sweep; the move is over at once, and no automatic move starts while
// the dive plays out and 0.15 s after.
TEST_F(CatchMoveRecordTest, ABallAtTheGloveBeforeTheWindowGetsPast)
{
    BaseballPlayerSim& shortstop = trackingFielder(kShortstop);
    mBall->place(feetOf(shortstop) + Vector3(0.0f, 0.0f, 1.0f));
    resetGlobalRandomState(3);

    CatchMoveRecord& record = shortstop.catchMoves();
    ASSERT_TRUE(record.startMove(CatchMoveKind::DiveCatch));
    EXPECT_EQ(getGlobalRandomState().mCounter, 3u);
    deliver();
    EXPECT_EQ(mEvents.log, std::vector<std::string>{"missed 6 kind 1"});
    const CatchStep step = play(record, 1);
    EXPECT_TRUE(step.missed);
    EXPECT_FALSE(record.isBusy());
    EXPECT_NEAR(record.holdUntil_s() - mRoot->getTime().mPlayTime_s, 2.0f + CatchMoveRecord::kHoldAfterMove_s,
                2.0f * kFrame_s);
    EXPECT_NE(mBall->getStateNumber(), Ball::kHeld);
}

// The special starts pick their move from how the fielder stands and never cut into a move that
// has started: standing, a dive button lunges (or dives when only a slide or dive may do), a leap
// without a wall ahead is a leap, and a running catch under way refuses both.
TEST_F(CatchMoveRecordTest, SpecialStartsPickTheirMoveAndNeverCutIntoAStartedOne)
{
    mBall->place(Vector3(40.0f, 40.0f, 2.0f));
    BaseballPlayerSim& shortstop = trackingFielder(kShortstop);
    ASSERT_TRUE(shortstop.catchMoves().tryDive(false));
    const CatchMoveKind lunge = shortstop.catchMoves().move().kind;
    EXPECT_TRUE(lunge == CatchMoveKind::LungeLeft || lunge == CatchMoveKind::LungeRight) << int(lunge);
    EXPECT_FALSE(shortstop.catchMoves().tryLeap());

    BaseballPlayerSim& second = trackingFielder(4);
    ASSERT_TRUE(second.catchMoves().tryDive(true));
    EXPECT_EQ(second.catchMoves().move().kind, CatchMoveKind::DiveCatch);

    BaseballPlayerSim& first = trackingFielder(3);
    ASSERT_TRUE(first.catchMoves().tryLeap());
    EXPECT_EQ(first.catchMoves().move().kind, CatchMoveKind::LeapCatch);

    BaseballPlayerSim& third = trackingFielder(5);
    ASSERT_TRUE(third.catchMoves().startMove(CatchMoveKind::RunningCatch));
    EXPECT_FALSE(third.catchMoves().tryDive(false));
    EXPECT_FALSE(third.catchMoves().tryLeap());
    EXPECT_EQ(third.catchMoves().move().kind, CatchMoveKind::RunningCatch);
}

// A world whose media brought no glove-reach meshes.
class CatchMoveWithoutPoseMeshes : public CatchMoveRecordTest {
protected:
    static void SetUpTestSuite() { setUpMedia(false); }
};

// A reaching node whose pose mesh never loaded is named once, however many fielders play its
// move; each move runs out as a miss the defence hears of.
TEST_F(CatchMoveWithoutPoseMeshes, AMoveWithoutItsPoseMeshIsReportedOnceAndRunsOutAsAMiss)
{
    BaseballPlayerSim& second = trackingFielder(4);
    BaseballPlayerSim& shortstop = trackingFielder(kShortstop);
    mBall->place(Vector3(13.0f, 13.0f, 1.0f));
    for (BaseballPlayerSim* player : {&second, &shortstop})
        ASSERT_TRUE(player->catchMoves().startMove(CatchMoveKind::RunForehand));

    CatchStep steps[2];
    for (uint32_t frame = 0; frame < 40 && !(steps[0].missed && steps[1].missed); ++frame) {
        advance(1);
        for (uint32_t i = 0; i < 2; ++i) {
            if (!steps[i].missed)
                steps[i] = (i == 0 ? second : shortstop).catchMoves().updateCatchMoves(kFrame_s);
        }
        deliver();
    }
    EXPECT_TRUE(steps[0].missed && steps[1].missed);
    EXPECT_EQ(mEvents.log, (std::vector<std::string>{"missed 4 kind 0", "missed 6 kind 0"}));
    const auto reports = std::count_if(mReports.m_lines.begin(), mReports.m_lines.end(), [](const auto& line) {
        return line.text.find("Catch move without its pose mesh") != std::string::npos &&
               line.text.find("IKMesh_CatchRunForehand") != std::string::npos;
    });
    EXPECT_EQ(reports, 1);
}

} // namespace
} // namespace Vornak::dov
