/*
 * Runs the live match root through its rules: outs, runs, counts, the end of the game, user roles,
 * hand flags, the slowing of time, the delayed hit prediction, per-play resets and fielder
 * records. Some tests call a ruling on the situation and compare the posts it leaves in the log;
 * others post events and read the state they change. Posts wait in the fixture's queue until
 * deliver, post or frame flushes it, and time passes for the timers through frame alone. The root
 * takes its sides and scheduled innings from the match set-up when it starts.
 */
#include <gtest/gtest.h>

#include "engine/testsupport/CapturingSink.h"
#include "game/match/flight/BallFlightPath.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateControls.h"
#include "game/match/state/GameStateDefense.h"
#include "game/match/state/GameStateTime.h"
#include "game/match/state/RunnerTable.h"
#include "game/match/tests/GameStateFixture.h"

using namespace Vornak;
using namespace Vornak::dov;
using namespace Vornak::dov::Testing;

namespace {

PlayerKey player(int32_t id) { return {1, id, false}; }

TEST_F(GameStateTest, TheRootIsLiveFromItsInitialiseToItsReleaseAndHoldsTheSetUpsSides)
{
    // Written before the root starts, since startRoot is where the number is taken over.
    getMatchSetup().mScheduledInnings = 7;
    EXPECT_EQ(getGameStateRoot(), nullptr);
    GameStateRoot& root = startRoot();
    EXPECT_EQ(getGameStateRoot(), &root);
    EXPECT_EQ(situation().mScheduledInnings, 7u);
    EXPECT_EQ(situation().mInning, 1u);
    EXPECT_TRUE(situation().mTopHalf);
    EXPECT_TRUE(teams().getHome().mIsHome);
    EXPECT_FALSE(teams().getAway().mIsHome);
    EXPECT_EQ(teams().getHome().mTeam.get(), &home());
    EXPECT_EQ(teams().getAway().mTeam.get(), &away());
    // One reference belongs to the set-up and one to the root, so the count falls back to 1 at the
    // release.
    EXPECT_EQ(home().mReferenceCount, 2);
    for (uint32_t role = 0; role < kUserRoleCount; ++role)
        EXPECT_TRUE(teams().mSlots[role].isEmpty());
    // Fielder 1 and throw power -1 are the resting values that PlayStarting also restores; 999
    // stands where no fielder has an arrival time.
    EXPECT_EQ(root.getBall().handlingFielder, 1);
    EXPECT_EQ(root.getControls().mThrowPower, -1.0f);
    EXPECT_EQ(root.getDefense().mEarliestArrival_s[3], 999.0f);

    stopRoot();
    EXPECT_EQ(getGameStateRoot(), nullptr);
    // The sides are released with the root.
    EXPECT_EQ(home().mReferenceCount, 1);
    EXPECT_EQ(away().mReferenceCount, 1);
}

TEST_F(GameStateTest, AnOutIsSignaledUnlessItIsAStrikeoutOrAnInfieldFlyAndNoneIsRuledAfterTheThird)
{
    startRoot();
    // Each ruling is delivered before the next: events of one name come in batches.
    EXPECT_FALSE(situation().ruleOut(player(10), 4, 2, 0.5f));
    deliver();
    // Kind 3 here and kind 5 below are ruled without an OutSignaled, while kind 4 above got one.
    // The answer is true for the out that makes three.
    EXPECT_FALSE(situation().ruleOut(player(11), 3, 0, 0.0f));
    deliver();
    EXPECT_TRUE(situation().ruleOut(player(12), 5, 1, 0.0f));
    deliver();
    EXPECT_EQ(mLog.mPosts, (CallLog{"OutSignaled 2 0.5", "OutRuled 10 1 1 4", "OutRuled 11 2 2 3",
                                    "OutRuled 12 3 3 5"}));
    mLog.mPosts.clear();
    // With three outs reached the call changes no count and posts nothing, so a late out on the
    // same play cannot make a fourth.
    EXPECT_FALSE(situation().ruleOut(player(13), 6, 3, 0.0f));
    deliver();
    EXPECT_TRUE(mLog.mPosts.empty());
    EXPECT_EQ(situation().mOuts, 3u);
    EXPECT_EQ(situation().mOutsThisPlay, 3u);

    // With the no-outs switch the out is still ruled and posted, but not counted.
    situation().mOuts = 1;
    situation().mOutsThisPlay = 0;
    getGameStateDebugSwitches().mNoOuts = true;
    // The post carries the unchanged counts, 1 out and 0 on the play, where a counted out would
    // give 2 and 1.
    EXPECT_FALSE(situation().ruleOut(player(14), 6, 4, 1.0f));
    deliver();
    EXPECT_EQ(mLog.mPosts, (CallLog{"OutSignaled 4 1.0", "OutRuled 14 1 0 6"}));
}

TEST_F(GameStateTest, ARunThatWinsTheGameInItsLastHalfAlsoPostsTheWalkOff)
{
    startRoot();
    // The walk-off needs the bottom half, the ninth or later, and a run that turns a tie into a
    // lead: 3-3 becomes 4-3. From 2-3 the run only ties at 3-3, so the score is posted alone.
    const struct {
        uint32_t inning;
        bool top;
        uint32_t home;
        uint32_t away;
        CallLog posts;
    } cases[] = {
        {9, false, 3, 3, {"RunScoredRuled 7 4 0", "WalkOffRunRuled"}},
        {12, false, 5, 5, {"RunScoredRuled 7 6 0", "WalkOffRunRuled"}},
        // 5-3: the game was already won by the run before.
        {9, false, 4, 3, {"RunScoredRuled 7 5 0"}},
        {8, false, 3, 3, {"RunScoredRuled 7 4 0"}},
        {9, true, 3, 3, {"RunScoredRuled 7 4 1"}},
        {9, false, 2, 3, {"RunScoredRuled 7 3 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inning << (c.top ? " top " : " bottom ") << c.home << "-" << c.away);
        situation().mInning = c.inning;
        situation().mTopHalf = c.top;
        situation().mHomeRuns = c.home;
        situation().mAwayRuns = c.away;
        situation().mRunsThisPlay = 0;
        mLog.mPosts.clear();
        situation().scoreRun(player(7));
        deliver();
        EXPECT_EQ(mLog.mPosts, c.posts);
        EXPECT_EQ(situation().mRunsThisPlay, 1u);
        EXPECT_EQ(situation().mHomeRuns + situation().mAwayRuns, c.home + c.away + 1);
    }
}

TEST_F(GameStateTest, BallsAndStrikesAnswerWhenTheyReachTheirLimits)
{
    startRoot();
    const auto ball = [this] {
        const bool walk = situation().addBall();
        deliver();
        return walk;
    };
    const auto strike = [this](int32_t kind) {
        const bool strikeout = situation().addStrike(kind);
        deliver();
        return strikeout;
    };
    EXPECT_FALSE(ball());
    EXPECT_FALSE(strike(1));
    EXPECT_FALSE(ball());
    EXPECT_FALSE(strike(2));
    EXPECT_FALSE(ball());
    // The third strike and then the fourth ball answer true. Reaching the strike limit does not
    // reset the balls, so the test can run both counts to their end.
    EXPECT_TRUE(strike(0));
    EXPECT_TRUE(ball());
    EXPECT_EQ(mLog.mPosts, (CallLog{"BallRuled 1", "StrikeRuled 1 1", "BallRuled 2", "StrikeRuled 2 2", "BallRuled 3",
                                    "StrikeRuled 3 0", "BallRuled 4"}));
}

TEST_F(GameStateTest, APlayAfterThePitchMarksTheClockAndCountsPitchesRunOn)
{
    GameStateRoot& root = startRoot();
    frame(0.5f);
    situation().playAfterPitch(true, false);
    deliver();
    EXPECT_TRUE(situation().mPlayAfterPitch);
    EXPECT_FLOAT_EQ(root.getTime().mPlayAfterPitchTime_s, 0.5f);
    EXPECT_EQ(root.getRunnerTable().mStealAttempts, 0u);
    // A steal attempt is counted at the play after the pitch, and just when the runners are
    // already going, so the first call left the count at 0.
    situation().mRunnersGoing = true;
    situation().playAfterPitch(false, true);
    deliver();
    EXPECT_EQ(root.getRunnerTable().mStealAttempts, 1u);
    EXPECT_EQ(mLog.mPosts, (CallLog{"PlayAfterPitch 1 0", "PlayAfterPitch 0 1"}));
}

TEST_F(GameStateTest, TheGameIsOverInTheLastInningsOnlyWhenTheHomeTeamCannotOrNeedNotBat)
{
    startRoot();
    // The game can end from the last scheduled inning on. After a top half it needs three outs and
    // a home lead; in a bottom half a home lead ends it at once and an away lead at three outs. So
    // the ninth at 5-5 goes on, while the eleventh at 0-1 ends.
    const struct {
        uint32_t inning;
        bool top;
        uint32_t outs;
        uint32_t home;
        uint32_t away;
        bool over;
    } cases[] = {
        {9, true, 3, 4, 3, true},    // home ahead after the top of the ninth
        {9, true, 3, 3, 4, false},   // the home team still bats
        {9, true, 2, 4, 3, false},   // the top half is not over
        {9, false, 3, 2, 5, true},   // away wins
        {9, false, 3, 5, 5, false},  // tie: extra innings
        {9, false, 1, 6, 5, true},   // walk-off
        {9, false, 1, 5, 5, false},
        {8, false, 3, 1, 7, false},  // before the last scheduled inning
        {8, true, 3, 9, 0, false},
        {11, false, 3, 0, 1, true},  // extra innings end with any lead after the bottom half
        {11, true, 3, 2, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inning << (c.top ? " top " : " bottom ") << c.outs << " outs " << c.home
                                        << "-" << c.away);
        situation().mInning = c.inning;
        situation().mTopHalf = c.top;
        situation().mOuts = c.outs;
        situation().mHomeRuns = c.home;
        situation().mAwayRuns = c.away;
        EXPECT_EQ(situation().isGameOver(), c.over);
    }
    // The scheduled innings come from the set-up.
    situation().mScheduledInnings = 2;
    situation().mInning = 2;
    situation().mTopHalf = true;
    situation().mOuts = 3;
    situation().mHomeRuns = 1;
    situation().mAwayRuns = 0;
    EXPECT_TRUE(situation().isGameOver());
}

// Gives the user the same ego in the four entries, so it makes no difference to a test which one
// is read.
UserSlot user(uint32_t id, uint32_t ego = 15) { return {id, {ego, ego, ego, ego}}; }

TEST_F(GameStateTest, TwoUsersOfASideTakeTheirRolesInTurn)
{
    away().mSlots = {user(1), user(2)};
    home().mSlots = {user(3), user(4)};
    startRoot();
    const auto roles = [this] {
        std::vector<uint32_t> users;
        for (const UserSlot& slot : teams().mSlots)
            users.push_back(slot.mUser);
        return users;
    };
    // Pitching, fielding, batting, baserunning. The away users bat in turn by plate appearance, the
    // home users pitch by the inning's parity.
    post(AtBatStarting());
    EXPECT_EQ(roles(), (std::vector<uint32_t>{3, 4, 1, 2}));
    post(AtBatStarting());
    EXPECT_EQ(roles(), (std::vector<uint32_t>{3, 4, 2, 1}));
    situation().mInning = 2;
    post(AtBatStarting());
    EXPECT_EQ(roles(), (std::vector<uint32_t>{4, 3, 1, 2}));
    EXPECT_EQ(situation().mAwayPlateAppearances, 3u);
    EXPECT_EQ(situation().mHomePlateAppearances, 0u);
    // In the bottom half the sides change places. The home side has its own count, so user 3 bats
    // first, and user 2 pitches because the inning is the second.
    situation().mTopHalf = false;
    post(AtBatStarting());
    EXPECT_EQ(roles(), (std::vector<uint32_t>{2, 1, 3, 4}));
    EXPECT_EQ(situation().mHomePlateAppearances, 1u);

    // One user plays both roles of the side; none leaves them to the computer.
    home().mSlots = {UserSlot(), user(5)};
    away().mSlots = {};
    post(AtBatStarting());
    EXPECT_EQ(roles(), (std::vector<uint32_t>{0, 0, 5, 5}));
}

TEST_F(GameStateTest, TheFieldingSwapGivesTheRunnersUserTheEmptyFieldingRole)
{
    // The lone away user would both bat and run. With the swap on, his running role is traded for
    // the unused fielding role, and the baserunning slot is left empty.
    away().mSlots = {user(1), UserSlot()};
    getGameStateDebugSwitches().mFieldingSwap = true;
    startRoot();
    post(AtBatStarting());
    EXPECT_EQ(teams().getSlot(UserRole::Batting).mUser, 1u);
    EXPECT_TRUE(teams().getSlot(UserRole::Baserunning).isEmpty());
    EXPECT_EQ(teams().getSlot(UserRole::Fielding).mUser, 1u);
    EXPECT_TRUE(teams().getSlot(UserRole::Pitching).isEmpty());
}

TEST_F(GameStateTest, TheCurrentBatterIsTheEntryAtTheBattingPositionOrNone)
{
    startRoot();
    // The key starts with values that no entry gives it; when no batter is found it is left
    // untouched, so the old values remain.
    PlayerKey batter{9, 99, true};
    teams().getCurrentBatter(batter);
    EXPECT_TRUE(batter.unscoped);
    EXPECT_EQ(batter.playerId, 99);

    LineupEntry& second = away().mLineup.getEntries()[4];
    second.mSideID = 2;
    second.mPlayerID = 41;
    second.mBattingOrder = 2;
    away().mLineup.getEntries()[7].mBattingOrder = 0;
    // Moves the batting position from 1 to 2, which the entry above holds; his index in the
    // roster, 4, plays no part.
    away().mLineup.advanceBattingSlot();
    teams().getCurrentBatter(batter);
    EXPECT_EQ(batter.scopeId, 2);
    EXPECT_EQ(batter.playerId, 41);
    EXPECT_FALSE(batter.unscoped);
}

TEST_F(GameStateTest, TheHandFlagsFollowThePitcherAndTheBatterUnlessOverridden)
{
    startRoot();
    // Top half: the home pitcher against the away side's first batter.
    LineupEntry& pitcher = home().mLineup.getEntries()[3];
    pitcher.mPosition = 1;
    LineupEntry& batter = away().mLineup.getEntries()[5];
    batter.mBattingOrder = 1;
    // Throws 0 gives a pitching flag of true and 1 gives false; bats 0 gives true and 1 gives
    // false. Bats 2 takes the negation of the final pitching flag, so throws 0 with an override
    // value of true yields pitching false and batting true.
    const struct {
        int32_t throws;
        int32_t bats;
        bool pitchingOverride;
        bool pitchingValue;
        bool battingOverride;
        bool battingValue;
        bool pitchingFlag;
        bool battingFlag;
    } cases[] = {
        {0, 1, false, false, false, false, true, false},
        {1, 0, false, false, false, false, false, true},
        // A switch hitter takes the side opposite the pitcher's.
        {1, 2, false, false, false, false, false, true},
        {0, 2, false, false, false, false, true, false},
        // The overrides give the negation of their value; the switch hitter follows the overridden
        // pitcher.
        {0, 2, true, true, false, false, false, true},
        {1, 2, true, false, false, false, true, false},
        {1, 1, false, false, true, false, false, true},
        {1, 0, false, false, true, true, false, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const auto& c = cases[i];
        pitcher.mThrows = c.throws;
        batter.mBats = c.bats;
        GameStateDebugSwitches& debug = getGameStateDebugSwitches();
        debug.mPitchingHandOverride = c.pitchingOverride;
        debug.mPitchingHandValue = c.pitchingValue;
        debug.mBattingHandOverride = c.battingOverride;
        debug.mBattingHandValue = c.battingValue;
        teams().prepareBattingSide();
        EXPECT_EQ(teams().mPitchingHandFlag, c.pitchingFlag);
        EXPECT_EQ(teams().mBattingHandFlag, c.battingFlag);
    }
}

TEST_F(GameStateTest, APitchToAHumanBatterSlowsTheGameByHisEgoJustBeforeTheRelease)
{
    // PitchStarted gives 1.0 s to the release and the slowdown begins 0.2 s before it, between the
    // frames that reach 0.79 and 0.81. The batter's ego picks the scale, 0.45 at ego 0 and 0.8 at
    // ego 99; with no user on either side it is 0.8.
    const struct {
        const char* name;
        UserSlot awayUser;
        UserSlot homeUser;
        float target;
    } cases[] = {
        {"ego 99", user(1, 99), UserSlot(), 0.8f},
        {"ego 0", user(1, 0), UserSlot(), 0.45f},
        {"computer against computer", UserSlot(), UserSlot(), 0.8f},
        // A human fielding against the computer's batter keeps the game's pace.
        {"human fielding", UserSlot(), user(2, 0), 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        away().mSlots = {c.awayUser, UserSlot()};
        home().mSlots = {c.homeUser, UserSlot()};
        startRoot();
        post(AtBatStarting());
        post(PitchStarted(1.0f));
        frame(0.79f);
        EXPECT_EQ(timeScale().mTarget, 1.0f);
        frame(0.02f);
        EXPECT_FLOAT_EQ(timeScale().mTarget, c.target);
        if (c.target != 1.0f) {
            EXPECT_FLOAT_EQ(timeScale().mDuration_s, 0.2f);
        }
        stopRoot();
        // The root leaves the game at full speed.
        EXPECT_EQ(timeScale().mTarget, 1.0f);
    }
}

TEST_F(GameStateTest, AHumanPitchAgainstTheComputerSetsTheScaleByItsSpeed)
{
    home().mSlots = {user(2), UserSlot()};
    startRoot();
    post(AtBatStarting());
    // 38 m/s is 85.0 mph.
    post(BallPitched(Vector4(0.0f, -38.0f, 0.0f, 0.0f)));
    EXPECT_NEAR(timeScale().mTarget, 0.94f, 0.0001f);
    EXPECT_EQ(timeScale().mDuration_s, SimulationClock::kMinimumSetting);
    // 42 m/s is about 93.95 mph, 8.95 above 85, so the scale is 0.94 + 8.95 * 0.004, about 0.976:
    // a faster pitch is slowed less.
    post(BallPitched(Vector4(0.0f, -42.0f, 0.0f, 0.0f)));
    EXPECT_NEAR(timeScale().mTarget, (42.0f * 2.2369363f - 85.0f) * 0.004f + 0.94f, 0.0001f);
    // The swing restores full speed over 0.2 s.
    post(BatterSwung());
    EXPECT_EQ(timeScale().mTarget, 1.0f);
    EXPECT_FLOAT_EQ(timeScale().mDuration_s, 0.2f);

    // Against a human batter the pitch's speed changes nothing.
    away().mSlots = {user(1), UserSlot()};
    post(PlayStarting());
    post(AtBatStarting());
    post(BallPitched(Vector4(0.0f, -38.0f, 0.0f, 0.0f)));
    EXPECT_EQ(timeScale().mTarget, 1.0f);
}

TEST_F(GameStateTest, ABuntStopsTheGameOncePerPlayForAHumanFielder)
{
    home().mSlots = {user(2, 0), UserSlot()};
    startRoot();
    post(AtBatStarting());
    // A swung ball changes nothing.
    post(BallHit(false));
    EXPECT_EQ(timeScale().mTarget, 1.0f);
    EXPECT_EQ(timeScale().mDuration_s, SimulationClock::kMinimumSetting);

    post(BallHit(true));
    EXPECT_FLOAT_EQ(timeScale().mTarget, 0.1f);
    // Ego 0 holds the stop for 0.1 s, then the game eases back over a second.
    frame(0.09f);
    EXPECT_FLOAT_EQ(timeScale().mTarget, 0.1f);
    frame(0.02f);
    EXPECT_EQ(timeScale().mTarget, 1.0f);
    EXPECT_EQ(timeScale().mDuration_s, 1.0f);
    // A second bunt in the same play neither stops the game again nor changes the easing under
    // way.
    post(BallHit(true));
    EXPECT_EQ(timeScale().mTarget, 1.0f);
    EXPECT_EQ(timeScale().mDuration_s, 1.0f);

    // The next play may stop again; a play that ends during the stop cancels its end.
    post(PlayStarting());
    post(BallHit(true));
    EXPECT_FLOAT_EQ(timeScale().mTarget, 0.1f);
    // PlayEnding comes before the 0.1 s hold is over. The frame then runs past that moment, and
    // the duration shows that the one-second easing did not start.
    post(PlayEnding());
    frame(0.2f);
    EXPECT_EQ(timeScale().mDuration_s, SimulationClock::kMinimumSetting);

    // Without a human fielder a bunt only eases back to full speed.
    home().mSlots = {};
    post(AtBatStarting());
    post(BallHit(true));
    EXPECT_EQ(timeScale().mTarget, 1.0f);
    EXPECT_FLOAT_EQ(timeScale().mDuration_s, 0.2f);
}

TEST_F(GameStateTest, TheHitPredictionIsPostedTwoTenthsAfterTheHitOrAtOnceWhenLate)
{
    GameStateRoot& root = startRoot();
    BallFlightPath path;
    GameStateTime& time = root.getTime();
    time.mPlayOpen = true;
    time.mHitTime_s = 0.1f;
    // The post is due 0.2 s after the hit. A path ready at 0.05 waits 0.15 more; one ready at 0.25
    // is 0.05 late, is reported, and is posted without a wait.
    const struct {
        float availableAfterHit_s;
        const char* report;
        float wait_s;
    } cases[] = {
        {0.05f, nullptr, 0.15f},
        {0.25f, "HitPrediction missed target time by 0.050s\n", 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.availableAfterHit_s);
        Plinth::Testing::CapturingSink sink;
        root.getBall().mHitPrediction.valid = false;
        mLog.mPosts.clear();
        // Writes the play clock directly, so the lateness does not depend on frames: with the hit
        // at 0.1 s the two rows stand at 0.15 and 0.35.
        time.mPlayTime_s = time.mHitTime_s + c.availableAfterHit_s;
        post(BallFlightPathAvailable(&path, 10.0f));
        // The empty path's own messages (no contact, no samples) are not this test's concern.
        std::vector<std::pair<int, std::string>> lateness;
        for (const auto& line : sink.m_lines) {
            if (line.text.starts_with("HitPrediction missed"))
                lateness.emplace_back(int(line.channel), line.text);
        }
        if (c.report)
            EXPECT_EQ(lateness, (std::vector<std::pair<int, std::string>>{{3, c.report}}));
        else
            EXPECT_TRUE(lateness.empty());
        EXPECT_TRUE(root.getBall().mHitPrediction.valid);
        if (c.wait_s > 0.0f) {
            // Stops 0.01 s short of the wait, when nothing may have come yet; the next frame
            // passes the mark by 0.01 s.
            frame(c.wait_s - 0.01f);
            EXPECT_TRUE(mLog.mPosts.empty());
        }
        frame(0.02f);
        EXPECT_EQ(mLog.mPosts, CallLog{"HitPredictionAvailable"});
        // The event points at the ball state's own prediction and carries no copy, so a later
        // reset of that state shows through the pointer.
        EXPECT_EQ(mLog.mPrediction, &root.getBall().mHitPrediction);
    }

    // Outside a play nothing is computed or posted.
    time.mPlayOpen = false;
    mLog.mPosts.clear();
    root.getBall().mHitPrediction.valid = false;
    post(BallFlightPathAvailable(&path, 10.0f));
    frame(1.0f);
    EXPECT_FALSE(root.getBall().mHitPrediction.valid);
    EXPECT_TRUE(mLog.mPosts.empty());
}

TEST_F(GameStateTest, ThePerPlayStatesResetAtEachPlay)
{
    GameStateRoot& root = startRoot();
    GameStateBall& ball = root.getBall();
    GameStateControls& controls = root.getControls();
    GameStateTime& time = root.getTime();
    // The values set here differ from the resting ones, so a field that the reset passed over
    // would show.
    ball.mHitPrediction.valid = true;
    ball.handlingFielder = -1;
    ball.ballDead = true;
    ball.mForcedThrowKind = 2;
    controls.mBatterPhase = BatterPhase::BuntContact;
    controls.mSwingAllowed = false;
    controls.mThrowPower = 0.9f;
    controls.mRunnerGo[2] = true;
    controls.mPitchingInput.mInputMode = 4;
    time.mPlayOpen = true;
    time.mHitTime_s = 3.0f;
    frame(0.5f);
    post(PlayStarting());
    EXPECT_FALSE(ball.mHitPrediction.valid);
    EXPECT_EQ(ball.handlingFielder, 1);
    EXPECT_FALSE(ball.ballDead);
    EXPECT_EQ(ball.mForcedThrowKind, 5u);
    EXPECT_EQ(controls.mBatterPhase, BatterPhase::Ready);
    EXPECT_TRUE(controls.mSwingAllowed);
    EXPECT_EQ(controls.mThrowPower, -1.0f);
    EXPECT_FALSE(controls.mRunnerGo[2]);
    EXPECT_EQ(controls.mPitchingInput.mInputMode, 0u);
    EXPECT_EQ(time.mPlayTime_s, 0.0f);
    EXPECT_EQ(time.mHitTime_s, 0.0f);
    // The play-open byte belongs to the play-ending monitor.
    EXPECT_TRUE(time.mPlayOpen);
    EXPECT_TRUE(teams().mPlayStarted);
}

TEST_F(GameStateTest, TheEarliestBaseTimesFollowTheFieldersFromThePlayAfterThePitchToTheEnd)
{
    GameStateRoot& root = startRoot();
    GameStateDefense& defense = root.getDefense();
    defense.mFielders[0].mBases[0].time = 0.5f;  // entry 0 is not a fielder
    defense.mFielders[3].mBases[0].time = 2.0f;
    defense.mFielders[6].mBases[0].time = 1.5f;
    defense.mFielders[9].mBases[3].time = 4.0f;
    frame(0.1f);
    EXPECT_EQ(defense.mEarliestArrival_s[0], 999.0f);
    post(PlayAfterPitch());
    post(HitPredictionAvailable());
    frame(0.1f);
    // A base takes the smallest time among the fielders: base 0 gets 1.5 from fielder 6 over 2.0
    // from fielder 3. The 0.5 of entry 0 is passed over, and a base without a time keeps 999.
    EXPECT_EQ(defense.mEarliestArrival_s, (std::array<float, 4>{1.5f, 999.0f, 999.0f, 4.0f}));
    defense.mFielders[6].mBases[0].time = 999.0f;
    // The minimum is worked out anew in the frame and not merely lowered: without fielder 6, base
    // 0 goes up from 1.5 to 2.0.
    frame(0.1f);
    EXPECT_EQ(defense.mEarliestArrival_s[0], 2.0f);
    // The end of the play resets the times at once and stops the gathering, since the next frame
    // leaves 999 although fielder 3 still has 2.0.
    post(PlayEnding());
    EXPECT_EQ(defense.mEarliestArrival_s[0], 999.0f);
    frame(0.1f);
    EXPECT_EQ(defense.mEarliestArrival_s[0], 999.0f);
}

} // namespace

namespace {

TEST_F(GameStateTest, TheFielderRecordsAnswerForCutoffMenTrackersAndInfieldersOnTheBall)
{
    using Vectormath::Scalar::Aos::Vector2;
    GameStateDefense& defense = startRoot().getDefense();
    const auto publish = [&defense](int32_t position, PlayerStateId state, const Vector2& at) -> FielderRecord& {
        FielderRecord& record = defense.mFielders[uint32_t(position)];
        record.mStateId = state;
        record.mPosition = at;
        return record;
    };
    FielderRecord& second = publish(4, PlayerStateId::CutoffMan, {30.0f, 30.0f});
    second.mUpdated = true;
    second.mCutoffPoint = {35.0f, 30.0f};
    FielderRecord& first = publish(3, PlayerStateId::CutoffMan, {20.0f, 0.0f});
    first.mUpdated = true;
    first.mCutoffRole = 1;
    first.mCutoffPoint = {20.0f, 10.0f};
    // Not yet updated: he counts as nearer his point, not as the man with his role.
    FielderRecord& shortstop = publish(6, PlayerStateId::CutoffMan, {10.0f, 40.0f});
    shortstop.mCutoffRole = 1;
    shortstop.mCutoffPoint = {10.0f, 42.0f};
    EXPECT_EQ(defense.cutoffManWithRole(0), 4);
    EXPECT_EQ(defense.cutoffManWithRole(1), 3);
    EXPECT_EQ(defense.cutoffManWithRole(2), 0);
    // Fielder 3 stands 10 from his point and fielder 6 stands 2 from his, both with role 1, so 3
    // has a nearer man and 6 has not. Fielder 4 has no other man in his role.
    EXPECT_TRUE(defense.nearerCutoffWithSameRole(3));
    EXPECT_FALSE(defense.nearerCutoffWithSameRole(6));
    EXPECT_FALSE(defense.nearerCutoffWithSameRole(4));

    publish(7, PlayerStateId::TrackingBall, {50.0f, 50.0f}).mBallPoint = {55.0f, 60.0f};
    publish(8, PlayerStateId::TrackingBall, {52.0f, 50.0f}).mBallPoint = {1.0f, 2.0f};
    // Outfielders on the ball are not infielders on it.
    EXPECT_FALSE(defense.infielderOnBall());
    // Fielders 7 and 8 are both 1 away, and the lower position wins the tie. The first argument
    // leaves a position out, so passing 7 gives 8, while 0 leaves out nobody.
    const TrackerNear nearest = defense.trackerNear(0, {51.0f, 50.0f});
    EXPECT_EQ(nearest.mPosition, 7);
    EXPECT_EQ(nearest.mBallPoint.getX(), 55.0f);
    EXPECT_EQ(defense.trackerNear(7, {51.0f, 50.0f}).mPosition, 8);
    // Fielder 8 is 8 away and fielder 7 is 10 away, both too far to count, so the answer is
    // position 0.
    EXPECT_EQ(defense.trackerNear(0, {60.0f, 50.0f}).mPosition, 0);
    publish(5, PlayerStateId::CarryingBall, {25.0f, 25.0f});
    EXPECT_TRUE(defense.infielderOnBall());
}

} // namespace
