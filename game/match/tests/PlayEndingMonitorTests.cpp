/*
 * Plays out the ends of a play on a simulated clock and checks when the end is scheduled, when the
 * transition shows and when the ending is announced. The fixture hangs the monitor, a ball and a
 * flight path below the game state's root. A test opens a play, posts events or sets the state
 * that should end it, and runs frames of 10 ms. A log at the root hears what is sent, and `note`
 * stamps it with the time since the play opened, so the tests compare moments.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/match/ball/Ball.h"
#include "game/match/flight/BallFlightPath.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTime.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/flow/PlayEndingMonitor.h"
#include "game/match/state/RunnerTable.h"
#include "game/testsupport/MatchEventLog.h"
#include "MatchLogicTest.h"

using namespace Vornak;
using namespace Vornak::dov;

namespace {

constexpr float kStep_s = 0.01f;
// Below any real time, as the clock of a play starts at 0.
constexpr float kNever = -1.0f;

// When each step of a play's end was delivered, in seconds after the play opened.
struct PlayEnd {
    float mScheduled = kNever;
    float mTransition = kNever;
    float mEnding = kNever;
    // The whole log entry, such as "ShowTransition 1", as the number tells the transitions apart.
    std::string mTransitionStyle;
};

class PlayEndingMonitorTest : public Testing::MatchLogicTest {
public:
    void SetUp() override
    {
        MatchLogicTest::SetUp();
        registerFramework({&Plinth::getClassDescriptorFor<GameStateRoot>(),
                           &Plinth::getClassDescriptorFor<PlayEndingMonitor>(), &Plinth::getClassDescriptorFor<Ball>(),
                           &Plinth::getClassDescriptorFor<BallFlightPath>()});
        resetMatchSetup();
        // The root has to be attached before getGameStateRoot can answer with it.
        attachRoot("GameStateRoot");
        mGame = getGameStateRoot();
        ASSERT_NE(mGame, nullptr);
        // Made before the ball and the path: the test of the monitor's events takes it from the
        // front of mComponents.
        mMonitor = &makeLogic<PlayEndingMonitor>("PlayEndingMonitor");
        mBall = &makeLogic<Ball>("Ball");
        mPath = &makeLogic<BallFlightPath>("BallFlightPath");
        mGame->getBall().mBall = mBall;
        mGame->getBall().mFlightPath = mPath;
        mLog.listenAt(mRoot);
    }
    void TearDown() override
    {
        // The switch is one value shared by all tests. Resetting it here works even when a test
        // stops at a failed assertion; left on, it would hold back the ends of later plays.
        getPlayEndDebugSwitch() = false;
        MatchLogicTest::TearDown();
    }

    // Throws away what the opening itself logged and restarts the time. It leaves mEnd alone, so a
    // test that opens another play must clear that itself.
    void openPlay()
    {
        post(PlayStarting());
        flush();
        mLog.take();
        mTime_s = 0.0f;
    }
    // Frames for `seconds`, noting when the end's steps arrive.
    void runFor(float seconds)
    {
        // Half a step of slack keeps rounding in the summed time from adding a frame: one second
        // is 100 frames.
        for (const float until = mTime_s + seconds; mTime_s < until - kStep_s / 2;) {
            frame(kStep_s);
            mTime_s += kStep_s;
            note();
        }
    }
    // What arrived outside a frame (at the current time) counts too.
    void note()
    {
        for (const std::string& entry : mLog.take()) {
            // Only the first scheduling is kept, while the transition and the ending take their
            // latest arrival.
            if (entry == "PlayEndScheduled" && mEnd.mScheduled == kNever)
                mEnd.mScheduled = mTime_s;
            if (entry.starts_with("ShowTransition")) {
                mEnd.mTransition = mTime_s;
                mEnd.mTransitionStyle = entry;
            }
            if (entry == "PlayEnding")
                mEnd.mEnding = mTime_s;
        }
    }
    // Delivers without moving the clock, so what an event causes at once is stamped 0 when this
    // follows openPlay directly.
    void deliver()
    {
        flush();
        note();
    }

    GameStateRoot* mGame = nullptr;
    PlayEndingMonitor* mMonitor = nullptr;
    Ball* mBall = nullptr;
    BallFlightPath* mPath = nullptr;
    Testing::MatchEventLog mLog;
    float mTime_s = 0.0f;
    PlayEnd mEnd;
};

// Within the few frames that a timer takes to join its list and to fire.
void expectAt(float actual, float expected, const char* what)
{
    // The early side allows for rounding only: a step may come up to three frames late, but not a
    // frame early.
    EXPECT_GE(actual, expected - 0.001f) << what;
    EXPECT_LE(actual, expected + 3 * kStep_s) << what;
}

// The cause's number is the index, so the table has to keep the order of the enum.
const char* reasonText(PlayEndCause cause) { return kPlayEndReasons[uint32_t(cause)].mText; }

struct ReasonCase {
    const char* name;
    // Runs once the play is open, with the ball held at the origin, and may move the ball as well
    // as post.
    std::function<void(PlayEndingMonitorTest&)> start;
    // Null: the play stays open.
    const char* reason;
    // When the end is scheduled, and how long after that the transition (or, without one, the
    // play's end) follows.
    float scheduledAt_s;
    // Zero together with a reason means that no transition is shown and the ending follows the
    // scheduling directly.
    float delay_s;
};

TEST_F(PlayEndingMonitorTest, EachReasonEndsThePlayAfterItsDelayAndOnlyTheFirstCounts)
{
    // The cases that end a live pitch are found by a check made in a frame and not while an event
    // is delivered, so the earliest of them are expected at kStep_s instead of 0.
    const auto pitchLive = [](PlayEndingMonitorTest& t) { t.post(PlayAfterPitch(false, false)); };
    const ReasonCase cases[] = {
        {"a pitch without action", [](auto& t) { t.post(NoActionOnPitch()); },
         reasonText(PlayEndCause::NoActionOnPitch), 0.0f, 0.5f},
        {"a sharp foul", [](auto& t) { t.post(SharpFoulBall()); }, "SharpFoulBall", 0.0f, 1.1f},
        {"a foul", [](auto& t) { t.post(FoulBallRuled()); }, "FoulBallRuled", 0.0f, 1.0f},
        {"the third out", [](auto& t) { t.post(OutRuled(PlayerKey{}, 3, 1, int32_t(OutKind::BattedBallCaught))); },
         "3rd OutRuled", 0.0f, 2.0f},
        // The strikeout's cinematic ends such a play instead.
        {"the third out by strikeout", [](auto& t) { t.post(OutRuled(PlayerKey{}, 3, 1, int32_t(OutKind::Strikeout))); },
         nullptr, 0.0f, 0.0f},
        {"a cinematic during the play", [](auto& t) { t.post(CinematicEnding(5, true)); },
         "During-play cinematic ended", 0.0f, 0.0f},
        {"the last runner removed",
         [&](auto& t) {
             pitchLive(t);
             t.post(BaserunnerRemoved());
         },
         "No more baserunners", kStep_s, 1.3f},
        {"a walk-off run",
         [&](auto& t) {
             pitchLive(t);
             t.post(WalkOffRunRuled());
         },
         "Walk-off run scored", kStep_s, 2.0f},
        // A batted ball still in the air may yet be caught.
        {"a walk-off run under a fly ball",
         [&](auto& t) {
             t.mBall->setStateNumber(Ball::kHit);
             t.mBall->place({40.0f, 40.0f, 12.0f});
             pitchLive(t);
             t.post(WalkOffRunRuled());
         },
         nullptr, 0.0f, 0.0f},
        {"a walk-off run with the batted ball down",
         [&](auto& t) {
             t.mBall->setStateNumber(Ball::kHit);
             // Half a unit above the ground counts as down, where 12 counted as still in the air.
             t.mBall->place({40.0f, 40.0f, 0.5f});
             pitchLive(t);
             t.post(WalkOffRunRuled());
         },
         "Walk-off run scored", kStep_s, 2.0f},
        // Both in the same frame: the first reason checked wins.
        {"the last runner removed and a walk-off run",
         [&](auto& t) {
             pitchLive(t);
             // Posted ahead of the removal, yet the removal's reason wins, so the order of the
             // events does not matter.
             t.post(WalkOffRunRuled());
             t.post(BaserunnerRemoved());
         },
         "No more baserunners", kStep_s, 1.3f},
        {"runners resting while the ball is held in the outfield",
         [&](auto& t) {
             t.mBall->setGroundPosition({60.0f, 0.0f});
             pitchLive(t);
         },
         "Baserunners inactive while ball held", 3.5f, 0.1f},
        // A runner's change of mind restarts the rest, not the ball's time in the infield.
        {"runners resting while the ball is held in the infield",
         [&](auto& t) {
             t.mBall->setGroundPosition({10.0f, 10.0f});
             pitchLive(t);
             t.deliver();
             t.runFor(1.0f);
             // Comes after one second. The end is still due at 2.5 s and not at 3.5 s, which shows
             // that the infield's time ran on.
             t.post(RunnerIntentionChanged());
         },
         "Baserunners inactive while ball held in infield", 2.5f, 0.1f},
        {"a ball in play for too long",
         [&](auto& t) {
             // A ball that was hit is not held, so neither of the resting reasons applies and the
             // limit of 50 s is what remains.
             t.mBall->setStateNumber(Ball::kHit);
             pitchLive(t);
         },
         "Hit max time limit for play (AI bug?)", 50.0f, 0.1f},
        {"a dead ball", [&](auto& t) {
             // The loop's own resets do not cover this flag; the case stands last, so no other
             // runs after it.
             t.mGame->getBall().ballDead = true;
             t.mBall->setGroundPosition({60.0f, 0.0f});
             pitchLive(t);
         },
         nullptr, 0.0f, 0.0f},
    };
    for (const ReasonCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left the ball hit or far out, and both would change which
        // reason applies.
        mBall->setStateNumber(Ball::kHeld);
        mBall->setGroundPosition({0.0f, 0.0f});
        openPlay();
        mEnd = {};
        c.start(*this);
        deliver();
        // At least six seconds, even for an end due at once: a play that should stay open gets
        // well past the 3.5 s after which resting runners would end it. The last second leaves
        // room for the transition and the ending; the longest case runs 50 + 0.1 + 1 = 51.1 s.
        runFor(std::max(c.scheduledAt_s, 5.0f) + c.delay_s + 1.0f);
        if (!c.reason) {
            EXPECT_EQ(mEnd.mScheduled, kNever);
            EXPECT_EQ(mMonitor->getEndReason(), nullptr);
            EXPECT_TRUE(mGame->getTime().mPlayOpen);
            continue;
        }
        ASSERT_NE(mMonitor->getEndReason(), nullptr);
        EXPECT_STREQ(mMonitor->getEndReason()->mText, c.reason);
        EXPECT_FALSE(mGame->getTime().mPlayOpen);
        expectAt(mEnd.mScheduled, c.scheduledAt_s, "scheduled");
        if (c.delay_s == 0.0f) {
            EXPECT_EQ(mEnd.mTransition, kNever);
            expectAt(mEnd.mEnding - mEnd.mScheduled, 0.0f, "ending");
        } else {
            expectAt(mEnd.mTransition - mEnd.mScheduled, c.delay_s, "transition");
            expectAt(mEnd.mEnding - mEnd.mTransition, 0.13333334f, "ending");
        }
    }
}

// Runners rest only while every one of them stands: one on the move keeps the play open, and the
// rest counts from the frame he stops.
TEST_F(PlayEndingMonitorTest, ARunnerOnTheMoveKeepsThePlayOpenUntilHeStands)
{
    mBall->setStateNumber(Ball::kHeld);
    mBall->setGroundPosition({60.0f, 0.0f});
    RunnerTable& runners = mGame->getRunnerTable();
    runners.add(PlayerKey{}, nullptr);
    runners.add(PlayerKey{}, nullptr);
    runners[0].idle = true;
    runners[1].idle = false;
    openPlay();
    post(PlayAfterPitch(false, false));
    deliver();
    // Longer than the 3.5 s that would end the play if both runners stood.
    runFor(5.0f);
    EXPECT_EQ(mEnd.mScheduled, kNever);
    runners[1].idle = true;
    runFor(5.0f);
    ASSERT_NE(mMonitor->getEndReason(), nullptr);
    EXPECT_STREQ(mMonitor->getEndReason()->mText, "Baserunners inactive while ball held");
    // The second runner stops at 5 s and the full 3.5 s follow, so 8.5 s. Had the rest counted
    // from the opening, the end would come right after 5 s.
    expectAt(mEnd.mScheduled, 5.0f + 3.5f, "scheduled");
}

TEST_F(PlayEndingMonitorTest, FollowsTheEventsThatEndAPlayInItsOrder)
{
    // The front component hosts the monitor, as SetUp makes it first. The names are compared as a
    // sequence, so a changed order of subscribing fails too.
    const Game::EventRouter& router = mComponents.front().getRouter();
    std::vector<std::string> names;
    for (uint32_t index = 0; index < router.getCount(); ++index)
        names.push_back(router.getName(index));
    EXPECT_EQ(names, (std::vector<std::string>{
                         "dov::PlayStarting", "dov::NoActionOnPitch", "dov::SharpFoulBall", "dov::FoulBallRuled",
                         "dov::OutRuled", "dov::RunnerIntentionChanged", "dov::GroundRuleDoubleRuled",
                         "dov::HomerunRuled", "dov::OutOfPlayRuled", "dov::WalkOffRunRuled",
                         "dov::BaserunnerRemoved", "dov::HitPredictionAvailable", "dov::PlayAfterPitch",
                         "dov::CinematicEnding"}));
}

TEST_F(PlayEndingMonitorTest, TheTransitionIsTheNewBattersOnlyWhileTheHalfInningGoesOn)
{
    struct Case {
        const char* name;
        bool atBatOver;
        uint32_t outs;
        uint32_t homeRuns;
        bool topHalf;
        const char* transition;
        float wait_s;
    };
    const Case cases[] = {
        {"the at-bat goes on", false, 1, 0, false, "ShowTransition 0", 0.13333334f},
        {"a new batter", true, 1, 0, false, "ShowTransition 1", 0.24f},
        {"the third out", true, 3, 0, false, "ShowTransition 0", 0.13333334f},
        {"the game is over", true, 1, 1, false, "ShowTransition 0", 0.13333334f},
        // The same home lead in a top half: the home side bats yet, a new batter follows.
        {"a home lead in a top half", true, 1, 1, true, "ShowTransition 1", 0.24f},
    };
    GameStateSituation& situation = mGame->getSituation();
    // With a single inning scheduled, one home run is enough to end the game in the bottom half,
    // while in the top half the home side has yet to bat.
    situation.mScheduledInnings = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openPlay();
        // Cleared for each case, since a scheduling time kept from the case before would not be
        // overwritten.
        mEnd = {};
        situation.mAtBatOver = c.atBatOver;
        situation.mOuts = c.outs;
        situation.mHomeRuns = c.homeRuns;
        situation.mTopHalf = c.topHalf;
        post(NoActionOnPitch());
        deliver();
        // Covers the 0.5 s before the transition and the longer wait of 0.24 s after it.
        runFor(1.5f);
        EXPECT_EQ(mEnd.mTransitionStyle, c.transition);
        expectAt(mEnd.mEnding - mEnd.mTransition, c.wait_s, "ending");
    }
}

TEST_F(PlayEndingMonitorTest, TheEndWaitsForARunningPredictionAndNeverComesWhileHeldForDebugging)
{
    openPlay();
    mPath->setRunning(true);
    post(NoActionOnPitch());
    deliver();
    runFor(3.0f);
    // The running prediction does not hold back the transition; the ending alone waits for it.
    EXPECT_NE(mEnd.mTransition, kNever);
    EXPECT_EQ(mEnd.mEnding, kNever);
    mPath->setRunning(false);
    // The ending is measured from here: it should follow the release within a few frames, without
    // a new wait.
    const float released = mTime_s;
    runFor(0.5f);
    expectAt(mEnd.mEnding - released, 0.0f, "ending");

    getPlayEndDebugSwitch() = true;
    openPlay();
    mEnd = {};
    post(NoActionOnPitch());
    deliver();
    runFor(5.0f);
    // Scheduled while the event is delivered, before the first frame, hence exactly 0. The switch
    // stops what would come after the scheduling, so five seconds bring neither transition nor
    // ending.
    EXPECT_EQ(mEnd.mScheduled, 0.0f);
    EXPECT_EQ(mEnd.mTransition, kNever);
    EXPECT_EQ(mEnd.mEnding, kNever);
}

} // namespace
