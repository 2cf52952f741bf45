#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/testsupport/CapturingSink.h"
#include "game/season/SeasonClassRegistration.h"
#include "game/season/records/QueryRunner.h"
#include "game/season/records/SeasonProgressLogic.h"
#include "game/season/records/SeasonResultsLogic.h"
#include "game/season/records/SeasonSimulationStep.h"
#include "game/season/teams/LineupSaveLogic.h"
#include "game/season/teams/TeamConfigurations.h"
#include "game/season/tests/SeasonFixtures.h"
#include "game/testsupport/DbTestSupport.h"
#include "game/testsupport/QueryingEntities.h"

using namespace Vornak::dov;
using Vornak::RandomState;
using Vornak::Game::DbConnection;
using Vornak::Game::DbQuery;
using Vornak::Game::Testing::Answer;
using Vornak::Game::Testing::answerOf;

namespace {

struct SaveDescriptor : Vornak::Game::DbDescriptor {
    explicit SaveDescriptor(std::string path) : mPath(std::move(path)) {}
    const char* getDatabasePath() const override { return mPath.c_str(); }
    std::string mPath;
};

// A copy of the template with a season of the player's team 3 written into it, and a connection
// to it for the one-connection versions and for reading back.
struct SeasonCopy {
    SeasonCopy(const Vornak::Game::Testing::DatabaseFolder& folder, const std::string& name) : save(folder / name)
    {
        std::filesystem::copy_file(HARVO_TEMPLATE_DATABASE, save.mPath);
        EXPECT_EQ(connection.open(save.mPath.c_str()), Plinth::PE_OK);
        const Vornak::Game::DbQueryResult created =
            runQuery(connection, DbQuery(writeNewSeason(3, 0, {30, 40, 50, 60}).getText()));
        EXPECT_TRUE(readNewSeasonID(created, seasonID));
        RandomState random{2026};
        Plinth::PString schedule;
        EXPECT_EQ(writeSeasonSchedule(seasonID, Testing::twelveTeamSeason(3), random, schedule), Plinth::PE_OK);
        EXPECT_EQ(connection.exec(schedule.getText()), Plinth::PE_OK);
    }

    void run(const std::string& sql) { EXPECT_EQ(connection.exec(sql.c_str()), Plinth::PE_OK) << sql; }
    // The player has played his first game: the rest of that day is the computer's.
    void playPlayersFirstGame()
    {
        run("insert into season_game_results (ID, homeRunsScored, awayRunsScored) select min(ID), 1, 0 from "
            "season_scheduled_games where homeTeamID = 3 or awayTeamID = 3;");
    }
    Answer rowsOf(const std::string& table)
    {
        return answerOf(connection, ("select * from " + table + " order by 1, 2, 3").c_str());
    }

    SaveDescriptor save;
    DbConnection connection;
    int32_t seasonID = 0;
};

MatchTeamRef playerHolder()
{
    MatchTeamRef holder(new MatchTeam);
    holder->mSlots[0].mEgos = {30, 40, 50, 60};
    return holder;
}

// Each roster place as "player@position#order/pitches last game", with the rotation.
std::vector<std::string> lineupOf(const MatchTeam& side)
{
    std::vector<std::string> places;
    for (const LineupEntry& entry : side.mLineup.getEntries())
        places.push_back(std::to_string(entry.mPlayerID) + "@" + std::to_string(entry.mPosition) + "#" +
                         std::to_string(entry.mBattingOrder) + "/" + std::to_string(entry.mPitchesLastGame));
    for (const int32_t starter : side.mLineup.getRotation())
        places.push_back("starter " + std::to_string(starter));
    return places;
}

std::vector<int32_t> gameIDs(const SeasonProgress& progress)
{
    std::vector<int32_t> ids;
    for (const SeasonGameRecord& game : progress.getGames())
        ids.push_back(game.mGameID);
    return ids;
}

// Each played game as "gameID home-away" with its texts.
std::vector<std::string> playedGames(const SimulationStepResult& step)
{
    std::vector<std::string> games;
    for (const auto& job : step.mJobs) {
        const SimulatedGameState& state = job->getState();
        std::string game = std::to_string(job->getGame().mGameID) + " " + std::to_string(state.mRuns[kHomeSide]) +
                           "-" + std::to_string(state.mRuns[kAwaySide]);
        for (const SimulationEventText& text : state.mEventTexts)
            game += ", " + text.mText;
        games.push_back(game);
    }
    return games;
}

// Each series' teams A and B.
std::vector<int32_t> bracketOf(const PlayoffTournament& tournament)
{
    std::vector<int32_t> teams;
    for (uint32_t series = 0; series < PlayoffTournament::kSeriesCount; ++series)
        teams.insert(teams.end(), {tournament.getSeries(series).teamA(), tournament.getSeries(series).teamB()});
    return teams;
}

// A result as its code, then each column name, then each row with its cells as text.
std::vector<std::string> contentsOf(const Vornak::Game::DbQueryResult& result)
{
    std::vector<std::string> contents{"code " + std::to_string(result.mResult)};
    for (uint32_t c = 0; c < result.mColumnNames.getCount(); ++c)
        contents.push_back(std::string("column ") + result.mColumnNames[c].getText());
    for (uint32_t r = 0; r < result.getRowCount(); ++r) {
        std::string row = "row";
        for (uint32_t c = 0; c < result.mRows[r].getCount(); ++c)
            row += " " + std::to_string(result.getValueAt(r, int32_t(c)).getInt64());
        contents.push_back(row);
    }
    return contents;
}

struct AnswerCatcher {
    void onAnswer(const Vornak::Game::DbQueryResult* result) { mContents = contentsOf(*result); }
    std::vector<std::string> mContents;
};

class SeasonLogics : public Vornak::Game::Testing::QueryingEntitiesTest {
protected:
    void SetUp() override
    {
        QueryingEntitiesTest::SetUp();
        ASSERT_TRUE(registerSeasonClasses());
        Plinth::PNamespace::initialiseClasses();
        ASSERT_EQ(mThread.start(mFolder.path().c_str()), Plinth::PE_OK);
    }
    void TearDown() override
    {
        EXPECT_EQ(mThread.stop(), Plinth::PE_OK);
        QueryingEntitiesTest::TearDown();
    }

    // An entity whose simulation component makes the logic by its class name and initialises it
    // at once; the logic writes to the given save.
    template <class Logic>
    Logic& makeLogic(const char* className, const SaveDescriptor& save)
    {
        Vornak::Game::Testing::QueryingEntity& made = makeEntity(className, mThread, className);
        made.simulation.tryInitialise();
        EXPECT_TRUE(made.simulation.isInitialised());
        auto* logic = dynamic_cast<Logic*>(made.simulation.getLogic());
        EXPECT_NE(logic, nullptr);
        logic->setSave(save);
        return *logic;
    }

    // Delivers answers until every entity's queries are answered, those asked by answers included.
    void answerAll()
    {
        const auto pending = [this] {
            int32_t work = 0;
            for (const Vornak::Game::Testing::QueryingEntity& entity : mEntities)
                work += entity.simulation.getPendingWork();
            return work;
        };
        for (int update = 0; update < 100 && pending() > 0; ++update) {
            ASSERT_EQ(mThread.waitUntilIdle(), Plinth::PE_OK);
            ASSERT_EQ(mThread.dispatchFinished(), Plinth::PE_OK);
        }
        EXPECT_EQ(pending(), 0);
    }

    int32_t pendingOf(const Vornak::Game::SimulationLogic& logic) const { return logic.getOwner()->getPendingWork(); }

    // Simulates the games through a progress logic, expecting the first game's reads alone to be
    // asked at first, and the same code, games and counter as the step taken on a plain connection.
    const SimulationStepResult& simulateThroughLogic(const SeasonCopy& copy, TeamStatisticsCache& cache,
                                                     std::span<const SeasonGameRecord* const> games,
                                                     RandomState& random, const PlayoffTournament* tournament,
                                                     const SimulationStepResult& expected,
                                                     const RandomState& expectedRandom)
    {
        auto& progress = makeLogic<SeasonProgressLogic>("SeasonProgressLogic", copy.save);
        progress.simulateGames(cache, games, random, tournament);
        // Both teams' totals and both line-ups.
        EXPECT_EQ(pendingOf(progress), int32_t(kSimulationReadSteps));
        answerAll();
        const SimulationStepResult& step = progress.getSimulationStep();
        EXPECT_EQ(step.mResult, expected.mResult);
        EXPECT_EQ(playedGames(step), playedGames(expected));
        EXPECT_EQ(random.mCounter, expectedRandom.mCounter);
        return step;
    }

    Vornak::Game::Testing::DatabaseFolder mFolder;
    Vornak::Game::DatabaseThread mThread;
};

} // namespace

// A script that fails partway answers alike on the database thread and on a plain connection:
// its code with the rows and names of the last statement that ran before the failing one, and no
// transaction left open for the next query.
TEST_F(SeasonLogics, AScriptFailingPartwayAnswersOnAConnectionWhatTheDatabaseThreadAnswers)
{
    const SaveDescriptor save(mFolder / "scripts.sqlite");
    DbConnection connection;
    ASSERT_EQ(connection.open(save.mPath.c_str()), Plinth::PE_OK);
    ASSERT_EQ(connection.exec("create table t (x integer unique); insert into t values (1);"), Plinth::PE_OK);
    const struct {
        const char* sql;
        std::vector<std::string> expected;
    } scripts[] = {
        {"select 7 as a, 8 as b; select * from missing;", {"code 9", "column a", "column b", "row 7 8"}},
        {"begin transaction; select x from t; insert into t values (1); commit transaction;",
         {"code 9", "column x", "row 1"}},
        {"select * from missing; select 7 as a;", {"code 9"}},
    };
    for (const auto& script : scripts) {
        AnswerCatcher thread;
        const Vornak::Event::ConnectionHandle pending =
            mThread.submit(save, DbQuery(script.sql), &AnswerCatcher::onAnswer, &thread);
        ASSERT_EQ(mThread.waitUntilIdle(), Plinth::PE_OK);
        ASSERT_EQ(mThread.dispatchFinished(), Plinth::PE_OK);
        EXPECT_EQ(thread.mContents, script.expected) << script.sql;
        EXPECT_EQ(contentsOf(runQuery(connection, DbQuery(script.sql))), script.expected) << script.sql;
        EXPECT_FALSE(connection.isInTransaction()) << script.sql;
    }
}

// The progress screen's logic, made by its class name, loads its season and sets up the player's
// first game through its own entity's database component: every read, those asked by earlier
// answers included, is answered before the entity's work is done, and the picture and the set-up
// equal those built on a plain connection.
TEST_F(SeasonLogics, TheProgressLogicLoadsItsSeasonAndSetsUpTheGameThroughItsEntitysDatabaseComponent)
{
    SeasonCopy copy(mFolder, "save.sqlite");
    copy.run("insert into season_game_results (ID, homeRunsScored, awayRunsScored, minEgo) select ID, 1, 0, case "
             "when ID = (select min(ID) from season_scheduled_games) then 79 else 80 end from "
             "season_scheduled_games where homeTeamID = 3 or awayTeamID = 3 order by ID limit 2;");
    auto& logic = makeLogic<SeasonProgressLogic>("SeasonProgressLogic", copy.save);
    const MatchTeamRef holder = playerHolder();
    logic.openSeason(copy.seasonID, holder);
    EXPECT_EQ(pendingOf(logic), 5);
    answerAll();
    const int32_t firstGameID = logic.getProgress().getGames().front().mGameID;
    logic.setUpGame(firstGameID, holder, std::nullopt, {});
    EXPECT_EQ(pendingOf(logic), 1);
    answerAll();

    const SeasonProgress& loaded = logic.getProgress();
    EXPECT_EQ(loaded.getLoadResult(), Plinth::PE_OK);
    EXPECT_EQ(holder->getTeamID(), 3);
    SeasonProgress reference;
    const MatchTeamRef referenceHolder = playerHolder();
    ASSERT_EQ(reference.loadSeason(copy.connection, copy.seasonID, referenceHolder), Plinth::PE_OK);
    EXPECT_EQ(loaded.getTeamID(), 3);
    EXPECT_EQ(loaded.getTeamConfigurationID(), reference.getTeamConfigurationID());
    EXPECT_EQ(loaded.getSeriesLength(), 3u);
    EXPECT_EQ(loaded.getAverageEgo(), 79u);
    EXPECT_EQ(loaded.getStandings().size(), 12u);
    EXPECT_EQ(gameIDs(loaded), gameIDs(reference));
    EXPECT_EQ(loaded.stepAfterLoad(), reference.stepAfterLoad());

    const SeasonGameSetup& setUp = logic.getGameSetup();
    EXPECT_EQ(logic.getGameSetupResult(), Plinth::PE_OK);
    SeasonGameSetup expected;
    ASSERT_EQ(setUpSeasonGame(copy.connection, firstGameID, referenceHolder, std::nullopt, {}, expected),
              Plinth::PE_OK);
    EXPECT_EQ(setUp.mHome->getTeamID(), expected.mHome->getTeamID());
    EXPECT_EQ(setUp.mAway->getTeamID(), expected.mAway->getTeamID());
    EXPECT_TRUE(setUp.mHome.get() == holder.get() || setUp.mAway.get() == holder.get());
    EXPECT_EQ(setUp.mStadiumScene, expected.mStadiumScene);
    EXPECT_EQ(lineupOf(*setUp.mHome), lineupOf(*expected.mHome));
    EXPECT_EQ(lineupOf(*setUp.mAway), lineupOf(*expected.mAway));
    EXPECT_NE(setUp.mHome->mLineup.getRotation()[0], 0);
}

// A logic that has no component (never initialised on an entity) or no save issues nothing, and
// its operations answer PE_NOT_INITIALISED instead of succeeding silently.
TEST_F(SeasonLogics, ALogicWithoutItsComponentOrItsSaveIssuesNothingAndSaysSo)
{
    SeasonCopy copy(mFolder, "save.sqlite");
    SeasonProgressLogic detached;
    detached.setSave(copy.save);
    LineupSaveLogic unsaved;
    Vornak::Game::Testing::QueryingEntity& entity = makeEntity("lineup", mThread, "LineupSaveLogic");
    entity.simulation.tryInitialise();
    auto* withoutSave = dynamic_cast<LineupSaveLogic*>(entity.simulation.getLogic());
    ASSERT_NE(withoutSave, nullptr);

    detached.setUpGame(1, playerHolder(), std::nullopt, {});
    EXPECT_EQ(detached.getGameSetupResult(), Plinth::PE_NOT_INITIALISED);
    SeasonGameRecord game;
    game.mHomeTeamID = 1;
    game.mAwayTeamID = 2;
    const SeasonGameRecord* games[] = {&game, &game};
    TeamStatisticsCache cache(copy.seasonID, false, kLeagueTeamCount);
    RandomState random{7};
    detached.simulateGames(cache, games, random);
    EXPECT_EQ(detached.getSimulationStep().mResult, Plinth::PE_NOT_INITIALISED);
    EXPECT_TRUE(detached.getSimulationStep().mJobs.empty());
    EXPECT_EQ(random.mCounter, 7u);
    for (LineupSaveLogic* logic : {&unsaved, withoutSave}) {
        logic->save(Lineup(), true);
        EXPECT_EQ(logic->getWriteResult(), Plinth::PE_NOT_INITIALISED);
    }
    EXPECT_EQ(entity.simulation.getPendingWork(), 0);
}

// The computer games before the player's next one, simulated from one counter value through the
// progress logic (the first game's reads asked alone, the others' together once it is played) and
// stored as a batch through the results logic, play the same games and leave the same results,
// pitch counts and season totals as the step taken on a plain connection.
TEST_F(SeasonLogics, ASimulatedDayThroughTheLogicsPlaysAndWritesWhatTheConnectionDoes)
{
    SeasonCopy stored(mFolder, "stored.sqlite");
    SeasonCopy reference(mFolder, "reference.sqlite");
    stored.playPlayersFirstGame();
    reference.playPlayersFirstGame();
    const MatchTeamRef holder = playerHolder();
    SeasonProgress storedSeason;
    SeasonProgress referenceSeason;
    ASSERT_EQ(storedSeason.loadSeason(stored.connection, stored.seasonID, holder), Plinth::PE_OK);
    ASSERT_EQ(referenceSeason.loadSeason(reference.connection, reference.seasonID, playerHolder()), Plinth::PE_OK);
    const std::vector<const SeasonGameRecord*> day = buildRegularSeasonSimulationList(storedSeason.getGames(), 3);
    ASSERT_GE(day.size(), 2u);
    const uint32_t minEgo = storedSeason.currentMinEgo();

    RandomState referenceRandom{7};
    const SimulationStepResult expected =
        simulateAndStore(reference.connection, reference.seasonID, false,
                         buildRegularSeasonSimulationList(referenceSeason.getGames(), 3), minEgo, referenceRandom);
    ASSERT_EQ(expected.mResult, Plinth::PE_OK);
    RandomState random{7};
    TeamStatisticsCache cache(stored.seasonID, false, kLeagueTeamCount);
    const SimulationStepResult& step =
        simulateThroughLogic(stored, cache, day, random, nullptr, expected, referenceRandom);
    EXPECT_EQ(step.mJobs.size(), day.size());

    auto& logic = makeLogic<SeasonResultsLogic>("SeasonResultsLogic", stored.save);
    logic.storeSimulatedGames(step.mJobs, cache, minEgo);
    EXPECT_GT(pendingOf(logic), int32_t(day.size()));
    answerAll();
    EXPECT_EQ(logic.getWriteResult(), Plinth::PE_OK);
    EXPECT_EQ(stored.rowsOf("season_game_results").size(), day.size() + 1);
    for (const char* table : {"season_game_results", "season_game_pitching", "season_stats_batting",
                              "season_stats_pitching"})
        EXPECT_EQ(stored.rowsOf(table), reference.rowsOf(table)) << table;
    EXPECT_FALSE(stored.rowsOf("season_stats_pitching").empty());
}

// One write of a simulated day that fails leaves the others stored, through the results logic as on a
// plain connection: with one game's result already in the save, the other games' results, the pitch
// counts and the season totals are written all the same, and the write result reports the failure.
TEST_F(SeasonLogics, AFailingWriteOfASimulatedDayLeavesTheOtherWritesStored)
{
    SeasonCopy stored(mFolder, "stored.sqlite");
    SeasonCopy reference(mFolder, "reference.sqlite");
    SeasonProgress season;
    for (SeasonCopy* copy : {&stored, &reference})
        copy->playPlayersFirstGame();
    ASSERT_EQ(season.loadSeason(stored.connection, stored.seasonID, playerHolder()), Plinth::PE_OK);
    const std::vector<const SeasonGameRecord*> day = buildRegularSeasonSimulationList(season.getGames(), 3);
    ASSERT_GE(day.size(), 2u);
    const std::string clash = "insert into season_game_results (ID, homeRunsScored, awayRunsScored) values (" +
                              std::to_string(day.back()->mGameID) + ", 0, 0);";
    for (SeasonCopy* copy : {&stored, &reference})
        copy->run(clash);
    const std::vector<std::string> tables = {"season_game_results", "season_game_pitching", "season_stats_batting",
                                             "season_stats_pitching"};
    std::vector<Answer> before;
    for (const std::string& table : tables)
        before.push_back(stored.rowsOf(table));

    RandomState referenceRandom{7};
    Plinth::Testing::CapturingSink quiet;
    EXPECT_EQ(simulateAndStore(reference.connection, reference.seasonID, false, day, 40, referenceRandom).mResult,
              Plinth::PE_UNKNOWN_ERROR);
    RandomState random{7};
    TeamStatisticsCache cache(stored.seasonID, false, kLeagueTeamCount);
    const SimulationStepResult step = simulateGames(stored.connection, cache, day, random);
    ASSERT_EQ(step.mJobs.size(), day.size());
    auto& logic = makeLogic<SeasonResultsLogic>("SeasonResultsLogic", stored.save);
    logic.storeSimulatedGames(step.mJobs, cache, 40);
    answerAll();
    EXPECT_EQ(logic.getWriteResult(), Plinth::PE_UNKNOWN_ERROR);
    for (size_t t = 0; t < tables.size(); ++t) {
        EXPECT_EQ(stored.rowsOf(tables[t]), reference.rowsOf(tables[t])) << tables[t];
        EXPECT_NE(stored.rowsOf(tables[t]), before[t]) << tables[t];
    }
    EXPECT_EQ(stored.rowsOf("season_game_results").size(), before[0].size() + day.size() - 1);
}

// A save whose pitching totals cannot be read: the step through the progress logic answers the
// same failing code as on a plain connection, and plays the same games all the same.
TEST_F(SeasonLogics, AFailedTotalsReadThroughTheLogicIsTheStepsCodeAndTheGamesAreStillPlayed)
{
    SeasonCopy stored(mFolder, "stored.sqlite");
    SeasonCopy reference(mFolder, "reference.sqlite");
    for (SeasonCopy* copy : {&stored, &reference}) {
        copy->playPlayersFirstGame();
        copy->run("drop table season_stats_pitching;");
    }
    SeasonProgress season;
    ASSERT_EQ(season.loadSeason(stored.connection, stored.seasonID, playerHolder()), Plinth::PE_OK);
    const std::vector<const SeasonGameRecord*> day = buildRegularSeasonSimulationList(season.getGames(), 3);
    ASSERT_FALSE(day.empty());

    RandomState referenceRandom{7};
    TeamStatisticsCache referenceCache(reference.seasonID, false, kLeagueTeamCount);
    const SimulationStepResult expected = simulateGames(reference.connection, referenceCache, day, referenceRandom);
    EXPECT_NE(expected.mResult, Plinth::PE_OK);
    EXPECT_EQ(expected.mJobs.size(), day.size());
    RandomState random{7};
    TeamStatisticsCache cache(stored.seasonID, false, kLeagueTeamCount);
    simulateThroughLogic(stored, cache, day, random, nullptr, expected, referenceRandom);
}

// A team whose built-in line-up has lost its batting order: its games cannot be played, and the
// games after its first one, whose reads the progress logic asked together with it, still play
// as on a plain connection, each from its own answers and in list order.
TEST_F(SeasonLogics, AGameThatCannotBePlayedAmidARunLeavesTheLaterGamesPlayedAsOnTheConnection)
{
    SeasonCopy stored(mFolder, "stored.sqlite");
    SeasonCopy reference(mFolder, "reference.sqlite");
    for (SeasonCopy* copy : {&stored, &reference})
        copy->playPlayersFirstGame();
    SeasonProgress season;
    ASSERT_EQ(season.loadSeason(stored.connection, stored.seasonID, playerHolder()), Plinth::PE_OK);
    const std::vector<const SeasonGameRecord*> day = buildRegularSeasonSimulationList(season.getGames(), 3);
    ASSERT_GE(day.size(), 3u);
    // The home team of the run's second game, unless it plays the first.
    const int32_t broken = day[1]->mHomeTeamID;
    ASSERT_NE(broken, day[0]->mHomeTeamID);
    ASSERT_NE(broken, day[0]->mAwayTeamID);
    for (SeasonCopy* copy : {&stored, &reference})
        copy->run("delete from lineup_team_configuration_baseballplayer_join where teamConfigurationID = " +
                  std::to_string(broken) + ";");

    RandomState referenceRandom{7};
    TeamStatisticsCache referenceCache(reference.seasonID, false, kLeagueTeamCount);
    const SimulationStepResult expected = simulateGames(reference.connection, referenceCache, day, referenceRandom);
    EXPECT_EQ(expected.mResult, Plinth::PE_CORRUPT_DATA);
    ASSERT_FALSE(expected.mJobs.empty());
    EXPECT_LT(expected.mJobs.size(), day.size());
    EXPECT_GT(expected.mJobs.back()->getGame().mGameID, day[1]->mGameID);
    RandomState random{7};
    TeamStatisticsCache cache(stored.seasonID, false, kLeagueTeamCount);
    simulateThroughLogic(stored, cache, day, random, nullptr, expected, referenceRandom);
}

// A playoff step simulated through the progress logic passes over the games of a series that its
// own simulations have decided, as the step on a plain connection does, and stored through the
// results logic it leaves the same results and the same remaining games.
TEST_F(SeasonLogics, APlayoffStepThroughTheLogicsPassesOverDecidedSeriesAsTheConnectionDoes)
{
    SeasonCopy stored(mFolder, "stored.sqlite");
    SeasonCopy reference(mFolder, "reference.sqlite");
    // The lower team ID wins every game: the player's team 3 watches the playoffs.
    SeasonProgress seasons[2];
    PlayoffStepDecision decisions[2];
    SeasonCopy* copies[2] = {&stored, &reference};
    for (size_t copy = 0; copy < 2; ++copy) {
        copies[copy]->run("insert into season_game_results (ID, homeRunsScored, awayRunsScored) select ID, case when "
                          "homeTeamID < awayTeamID then 2 else 1 end, case when homeTeamID < awayTeamID then 1 else 2 "
                          "end from season_scheduled_games;");
        ASSERT_EQ(seasons[copy].loadSeason(copies[copy]->connection, copies[copy]->seasonID, playerHolder()),
                  Plinth::PE_OK);
        RandomState seeding{77};
        ASSERT_EQ(seasons[copy].nextPlayoffStep(copies[copy]->connection, seeding).mStep, SeasonStep::PlayoffStart);
        decisions[copy] = seasons[copy].nextPlayoffStep(copies[copy]->connection, seeding);
        ASSERT_EQ(decisions[copy].mStep, SeasonStep::PlayoffSimGames);
    }
    const PlayoffTournament& bracket = seasons[0].getTournament();
    const uint32_t target = decisions[0].mTarget;
    const uint32_t minEgo = seasons[0].currentMinEgo();

    RandomState referenceRandom{5};
    const SimulationStepResult expected = simulatePlayoffStep(reference.connection, reference.seasonID,
                                                              seasons[1].getTournament(), target, minEgo,
                                                              referenceRandom);
    ASSERT_EQ(expected.mResult, Plinth::PE_OK);
    RandomState random{5};
    TeamStatisticsCache cache(stored.seasonID, true, kLeagueTeamCount);
    const std::vector<const SeasonGameRecord*> games = buildPlayoffSimulationList(bracket, target);
    const SimulationStepResult& step =
        simulateThroughLogic(stored, cache, games, random, &bracket, expected, referenceRandom);
    // With this counter a series is decided before its last game.
    EXPECT_LT(step.mJobs.size(), games.size());

    auto& results = makeLogic<SeasonResultsLogic>("SeasonResultsLogic", stored.save);
    results.storePlayoffSimulation(step.mJobs, cache, minEgo, bracket);
    answerAll();
    EXPECT_EQ(results.getWriteResult(), Plinth::PE_OK);
    for (const char* table : {"season_game_results", "season_scheduled_games", "season_stats_pitching"})
        EXPECT_EQ(stored.rowsOf(table), reference.rowsOf(table)) << table;
}

// From the end of the regular season the progress logic seeds the playoffs and, once the first
// round is decided, schedules the final, each time reading the bracket back after its writes:
// the same games and the same bracket as the steps taken on a plain connection.
TEST_F(SeasonLogics, TheProgressLogicSeedsAndAdvancesThePlayoffsAsTheConnectionDoes)
{
    SeasonCopy stored(mFolder, "stored.sqlite");
    SeasonCopy reference(mFolder, "reference.sqlite");
    // The lower team ID wins every game: teams 1 and 2, 7 and 8 go through, the player's 3 does not.
    const std::string regularSeason =
        "insert into season_game_results (ID, homeRunsScored, awayRunsScored) select ID, case when homeTeamID < "
        "awayTeamID then 2 else 1 end, case when homeTeamID < awayTeamID then 1 else 2 end from "
        "season_scheduled_games;";
    // Every first-round game won at home: team A takes its series 2-1.
    const std::string firstRound = "insert into season_game_results (ID, homeRunsScored, awayRunsScored) select ID, "
                                   "5, 1 from season_scheduled_games where playoffSeriesNumber in (1, 2);";
    const std::string playoffGames = "season_scheduled_games where playoffSeriesNumber is not null";
    auto& logic = makeLogic<SeasonProgressLogic>("SeasonProgressLogic", stored.save);
    const MatchTeamRef holder = playerHolder();
    SeasonProgress progress;
    RandomState random{77};
    RandomState referenceRandom{77};
    const std::vector<SeasonStep> expectedSteps = {SeasonStep::PlayoffStart, SeasonStep::PlayoffSimGames};
    const std::string results[] = {regularSeason, firstRound};
    for (size_t round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        stored.run(results[round]);
        reference.run(results[round]);
        ASSERT_EQ(progress.loadSeason(reference.connection, reference.seasonID, playerHolder()), Plinth::PE_OK);
        const PlayoffStepDecision expected = progress.nextPlayoffStep(reference.connection, referenceRandom);
        logic.openSeason(stored.seasonID, holder);
        answerAll();

        const PlayoffStepDecision decision = logic.nextPlayoffStep(random);
        EXPECT_EQ(decision.mStep, expectedSteps[round]);
        EXPECT_EQ(decision.mStep, expected.mStep);
        EXPECT_EQ(decision.mPlayoffsStarting.has_value(), round == 0);
        EXPECT_FALSE(decision.mWrites.empty());
        EXPECT_EQ(pendingOf(logic), int32_t(decision.mWrites.size()) + 1);
        answerAll();
        EXPECT_EQ(logic.getWriteResult(), Plinth::PE_OK);
        EXPECT_EQ(logic.getProgress().getLoadResult(), Plinth::PE_OK);
        EXPECT_EQ(bracketOf(logic.getProgress().getTournament()), bracketOf(progress.getTournament()));
        EXPECT_EQ(stored.rowsOf(playoffGames), reference.rowsOf(playoffGames));
    }
    EXPECT_EQ(bracketOf(logic.getProgress().getTournament()), (std::vector<int32_t>{1, 7, 1, 2, 7, 8}));
}

// A line-up saved through the logic is read back as edited; one written for a configuration the
// save does not hold fails as a whole and leaves the stored line-ups as they were.
TEST_F(SeasonLogics, TheLineupSaveLogicWritesTheEditedLineupInOneTransaction)
{
    SeasonCopy copy(mFolder, "save.sqlite");
    const CloneResult clone = readCloneResult(runQuery(copy.connection, cloneConfigurationQuery(1, "mine")));
    ASSERT_TRUE(clone.mSuccess);
    Lineup lineup;
    lineup.setConfiguration(0, clone.mNewTeamConfigurationID, 1);
    ASSERT_EQ(lineup.load(copy.connection, 0, {}, false), Plinth::PE_OK);
    const auto indexOf = [&](int32_t playerID) {
        for (const LineupEntry& entry : lineup.getEntries())
            if (entry.mPlayerID == playerID)
                return entry.mRosterIndex;
        ADD_FAILURE() << "no player " << playerID;
        return uint32_t(0);
    };
    // The bench catcher takes over behind the plate; the second starter heads the rotation.
    ASSERT_TRUE(lineup.substitute(indexOf(16), indexOf(8), false));
    ASSERT_TRUE(lineup.substitute(indexOf(2), indexOf(1), false));
    auto& logic = makeLogic<LineupSaveLogic>("LineupSaveLogic", copy.save);
    logic.save(lineup, true);
    answerAll();
    EXPECT_EQ(logic.getWriteResult(), Plinth::PE_OK);
    Lineup again;
    again.setConfiguration(0, clone.mNewTeamConfigurationID, 1);
    ASSERT_EQ(again.load(copy.connection, 0, {}, false), Plinth::PE_OK);
    EXPECT_EQ(again.findAtPosition(2)->mPlayerID, 16);
    EXPECT_EQ(again.getRotation(), (std::array<int32_t, 3>{2, 1, 3}));

    const Answer storedLineups = copy.rowsOf("lineup_team_configuration_baseballplayer_join");
    lineup.setConfiguration(0, 999, 1);
    logic.save(lineup, true);
    answerAll();
    EXPECT_EQ(logic.getWriteResult(), Plinth::PE_UNKNOWN_ERROR);
    EXPECT_EQ(copy.rowsOf("lineup_team_configuration_baseballplayer_join"), storedLineups);
}
