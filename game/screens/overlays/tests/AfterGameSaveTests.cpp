// The after-game save on a copy of the built template: what a finished match writes (an exhibition's
// account counters, a season game's score, a changed line-up), what a season game's start and its
// quit store, in the order writes, barrier, upload, answer, and the false answer of a save that
// failed anywhere, logged once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/GlobalRandomState.h"
#include "game/gui/testsupport/GuiLayerFixture.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/stats/PerPlayerStatsGatherUtility.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/menus/testsupport/QueriedSave.h"
#include "game/screens/shared/session/SaveSimulationState.h"
#include "game/season/advancement/ExperienceLevels.h"
#include "game/season/advancement/ModifierSystem.h"
#include "game/season/advancement/StaffSystem.h"
#include "game/season/advancement/XPDbInteraction.h"
#include "game/season/platform/LeaderboardUtils.h"
#include "game/season/platform/PlatformUploads.h"
#include "game/season/platform/StarPointUploader.h"
#include "game/season/records/QueryRunner.h"
#include "game/season/statistics/SeasonStatisticsMark.h"
#include "game/season/testsupport/PlatformTestWorld.h"
#include "game/season/testsupport/SeasonWriting.h"
#include "game/sql/DbConnection.h"
#include "game/testsupport/DbTestSupport.h"

namespace Vornak::dov {
namespace {

using Game::Testing::Answer;
using Game::Testing::answerOf;
using Counter = PerPlayerStatsGatherUtility::Counter;

constexpr uint32_t kPlayer = 7;

class AfterGameSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetMatchSetup();
        getSeasonGameContext() = SeasonGameContext();
        save.copyFrom(HARVO_TEMPLATE_DATABASE);
        ASSERT_EQ(connection.open(save.path().c_str()), Plinth::PE_OK);
        entity.start(state);
        answers = state.getCompletedSource()->connect(&AfterGameSave::hear, this);
        getMatchSetup().mHomeTeam->setTeam(0, 1, 1);
        getMatchSetup().mAwayTeam->setTeam(0, 2, 2);
        getMatchSetup().mHomeTeam->claimUserSlot(kPlayer, UserSlot().mEgos);
    }
    void TearDown() override
    {
        getSeasonGameContext() = SeasonGameContext();
        resetMatchSetup();
    }

    void hear(bool saved) { heard.push_back(saved); }
    // The database answers everything asked so far.
    void answerWrites() { save.answerQueries(); }
    // Saved, answered, and the upload reported as given.
    void saveAndUpload(const FinishedMatch& match, bool uploaded = true)
    {
        state.saveResults(match, GameEnd::Finished);
        answerWrites();
        host.mSaveFinished.raise(uploaded);
    }
    Answer accountStats() { return answerOf(connection, "SELECT ID, value FROM account_stats ORDER BY ID"); }
    Answer gameResult() { return answerOf(connection, "SELECT homeRunsScored, awayRunsScored FROM season_game_results"); }
    // A season of the home side's team (the player's), its first game the one being played.
    void startSeasonGame()
    {
        int32_t seasonID = 0;
        RandomState random{0};
        const char* failure =
            Testing::writeSeason(connection, Testing::twelveTeamSeason(1), {30, 40, 50, 60}, random, seasonID);
        ASSERT_FALSE(failure) << failure;
        SeasonGameContext& context = getSeasonGameContext();
        context.mIsSeasonGame = true;
        context.mSeasonID = seasonID;
        context.mGameID = 1;
        context.mPlayerHolder = getMatchSetup().mHomeTeam;
    }

    // The record as a load reads it from the save: the players, their slots, then the xp row.
    void loadRecord(ActorXP& record)
    {
        Game::DbQueryResult players, slots, xp;
        ASSERT_EQ(connection.runQuery(ModifierPlayerSlotUnlocker::playersQuery(), players), Plinth::PE_OK);
        record.mSlotUnlocker.onPlayersLoaded(players);
        ASSERT_EQ(connection.runQuery(ModifierPlayerSlotUnlocker::slotsQuery(), slots), Plinth::PE_OK);
        record.mSlotUnlocker.onSlotsLoaded(slots);
        ASSERT_EQ(connection.runQuery(ActorXP::loadQuery(), xp), Plinth::PE_OK);
        RandomState random{0};
        record.onXpLoaded(xp, random);
    }

    Testing::MenuTestHost host;
    Testing::MenuEntity entity{SaveSimulationState::kEntityName};
    Testing::QueriedSave save{entity, host};
    Game::DbConnection connection;
    SaveSimulationState state;
    Event::ConnectionHandle answers;
    std::vector<bool> heard;
};

TEST_F(AfterGameSave, AnExhibitionWithOneUserAddsTheMatchsCountersToTheAccountStatistics)
{
    ASSERT_EQ(connection.exec("INSERT INTO account_stats (ID, value) VALUES (25, 10);"), Plinth::PE_OK);
    FinishedMatch match;
    match.mCounterSums[Counter::kHits] = 3;
    match.mCounterSums[Counter::kHomeRuns] = 1;
    match.mCounterSums[Counter::kPitchesThrown] = 40;
    saveAndUpload(match);
    // Exhibition games played (2), home runs (3), pitches (5), hits (25, on top of the 10 stored).
    EXPECT_EQ(accountStats(), (Answer{{"2", "1"}, {"3", "1"}, {"5", "40"}, {"25", "13"}}));
    EXPECT_EQ(heard, std::vector<bool>{true});
}

TEST_F(AfterGameSave, TheOrderIsWritesThenBarrierThenOneUploadThenTheAnswerEachOnce)
{
    FinishedMatch match;
    state.saveResults(match, GameEnd::Finished);
    // Nothing is uploaded before the writes have run.
    EXPECT_EQ(host.mSaveRequests, 0);
    answerWrites();
    EXPECT_EQ(host.mSaveRequests, 1);
    EXPECT_EQ(accountStats(), (Answer{{"2", "1"}}));
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(entity.activateable().isActive());
    host.mSaveFinished.raise(true);
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_FALSE(entity.activateable().isActive());
    // A later save of the game (the options') is no answer of this one.
    host.mSaveFinished.raise(true);
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_EQ(host.mSaveRequests, 1);
}

// Every seat is a listing: a user seated on both sides is uploaded once for each, and the answer
// waits for both uploads.
TEST_F(AfterGameSave, AUserSeatedTwiceIsUploadedTwice)
{
    getMatchSetup().mAwayTeam->claimUserSlot(kPlayer, UserSlot().mEgos);
    EXPECT_EQ(seatedLocalUsers(), (std::vector<uint32_t>{kPlayer, kPlayer}));
    state.saveResults(FinishedMatch(), GameEnd::Finished);
    answerWrites();
    EXPECT_EQ(host.mSaveRequests, 2);
    host.mSaveFinished.raise(true);
    EXPECT_TRUE(heard.empty());
    host.mSaveFinished.raise(true);
    EXPECT_EQ(heard, std::vector<bool>{true});
}

TEST_F(AfterGameSave, ASeasonGameStoresItsRealScoreAndTheHumanSidesStarPoints)
{
    startSeasonGame();
    // The match's start left it standing as a loss.
    for (const Game::DbQuery& query :
         recordProvisionalResult(getSeasonGameContext(), *getMatchSetup().mHomeTeam, *getMatchSetup().mAwayTeam)) {
        Game::DbQueryResult answer;
        ASSERT_EQ(connection.runQuery(query, answer), Plinth::PE_OK) << query.getSql();
    }
    FinishedMatch match;
    match.mOutcome.mHome = getMatchSetup().mHomeTeam;
    match.mOutcome.mAway = getMatchSetup().mAwayTeam;
    match.mOutcome.mHomeRuns = 5;
    match.mOutcome.mAwayRuns = 3;
    match.mHumanSideStarPoints = 1234;
    saveAndUpload(match);
    EXPECT_EQ(answerOf(connection,
                       "SELECT homeRunsScored, awayRunsScored, starPoints FROM season_game_results WHERE ID = 1"),
              (Answer{{"5", "3", "1234"}}));
    // A season game won, no exhibition.
    EXPECT_EQ(accountStats(), (Answer{{"0", "1"}, {"1", "1"}}));
    EXPECT_EQ(heard, std::vector<bool>{true});
}

// The summary gained a level: the reloaded save holds the new level, experience and seed, and the
// slots of the first load and of the level gained.
TEST_F(AfterGameSave, ASeasonGameStoresTheExperienceRecordAndTheSlotsItsLevelsUnlocked)
{
    startSeasonGame();
    ActorXP record(nullptr);
    loadRecord(record);
    const uint32_t firstSlots = record.mSlotUnlocker.countUnlockedSlots();
    ASSERT_EQ(firstSlots, modifierSlotsForLevel(1));
    record.addExperience(experienceForLevel(2) + 5);
    ++record.mSeed;
    ASSERT_EQ(record.mLevelsGained, std::vector<uint32_t>{2});
    RandomState random{0};
    record.mSlotUnlocker.unlockSlots(1, 2, modifierSlotsForLevel(2) - modifierSlotsForLevel(1), random);

    FinishedMatch match;
    match.mOutcome.mHome = getMatchSetup().mHomeTeam;
    match.mOutcome.mAway = getMatchSetup().mAwayTeam;
    match.mOutcome.mHomeRuns = 2;
    match.mOutcome.mAwayRuns = 1;
    match.mExperience = &record;
    saveAndUpload(match);
    EXPECT_EQ(heard, std::vector<bool>{true});

    ActorXP reloaded(nullptr);
    loadRecord(reloaded);
    EXPECT_EQ(reloaded.mLevel, 2u);
    EXPECT_EQ(reloaded.mXp, record.mXp);
    EXPECT_EQ(reloaded.mSeed, record.mSeed);
    EXPECT_EQ(reloaded.mSlotUnlocker.countUnlockedSlots(), modifierSlotsForLevel(2));
}

// The record lives on over the session's games: each game writes only the slots its own levels
// unlocked.
TEST_F(AfterGameSave, TwoSeasonGamesWithOneRecordWriteEachNewSlotOnce)
{
    startSeasonGame();
    ActorXP record(nullptr);
    loadRecord(record);
    FinishedMatch match;
    match.mOutcome.mHome = getMatchSetup().mHomeTeam;
    match.mOutcome.mAway = getMatchSetup().mAwayTeam;
    match.mOutcome.mHomeRuns = 2;
    match.mOutcome.mAwayRuns = 1;
    match.mExperience = &record;
    RandomState random{0};
    for (const uint32_t level : {2u, 3u}) {
        SCOPED_TRACE(level);
        getSeasonGameContext().mGameID = int32_t(level) - 1;
        record.addExperience(experienceForLevel(level) + 5 - record.mXp);
        ASSERT_EQ(record.mLevel, level);
        record.mSlotUnlocker.unlockSlots(1, level, modifierSlotsForLevel(level) - modifierSlotsForLevel(level - 1),
                                         random);
        saveAndUpload(match);
        EXPECT_EQ(answerOf(connection, "SELECT count(*) FROM modifiers_unlocked_slot_baseball_player_join"),
                  (Answer{{std::to_string(12 * modifierSlotsForLevel(level))}}));
    }
    EXPECT_EQ(heard, (std::vector<bool>{true, true}));
}

// The managed team's staff goes with the game: a candidate hired on the team screens is written
// before the upload, and the staff is read back with the member's own row.
TEST_F(AfterGameSave, TheManagedTeamsStaffIsWrittenAndReadBackBeforeTheUpload)
{
    ModifierSystem& system = ModifierSystem::instance();
    system.clear();
    system.onRanksLoaded(runQuery(connection, ModifierSystem::ranksQuery()));
    system.onModifiersLoaded(runQuery(connection, ModifierSystem::modifiersQuery()));
    ASSERT_EQ(connection.exec("INSERT INTO modifiers_staff_pool (ID, FirstName, LastName, teamConfigurationID, seed, "
                              "contractLength) VALUES (40, 'Ann', 'Lee', 1, 2, 9);"
                              "INSERT INTO modifiers_staff_pool_modifiers_join (modifiersStaffPoolID, modifierRankID) "
                              "VALUES (40, 1), (40, 2), (40, 3);"),
              Plinth::PE_OK);
    StaffSystem staff;
    ASSERT_EQ(staff.load(connection, 1, 10), Plinth::PE_OK);
    ASSERT_EQ(staff.getPool().mForHire.size(), 1u);
    staff.addHired(staff.getPool().hire(staff.getPool().mForHire[0], 5));

    FinishedMatch match;
    match.mStaff = &staff;
    state.saveResults(match, GameEnd::Finished);
    EXPECT_EQ(host.mSaveRequests, 0);
    answerWrites();
    EXPECT_EQ(host.mSaveRequests, 1);
    EXPECT_EQ(answerOf(connection, "SELECT FirstName, hiredAtSeed, contractLength FROM modifiers_staff "
                                   "WHERE teamConfigurationID = 1"),
              (Answer{{"Ann", "5", "9"}}));
    EXPECT_EQ(answerOf(connection, "SELECT count(*) FROM modifiers_staff_pool"), (Answer{{"0"}}));
    ASSERT_EQ(staff.getHired().size(), 1u);
    EXPECT_FALSE(staff.getHired()[0]->mIsNew);
    EXPECT_EQ(answerOf(connection, "SELECT ID FROM modifiers_staff"),
              (Answer{{std::to_string(staff.getHired()[0]->mID)}}));
    host.mSaveFinished.raise(true);
    EXPECT_EQ(heard, std::vector<bool>{true});
}

TEST_F(AfterGameSave, ASeasonMatchStandsAsTheHomePlayersLossFromItsStartAndUploadsOnceAfterTheWrites)
{
    // Outside the season nothing is stored at the start.
    state.recordMatchStart();
    answerWrites();
    EXPECT_EQ(host.mSaveRequests, 0);
    EXPECT_TRUE(heard.empty());

    startSeasonGame();
    // A co-op partner plays too; the season player's save alone goes up.
    getMatchSetup().mHomeTeam->claimUserSlot(kPlayer + 1, UserSlot().mEgos);
    state.recordMatchStart();
    EXPECT_EQ(host.mSaveRequests, 0);
    answerWrites();
    EXPECT_EQ(gameResult(), (Answer{{"0", "1"}}));
    EXPECT_EQ(host.mSaveRequests, 1);
    host.mSaveFinished.raise(true);
    EXPECT_EQ(heard, std::vector<bool>{true});
}

TEST_F(AfterGameSave, QuittingASeasonGameStoresTheForfeitAndMarksTheStatisticsChanged)
{
    startSeasonGame();
    const struct {
        int32_t home, away;
        Answer stored;
    } cases[] = {{5, 2, {{"0", "1"}}}, {2, 5, {{"2", "5"}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.home);
        heard.clear();
        ASSERT_EQ(connection.exec("DELETE FROM season_game_results;"), Plinth::PE_OK);
        state.recordMatchStart();
        answerWrites();
        host.mSaveFinished.raise(true);
        takeSeasonStatisticsChanged();
        FinishedMatch match;
        match.mOutcome.mHome = getMatchSetup().mHomeTeam;
        match.mOutcome.mAway = getMatchSetup().mAwayTeam;
        match.mOutcome.mHomeRuns = c.home;
        match.mOutcome.mAwayRuns = c.away;
        state.saveResults(match, GameEnd::Quit);
        answerWrites();
        host.mSaveFinished.raise(true);
        EXPECT_EQ(gameResult(), c.stored);
        EXPECT_TRUE(takeSeasonStatisticsChanged());
        EXPECT_EQ(heard, (std::vector<bool>{true, true}));
    }
}

TEST_F(AfterGameSave, AChangedLineupIsSavedAndAnUnchangedOneIsNot)
{
    const auto battingOrderOf = [this](int32_t configurationID) {
        return answerOf(connection,
                        ("SELECT baseballPlayerID, battingOrder FROM lineup_team_configuration_baseballplayer_join WHERE "
                         "teamConfigurationID = " + std::to_string(configurationID) + " ORDER BY baseballPlayerID")
                            .c_str());
    };
    const Answer homeBefore = battingOrderOf(1);
    const Answer awayBefore = battingOrderOf(2);
    for (MatchTeam* side : {getMatchSetup().mHomeTeam.get(), getMatchSetup().mAwayTeam.get()}) {
        ASSERT_EQ(side->mLineup.load(connection, 0, OpponentContext(), false), Plinth::PE_OK);
        // The first two batters trade places.
        LineupEntry* first = side->mLineup.battingTableEntry(1);
        LineupEntry* second = side->mLineup.battingTableEntry(2);
        ASSERT_TRUE(first && second);
        std::swap(first->mBattingOrder, second->mBattingOrder);
    }
    getMatchSetup().mHomeTeam->mLineupChanged = true;
    getMatchSetup().mAwayTeam->claimUserSlot(kPlayer + 1, UserSlot().mEgos);
    saveAndUpload(FinishedMatch());
    host.mSaveFinished.raise(true);
    EXPECT_NE(battingOrderOf(1), homeBefore);
    EXPECT_EQ(battingOrderOf(2), awayBefore);
    EXPECT_EQ(heard, std::vector<bool>{true});
}

TEST_F(AfterGameSave, AFailedWriteOrUploadStillRunsTheSequenceEndsWithFalseAndIsLoggedOnce)
{
    const struct {
        const char* name;
        bool breakWrites;
        Plinth::PResult request;
        // Else the upload never reports and the patience runs out.
        bool reports;
        bool uploaded;
    } cases[] = {
        {"a failing write", true, Plinth::PE_OK, true, true},
        {"a failing upload", false, Plinth::PE_OK, true, false},
        {"a refused upload", false, Plinth::PE_UNSUPPORTED, false, false},
        {"an upload that never reports", false, Plinth::PE_OK, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Gui::Testing::ErrorSink errors;
        heard.clear();
        host.mSaveRequests = 0;
        host.mSaveResult = c.request;
        if (c.breakWrites) {
            ASSERT_EQ(connection.exec("ALTER TABLE account_stats RENAME TO gone;"), Plinth::PE_OK);
        }
        state.saveResults(FinishedMatch(), GameEnd::Finished);
        answerWrites();
        // The upload is asked for even after a failed write.
        EXPECT_EQ(host.mSaveRequests, 1);
        if (c.reports)
            host.mSaveFinished.raise(c.uploaded);
        else {
            for (float waited_s = 0.0f; waited_s <= SaveSimulationState::kUploadPatience_s; waited_s += 1.0f)
                entity.step(1.0f);
        }
        EXPECT_EQ(heard, std::vector<bool>{false});
        const std::vector<std::string> lines = errors.errorLines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) { return line.starts_with("The game could not be saved"); }),
                  1);
        EXPECT_FALSE(entity.activateable().isActive());
        if (c.breakWrites) {
            ASSERT_EQ(connection.exec("ALTER TABLE gone RENAME TO account_stats;"), Plinth::PE_OK);
        }
    }
}

TEST_F(AfterGameSave, AGameOnlyTheComputerPlayedWritesNothingAndAnswersTrueAtOnce)
{
    resetMatchSetup();
    state.saveResults(FinishedMatch(), GameEnd::Finished);
    EXPECT_EQ(heard, std::vector<bool>{true});
    answerWrites();
    EXPECT_EQ(host.mSaveRequests, 0);
    EXPECT_EQ(accountStats(), Answer{});
}

// The road of a game's star points: its board, the global record and its six boards, and after a
// season game the season's board through the storage variables; signed out, all of it waits.
class StarPointsRoad : public AfterGameSave {
protected:
    void SetUp() override
    {
        mPlatform.startPlatform(true);
        AfterGameSave::SetUp();
    }
    void TearDown() override
    {
        AfterGameSave::TearDown();
        mPlatform.stopPlatform();
    }
    FinishedMatch wonMatch()
    {
        FinishedMatch match;
        match.mOutcome.mHome = getMatchSetup().mHomeTeam;
        match.mOutcome.mAway = getMatchSetup().mAwayTeam;
        match.mOutcome.mHomeRuns = 5;
        match.mOutcome.mAwayRuns = 3;
        match.mHumanSideStarPoints = 500;
        match.mInningsPlayed = 12;
        match.mGlobalCounters = {2, 1, 3, 0};
        return match;
    }
    // A season game under way: it stands as a loss since its start.
    void startSeasonMatch()
    {
        startSeasonGame();
        for (const Game::DbQuery& query :
             recordProvisionalResult(getSeasonGameContext(), *getMatchSetup().mHomeTeam, *getMatchSetup().mAwayTeam)) {
            Game::DbQueryResult answer;
            ASSERT_EQ(connection.runQuery(query, answer), Plinth::PE_OK) << query.getSql();
        }
    }
    // The board's top score and its logo, or (-1, 0) when empty.
    std::pair<int64_t, uint32_t> top(const char* board)
    {
        const auto entries = mPlatform.boardEntries(board);
        if (entries.empty())
            return {-1, 0};
        return {entries[0].mScore, readEntryGameData(entries[0]).mLogo};
    }

    Testing::PlatformTestWorld mPlatform;
};

TEST_F(StarPointsRoad, AnExhibitionPostsToItsInningsBoardAndTheGlobalStatistics)
{
    saveAndUpload(wonMatch());
    mPlatform.settle();
    // Twelve innings post to the board of ten and more; the team's logo goes with the score.
    EXPECT_EQ(top("LdbExhibitionInnings10"), std::make_pair(int64_t(500), 1u));
    EXPECT_EQ(top("LdbSeasonSingleGame").first, -1);
    // The smallest ego (15) weighs the statistics: pow(15 / 99, 1.65) x 100 + 1 = 5.44.
    EXPECT_EQ(top("LdbStatsTotalStarpoints").first, 500);
    EXPECT_EQ(top("LdbStatsWins").first, 5);
    EXPECT_EQ(top("LdbStatsHits").first, 10);
    EXPECT_EQ(top("LdbStatsStrikeouts").first, 16);
    EXPECT_EQ(heard, std::vector<bool>{true});
}

TEST_F(StarPointsRoad, ASeasonGameAlsoPostsTheSeasonsTotalToItsLengthsBoard)
{
    startSeasonMatch();
    saveAndUpload(wonMatch());
    mPlatform.settle();
    EXPECT_EQ(top("LdbSeasonSingleGame"), std::make_pair(int64_t(500), 1u));
    EXPECT_EQ(top("LdbExhibitionInnings10").first, -1);
    EXPECT_EQ(top("LdbSeasonShort"), std::make_pair(int64_t(500), 1u));
    EXPECT_EQ(top("LdbStatsTotalStarpoints").first, 500);
}

TEST_F(StarPointsRoad, SignedOutAtTheGamesEndTheUploadsGoWhenTheAccountSignsIn)
{
    startSeasonMatch();
    SteamUser()->signOut();
    saveAndUpload(wonMatch());
    mPlatform.settle();
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_TRUE(StarPointUploader::instance().needsResend());
    SteamUser()->signIn(7, "Tester");
    mPlatform.frames(2);
    runPendingPlatformUploads();
    mPlatform.settle();
    EXPECT_EQ(top("LdbSeasonSingleGame").first, 500);
    EXPECT_EQ(top("LdbSeasonShort").first, 500);
    EXPECT_EQ(top("LdbStatsTotalStarpoints").first, 500);
}

} // namespace
} // namespace Vornak::dov
