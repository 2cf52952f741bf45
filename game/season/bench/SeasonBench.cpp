// A whole regular season of computer games quick-simulated and stored, from a fresh copy of the
// template, against the same number of plain result INSERTs through the same connection.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/bench/PBenchmark.h"
#include "engine/core/containers/PString.h"
#include "game/season/QueryRunner.h"
#include "game/season/ScheduleGenerator.h"
#include "game/season/SeasonRecords.h"
#include "game/season/SeasonSchedule.h"
#include "game/season/SeasonSimulationStep.h"
#include "game/sql/DbConnection.h"

using namespace Vornak::dov;
using Vornak::RandomState;
namespace PBench = Plinth::PBench;

namespace {

constexpr uint32_t kRepetitions = 5;

class SeasonFile {
public:
    SeasonFile() : mFolder(std::filesystem::temp_directory_path() / "harvo-season-bench")
    {
        std::filesystem::create_directories(mFolder);
        mSeasonStart = (mFolder / "season.sqlite").string();
        mWorking = (mFolder / "working.sqlite").string();
        std::filesystem::copy_file(HARVO_TEMPLATE_DATABASE, mSeasonStart,
                                   std::filesystem::copy_options::overwrite_existing);
        Vornak::Game::DbConnection connection;
        connection.open(mSeasonStart.c_str());
        const Vornak::Game::DbQueryResult answer =
            runQuery(connection, Vornak::Game::DbQuery(writeNewSeason(1, 0, {50, 50, 50, 50}).getText()));
        readNewSeasonID(answer, mSeasonID);
        NewSeasonChoices choices;
        choices.mDivisionA = {1, 2, 3, 4, 5, 6};
        choices.mDivisionB = {7, 8, 9, 10, 11, 12};
        choices.mPlayerTeamID = 1;
        for (int32_t team = 1; team <= 12; ++team)
            choices.mTeamConfigurationIDs.push_back(team);
        RandomState random{1};
        Plinth::PString script;
        writeSeasonSchedule(mSeasonID, choices, random, script);
        connection.exec(script.getText());
    }
    ~SeasonFile()
    {
        mConnection.close();
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }

    // A working copy of the season before any game is played.
    Vornak::Game::DbConnection& fresh()
    {
        mConnection.close();
        std::filesystem::copy_file(mSeasonStart, mWorking, std::filesystem::copy_options::overwrite_existing);
        mConnection.open(mWorking.c_str());
        return mConnection;
    }
    int32_t seasonID() const { return mSeasonID; }

private:
    std::filesystem::path mFolder;
    std::string mSeasonStart;
    std::string mWorking;
    int32_t mSeasonID = 0;
    Vornak::Game::DbConnection mConnection;
};

} // namespace

int main()
{
    SeasonFile file;
    Vornak::Game::DbConnection* connection = &file.fresh();
    size_t gameCount = 0;
    const double season = PBench::bestOf(
        kRepetitions,
        [&] {
            std::vector<StandingsRecord> standings =
                readStandings(runQuery(*connection, Vornak::Game::DbQuery(kSelectSeasonTeams)));
            std::vector<SeasonGameRecord> games;
            readScheduleRows(runQuery(*connection, scheduleQuery(file.seasonID(), false)), standings, games);
            std::vector<const SeasonGameRecord*> all;
            for (const SeasonGameRecord& game : games)
                all.push_back(&game);
            RandomState random{7};
            gameCount = simulateAndStore(*connection, file.seasonID(), false, all, 50, random).mJobs.size();
        },
        [&] { connection = &file.fresh(); });
    const double inserts = PBench::bestOf(
        kRepetitions,
        [&] {
            for (size_t game = 1; game <= gameCount; ++game) {
                Plinth::PString sql;
                connection->exec(Plinth::PString::format(sql,
                                                         "insert into season_game_results (ID, homeRunsScored, "
                                                         "awayRunsScored, minEgo) values (%d, 3, 2, 50);",
                                                         int32_t(game))
                                     .getText());
            }
        },
        [&] { connection = &file.fresh(); });
    PBench::printTitle("A regular season of computer games");
    std::printf("%zu games\n", gameCount);
    PBench::printFigure("simulate and store", season, "plain result INSERTs", inserts, PBench::PRatio::MultipleOfTime);
    return 0;
}
