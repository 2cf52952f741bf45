// The season statistics screen set up by its opener's set-up over a save of the test's own: it
// returns to its caller, asks all its statements at once and shows once they are answered, on the
// batting page of the context it was opened from; a statement the save cannot answer is reported
// with SQLite's text, its pages show their no-rows window and the rest of the screen still works.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "game/gui/testsupport/GuiLayerFixture.h"
#include "game/input/InputOwner.h"
#include "game/input/InputComponent.h"
#include "game/screens/season/stats/SeasonStatsMenu.h"
#include "game/screens/testsupport/SeasonStatsRig.h"
#include "game/season/statistics/SeasonStatisticsMark.h"
#include "game/sql/DbConnection.h"

namespace Vornak::dov {
namespace {

using SeasonStatsOverASave = Testing::SeasonStatsRig;

constexpr const char* kTeamLayout = SeasonStatsMenu::kTeamLayout;
constexpr const char* kLeadersLayout = SeasonStatsMenu::kLeadersLayout;

// A season without a game played yet: every page and box is asked for and answered, with no rows.
TEST_F(SeasonStatsOverASave, ItShowsTheBattingPageOfItsContextOnceEveryStatementIsAnswered)
{
    Gui::Testing::ErrorSink errors;
    EXPECT_FALSE(openAndAnswer(SeasonStatsMenu::kPlayoffs));
    EXPECT_EQ(errors.count("The season statistics could not be read"), 0u) << errors.all();
    EXPECT_EQ(menu.view().mReturnEntity, &caller.entity());
    EXPECT_EQ(menu.getCurrentState(), menu.view().mTeamStats);
    EXPECT_EQ(menu.view().mTeamPage, 2u);
    for (uint32_t page = 0; page < SeasonStatsMenu::kTeamPages; ++page) {
        EXPECT_TRUE(noRowsShown(page)) << page;
        EXPECT_EQ(statsColumns(page), page % 2 == 0 ? 27u : 26u);
    }
    for (uint32_t context = 0; context < SeasonStatsMenu::kContexts; ++context)
        for (uint32_t grid = 0; grid < 21; ++grid) {
            EXPECT_EQ(menu.leaderBox(context, grid).mGrid.getCategory(), grid);
            EXPECT_TRUE(boxWindow(context, grid, "NoQualifiers").isVisible()) << context << " " << grid;
        }
    // The playoffs' batting page heads the screen, its toggles naming the other choices.
    show();
    EXPECT_EQ(text(kTeamLayout, "Content/Background/BGTOPBAR/Heading"), "Hitting: Playoffs");
    EXPECT_EQ(text(kTeamLayout, "Content/SelectedStat/Name"), "Games batting:");
}

// Shown again, the screen reads the save only after a store of season games has marked the
// statistics changed, or for another team.
TEST_F(SeasonStatsOverASave, ItReadsTheStatisticsAgainOnlyWhenTheyWereMarkedChangedOrTheTeamDiffers)
{
    EXPECT_FALSE(openAndAnswer(SeasonStatsMenu::kRegularSeason));
    EXPECT_TRUE(openAndAnswer(SeasonStatsMenu::kPlayoffs));
    EXPECT_EQ(statsColumns(0), 27u);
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
    showLeaders();
    const auto shown = [&](uint32_t page) {
        return windowOf(kLeadersLayout, "SeasonLeagueStatsMenu/Content/Page" + std::to_string(page)).isVisible();
    };
    const auto marked = [&](uint32_t bar) {
        return windowOf(kLeadersLayout, SeasonStatsMenu::LeagueLeadersState::kTabBarWindows[bar])
            .getChildRecursive("__auto_selection")
            ->isVisible();
    };
    EXPECT_TRUE(shown(0));
    EXPECT_TRUE(marked(0));
    EXPECT_FALSE(marked(1));

    menu.onInputAction(NavigationDirection::Right, world.userOfPad(0));
    menu.onInputAction(NavigationDirection::Right, world.userOfPad(0));
    EXPECT_EQ(menu.view().mLeadersPage, 1u);
    EXPECT_TRUE(shown(0) && shown(1));
    EXPECT_EQ(menu.view().mSelectedTabs[0], 1u);
    Testing::playFrames(20, {&entity});
    EXPECT_FALSE(shown(0));
    EXPECT_TRUE(shown(1));

    clickTab(1, 1);
    EXPECT_EQ(menu.view().mLeadersPage, 5u);
    EXPECT_EQ(menu.view().mSelectedTabs[1], 1u);
    EXPECT_FALSE(marked(0));
    EXPECT_TRUE(marked(1));
    Testing::playFrames(20, {&entity});
    menu.onInputAction(NavigationDirection::Left, world.userOfPad(0));
    EXPECT_EQ(menu.view().mLeadersPage, 4u);
    EXPECT_EQ(host.takeSounds(), (std::vector<int32_t>{38, 38, 37}));
}

// The context toggle flips the page to the other context's boxes with the page's story and is
// ignored until that story has ended.
TEST_F(SeasonStatsOverASave, TheLeadersContextToggleWaitsForThePagesFlipStory)
{
    entity.addTimedStory("SeasonLeagueStatsMenu_Page0_FlipRegToPlayoffs", "SeasonLeagueStatsMenu/Content/Page0", 0.5f);
    openAndAnswer(SeasonStatsMenu::kRegularSeason);
    showLeaders();
    const auto playoffsShown = [&] {
        return windowOf(kLeadersLayout, "SeasonLeagueStatsMenu/Content/Page0/Playoffs").isVisible();
    };
    const auto toggle = [&] {
        click(kLeadersLayout, "SeasonLeagueStatsMenu/Content/LowerBox_Container/ButtonContextToggle");
    };
    toggle();
    EXPECT_EQ(menu.view().mLeadersContext, SeasonStatsMenu::kPlayoffs);
    EXPECT_TRUE(playoffsShown());
    EXPECT_EQ(text(kLeadersLayout, "SeasonLeagueStatsMenu/Background/BGTOPBAR/Title"), "Playoff Leaders");
    toggle();
    EXPECT_EQ(menu.view().mLeadersContext, SeasonStatsMenu::kPlayoffs);
    Testing::playFrames(40, {&entity});
    toggle();
    EXPECT_EQ(menu.view().mLeadersContext, SeasonStatsMenu::kRegularSeason);
    EXPECT_FALSE(playoffsShown());
    // Without its story the way back ends at the next step.
    EXPECT_TRUE(menu.view().mFlipping);
    Testing::playFrames(2, {&entity});
    EXPECT_FALSE(menu.view().mFlipping);
}

// The pad button a prompt's glyph shows, the glyph read from the prompt's window.
const char* padButtonOfGlyph(const CEGUI::Window& prompt)
{
    const std::string image = prompt.getProperty("ButtonImage").c_str();
    const auto shows = [&image](ControllerButton glyph) {
        return image == std::string(ButtonControl::kImageset) + "/" + ButtonControl::imageName(glyph);
    };
    const ControllerButton glyphs[] = {ControllerButton::X, ControllerButton::Y, ControllerButton::TriggerRight};
    const ControllerButton* glyph = std::find_if(std::begin(glyphs), std::end(glyphs), shows);
    switch (glyph == std::end(glyphs) ? ControllerButton::A : *glyph) {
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
    show();
    const auto press = [&](const char* layoutName, const char* prompt) {
        const char* button = padButtonOfGlyph(windowOf(layoutName, prompt));
        ASSERT_NE(*button, '\0') << "a prompt whose glyph the test does not know";
        world.mDevices.pressPadButton(0, button);
        world.frame();
        world.mDevices.pressPadButton(0, button, 0.0f);
        world.frame();
        Testing::playFrames(30, {&entity});
    };
    press(kTeamLayout, "Content/LowerBox_Container/ButtonRoleToggle");
    EXPECT_EQ(menu.view().mTeamPage, 1u);
    press(kTeamLayout, "Content/LowerBox_Container/ButtonContextToggle");
    EXPECT_EQ(menu.view().mTeamPage, 3u);
    press(kTeamLayout, "Content/LowerBox_Container/ButtonLeagueLeaders");
    ASSERT_EQ(menu.getCurrentState(), menu.view().mLeagueLeaders);
    press(kLeadersLayout, "SeasonLeagueStatsMenu/Content/LowerBox_Container/ButtonTeamStats");
    EXPECT_EQ(menu.getCurrentState(), menu.view().mTeamStats);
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
    EXPECT_EQ(menu.teamGrid(0).getRowCount(), 0u);
    EXPECT_TRUE(boxWindow(SeasonStatsMenu::kRegularSeason, 6, "NoQualifiers").isVisible());

    // Still usable: the role toggle shows the pitching page, and left and right pick its columns.
    show();
    click(kTeamLayout, "Content/LowerBox_Container/ButtonRoleToggle");
    EXPECT_EQ(menu.view().mTeamPage, 1u);
    // The prompt's own press sound aside.
    host.takeSounds();
    menu.onInputAction(NavigationDirection::Left, world.userOfPad(0));
    EXPECT_STREQ(menu.teamGrid(1).getSelectedStat()->mAbbreviation, "W");
    EXPECT_EQ(text(kTeamLayout, "Content/SelectedStat/Name"), "Wins:");
    EXPECT_EQ(host.takeSounds(), std::vector<int32_t>{39});
}

} // namespace
} // namespace Vornak::dov
