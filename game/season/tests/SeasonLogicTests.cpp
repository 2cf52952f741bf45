#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/db/tests/DbTestSupport.h"
#include "game/db/tests/QueryingEntities.h"
#include "game/season/SeasonProgressLogic.h"
#include "game/season/tests/SeasonFixtures.h"

using namespace Vornak::dov;
using Vornak::Game::DbConnection;
using Vornak::Game::DbQuery;
using Vornak::Game::Testing::CallLog;
using Vornak::Game::Testing::gQueryLog;

namespace {

struct SaveDescriptor : Vornak::Game::DbDescriptor {
    explicit SaveDescriptor(std::string path) : mPath(std::move(path)) {}
    const char* getDatabasePath() const override { return mPath.c_str(); }
    std::string mPath;
};

using SeasonLogics = Vornak::Game::Testing::QueryingEntitiesTest;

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

} // namespace

// The progress screen's logic loads its season and sets up the player's first game through the
// database thread: every read, those asked by earlier answers included, is answered before the
// entity's work is done, and the picture and the set-up equal those built on a plain connection.
TEST_F(SeasonLogics, TheProgressLogicLoadsItsSeasonAndSetsUpTheGameThroughItsDatabaseComponent)
{
    Vornak::Game::Testing::DatabaseFolder folder;
    const SaveDescriptor save(folder / "save.sqlite");
    std::filesystem::copy_file(HARVO_TEMPLATE_DATABASE, save.mPath);
    DbConnection connection;
    ASSERT_EQ(connection.open(save.mPath.c_str()), Plinth::PE_OK);
    Vornak::Game::DbQueryResult created;
    const DbQuery newSeason(writeNewSeason(3, 0, {30, 40, 50, 60}).getText());
    ASSERT_EQ(connection.executeSql(newSeason.getSql(), newSeason.getValues(), created.mRows, created.mColumnNames),
              Plinth::PE_OK);
    int32_t seasonID = 0;
    ASSERT_TRUE(readNewSeasonID(created, seasonID));
    RandomState random{2026};
    Plinth::PString schedule;
    ASSERT_EQ(writeSeasonSchedule(seasonID, Testing::shortSeasonOf(3), random, schedule), Plinth::PE_OK);
    ASSERT_EQ(connection.exec(schedule.getText()), Plinth::PE_OK);
    ASSERT_EQ(connection.exec("insert into season_game_results (ID, homeRunsScored, awayRunsScored, minEgo) select "
                              "ID, 1, 0, case when ID = (select min(ID) from season_scheduled_games) then 79 else 80 "
                              "end from season_scheduled_games where homeTeamID = 3 or awayTeamID = 3 order by ID "
                              "limit 2;"),
              Plinth::PE_OK);

    Vornak::Game::DatabaseThread thread;
    ASSERT_EQ(thread.start(folder.path().c_str()), Plinth::PE_OK);
    auto& screen = makeEntity("progress", thread);
    SeasonProgressLogic logic;
    logic.bind(screen.database, save);
    const auto playerHolder = [] {
        MatchTeamRef holder(new MatchTeam);
        holder->mSlots[0].mEgos = {30, 40, 50, 60};
        return holder;
    };
    const MatchTeamRef holder = playerHolder();
    logic.openSeason(seasonID, holder);
    screen.simulation.tryInitialise();
    EXPECT_EQ(screen.simulation.getPendingWork(), 5);
    const auto answerAll = [&] {
        for (int update = 0; update < 4 && screen.simulation.getPendingWork() > 0; ++update) {
            ASSERT_EQ(thread.waitUntilIdle(), Plinth::PE_OK);
            ASSERT_EQ(thread.dispatchFinished(), Plinth::PE_OK);
        }
        EXPECT_EQ(screen.simulation.getPendingWork(), 0);
    };
    answerAll();
    EXPECT_EQ(gQueryLog, (CallLog{"progress:postUpdate", "progress:initialise"}));
    const int32_t firstGameID = logic.getProgress().getGames().front().mGameID;
    logic.setUpGame(firstGameID, holder, std::nullopt, {});
    EXPECT_EQ(screen.simulation.getPendingWork(), 1);
    answerAll();
    EXPECT_EQ(thread.stop(), Plinth::PE_OK);

    const SeasonProgress& loaded = logic.getProgress();
    EXPECT_EQ(loaded.getLoadResult(), Plinth::PE_OK);
    EXPECT_EQ(holder->getTeamID(), 3);
    SeasonProgress reference;
    const MatchTeamRef referenceHolder = playerHolder();
    ASSERT_EQ(reference.loadSeason(connection, seasonID, referenceHolder), Plinth::PE_OK);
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
    ASSERT_EQ(setUpSeasonGame(connection, firstGameID, referenceHolder, std::nullopt, {}, expected), Plinth::PE_OK);
    EXPECT_EQ(setUp.mHome->getTeamID(), expected.mHome->getTeamID());
    EXPECT_EQ(setUp.mAway->getTeamID(), expected.mAway->getTeamID());
    EXPECT_TRUE(setUp.mHome.get() == holder.get() || setUp.mAway.get() == holder.get());
    EXPECT_EQ(setUp.mStadiumScene, expected.mStadiumScene);
    EXPECT_EQ(lineupOf(*setUp.mHome), lineupOf(*expected.mHome));
    EXPECT_EQ(lineupOf(*setUp.mAway), lineupOf(*expected.mAway));
    EXPECT_NE(setUp.mHome->mLineup.getRotation()[0], 0);
}
