// A long regular season of computer games quick-simulated through the season progress logic and
// stored through the results logic, every query on the database thread as the game issues them,
// from a fresh copy of the season; against plain result INSERTs of the same scores, one statement
// text each, on a connection of the bench's own.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/PendingDispatchQueue.h"
#include "engine/core/containers/PString.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/reflection/PType.h"
#include "engine/core/threads/PThread.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PEntity.h"
#include "engine/testsupport/PBenchmark.h"
#include "game/GameClassRegistration.h"
#include "game/SimulationComponent.h"
#include "game/season/SeasonClassRegistration.h"
#include "game/season/records/QueryRunner.h"
#include "game/season/records/ScheduleGenerator.h"
#include "game/season/records/SeasonProgressLogic.h"
#include "game/season/records/SeasonRecords.h"
#include "game/season/records/SeasonResultsLogic.h"
#include "game/season/records/SeasonSchedule.h"
#include "game/season/testsupport/SeasonWriting.h"
#include "game/season/testsupport/WorkingSave.h"
#include "game/sql/DatabaseThread.h"
#include "game/sql/DbComponent.h"
#include "game/sql/DbConnection.h"

using namespace Vornak::dov;
using Vornak::RandomState;
namespace PBench = Plinth::PBench;
namespace Game = Vornak::Game;

namespace {

// The longest season the set-up offers: 288 games.
constexpr uint32_t kLongSeason = 2;
constexpr uint32_t kMinEgo = 50;
constexpr double kAim_s = 0.1;

// The season as it was before any game was played, and the working copy the games are stored in.
class SeasonFile {
public:
    SeasonFile() : mSeasonStart(mSave.fileIn("season.sqlite"))
    {
        std::filesystem::copy_file(HARVO_TEMPLATE_DATABASE, mSeasonStart,
                                   std::filesystem::copy_options::overwrite_existing);
        Game::DbConnection connection;
        connection.open(mSeasonStart.c_str());
        RandomState random{1};
        Testing::writeSeason(connection, Testing::twelveTeamSeason(1, kLongSeason), {50, 50, 50, 50}, random,
                             mSeasonID);
        std::vector<StandingsRecord> standings =
            readStandings(runQuery(connection, Game::DbQuery(kSelectSeasonTeams)));
        readScheduleRows(runQuery(connection, scheduleQuery(mSeasonID, false)), standings, mGames);
    }

    // The working file as the season was before any game was played.
    void reset() const { mSave.copyFrom(mSeasonStart); }
    const Game::DbDescriptor& save() const { return mSave; }
    std::string folder() const { return mSave.folder(); }
    int32_t seasonID() const { return mSeasonID; }
    const std::vector<SeasonGameRecord>& games() const { return mGames; }

private:
    Testing::WorkingSave mSave{"harvo-season-bench"};
    std::string mSeasonStart;
    int32_t mSeasonID = 0;
    std::vector<SeasonGameRecord> mGames;
};

// An entity as the world wires it, hosting one season logic on the database thread.
struct LogicEntity {
    LogicEntity(const char* logicClass, Game::DatabaseThread& thread, const Game::DbDescriptor& save)
    {
        simulation.mLogicClassDescName.set(logicClass);
        entity.addComponent(simulation);
        entity.addComponent(database);
        database.setDatabaseThread(&thread);
        simulation.attachLogic(cluster, &queue);
        simulation.tryInitialise();
        static_cast<SeasonDatabaseLogic*>(simulation.getLogic())->setSave(save);
    }
    template <class Logic>
    Logic& logic() const
    {
        return *static_cast<Logic*>(simulation.getLogic());
    }

    Plinth::PCluster cluster;
    Vornak::Event::PendingDispatchQueue queue;
    Plinth::PEntity entity;
    Game::SimulationComponent simulation;
    Game::DbComponent database;
};

// The world's per-frame dispatch, frame after frame until the entity's queries are all answered;
// a frame gives up the processor while the worker has not answered yet.
void answerAll(Game::DatabaseThread& thread, const LogicEntity& entity)
{
    while (entity.simulation.getPendingWork() > 0) {
        thread.dispatchFinished();
        Plinth::PThread::sleep(0);
    }
}

struct Scores {
    int32_t mGameID;
    int32_t mHomeRuns;
    int32_t mAwayRuns;
};

} // namespace

int main()
{
    Plinth::PType::registerCoreTypes();
    Plinth::PInternal::registerBaseClass();
    if (!Game::registerGameClasses() || !registerSeasonClasses()) {
        std::printf("the season's classes cannot be registered\n");
        return 1;
    }
    Plinth::PNamespace::initialiseClasses();

    const SeasonFile file;
    Game::DatabaseThread thread;
    thread.start(file.folder().c_str());
    const LogicEntity progress("SeasonProgressLogic", thread, file.save());
    const LogicEntity results("SeasonResultsLogic", thread, file.save());
    std::vector<const SeasonGameRecord*> all;
    for (const SeasonGameRecord& game : file.games())
        all.push_back(&game);

    std::vector<Scores> scores;
    Plinth::PResult outcome = Plinth::PE_OK;
    const auto simulateAndStore = [&] {
        TeamStatisticsCache cache(file.seasonID(), false, kLeagueTeamCount);
        RandomState random{7};
        progress.logic<SeasonProgressLogic>().simulateGames(cache, all, random);
        answerAll(thread, progress);
        const SimulationStepResult& step = progress.logic<SeasonProgressLogic>().getSimulationStep();
        auto& store = results.logic<SeasonResultsLogic>();
        store.storeSimulatedGames(step.mJobs, cache, kMinEgo);
        answerAll(thread, results);
        keepFirstFailure(outcome, step.mResult);
        keepFirstFailure(outcome, store.getWriteResult());
        scores.clear();
        for (const auto& job : step.mJobs)
            scores.push_back({job->getGame().mGameID, job->getState().mRuns[kHomeSide],
                              job->getState().mRuns[kAwaySide]});
    };
    const auto plainInserts = [&] {
        Game::DbConnection connection;
        connection.open(file.save().getDatabasePath());
        for (const Scores& game : scores) {
            Plinth::PString sql;
            connection.exec(Plinth::PString::format(sql,
                                                    "insert into season_game_results (ID, homeRunsScored, "
                                                    "awayRunsScored, minEgo) values (%d, %d, %d, %u);",
                                                    game.mGameID, game.mHomeRuns, game.mAwayRuns, kMinEgo)
                                .getText());
        }
    };

    PBench::printTitle("A long regular season of computer games through the database thread");
    std::vector<double> seasons;
    PBench::printFiveRuns("simulate and store", "plain result INSERTs", PBench::PRatio::MultipleOfTime, [&] {
        // The worker keeps the file open until it is waited on, as the save code does before it
        // touches the file.
        thread.waitUntilIdle();
        file.reset();
        const double season = PBench::bestOf(1, simulateAndStore);
        thread.waitUntilIdle();
        file.reset();
        const double inserts = PBench::bestOf(1, plainInserts);
        seasons.push_back(season);
        return PBench::PTimedPair{season, inserts};
    });
    thread.stop();
    std::sort(seasons.begin(), seasons.end());
    const double median = seasons[seasons.size() / 2];
    std::printf("%zu games stored (%s); median %.1f ms, aim under %.0f ms: %s\n", scores.size(),
                outcome == Plinth::PE_OK ? "all written" : "a step failed", median * 1e3, kAim_s * 1e3,
                median < kAim_s ? "met" : "missed");
    return outcome == Plinth::PE_OK ? 0 : 1;
}
