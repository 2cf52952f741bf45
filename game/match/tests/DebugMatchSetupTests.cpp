#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/GlobalRandomState.h"
#include "game/match/setup/DebugMatchSetup.h"
#include "game/match/setup/MatchLineupLoad.h"
#include "game/match/setup/MatchSetup.h"
#include "game/sql/DatabaseThread.h"
#include "game/season/advancement/ModifierSystem.h"
#include "game/testsupport/DbTestSupport.h"
#include "game/testsupport/QueryingEntities.h"

namespace Vornak::dov {
namespace {

// Each roster place as "player@position#order", then the rotation.
std::vector<std::string> lineupOf(const MatchTeam& side)
{
    std::vector<std::string> places;
    for (const LineupEntry& entry : side.mLineup.getEntries())
        places.push_back(std::to_string(entry.mPlayerID) + "@" + std::to_string(entry.mPosition) + "#" +
                         std::to_string(entry.mBattingOrder));
    for (const int32_t starter : side.mLineup.getRotation())
        places.push_back("starter " + std::to_string(starter));
    return places;
}

class DebugMatchSetupTests : public Game::Testing::QueryingEntitiesTest {
protected:
    void SetUp() override
    {
        QueryingEntitiesTest::SetUp();
        std::filesystem::copy_file(HARVO_TEMPLATE_DATABASE, mSave.getDatabasePath());
        ASSERT_EQ(mThread.start(mFolder.path().c_str()), Plinth::PE_OK);
        resetMatchSetup();
    }
    void TearDown() override
    {
        EXPECT_EQ(mThread.stop(), Plinth::PE_OK);
        resetMatchSetup();
        QueryingEntitiesTest::TearDown();
    }

    // Delivers answers until the entity has none outstanding.
    void answerAll(const Game::Testing::QueryingEntity& entity)
    {
        for (int update = 0; update < 100 && entity.simulation.getPendingWork() > 0; ++update) {
            ASSERT_EQ(mThread.waitUntilIdle(), Plinth::PE_OK);
            ASSERT_EQ(mThread.dispatchFinished(), Plinth::PE_OK);
        }
        EXPECT_EQ(entity.simulation.getPendingWork(), 0);
    }

    Game::Testing::DatabaseFolder mFolder;
    Game::Testing::DatabaseAt mSave{mFolder / "save.sqlite"};
    Game::DatabaseThread mThread;
};

// Whatever the set-up held before, the debug set-up stores the stadium as given, draws the crew once
// from the shared counter, makes two new computer sides of the given teams, and asks for an
// exhibition game of two innings.
TEST_F(DebugMatchSetupTests, StoresTheStadiumAsGivenAndDrawsTheCrewFromTheSharedCounter)
{
    const struct {
        uint32_t stadium;
        uint32_t counter;
        uint32_t crew;
        const char* name;
    } cases[] = {
        {0, 0, 1, "Stadium0"},
        {5, 2, 2, "Stadium5"},
        {12, 7, 3, "Stadium12"},
    };
    Game::Testing::QueryingEntity& entity = makeEntity("debug", mThread);
    ModifierSystem::instance().clear();
    for (const auto& expected : cases) {
        MatchSetup& setup = getMatchSetup();
        setup.mGameMode = GameMode::Season;
        setup.mScheduledInnings = 9;
        setup.mHomeTeam->mSlots[0].mUser = 3;
        const MatchTeamRef oldHome = setup.mHomeTeam;
        const MatchTeamRef oldAway = setup.mAwayTeam;
        resetGlobalRandomState(expected.counter);

        EXPECT_EQ(setUpDebugMatch(expected.stadium, 6, 10, entity.database, mSave), Plinth::PE_OK);

        const std::string where = expected.name;
        EXPECT_EQ(getGlobalRandomState().mCounter, expected.counter + 1) << where;
        EXPECT_EQ(setup.mStadiumNumber, expected.stadium) << where;
        EXPECT_EQ(setup.mStadiumName, expected.name) << where;
        EXPECT_EQ(setup.mUmpireCrewNumber, expected.crew) << where;
        EXPECT_NE(setup.mHomeTeam.get(), oldHome.get()) << where;
        EXPECT_NE(setup.mAwayTeam.get(), oldAway.get()) << where;
        EXPECT_EQ(oldHome->mReferenceCount, 1) << where;
        EXPECT_EQ(setup.mHomeTeam->getTeamID(), 6) << where;
        EXPECT_EQ(setup.mAwayTeam->getTeamID(), 10) << where;
        EXPECT_FALSE(setup.mHomeTeam->hasUser()) << where;
        EXPECT_FALSE(setup.mAwayTeam->hasUser()) << where;
        EXPECT_EQ(setup.mGameMode, GameMode::Exhibition) << where;
        EXPECT_EQ(setup.mScheduledInnings, 2u) << where;
        // The first set-up loads the modifier system (two reads), which the later ones keep; then
        // each side's line-up reads.
        const int32_t modifierReads = &expected == &cases[0] ? 2 : 0;
        EXPECT_EQ(entity.simulation.getPendingWork(), int32_t(modifierReads + 2 * Lineup::kLoadSteps)) << where;
        answerAll(entity);
    }
}

// The line-ups come through the given component from the given save, and equal those that the
// season's load makes of the same computer teams on a plain connection.
TEST_F(DebugMatchSetupTests, LoadsBothLineupsThroughTheGivenDatabaseComponent)
{
    Game::Testing::QueryingEntity& entity = makeEntity("debug", mThread);
    ASSERT_EQ(setUpDebugGame(0, 6, 10, entity.database, mSave), Plinth::PE_OK);
    answerAll(entity);

    Game::DbConnection connection;
    ASSERT_EQ(connection.open(mSave.getDatabasePath()), Plinth::PE_OK);
    const int32_t teams[2] = {6, 10};
    const MatchTeamRef sides[2] = {getMatchSetup().mHomeTeam, getMatchSetup().mAwayTeam};
    for (uint32_t side = 0; side < 2; ++side) {
        MatchTeam expected;
        expected.setTeam(0, teams[side], teams[side]);
        ASSERT_EQ(expected.mLineup.load(connection, 0, OpponentContext(), true), Plinth::PE_OK);
        ASSERT_FALSE(expected.mLineup.getEntries().empty());
        EXPECT_EQ(lineupOf(*sides[side]), lineupOf(expected)) << "team " << teams[side];
    }
}

// The power-ups share reaches the line-ups' reads held to 0..1.
TEST_F(DebugMatchSetupTests, TheLineupLoadHoldsThePowerUpsShareBetweenNoneAndAll)
{
    Game::Testing::QueryingEntity& entity = makeEntity("debug", mThread);
    const struct {
        float given;
        float held;
    } cases[] = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.75f, 0.75f}, {1.5f, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        MatchLineupLoad load;
        load.begin(getMatchSetup().mHomeTeam, getMatchSetup().mAwayTeam, entity.database, mSave, c.given,
                   {false, false});
        EXPECT_FLOAT_EQ(load.getPowerUps(), c.held);
    }
}

} // namespace
} // namespace Vornak::dov
