// The showcase screen built from its row in the application's world, without its media (the game
// tests drive it in its level): its entity, the save database asked for, its save asked of the
// host and heard back, and what it reports of what it shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/ApplicationAccess.h"
#include "game/gui/GuiComponent.h"
#include "game/input/InputComponent.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/screens/debug/MenuShowcase.h"

namespace Vornak::dov {
namespace {

// The lines the showcase reported.
std::vector<std::string> showcaseLines(const Gui::Testing::ErrorSink& reports)
{
    std::vector<std::string> lines;
    for (const Plinth::Testing::ReportedLine& line : reports.m_lines)
        if (line.text.rfind("MenuShowcase: ", 0) == 0)
            lines.push_back(line.text);
    return lines;
}

TEST(MenuShowcaseScreen, BuiltFromItsRowItAsksForTheSaveDatabaseAndSavesThroughTheHost)
{
    Testing::MenuTestHost host;
    Testing::TestMenuApplication application;
    Gui::Testing::ErrorSink reports;
    MenuShowcase* showcase = createEntity<MenuShowcase>();
    ASSERT_NE(showcase, nullptr);
    EXPECT_EQ(Application::findLogicOfEntityName(MenuShowcase::kEntityName), showcase);
    EXPECT_NE(componentOf<Game::InputComponent>(*showcase), nullptr);
    const Game::GuiComponent* gui = componentOf<Game::GuiComponent>(*showcase);
    ASSERT_NE(gui, nullptr);
    EXPECT_TRUE(gui->mHideOnPause);
    EXPECT_TRUE(componentOf<Game::ActivateableComponent>(*showcase)->isActive());
    EXPECT_EQ(host.mSaveDataLoads, std::vector<uint32_t>{MenuShowcase::kSaveDataTag});

    showcase->onSave(nullptr);
    EXPECT_EQ(host.mSaveRequests, 1);
    host.mSaveFinished.raise(true);
    host.mSaveResult = Plinth::PE_UNSUPPORTED;
    showcase->onSave(nullptr);
    // A refused save leaves nobody listening.
    host.mSaveFinished.raise(false);
    showcase->onAdjustEgo(nullptr);
    EXPECT_EQ(showcaseLines(reports),
              (std::vector<std::string>{"MenuShowcase: entered Main\n", "MenuShowcase: saving\n",
                                        "MenuShowcase: saved\n",
                                        std::string("MenuShowcase: the save was refused: ") +
                                            Plinth::PError::getErrorString(Plinth::PE_UNSUPPORTED) + "\n",
                                        "MenuShowcase: showing the ego adjustment to anyone\n"}));
    // This world has no entity for the season's ego dialog: a missing screen.
    EXPECT_EQ(reports.count("Unable to find screen SeasonModeEgoAdjustOverlay\n"), 1u);
}

} // namespace
} // namespace Vornak::dov
