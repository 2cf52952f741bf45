/*
 * Checks how a team's staff is loaded from the save through the database thread, and what the
 * staff news then says. A request is answered later, when settle() lets the thread's answers
 * through, unless the staff is already loaded; then the callback runs inside the request itself.
 * The fixture notes each callback in one list, so the tests can tell when an answer came and how
 * often.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/menus/testsupport/MenuTestHost.h"
#include "game/screens/shared/CustomizeTeamInfo.h"
#include "game/screens/shared/StaffNotifications.h"
#include "game/season/advancement/ModifierSystem.h"
#include "game/sql/DbComponent.h"
#include "game/testsupport/DbTestSupport.h"

using namespace Vornak;
using namespace Vornak::dov;

namespace {

struct SaveFile : Game::DbDescriptor {
    const char* getDatabasePath() const override { return mPath.c_str(); }
    std::string mPath;
};

// Configuration 1 of team 1 on a copy of the template, the game's save, with no experience logic:
// the team's record reads as level 1.
class CustomizeTeamStaffTest : public ::testing::Test {
protected:
    // The copy must exist before the thread starts, and the component gets its thread last, once
    // the start has succeeded. A failed start is fatal, so the test body does not run without a
    // thread.
    void SetUp() override
    {
        save.mPath = folder / "save.sqlite";
        std::filesystem::copy_file(HARVO_TEMPLATE_DATABASE, save.mPath);
        host.mSaveDatabase = &save;
        // The modifier system is one shared instance: what an earlier test left in it would
        // otherwise reach this one.
        ModifierSystem::instance().clear();
        ASSERT_EQ(thread.start(folder.path().c_str()), Plinth::PE_OK);
        database.setDatabaseThread(&thread);
    }
    void TearDown() override { EXPECT_EQ(thread.stop(), Plinth::PE_OK); }

    void settle() { Game::Testing::settle(thread); }

public:
    // Public because a test body belongs to a derived class, and C++ does not let that form a
    // pointer to a protected member through the base's name.
    void onReady(CustomizeTeamInfo* team) { readied.push_back(team); }

protected:
    // Members are destroyed in reverse order, so the component and the thread go before the save
    // and the folder they work on.
    Game::Testing::DatabaseFolder folder;
    SaveFile save;
    Testing::MenuTestHost host;
    Game::DatabaseThread thread;
    Game::DbComponent database;
    std::vector<CustomizeTeamInfo*> readied;
};

TEST_F(CustomizeTeamStaffTest, TheStaffIsReadyOnceItsSequenceRanAndLaterRequestsAreAnsweredAtOnce)
{
    const CustomizeTeamInfoRef team(new CustomizeTeamInfo(MatchTeamRef(new MatchTeam()), 0, 1, 1));
    StaffNotifications news;
    news.watch(team, database, nullptr);
    {
        // This request joins the load that watch() has begun; it still gets exactly one callback,
        // and not before settle().
        const Event::ConnectionHandle first = team->requestStaff(database, &CustomizeTeamStaffTest::onReady, this);
        EXPECT_TRUE(readied.empty());
        settle();
        EXPECT_EQ(readied, std::vector<CustomizeTeamInfo*>{team.get()});
        EXPECT_TRUE(team->mStaff.isLoaded());
    }
    EXPECT_EQ(news.getTexts(),
              std::vector<std::string>{"Play season games to level up and gain the ability to hire staff!"});
    EXPECT_STREQ(news.getTickerText().getText(), news.getTexts()[0].c_str());

    readied.clear();
    const Event::ConnectionHandle second = team->requestStaff(database, &CustomizeTeamStaffTest::onReady, this);
    EXPECT_EQ(readied, std::vector<CustomizeTeamInfo*>{team.get()});

    // No staff in the save, none hired: the first-time help, until it is dismissed.
    EXPECT_TRUE(team->showsFirstTimeStaffHelp());
    team->mStaffHelpSeen = true;
    EXPECT_FALSE(team->showsFirstTimeStaffHelp());
}

TEST_F(CustomizeTeamStaffTest, ARecordLetGoWhileItsStaffLoadsLivesUntilTheLastAnswer)
{
    StaffNotifications news;
    // The test keeps no reference to this record, so after the second watch() it has to stay alive
    // by other means until its answers are in.
    news.watch(CustomizeTeamInfoRef(new CustomizeTeamInfo(MatchTeamRef(new MatchTeam()), 0, 1, 1)), database,
               nullptr);
    // A new record replaces the one whose answers are still on their way.
    const CustomizeTeamInfoRef second(new CustomizeTeamInfo(MatchTeamRef(new MatchTeam()), 0, 2, 2));
    news.watch(second, database, nullptr);
    settle();
    EXPECT_TRUE(second->mStaff.isLoaded());
    // Two records were watched, yet there is one text: the replaced record adds none of its own.
    EXPECT_EQ(news.getTexts().size(), 1u);
}

} // namespace
