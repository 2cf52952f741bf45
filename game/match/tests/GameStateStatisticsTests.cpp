#include <gtest/gtest.h>

#include "game/match/BoxScoreRules.h"
#include "game/match/GameStateBall.h"
#include "game/match/tests/StatisticsTestMatch.h"

using namespace Vornak::dov;
using namespace Vornak::dov::Testing;

namespace {

constexpr int32_t kStrikeCalled = 0;
constexpr int32_t kStrikeSwinging = 1;
constexpr int32_t kStrikeFoul = 2;
constexpr int32_t kTagOut = 2;

class GameStateStatisticsTest : public StatisticsTestMatch {
protected:
    void SetUp() override
    {
        StatisticsTestMatch::SetUp();
        startRoot();
        post(GameStarting());
        post(HalfInningStarting(1, true));
    }

    // An at-bat of the away side's n-th batter (roster index n), pitched to once.
    void startAtBat(uint32_t rosterIndex)
    {
        post(AtBatStarting(playerOf(kAwaySide, rosterIndex)));
        post(PitchStarted(0.5f));
    }

    const TeamBox& homeBox() const { return statistics().getBox(kHomeTeam); }
    const TeamBox& awayBox() const { return statistics().getBox(kAwayTeam); }
};

} // namespace

TEST_F(GameStateStatisticsTest, TheGameStartsWithEachSidesStarterAndBattingOrder)
{
    for (uint32_t team : {kHomeTeam, kAwayTeam}) {
        const int32_t side = team == kHomeTeam ? kHomeSide : kAwaySide;
        const TeamBox& box = statistics().getBox(team);
        ASSERT_EQ(box.mPitchers.size(), 1u);
        EXPECT_EQ(box.mPitchers[0].mPitcher.playerId, playerOf(side, 0).playerId);
        EXPECT_TRUE(box.mPitchers[0].mStarter);
        ASSERT_EQ(box.mLineupSlots.size(), 9u);
        for (uint32_t order = 1; order <= 9; ++order) {
            EXPECT_EQ(box.mLineupSlots[order - 1].mPlayer.playerId, playerOf(side, order - 1).playerId);
            EXPECT_EQ(box.mLineupSlots[order - 1].mBattingOrder, order);
            EXPECT_FALSE(box.mLineupSlots[order - 1].mSubstitute);
        }
    }
    ASSERT_EQ(statistics().getLineScore().size(), 1u);
    EXPECT_TRUE(statistics().getLineScore()[0].mTop);
}

TEST_F(GameStateStatisticsTest, PitchesAreCountedForTheBatterAndThePitcherByKind)
{
    startAtBat(0);
    post(StrikeRuled(1, kStrikeFoul));
    post(PitchStarted(0.5f));
    post(BatterSwung());
    post(StrikeRuled(2, kStrikeSwinging));
    post(PitchStarted(0.5f));
    post(StrikeRuled(2, kStrikeCalled));
    post(PitchStarted(0.5f));
    post(BallRuled(1));
    post(PitchStarted(0.5f));
    post(BatterSwung());
    post(BallHit(false));

    const PlateAppearanceRecord& batter = awayBox().mPlateAppearances.back();
    EXPECT_EQ(batter.mPitchesSeen, 5u);
    EXPECT_EQ(batter.mSwings, 2u);
    EXPECT_EQ(batter.mSwingingStrikes, 1u);
    const PitcherRecord& pitcher = homeBox().mPitchers.back();
    EXPECT_EQ(pitcher.mPitches, 5u);
    // The foul is the batter's strike, not a strike thrown; the ball put in play is one.
    EXPECT_EQ(pitcher.mStrikes, 3u);
    EXPECT_EQ(pitcher.mBalls, 1u);
}

TEST_F(GameStateStatisticsTest, APitchingChangeBeforeTheFirstPitchRenamesTheRecord)
{
    putOnTheMound(home(), 15);
    post(AtBatStarting(playerOf(kAwaySide, 0)));
    ASSERT_EQ(homeBox().mPitchers.size(), 1u);
    EXPECT_EQ(homeBox().mPitchers[0].mPitcher.playerId, playerOf(kHomeSide, 15).playerId);
    EXPECT_TRUE(homeBox().mPitchers[0].mStarter);

    // Once he has thrown, the next change brings in a reliever at the score and runners of the moment.
    post(PitchStarted(0.5f));
    post(AtBatEnding(playerOf(kAwaySide, 0), true));
    situation().mAwayRuns = 3;
    situation().mHomeRuns = 1;
    situation().mRunnerCount = 2;
    putOnTheMound(home(), 16);
    post(AtBatStarting(playerOf(kAwaySide, 1)));
    ASSERT_EQ(homeBox().mPitchers.size(), 2u);
    EXPECT_EQ(homeBox().mPitchers[0].mLeadOnExit, -2);
    EXPECT_EQ(homeBox().mPitchers[0].mBattersFaced, 1u);
    const PitcherRecord& reliever = homeBox().mPitchers[1];
    EXPECT_EQ(reliever.mPitcher.playerId, playerOf(kHomeSide, 16).playerId);
    EXPECT_EQ(reliever.mLeadOnEntry, -2);
    EXPECT_EQ(reliever.mRunnersOnEntry, 2u);
    EXPECT_FALSE(reliever.mStarter);
}

TEST_F(GameStateStatisticsTest, AnInningEndedByACaughtStealingTakesBackTheBattersPlateAppearance)
{
    startAtBat(0);
    post(HitRuled(1, true, true));
    post(BaserunnerAdded(playerOf(kAwaySide, 0), nullptr));
    post(AtBatEnding(playerOf(kAwaySide, 0), true));
    startAtBat(1);
    situation().mPlayAfterPitch = true;
    post(CaughtStealingRuled(playerOf(kAwaySide, 0)));
    post(OutRuled(playerOf(kAwaySide, 0), 3, 1, kTagOut));
    post(AtBatEnding(playerOf(kAwaySide, 1), false));

    ASSERT_EQ(awayBox().mPlateAppearances.size(), 1u);
    EXPECT_EQ(awayBox().mPlateAppearances[0].mResult, PlateAppearanceResult::Single);
    ASSERT_EQ(awayBox().mRunners.size(), 1u);
    EXPECT_TRUE(awayBox().mRunners[0].mCaughtStealing);
    const PitcherRecord& pitcher = homeBox().mPitchers[0];
    EXPECT_EQ(pitcher.mBattersFaced, 1u);
    EXPECT_EQ(pitcher.mOutsRecorded, 1u);
    EXPECT_EQ(pitcher.mHitsAllowed, 1u);
    EXPECT_EQ(pitcher.mPitches, 2u);

    OffensiveStatistics leadOff;
    statistics().liveOffensiveStatistics(kAwayTeam, playerOf(kAwaySide, 1), leadOff);
    EXPECT_EQ(leadOff.mGamesBatting, 0u);
    EXPECT_EQ(leadOff.mAtBats, 0u);
}

TEST_F(GameStateStatisticsTest, AFlyOutThatScoresARunIsASacrificeOnlyWhenMetBeyondFiftyMetres)
{
    for (float distance : {62.0f, 45.0f}) {
        startAtBat(0);
        post(BallHit(false));
        post(OutRuled(playerOf(kAwaySide, 0), 1, 1, 4));
        post(RunScoredRuled(playerOf(kAwaySide, 3), 1, 1));
        GameStateBall& ball = getGameStateRoot()->getBall();
        ball.mHitPrediction.valid = true;
        ball.mHitPrediction.contactDistance = distance;
        situation().mRunsThisPlay = 1;
        situation().mOuts = 1;
        situation().mOutsThisPlay = 1;
        post(PlayEndScheduled());
        post(AtBatEnding(playerOf(kAwaySide, 0), true));
    }
    ASSERT_EQ(awayBox().mPlateAppearances.size(), 2u);
    EXPECT_EQ(awayBox().mPlateAppearances[0].mResult, PlateAppearanceResult::SacrificeFly);
    EXPECT_EQ(awayBox().mPlateAppearances[1].mResult, PlateAppearanceResult::OutInPlay);
    EXPECT_EQ(awayBox().mPlateAppearances[0].mRunsBattedIn, 1u);

    OffensiveStatistics line;
    statistics().liveOffensiveStatistics(kAwayTeam, playerOf(kAwaySide, 0), line);
    EXPECT_EQ(line.mAtBats, 1u);
    EXPECT_EQ(line.mSacrificeFlies, 1u);
    EXPECT_EQ(line.mRbi, 2u);
}

TEST_F(GameStateStatisticsTest, ARunIsChargedToThePitcherWhoLetTheRunnerOn)
{
    startAtBat(0);
    post(BaseOnBallsRuled());
    post(BaserunnerAdded(playerOf(kAwaySide, 0), nullptr));
    post(AtBatEnding(playerOf(kAwaySide, 0), true));
    post(SubstitutionMade(int32_t(kHomeTeam), 0,
                          SubstitutionChange{playerOf(kHomeSide, 15), playerOf(kHomeSide, 0), nullptr, nullptr}, true));
    startAtBat(1);
    post(HitRuled(2, true, true));
    post(HitRuled(3, true, false));
    post(RunScoredRuled(playerOf(kAwaySide, 0), 1, 1));

    ASSERT_EQ(homeBox().mPitchers.size(), 2u);
    EXPECT_EQ(homeBox().mPitchers[0].mWalks, 1u);
    EXPECT_EQ(homeBox().mPitchers[0].mRunsAllowed, 1u);
    EXPECT_EQ(homeBox().mPitchers[0].mEarnedRuns, 1u);
    EXPECT_EQ(homeBox().mPitchers[1].mRunsAllowed, 0u);
    // Two rulings of one play are one hit, scored at the last base reached.
    EXPECT_EQ(homeBox().mPitchers[1].mHitsAllowed, 1u);
    EXPECT_EQ(awayBox().mPlateAppearances.back().mResult, PlateAppearanceResult::Triple);
    EXPECT_EQ(awayBox().mPlateAppearances.back().mRunsBattedIn, 1u);
    EXPECT_TRUE(awayBox().mRunners[0].mScored);
    ASSERT_EQ(homeBox().mLineupSlots.size(), 10u);
    EXPECT_EQ(homeBox().mLineupSlots.back().mPlayer.playerId, playerOf(kHomeSide, 15).playerId);
    EXPECT_TRUE(homeBox().mLineupSlots.back().mSubstitute);

    // A stolen base or a run of a runner the box never saw changes no runner.
    post(StolenBaseRuled(playerOf(kAwaySide, 9)));
    post(RunScoredRuled(playerOf(kAwaySide, 9), 2, 1));
    EXPECT_EQ(awayBox().mRunners.size(), 1u);
    EXPECT_EQ(awayBox().mRunners[0].mStolenBases, 0u);
    EXPECT_EQ(homeBox().mPitchers[1].mRunsAllowed, 1u) << "charged to the pitcher on the mound";
}

TEST_F(GameStateStatisticsTest, TheLineScoreAndTheDecisionsComeFromTheSameGame)
{
    startAtBat(0);
    post(HitRuled(4, false, true));
    post(BaserunnerAdded(playerOf(kAwaySide, 0), nullptr));
    post(RunScoredRuled(playerOf(kAwaySide, 0), 1, 1));
    post(AtBatEnding(playerOf(kAwaySide, 0), true));
    post(HalfInningStarting(1, false));
    post(AtBatStarting(playerOf(kHomeSide, 0)));
    post(PitchStarted(0.5f));
    post(HalfInningStarting(2, true));

    LineScoreTotals away;
    statistics().lineScoreTotals(kAwayTeam, away);
    EXPECT_EQ(away.mRuns, (std::vector<uint32_t>{1, 0}));
    EXPECT_EQ(away.mRunsTotal, 1u);
    EXPECT_EQ(away.mHitsTotal, 1u);
    LineScoreTotals home;
    statistics().lineScoreTotals(kHomeTeam, home);
    EXPECT_EQ(home.mRuns, (std::vector<uint32_t>{0}));
    EXPECT_EQ(home.mHitsTotal, 0u);
    LineScoreTotals nobody;
    statistics().lineScoreTotals(2, nobody);
    EXPECT_TRUE(nobody.mRuns.empty());

    situation().mAwayRuns = 1;
    post(GameEnding());
    EXPECT_EQ(awayBox().mPitchers[0].mDecision, PitchingDecision::Win);
    EXPECT_EQ(homeBox().mPitchers[0].mDecision, PitchingDecision::Loss);
    EXPECT_EQ(homeBox().mPitchers[0].mHomeRunsAllowed, 1u);

    PitchingStatistics winner;
    statistics().livePitchingStatistics(kAwayTeam, playerOf(kAwaySide, 0), winner);
    EXPECT_EQ(winner.mWins, 1u);
    EXPECT_EQ(winner.mCompleteGames, 1u);
    EXPECT_EQ(winner.mShutouts, 1u);
    EXPECT_EQ(winner.mTotalPitches, 1u);
}

TEST_F(GameStateStatisticsTest, TheBoxScoreListsTheRosterTheBattersAndTheManOnTheMound)
{
    startAtBat(2);
    post(HitRuled(1, true, true));
    CumulativeStatistics box;
    statistics().buildBoxScore(kAwayTeam, box, true);
    ASSERT_EQ(box.mPlayers.size(), 18u);
    ASSERT_EQ(box.mBatting.size(), 18u);
    EXPECT_EQ(box.mPlayers[17].mPlayerID, playerOf(kAwaySide, 17).playerId);
    EXPECT_EQ(box.mBatting[2].mIdentity.mPlayerID, playerOf(kAwaySide, 2).playerId);
    EXPECT_EQ(box.mBatting[2].mHits, 1u);
    ASSERT_EQ(box.mPitching.size(), 1u);
    EXPECT_EQ(box.mPitching[0].mIdentity.mPlayerID, playerOf(kAwaySide, 0).playerId);

    // A side with nobody at the pitcher's position lists no pitcher.
    putOnTheMound(home(), 0);
    home().mLineup.getEntries()[0].mPosition = 0;
    std::vector<PitchingStatistics> pitching;
    statistics().collectPitching(kHomeTeam, pitching);
    EXPECT_TRUE(pitching.empty());
}
