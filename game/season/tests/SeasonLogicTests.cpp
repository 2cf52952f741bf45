#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/db/tests/DbTestSupport.h"
#include "game/db/tests/QueryingEntities.h"
#include "game/season/QueryRunner.h"
#include "game/season/SeasonProgressLogic.h"
#include "game/season/tests/SeasonFixtures.h"

using namespace Vornak::dov;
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
            runQuery(connection, DbQuery(buildNewSeasonScript(3, 0, {30, 40, 50, 60}).getText()));
        EXPECT_TRUE(readNewSeasonID(created, seasonID));
        RandomState random{2026};
        Plinth::PString schedule;
        EXPECT_EQ(buildSeasonScheduleScript(seasonID, Testing::shortSeasonOf(3), random, schedule), Plinth::PE_OK);
        EXPECT_EQ(connection.exec(schedule.getText()), Plinth::PE_OK);
    }

    void run(const std::string& sql) { EXPECT_EQ(connection.exec(sql.c_str()), Plinth::PE_OK) << sql; }
    Answer rowsOf(const std::string& table) { return answerOf(connection, ("select * from " + table + " order by 1, 2, 3").c_str()); }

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

class SeasonLogics : public Vornak::Game::Testing::QueryingEntitiesTest {
protected:
    void SetUp() override
    {
        QueryingEntitiesTest::SetUp();
        registerAndInitialise({&Plinth::getClassDescriptorFor<SeasonProgressLogic>()});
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

    Vornak::Game::Testing::DatabaseFolder mFolder;
    Vornak::Game::DatabaseThread mThread;
};

} // namespace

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
    Vornak::Game::Testing::QueryingEntity& entity = makeEntity("progress", mThread, "SeasonProgressLogic");
    entity.simulation.tryInitialise();
    auto* withoutSave = dynamic_cast<SeasonProgressLogic*>(entity.simulation.getLogic());
    ASSERT_NE(withoutSave, nullptr);

    for (SeasonProgressLogic* logic : {&detached, withoutSave}) {
        logic->setUpGame(1, playerHolder(), std::nullopt, {});
        EXPECT_EQ(logic->getGameSetupResult(), Plinth::PE_NOT_INITIALISED);
    }
    EXPECT_EQ(entity.simulation.getPendingWork(), 0);
}
