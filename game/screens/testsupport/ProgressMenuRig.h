#pragma once
// The progress screen as its tests drive it: its layout with the nine trophy rows, the grid and the
// back button, on an entity that queries a save of the test's own through a database thread, pad 0
// joined, and the title's entity it returns to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/gui/Window.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/menus/testsupport/QueriedSave.h"
#include "game/screens/locker/ProgressMenu.h"
#include "game/testsupport/InputTestWorld.h"

namespace Vornak::dov::Testing {

inline std::string progressMenuLayout()
{
    // A logo takes its team's image, a property of the test scheme's panel.
    loadMenuTestsScheme();
    const std::string kLogo = "<Window type=\"MenuTests/Panel\" name=\"Logo\"/>";
    std::string seasons;
    for (const char* season : {"ShortSeason", "MediumSeason", "HardSeason"}) {
        std::string rows;
        for (int difficulty = 0; difficulty < 3; ++difficulty)
            rows += window("Difficulty" + std::to_string(difficulty),
                           window("Team", kLogo + window("Circle")) + window("Checkmark") +
                               window("Label"));
        seasons += window(season, rows);
    }
    const std::string topBar = window("Background", window("BGTOPBAR", window("UserName") + window("PlayerXPControl")));
    const std::string content =
        window("Content", seasons +
                              window("StatsGridContainer", "<Window type=\"MenuTests/List\" name=\"StatsGrid\"/>" +
                                                               window("ArrowUp") + window("ArrowDown")) +
                              window("LowerBox_Container", glyphButton("ButtonBack")));
    return layoutFile(window("ProgressMenu", topBar + content));
}

// The screen on an entity that queries a save of the test's own through a database thread.
class ProgressMenuRig : public ::testing::Test {
protected:
    void SetUp() override
    {
        world.joinPads({0});
        host.attach(&world);
        entity.input().setRouter(&world.router());
        entity.start(menu);
    }

    // Sets the screen up and lets the save answer: whether the screen could show before the answer.
    bool openAndAnswer()
    {
        ActivationCondition* condition = nullptr;
        EXPECT_EQ(menu.setUp(&caller.entity(), world.userOfPad(0), condition), Plinth::PE_OK);
        const bool metBefore = condition && condition->isMet();
        save.answerQueries();
        EXPECT_TRUE(condition && condition->isMet());
        return metBefore;
    }
    // The rows showing a won trophy, by index.
    std::vector<uint32_t> wonRows()
    {
        std::vector<uint32_t> won;
        for (uint32_t i = 0; i < ProgressMenu::kRowCount; ++i) {
            const ProgressMenu::ProgressRow& row = menu.getRow(i);
            const bool shown = row.mLogo->getWindow()->isVisible();
            EXPECT_EQ(row.mCheckmark->getWindow()->isVisible(), shown) << i;
            EXPECT_EQ(row.mCircle->getWindow()->isVisible(), !shown) << i;
            if (shown)
                won.push_back(i);
        }
        return won;
    }

    Input::Testing::InputTestWorld world;
    MenuTestHost host;
    MenuEntity caller{"TitleMenu"};
    MenuEntity entity{ProgressMenu::kEntityName, {{"ProgressMenu.layout", progressMenuLayout()}}};
    QueriedSave save{entity, host};
    ProgressMenu menu;
};

} // namespace Vornak::dov::Testing
