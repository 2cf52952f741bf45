/*
 * Drives a live game state with match events and checks the box score, line score, pitching
 * decisions and player lines built from them. The fixture opens a game in the top of the first, so
 * the away side bats against the home pitcher until a test starts another half. Tests mix posted
 * events with situation or ball fields written by hand where no ruling has set them. An at-bat is
 * started before its pitches and rulings, and AtBatEnding comes after them. The last test adds
 * season totals read from a database.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/match/state/GameStateBall.h"
#include "game/match/stats/BoxScoreRules.h"
#include "game/match/tests/StatisticsTestMatch.h"
#include "game/season/records/QueryRunner.h"
#include "game/season/records/SeasonRecords.h"
#include "game/season/statistics/SeasonStatistics.h"
#include "game/sql/DatabaseThread.h"
#include "game/testsupport/DbTestSupport.h"
#include "game/testsupport/SaveFixtures.h"

using namespace Vornak::dov;
using namespace Vornak::dov::Testing;

namespace {

// Strike kinds as StrikeRuled carries them in its second field, after the strike count.
constexpr int32_t kStrikeCalled = 0;
constexpr int32_t kStrikeSwinging = 1;
constexpr int32_t kStrikeFoul = 2;
// The kind of out that OutRuled carries in its last field, after the outs of the inning and of the
// play.
constexpr int32_t kTagOut = 2;

// Leaves a test in the top of the first with no at-bat open. One at-bat then shows in two places,
// as a plate appearance in the away box and as pitching in the home box.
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
        // PitchStarted is what counts a pitch, so an at-bat opened here already holds one.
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
        // Batting order counts from 1 and the slots from 0; roster index 0 is both the starting
        // pitcher and the first batter.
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
    // Five pitches follow, the one in startAtBat and four below. For the pitcher they split into
    // three strikes (swinging, called, in play), one ball, and the foul, which adds to his pitch
    // count alone.
    startAtBat(0);
    post(StrikeRuled(1, kStrikeFoul));
    post(PitchStarted(0.5f));
    // Swings are counted from BatterSwung, so the foul above, posted without one, leaves the
    // batter at two swings.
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
    // No pitch has been thrown yet, so the new man takes over the starter's record instead of
    // opening a second one, and keeps its starter mark.
    putOnTheMound(home(), 15);
    post(AtBatStarting(playerOf(kAwaySide, 0)));
    ASSERT_EQ(homeBox().mPitchers.size(), 1u);
    EXPECT_EQ(homeBox().mPitchers[0].mPitcher.playerId, playerOf(kHomeSide, 15).playerId);
    EXPECT_TRUE(homeBox().mPitchers[0].mStarter);

    // Once he has thrown, the next change brings in a reliever at the score and runners of the moment.
    post(PitchStarted(0.5f));
    post(AtBatEnding(playerOf(kAwaySide, 0), true));
    // These are the values of the moment of the change: home 1 less away 3 gives a lead of -2,
    // written both as the first pitcher's exit and as the reliever's entry.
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
    // playAfterPitch is not called here, so the test sets the flag that the call would leave.
    situation().mPlayAfterPitch = true;
    post(CaughtStealingRuled(playerOf(kAwaySide, 0)));
    // The third out falls on the bases, and the false in the next post says that the batter did
    // not complete his plate appearance.
    post(OutRuled(playerOf(kAwaySide, 0), 3, 1, kTagOut));
    post(AtBatEnding(playerOf(kAwaySide, 1), false));

    // The single is the one appearance left: the second batter's record is gone and he is not
    // among the batters faced. The two pitches and the out still stand on the pitcher's record.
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
    // Both passes are the same play but for the contact distance, 62 and 45, one on each side of
    // the limit in the test's name.
    for (float distance : {62.0f, 45.0f}) {
        startAtBat(0);
        post(BallHit(false));
        post(OutRuled(playerOf(kAwaySide, 0), 1, 1, 4));
        post(RunScoredRuled(playerOf(kAwaySide, 3), 1, 1));
        GameStateBall& ball = getGameStateRoot()->getBall();
        // No flight path is given, so the prediction is filled in by hand, with valid set along
        // with the distance.
        ball.mHitPrediction.valid = true;
        ball.mHitPrediction.contactDistance = distance;
        // The run and the out were posted as events and not made by scoreRun and ruleOut, so their
        // counts are written here before PlayEndScheduled goes out.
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
    // Two appearances give one at-bat, since the sacrifice is not one, but both runs count as
    // batted in.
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
    // The change arrives as an event here, with man 15 coming in for man 0. The runner walked
    // before it stays the first pitcher's responsibility.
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
    // This one pitch of the bottom half belongs to the away starter; his total of 1 below comes
    // from it.
    post(PitchStarted(0.5f));
    // Opening the second inning adds an entry without runs to the away line, so it reads 1, 0
    // while the home line has a single 0.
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

    // The run above was posted as an event and not made by scoreRun, so the score is set by hand
    // before GameEnding settles the decisions.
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
    // The box has a line for each of the 18 men in roster order, whether he batted or not, while
    // the pitching list holds the man on the mound alone.
    ASSERT_EQ(box.mPlayers.size(), 18u);
    ASSERT_EQ(box.mBatting.size(), 18u);
    EXPECT_EQ(box.mPlayers[17].mPlayerID, playerOf(kAwaySide, 17).playerId);
    EXPECT_EQ(box.mBatting[2].mIdentity.mPlayerID, playerOf(kAwaySide, 2).playerId);
    EXPECT_EQ(box.mBatting[2].mHits, 1u);
    ASSERT_EQ(box.mPitching.size(), 1u);
    EXPECT_EQ(box.mPitching[0].mIdentity.mPlayerID, playerOf(kAwaySide, 0).playerId);

    // A side with nobody at the pitcher's position lists no pitcher.
    putOnTheMound(home(), 0);
    // Takes the man just put on the mound off that position again, so the search for a pitcher
    // finds no one.
    home().mLineup.getEntries()[0].mPosition = 0;
    std::vector<PitchingStatistics> pitching;
    statistics().collectPitching(kHomeTeam, pitching);
    EXPECT_TRUE(pitching.empty());
}

namespace {

} // namespace

// A side's season totals come through the database thread and are added to its players' lines of
// this game unless the live line alone is asked for.
TEST_F(GameStateStatisticsTest, SeasonTotalsAreLoadedThroughTheDatabaseThreadAndAddedToTheGameLines)
{
    Vornak::Game::Testing::DatabaseFolder folder;
    const Vornak::Game::Testing::DatabaseAt save(folder / "save.sqlite");
    // The test works on a copy, so the writes below leave the template as it was.
    std::filesystem::copy_file(HARVO_TEMPLATE_DATABASE, save.getDatabasePath());
    Vornak::Game::DbConnection connection;
    ASSERT_EQ(connection.open(save.getDatabasePath()), Plinth::PE_OK);
    int32_t seasonID = 0;
    ASSERT_TRUE(readNewSeasonID(runQuery(connection, Vornak::Game::DbQuery(writeNewSeason(3, 0, {30, 40, 50, 60}).getText())),
                                seasonID));
    const Vornak::Game::DbQueryResult players =
        runQuery(connection, Vornak::Game::DbQuery("select ID from baseball_players where teamID = 3 order by ID;"));
    ASSERT_GE(players.getRowCount(), 2u);
    const int32_t batterID = int32_t(players.getValueAt(0, 0).getInt64());
    const int32_t pitcherID = int32_t(players.getValueAt(1, 0).getInt64());

    // Last season's lines, written with the season's own writers.
    CumulativeStatistics stored;
    stored.mTeamID = 3;
    // This reference and the pitching one below stay valid together because the two lines go into
    // separate lists.
    OffensiveStatistics& batting = stored.mBatting.emplace_back();
    batting.mIdentity = {3, batterID, false};
    batting.mAtBats = 40;
    batting.mHits = 12;
    PitchingStatistics& pitching = stored.mPitching.emplace_back();
    pitching.mIdentity = {3, pitcherID, false};
    pitching.mWins = 4;
    pitching.mOutsPitched = 120;
    std::vector<Vornak::Game::DbQuery> writes;
    storeTeamStatistics(stored, seasonID, false, writes);
    ASSERT_EQ(runQueries(connection, writes), Plinth::PE_OK);

    // The home side becomes team 3, its first two places the batter and the pitcher.
    Lineup& lineup = home().mLineup;
    lineup.setConfiguration(0, 3, 3);
    // A player's key pairs his side with his ID, so the whole roster moves to team 3 before two
    // places get the stored players' IDs.
    for (LineupEntry& entry : lineup.getEntries())
        entry.mSideID = 3;
    lineup.getEntries()[0].mPlayerID = pitcherID;
    lineup.getEntries()[1].mPlayerID = batterID;
    lineup.getEntries()[1].mPrimaryPositionID = 2;

    Vornak::Game::DatabaseThread thread;
    ASSERT_EQ(thread.start(folder.path().c_str()), Plinth::PE_OK);
    Vornak::Game::DbComponent database;
    database.setDatabaseThread(&thread);
    statistics().loadSeasonStatistics(kHomeTeam, database, save, lineup, false, seasonID, false);
    // The load runs on the database thread, and its results are handed over by dispatchFinished.
    // The second round lets queries queued during the first dispatch finish before the thread is
    // stopped.
    for (int update = 0; update < 2; ++update) {
        ASSERT_EQ(thread.waitUntilIdle(), Plinth::PE_OK);
        ASSERT_EQ(thread.dispatchFinished(), Plinth::PE_OK);
    }
    EXPECT_EQ(thread.stop(), Plinth::PE_OK);

    const CumulativeStatistics& holder = statistics().getSeasonHolder(kHomeTeam);
    EXPECT_EQ(holder.mBatting.size(), 18u);
    EXPECT_EQ(holder.mPitching.size(), 4u) << "a record for each pitcher of the roster";

    post(HalfInningStarting(1, false));
    post(AtBatStarting(PlayerKey{3, batterID, false}));
    post(HitRuled(1, true, true));
    const PlayerKey batter{3, batterID, false};
    OffensiveStatistics live;
    // True asks for this game alone and gives 1 hit. False adds the stored season: 12 + 1 = 13
    // hits and 40 + 1 = 41 at-bats.
    statistics().offensiveStatistics(kHomeTeam, batter, live, true);
    EXPECT_EQ(live.mHits, 1u);
    OffensiveStatistics withSeason;
    statistics().offensiveStatistics(kHomeTeam, batter, withSeason, false);
    EXPECT_EQ(withSeason.mHits, 13u);
    EXPECT_EQ(withSeason.mAtBats, 41u);

    PitchingStatistics pitcher;
    // He has not pitched in this game, so the stored figures come back unchanged.
    statistics().pitchingStatistics(kHomeTeam, PlayerKey{3, pitcherID, false}, pitcher, false);
    EXPECT_EQ(pitcher.mWins, 4u);
    EXPECT_EQ(pitcher.mOutsPitched, 120u);

    CumulativeStatistics box;
    statistics().buildBoxScore(kHomeTeam, box, false);
    EXPECT_EQ(box.mBatting[1].mHits, 13u);
    CumulativeStatistics liveBox;
    statistics().buildBoxScore(kHomeTeam, liveBox, true);
    EXPECT_EQ(liveBox.mBatting[1].mHits, 1u);
}
