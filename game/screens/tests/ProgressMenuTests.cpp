// The progress screen set up by its opener over CEGUI's null renderer: it returns to the caller,
// names its user, finds its nine trophy rows and its grid, waits for the account's statistics from
// a save and shows each won trophy's team, and its back button, pressed by "NAVBACK", closes it
// towards the caller.
#include <gtest/gtest.h>

#include <CEGUI/Window.h>
#include <CEGUI/widgets/ListboxItem.h>
#include <CEGUI/widgets/MultiColumnList.h>

#include <string>
#include <vector>

#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/gui/testsupport/GuiLayerFixture.h"
#include "game/input/InputOwner.h"
#include "game/input/InputComponent.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/menus/testsupport/QueriedSave.h"
#include "game/menus/testsupport/TestScreens.h"
#include "game/screens/locker/OpenProgressMenu.h"
#include "game/screens/locker/ProgressMenu.h"
#include "game/screens/testsupport/ProgressMenuRig.h"
#include "game/season/records/SeasonRecords.h"
#include "game/season/statistics/AccountStatistics.h"
#include "game/season/testsupport/SeasonWriting.h"
#include "game/sql/DbConnection.h"
#include "game/testsupport/InputTestWorld.h"

namespace Vornak::dov {
namespace {

using Testing::layoutFile;
using Testing::MenuEntity;
using Testing::window;

// The rows in the order the screen keeps them, with the ego each stands for and its label.
constexpr struct {
    const char* row;
    uint32_t ego;
    const char* label;
} kRows[ProgressMenu::kRowCount] = {
    {"ShortSeason/Difficulty0", 10, "casual  10+"},   {"ShortSeason/Difficulty1", 40, "serious  40+"},
    {"ShortSeason/Difficulty2", 70, "extreme  70+"},  {"MediumSeason/Difficulty0", 20, "medium  20+"},
    {"MediumSeason/Difficulty1", 50, "hard  50+"},    {"MediumSeason/Difficulty2", 80, "good luck  80+"},
    {"HardSeason/Difficulty0", 30, "tougher  30+"},   {"HardSeason/Difficulty1", 60, "very hard  60+"},
    {"HardSeason/Difficulty2", 90, "impossible  90+"},
};

TEST(ProgressMenu, ItsSetUpReturnsToTheCallerNamesTheUserAndFindsItsNineTrophyRows)
{
    Input::Testing::InputTestWorld world;
    world.joinPads({0});
    Testing::MenuTestHost host;
    host.attach(&world);
    MenuEntity caller("TitleMenu");
    MenuEntity entity(ProgressMenu::kEntityName, {{"ProgressMenu.layout", Testing::progressMenuLayout()}});
    entity.input().setRouter(&world.router());
    ProgressMenu menu;
    entity.start(menu);
    Input::InputOwner* user = world.userOfPad(0);
    ASSERT_NE(user, nullptr);
    ASSERT_EQ(user->mName.set("Tester"), Plinth::PE_OK);

    ActivationCondition* condition = nullptr;
    ASSERT_EQ(menu.setUp(&caller.entity(), user, condition), Plinth::PE_OK);
    EXPECT_EQ(menu.getReturnEntity(), &caller.entity());
    ASSERT_NE(condition, nullptr);
    EXPECT_TRUE(condition->isMet());
    Gui::Layout& layout = *entity.layout(ProgressMenu::kLayout);
    EXPECT_STREQ(layout.getWindow("ProgressMenu/Background/BGTOPBAR/UserName")->getText(), "Tester");
    for (uint32_t i = 0; i < ProgressMenu::kRowCount; ++i) {
        SCOPED_TRACE(kRows[i].row);
        const std::string row = std::string("ProgressMenu/Content/") + kRows[i].row;
        const ProgressMenu::ProgressRow& kept = menu.getRow(i);
        EXPECT_EQ(kept.mLogo, layout.getWindow((row + "/Team/Logo").c_str()));
        EXPECT_EQ(kept.mCircle, layout.getWindow((row + "/Team/Circle").c_str()));
        EXPECT_EQ(kept.mCheckmark, layout.getWindow((row + "/Checkmark").c_str()));
        EXPECT_NE(kept.mLogo, nullptr);
        EXPECT_EQ(ProgressMenu::ProgressMenuState::rowEgo(i), kRows[i].ego);
        EXPECT_STREQ(layout.getWindow((row + "/Label").c_str())->getText(), kRows[i].label);
    }
}

using ProgressMenuOverASave = Testing::ProgressMenuRig;

// The account has won two trophies, with the team 3 at the short season's ego 10 (ID 7) and the
// team 12 at the medium season's ego 50 (ID 11), and has a statistic beyond the table, which is
// skipped and reported; the grid lists the others.
TEST_F(ProgressMenuOverASave, ItShowsOnceTheAccountsStatisticsAreInWithTheTeamOfEachWonTrophy)
{
    save.copyFrom(HARVO_TEMPLATE_DATABASE);
    {
        Game::DbConnection connection;
        ASSERT_EQ(connection.open(save.path().c_str()), Plinth::PE_OK);
        ASSERT_EQ(connection.exec("insert into account_stats (ID, value) values (0, 31), (7, 3), (11, 12), (40, 9);"),
                  Plinth::PE_OK);
    }
    Gui::Testing::ErrorSink errors;
    EXPECT_FALSE(openAndAnswer());
    EXPECT_EQ(errors.count("account statistic 40 skipped"), 1u) << errors.all();
    EXPECT_EQ(menu.getStatistics().value(0), 31);
    EXPECT_EQ(wonRows(), (std::vector<uint32_t>{0, 4}));
    auto* grid = dynamic_cast<CEGUI::MultiColumnList*>(
        entity.layout(ProgressMenu::kLayout)->getWindow("ProgressMenu/Content/StatsGridContainer/StatsGrid")->getWindow());
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->getColumnCount(), 2u);
    ASSERT_EQ(grid->getRowCount(), 18u);
    EXPECT_EQ(grid->getItemAtGridReference(CEGUI::MCLGridRef(0, 0))->getText(), "Season Games Played");
    EXPECT_EQ(grid->getItemAtGridReference(CEGUI::MCLGridRef(0, 1))->getText(), "31");
    EXPECT_EQ(grid->getItemAtGridReference(CEGUI::MCLGridRef(17, 0))->getText(), "Whiff Rate");
    CEGUI::String image;
    EXPECT_EQ(menu.getRow(0).mLogo->getProperty(image, "Image"), "TeamLogosMicro/3");
    EXPECT_EQ(menu.getRow(4).mLogo->getProperty(image, "Image"), "TeamLogosMicro/12");
}

// Team 12 wins the final of a medium season (32 games) played at an average ego of 55: the award
// write earns the trophies of 32 games at 20 and 50, and the screen shows them with its logo.
TEST_F(ProgressMenuOverASave, AWonMediumSeasonAtEgo55ShowsItsTeamOnTheRowsOf20And50)
{
    save.copyFrom(HARVO_TEMPLATE_DATABASE);
    {
        Game::DbConnection connection;
        ASSERT_EQ(connection.open(save.path().c_str()), Plinth::PE_OK);
        constexpr int32_t kTeam = 12;
        constexpr uint32_t kMediumSeason = 1;
        int32_t seasonID = 0;
        RandomState random{0};
        const char* failure = Testing::writeSeason(connection, Testing::twelveTeamSeason(kTeam, kMediumSeason),
                                                   {55, 55, 55, 55}, random, seasonID);
        ASSERT_FALSE(failure) << failure;
        ASSERT_EQ(connection.exec(("insert into season_game_results (ID, homeRunsScored, awayRunsScored, minEgo) "
                                   "select ID, 1, 0, 55 from season_scheduled_games where playoffSeriesNumber is null "
                                   "and (homeTeamID = 12 or awayTeamID = 12) and seasonID = " +
                                   std::to_string(seasonID))
                                      .c_str()),
                  Plinth::PE_OK);
        SeasonGameContext final;
        final.mIsSeasonGame = true;
        final.mSeasonID = seasonID;
        final.mIsPlayoffs = true;
        final.mSeries = {true, 2, 1, 5};
        Game::DbQueryResult answer;
        ASSERT_EQ(connection.runQuery(buildAccountStatsUpdate(GameCounterSums{}, final, true), answer), Plinth::PE_OK);
    }
    openAndAnswer();
    EXPECT_EQ(wonRows(), (std::vector<uint32_t>{3, 4}));
    CEGUI::String image;
    for (const uint32_t row : {3u, 4u})
        EXPECT_EQ(menu.getRow(row).mLogo->getProperty(image, "Image"), "TeamLogosMicro/12") << row;
}

// A save without the account's table: the failed read is reported and the trophies show empty.
TEST_F(ProgressMenuOverASave, AFailedReadIsReportedAndShowsEveryTrophyEmpty)
{
    {
        Game::DbConnection connection;
        ASSERT_EQ(connection.open(save.path().c_str()), Plinth::PE_OK);
    }
    Gui::Testing::ErrorSink errors;
    EXPECT_FALSE(openAndAnswer());
    EXPECT_EQ(errors.count("The account's statistics could not be read: "), 1u) << errors.all();
    EXPECT_EQ(wonRows(), std::vector<uint32_t>{});
}

// Without a loading transition the screen stays where it is once its state has closed.
TEST(ProgressMenu, NavBackPressesTheBackButtonWhichClosesTheScreen)
{
    Input::Testing::InputTestWorld world;
    world.joinPads({0});
    Testing::MenuTestHost host;
    host.attach(&world);
    MenuEntity caller("TitleMenu");
    MenuEntity entity(ProgressMenu::kEntityName, {{"ProgressMenu.layout", Testing::progressMenuLayout()}});
    entity.addTimedStory("ProgressMenu_Exit", "ProgressMenu", 0.5f);
    entity.input().setRouter(&world.router());
    ProgressMenu menu;
    entity.start(menu);
    ActivationCondition* condition = nullptr;
    ASSERT_EQ(menu.setUp(&caller.entity(), world.userOfPad(0), condition), Plinth::PE_OK);
    ASSERT_EQ(entity.activateable().activate(), Plinth::PE_OK);
    Testing::playFrames(2, {&entity});
    ASSERT_TRUE(entity.isShown(ProgressMenu::kLayout));

    world.mDevices.pressPadButton(0, "Button_Circle");
    world.frame();
    world.mDevices.pressPadButton(0, "Button_Circle", 0.0f);
    world.frame();
    Testing::playFrames(40, {&entity});
    EXPECT_FALSE(entity.isShown(ProgressMenu::kLayout));
}

// The opener finds the screen by its entity's name: missing, it is reported and the caller stays;
// found, the screen returns to the caller.
TEST(ProgressMenu, TheOpenerSetsUpTheNamedScreenForTheCallerOrReportsItMissing)
{
    Testing::TestMenuApplication application;
    Input::Testing::InputTestWorld world;
    Testing::MenuTestHost host;
    MenuEntity callerEntity("TitleMenu", {{"Main.layout", layoutFile(window("Main"))}});
    Testing::TestState title("MainState", "Main");
    Testing::TestScreen caller;
    caller.mCurrentState = &title;
    callerEntity.start(caller);
    {
        Gui::Testing::ErrorSink errors;
        EXPECT_EQ(openProgressMenu(&caller, nullptr), Plinth::PE_NOT_FOUND);
        EXPECT_EQ(errors.errorLines(), std::vector<std::string>{"Unable to find screen ProgressMenu\n"});
    }
    Gui::Testing::ErrorSink errors;
    ProgressMenu* screen = createEntity<ProgressMenu>();
    ASSERT_NE(screen, nullptr);
    componentOf<Game::InputComponent>(*screen)->setRouter(&world.router());
    EXPECT_EQ(openProgressMenu(&caller, nullptr), Plinth::PE_OK);
    EXPECT_EQ(screen->getReturnEntity(), &callerEntity.entity());
}

} // namespace
} // namespace Vornak::dov
