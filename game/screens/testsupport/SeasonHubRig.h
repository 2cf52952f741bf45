#pragma once
// The season hub's test rig: the hub and the progress logic on their entities over a season written
// into a copy of the built template, the hub page's layout of the menus' test widgets, buttons
// clicked through the layout and the pages the season's steps ask for.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <string>

#include "base/GlobalRandomState.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/menus/testsupport/QueriedSave.h"
#include "game/screens/season/progress/SeasonProgressMenu.h"
#include "game/screens/testsupport/EgoControlLooks.h"
#include "game/screens/testsupport/SeasonListImages.h"
#include "game/season/records/SeasonProgressLogic.h"
#include "game/season/testsupport/SeasonWriting.h"
#include "game/sql/DbConnection.h"

namespace Vornak::dov::Testing {

// The layout's button raises its click as CEGUI does for a press and release over it.
inline void clickButton(Gui::Layout& layout, const char* button)
{
    CEGUI::Window* window = layout.getWindow(button)->getWindow();
    CEGUI::WindowEventArgs args(window);
    window->fireEvent("Clicked", args);
}

// The page the season's step asks for, as the hub's state of that page.
template <class Page>
Page& hubPage(SeasonProgressMenu& menu, SeasonStep step)
{
    return static_cast<Page&>(*menu.stateForStep(step));
}

inline constexpr int32_t kPlayerTeam = 1;

inline std::string hubLayout()
{
    const auto list = [](const char* name) {
        return window("MenuTests/List", name, "{{0,0},{0,0},{0,600},{0,300}}",
                      window("MenuTests/Button", "ArrowUp", "{{0,560},{0,0},{0,600},{0,40}}", "") +
                          window("MenuTests/Button", "ArrowDown", "{{0,560},{0,260},{0,600},{0,300}}", ""));
    };
    std::string buttons;
    for (const char* name :
         {"ButtonSimulateGames", "ButtonMainMenu", "ButtonMyTeam", "ButtonStatistics", "ButtonScheduleToggle"})
        buttons += window("MenuTests/Button", name, "{{0,0},{0,0},{0,100},{0,40}}", "");
    std::string scores;
    for (const char* box : {"TopScoreContainer", "ScoreContainer"})
        scores += window("DefaultWindow", box, "{{0,0},{0,0},{0,100},{0,40}}",
                         window("DefaultWindow", "PlayerName", "{{0,0},{0,0},{1,0},{1,0}}", "") +
                             window("DefaultWindow", "AccountScore", "{{0,0},{0,0},{1,0},{1,0}}", ""));
    const std::string topBar = window(
        "DefaultWindow", "BGTOPBAR", "{{0,0},{0,0},{1,0},{0,100}}",
        window("MenuTests/Panel", "TeamLogo", "{{0,0},{0,0},{0,64},{0,64}}", "") +
            egoControlWindow("Player1", "{{0,0},{0,0},{0,300},{0,40}}") +
            egoControlWindow("Player2", "{{0,0},{0,50},{0,300},{0,90}}") +
            window("DefaultWindow", "PlayerXPControl", "{{0,0},{0,0},{0,100},{0,10}}", "") +
            window("DefaultWindow", "SeasonEgoLabel", "{{0,0},{0,0},{0,100},{0,10}}", "") + scores +
            window("DefaultWindow", "HelpTicker", "{{0,400},{0,60},{0,1200},{0,90}}",
                   window("DefaultWindow", "TickerA", "{{0,0},{0,0},{0,0},{1,0}}", "") +
                       window("DefaultWindow", "TickerB", "{{0,0},{0,0},{0,0},{1,0}}", "")));
    const std::string content = window("DefaultWindow", "Content", "{{0,0},{0,0},{1,0},{1,0}}",
                                       list("Schedule") + list("Division1Standings") + list("Division2Standings") +
                                           window("DefaultWindow", "LowerBox_Container",
                                                  "{{0,0},{0,0},{1,0},{1,0}}", buttons));
    return layoutFile(window("DefaultWindow", "SeasonProgressMenu", "{{0,0},{0,0},{1,0},{1,0}}",
                                      window("DefaultWindow", "Background", "{{0,0},{0,0},{1,0},{1,0}}", topBar) +
                                          content));
}

// The hub and the progress logic, each on its entity; the save a template copy with a season of
// team 1 written into it.
class SeasonHubRig {
public:
    SeasonHubRig()
    {
        save.copyFrom(HARVO_TEMPLATE_DATABASE);
        defineSeasonListImages();
        logicEntity.start(logic);
        entity.start(menu);
        writeSeason();
    }
    SeasonHubRig(const SeasonHubRig&) = delete;
    SeasonHubRig& operator=(const SeasonHubRig&) = delete;

    void writeSeason()
    {
        Game::DbConnection connection;
        ASSERT_EQ(connection.open(save.path().c_str()), Plinth::PE_OK);
        RandomState random{11};
        const char* failure =
            Testing::writeSeason(connection, twelveTeamSeason(kPlayerTeam), {30, 40, 50, 60}, random, seasonID);
        ASSERT_FALSE(failure) << failure;
    }
    void exec(const char* sql)
    {
        Game::DbConnection connection;
        ASSERT_EQ(connection.open(save.path().c_str()), Plinth::PE_OK);
        ASSERT_EQ(connection.exec(sql), Plinth::PE_OK);
    }
    // How many playoff games the save schedules.
    int64_t playoffGames()
    {
        Game::DbConnection connection;
        Game::DbQueryResult playoffs;
        if (connection.open(save.path().c_str()) != Plinth::PE_OK ||
            connection.runQuery(Game::DbQuery("select count(*) as n from season_scheduled_games where "
                                              "playoffSeriesNumber is not null"),
                                playoffs) != Plinth::PE_OK) {
            ADD_FAILURE() << "the playoff games could not be counted";
            return -1;
        }
        return playoffs.getValue(0, "n").getInt64();
    }
    // Set up for the season, every read answered, then the screen comes in.
    void open()
    {
        ActivationCondition* condition = nullptr;
        ASSERT_EQ(menu.setUpForSeason(seasonID, condition, holder, nullptr), Plinth::PE_OK);
        ASSERT_EQ(condition, menu.view().mCondition);
        answerQueries();
        EXPECT_TRUE(condition->isMet());
        EXPECT_EQ(entity.activateable().activate(), Plinth::PE_OK);
        frames(2);
    }
    void answerQueries() { save.answerQueries(); }
    void frames(int count)
    {
        for (int frame = 0; frame < count; ++frame) {
            playFrames(1, {&entity, &logicEntity});
            stepGui(kFrame_s);
        }
    }
    // A button of the hub page clicked, as CEGUI tells its click.
    void click(const char* button) { clickButton(*entity.layout(SeasonProgressMenu::kRegularSeasonLayout), button); }
    StateMachineMenu::State* page(SeasonStep step) { return menu.stateForStep(step); }
    CEGUI::MultiColumnList& list(const char* name)
    {
        return *dynamic_cast<CEGUI::MultiColumnList*>(
            entity.layout(SeasonProgressMenu::kRegularSeasonLayout)->getWindow(name)->getWindow());
    }
    std::string label(const char* button)
    {
        return entity.layout(SeasonProgressMenu::kRegularSeasonLayout)
            ->getWindow(button)
            ->getWindow()
            ->getProperty("ButtonLabel")
            .c_str();
    }

    MenuTestHost host;
    EgoControlLooks looks;
    // The hub's windows are of the menus' test types.
    bool mScheme = (loadMenuTestsScheme(), true);
    MenuEntity logicEntity{SeasonProgressMenu::kLogicEntityName};
    QueriedSave save{logicEntity, host};
    SeasonProgressLogic logic;
    MenuEntity entity{SeasonProgressMenu::kEntityName, {{"SeasonProgressMenu.layout", hubLayout()}}};
    SeasonProgressMenu menu;
    MatchTeamRef holder = new MatchTeam;
    int32_t seasonID = 0;
};

} // namespace Vornak::dov::Testing
