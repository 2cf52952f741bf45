// The season statistics screen set up by its opener's set-up over a save of the test's own: it
// returns to its caller, asks all its statements at once and shows once they are answered, on the
// batting page of the context it was opened from; a statement the save cannot answer is reported
// with SQLite's text, its pages show their no-rows window and the rest of the screen still works.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/gui/testsupport/GuiLayerFixture.h"
#include "game/input/Actor.h"
#include "game/input/InputComponent.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/menus/testsupport/QueriedSave.h"
#include "game/screens/season/stats/SeasonStatsMenu.h"
#include "game/screens/testsupport/SeasonStatsLayouts.h"
#include "game/season/records/SeasonRecords.h"
#include "game/season/statistics/SeasonStatisticsMark.h"
#include "game/sql/DbConnection.h"
#include "game/testsupport/InputTestWorld.h"

namespace Vornak::dov {
namespace {

using Testing::leadersLayout;
using Testing::MenuEntity;
using Testing::teamLayout;

class SeasonStatsOverASave : public ::testing::Test {
protected:
    void SetUp() override
    {
        save.copyFrom(HARVO_TEMPLATE_DATABASE);
        Game::DbConnection connection;
        ASSERT_EQ(connection.open(save.path().c_str()), Plinth::PE_OK);
        Game::DbQueryResult created;
        ASSERT_EQ(connection.runQuery(Game::DbQuery(writeNewSeason(kTeam, 0, {50, 50, 50, 50}).getText()), created),
                  Plinth::PE_OK);
        ASSERT_TRUE(readNewSeasonID(created, seasonID));
        world.joinPads({0});
        host.attach(&world);
        entity.input().setRouter(&world.router());
        entity.start(menu);
    }

    // Sets the screen up from the context and lets the save answer: whether it could show before.
    bool openAndAnswer(uint32_t context, int32_t team = kTeam)
    {
        ActivationCondition* condition = nullptr;
        EXPECT_EQ(menu.setUpForSeason(seasonID, team, &caller.entity(), condition, world.userOfPad(0), nullptr,
                                      context),
                  Plinth::PE_OK);
        const bool metBefore = condition && condition->isMet();
        save.answerQueries();
        EXPECT_TRUE(condition && condition->isMet());
        return metBefore;
    }
    // The team page's League Leaders played through to the leaders' page.
    SeasonStatsMenu::LeagueLeadersState& showLeaders()
    {
        EXPECT_EQ(entity.activateable().activate(), Plinth::PE_OK);
        Testing::playFrames(30, {&entity});
        menu.getTeamStats().onLeagueLeaders(nullptr);
        Testing::playFrames(30, {&entity});
        EXPECT_EQ(menu.getCurrentState(), &menu.getLeagueLeaders());
        host.takeSounds();
        return menu.getLeagueLeaders();
    }
    bool noRowsShown(uint32_t page) { return menu.getTeamStats().mPages[page].mNoRows->getWindow()->isVisible(); }

    static constexpr int32_t kTeam = 3;
    int32_t seasonID = 0;
    Input::Testing::InputTestWorld world;
    Testing::MenuTestHost host;
    MenuEntity caller{"SeasonProgressMenu"};
    MenuEntity entity{SeasonStatsMenu::kEntityName,
                      {{"SeasonTeamStatsMenu.layout", teamLayout()}, {"SeasonLeagueStatsMenu.layout", leadersLayout()}}};
    Testing::QueriedSave save{entity, host};
    SeasonStatsMenu menu;
};

// A season without a game played yet: every page and box is asked for and answered, with no rows.
TEST_F(SeasonStatsOverASave, ItShowsTheBattingPageOfItsContextOnceEveryStatementIsAnswered)
{
    Gui::Testing::ErrorSink errors;
    EXPECT_FALSE(openAndAnswer(SeasonStatsMenu::kPlayoffs));
    EXPECT_EQ(errors.count("The season statistics could not be read"), 0u) << errors.all();
    EXPECT_EQ(menu.mReturnEntity, &caller.entity());
    EXPECT_EQ(menu.getCurrentState(), &menu.getTeamStats());
    EXPECT_EQ(menu.getTeamStats().mCurrentPage, 2u);
    for (uint32_t page = 0; page < SeasonStatsMenu::kTeamPages; ++page) {
        EXPECT_TRUE(noRowsShown(page)) << page;
        EXPECT_EQ(menu.getTeamStats().mPages[page].mStats.getMultiColumnList()->getColumnCount(),
                  page % 2 == 0 ? 27u : 26u);
    }
    for (uint32_t context = 0; context < SeasonStatsMenu::kContexts; ++context)
        for (uint32_t grid = 0; grid < 21; ++grid) {
            LeaderBox& box = menu.getLeagueLeaders().box(context, grid);
            EXPECT_EQ(box.mGrid.getCategory(), grid);
            EXPECT_TRUE(box.mNoQualifiers->getWindow()->isVisible()) << context << " " << grid;
        }
    // The playoffs' batting page heads the screen, its toggles naming the other choices.
    menu.getTeamStats().showPage(menu.getTeamStats().mCurrentPage);
    EXPECT_STREQ(menu.getTeamStats().mHeading->getText(), "Hitting: Playoffs");
    EXPECT_STREQ(menu.getTeamStats().mStatName->getText(), "Games batting:");
}

// Shown again, the screen reads the save only after a store of season games has marked the
// statistics changed, or for another team.
TEST_F(SeasonStatsOverASave, ItReadsTheStatisticsAgainOnlyWhenTheyWereMarkedChangedOrTheTeamDiffers)
{
    EXPECT_FALSE(openAndAnswer(SeasonStatsMenu::kRegularSeason));
    EXPECT_TRUE(openAndAnswer(SeasonStatsMenu::kPlayoffs));
    EXPECT_EQ(menu.getTeamStats().mPages[0].mStats.getMultiColumnList()->getColumnCount(), 27u);
    EXPECT_TRUE(noRowsShown(0));
    markSeasonStatisticsChanged();
    EXPECT_FALSE(openAndAnswer(SeasonStatsMenu::kRegularSeason));
    EXPECT_TRUE(openAndAnswer(SeasonStatsMenu::kRegularSeason));
    EXPECT_FALSE(openAndAnswer(SeasonStatsMenu::kRegularSeason, kTeam + 1));
}

// The leaders turn one page at a time: the page left stays up while it slides away and input waits
// for the change, the current page's tab is marked in its bar (the other bar shows no mark), and a
// pitching tab turns to its page.
TEST_F(SeasonStatsOverASave, LeaderPagesTurnOneAtATimeAndFollowTheirTabs)
{
    openAndAnswer(SeasonStatsMenu::kRegularSeason);
    SeasonStatsMenu::LeagueLeadersState& leaders = showLeaders();
    const auto shown = [&](uint32_t page) { return leaders.mPages[page].mWindow->getWindow()->isVisible(); };
    const auto marked = [&](uint32_t bar) { return leaders.mTabBars[bar].mSelectionWindow->getWindow()->isVisible(); };
    EXPECT_TRUE(shown(0));
    EXPECT_TRUE(marked(0));
    EXPECT_FALSE(marked(1));

    leaders.onNavigate(NavigationDirection::Right);
    leaders.onNavigate(NavigationDirection::Right);
    EXPECT_EQ(leaders.mCurrentPage, 1u);
    EXPECT_TRUE(shown(0) && shown(1));
    EXPECT_EQ(leaders.mTabBars[0].mSelectedIndex, 1u);
    Testing::playFrames(20, {&entity});
    EXPECT_FALSE(shown(0));
    EXPECT_TRUE(shown(1));

    const TabSelection::TabSelectionChanged secondPitchingTab{1, 1};
    leaders.onPitchingTab(&secondPitchingTab);
    EXPECT_EQ(leaders.mCurrentPage, 5u);
    EXPECT_EQ(leaders.mTabBars[1].mSelectedIndex, 1u);
    EXPECT_FALSE(marked(0));
    EXPECT_TRUE(marked(1));
    Testing::playFrames(20, {&entity});
    leaders.onNavigate(NavigationDirection::Left);
    EXPECT_EQ(leaders.mCurrentPage, 4u);
    EXPECT_EQ(host.takeSounds(), (std::vector<int32_t>{38, 38, 37}));
}

// The context toggle flips the page to the other context's boxes with the page's story and is
// ignored until that story has ended.
TEST_F(SeasonStatsOverASave, TheLeadersContextToggleWaitsForThePagesFlipStory)
{
    entity.addTimedStory("SeasonLeagueStatsMenu_Page0_FlipRegToPlayoffs", "SeasonLeagueStatsMenu/Content/Page0", 0.5f);
    openAndAnswer(SeasonStatsMenu::kRegularSeason);
    SeasonStatsMenu::LeagueLeadersState& leaders = showLeaders();
    const auto playoffsShown = [&] {
        return leaders.mPages[0].mContextWindows[SeasonStatsMenu::kPlayoffs]->getWindow()->isVisible();
    };
    leaders.onContextToggle(nullptr);
    EXPECT_EQ(leaders.mContext, SeasonStatsMenu::kPlayoffs);
    EXPECT_TRUE(playoffsShown());
    EXPECT_STREQ(leaders.mTitle->getText(), "Playoff Leaders");
    leaders.onContextToggle(nullptr);
    EXPECT_EQ(leaders.mContext, SeasonStatsMenu::kPlayoffs);
    Testing::playFrames(40, {&entity});
    leaders.onContextToggle(nullptr);
    EXPECT_EQ(leaders.mContext, SeasonStatsMenu::kRegularSeason);
    EXPECT_FALSE(playoffsShown());
    // Without its story the way back ends at the next step.
    EXPECT_TRUE(leaders.isFlipping());
    Testing::playFrames(2, {&entity});
    EXPECT_FALSE(leaders.isFlipping());
}

// The pad button a prompt's glyph shows.
const char* padButtonOfGlyph(ControllerButton glyph)
{
    switch (glyph) {
    case ControllerButton::X:
        return "Button_Square";
    case ControllerButton::Y:
        return "Button_Triangle";
    case ControllerButton::TriggerRight:
        return "Button_R2";
    default:
        return "";
    }
}

// Each prompt's glyph names the pad button that presses it: on the team page the League Leaders
// and both toggles, on the leaders' page the way back to the team.
TEST_F(SeasonStatsOverASave, EachPromptIsPressedByThePadButtonItsGlyphShows)
{
    openAndAnswer(SeasonStatsMenu::kRegularSeason);
    ASSERT_EQ(entity.activateable().activate(), Plinth::PE_OK);
    Testing::playFrames(30, {&entity});
    const auto press = [&](const ButtonControl& prompt) {
        const char* button = padButtonOfGlyph(prompt.mKind);
        ASSERT_NE(*button, '\0') << "a prompt whose glyph the test does not know";
        world.mDevices.pressPadButton(0, button);
        world.frame();
        world.mDevices.pressPadButton(0, button, 0.0f);
        world.frame();
        Testing::playFrames(30, {&entity});
    };
    SeasonStatsMenu::TeamStatsState& team = menu.getTeamStats();
    press(team.mRoleToggle);
    EXPECT_EQ(team.mCurrentPage, 1u);
    press(team.mContextToggle);
    EXPECT_EQ(team.mCurrentPage, 3u);
    press(team.mLeagueLeaders);
    ASSERT_EQ(menu.getCurrentState(), &menu.getLeagueLeaders());
    press(menu.getLeagueLeaders().mTeamStats);
    EXPECT_EQ(menu.getCurrentState(), &menu.getTeamStats());
}

// The batting view fails when it is read: its pages and boxes show nothing, the others do.
TEST_F(SeasonStatsOverASave, AStatementTheSaveCannotAnswerIsReportedWithSqlitesTextAndShowsNoRows)
{
    {
        Game::DbConnection connection;
        ASSERT_EQ(connection.open(save.path().c_str()), Plinth::PE_OK);
        Plinth::PString view;
        ASSERT_EQ(connection.querySingleText("select sql from sqlite_master where name = 'v_season_stats_batting'", view),
                  Plinth::PE_OK);
        std::string kept = view.getText();
        kept.replace(kept.find("v_season_stats_batting"), std::strlen("v_season_stats_batting"), "v_kept_batting");
        ASSERT_EQ(connection.exec(kept.c_str()), Plinth::PE_OK);
        ASSERT_EQ(connection.exec("drop view v_season_stats_batting; create view v_season_stats_batting as select * "
                                  "from v_kept_batting where abs(-9223372036854775808);"),
                  Plinth::PE_OK);
    }
    Gui::Testing::ErrorSink errors;
    openAndAnswer(SeasonStatsMenu::kRegularSeason);
    // Two batting pages and twelve batting categories in each context.
    EXPECT_EQ(errors.count("The season statistics could not be read: 9"), 26u) << errors.all();
    EXPECT_GE(errors.count("sqlite: integer overflow"), 26u) << errors.all();
    EXPECT_TRUE(noRowsShown(0));
    EXPECT_EQ(menu.getTeamStats().mPages[0].getRowCount(), 0u);
    EXPECT_TRUE(menu.getLeagueLeaders().box(SeasonStatsMenu::kRegularSeason, 6).mNoQualifiers->getWindow()->isVisible());

    // Still usable: the role toggle shows the pitching page, and left and right pick its columns.
    SeasonStatsMenu::TeamStatsState& team = menu.getTeamStats();
    team.onRoleToggle(nullptr);
    EXPECT_EQ(team.mCurrentPage, 1u);
    team.onNavigate(NavigationDirection::Left);
    EXPECT_STREQ(team.mPages[1].getSelectedStat()->mAbbreviation, "W");
    EXPECT_STREQ(team.mStatName->getText(), "Wins:");
    EXPECT_EQ(host.takeSounds(), std::vector<int32_t>{39});
}

} // namespace
} // namespace Vornak::dov
