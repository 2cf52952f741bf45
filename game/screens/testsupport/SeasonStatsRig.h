#pragma once
// The season statistics screen's test rig: the screen on its entity with the small layouts, its
// save a copy of the built template with a new season, pads through an input test world; the
// screen set up as its opener does, buttons and tabs clicked through the layouts, and what the
// layouts show read by window name.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <cstdio>
#include <string>

#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/menus/testsupport/QueriedSave.h"
#include "game/screens/season/stats/SeasonStatsMenu.h"
#include "game/screens/testsupport/SeasonStatsLayouts.h"
#include "game/season/records/SeasonRecords.h"
#include "game/sql/DbConnection.h"
#include "game/testsupport/InputTestWorld.h"

namespace Vornak::dov::Testing {

class SeasonStatsRig : public ::testing::Test {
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
    // The screen comes in on its team page.
    void show()
    {
        EXPECT_EQ(entity.activateable().activate(), Plinth::PE_OK);
        playFrames(30, {&entity});
    }
    // The team page's League Leaders played through to the leaders' page.
    void showLeaders()
    {
        show();
        click(SeasonStatsMenu::kTeamLayout, "Content/LowerBox_Container/ButtonLeagueLeaders");
        playFrames(30, {&entity});
        EXPECT_EQ(menu.getCurrentState(), menu.view().mLeagueLeaders);
        host.takeSounds();
    }

    Gui::Layout& layout(const char* name) { return *entity.layout(name); }
    CEGUI::Window& windowOf(const char* layoutName, const std::string& name)
    {
        return *layout(layoutName).getWindow(name.c_str())->getWindow();
    }
    // The layout's button raises its click as CEGUI does for a press and release over it.
    void click(const char* layoutName, const char* button)
    {
        CEGUI::Window& window = windowOf(layoutName, button);
        CEGUI::WindowEventArgs args(&window);
        window.fireEvent("Clicked", args);
    }
    // A left click on the tab of the leaders' bar (0 batting, 1 pitching).
    void clickTab(uint32_t bar, uint32_t tab)
    {
        CEGUI::Window* window =
            windowOf(SeasonStatsMenu::kLeadersLayout, SeasonStatsMenu::LeagueLeadersState::kTabBarWindows[bar])
                .getChildRecursive("Tab" + std::to_string(tab));
        ASSERT_NE(window, nullptr);
        CEGUI::MouseEventArgs args(window);
        args.button = CEGUI::LeftButton;
        window->fireEvent("MouseClick", args);
    }

    // A team page's window ("NoRows", "Stats") and a leader box's ("NoQualifiers").
    CEGUI::Window& teamWindow(uint32_t page, const char* part)
    {
        return windowOf(SeasonStatsMenu::kTeamLayout,
                        std::string(SeasonStatsMenu::TeamStatsState::kPageWindows[page]) + "/" + part);
    }
    CEGUI::Window& boxWindow(uint32_t context, uint32_t grid, const char* part)
    {
        char name[128];
        const char* contextName = context == SeasonStatsMenu::kPlayoffs ? "Playoffs" : "RegularSeason";
        std::snprintf(name, sizeof name, "SeasonLeagueStatsMenu/Content/Page%u/%s/Grid%u/%s",
                      grid / SeasonStatsMenu::kBoxesPerPage, contextName, grid, part);
        return windowOf(SeasonStatsMenu::kLeadersLayout, name);
    }
    bool noRowsShown(uint32_t page) { return teamWindow(page, "NoRows").isVisible(); }
    uint32_t statsColumns(uint32_t page)
    {
        return static_cast<CEGUI::MultiColumnList&>(teamWindow(page, "Stats")).getColumnCount();
    }
    std::string text(const char* layoutName, const char* name) { return windowOf(layoutName, name).getText().c_str(); }

    static constexpr int32_t kTeam = 3;
    int32_t seasonID = 0;
    Input::Testing::InputTestWorld world;
    MenuTestHost host;
    MenuEntity caller{"SeasonProgressMenu"};
    MenuEntity entity{SeasonStatsMenu::kEntityName,
                      {{"SeasonTeamStatsMenu.layout", teamLayout()}, {"SeasonLeagueStatsMenu.layout", leadersLayout()}}};
    QueriedSave save{entity, host};
    SeasonStatsMenu menu;
};

} // namespace Vornak::dov::Testing
