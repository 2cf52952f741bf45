// The pause menu built from its row in the application's world without its media: the missing
// "PauseScreen" reported and stood in for, a tap that opens it under the pausing layer with the
// first button focused, the close that waits for the fade before the pause key counts again, and
// the world beyond the menu standing still meanwhile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/ApplicationAccess.h"
#include "game/ActivateableComponent.h"
#include "game/input/DeviceEvent.h"
#include "game/match/setup/MatchSetup.h"
#include "game/menus/framework/BlackScreenTransition.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/menus/testsupport/GameLooks.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/screens/debug/MenuShowcase.h"
#include "game/screens/help/InGameHelpOverlay.h"
#include "game/screens/options/OptionsMenu.h"
#include "game/screens/pause/PauseMenu.h"
#include "game/screens/shared/session/RestartRecord.h"
#include "game/screens/testsupport/PauseRig.h"

namespace Vornak::dov {
namespace {

using Testing::PausedWorld;

TEST(PauseMenuScreen, AMissingLayoutIsReportedAndATapStillOpensAndClosesTheMenu)
{
    PausedWorld world;
    ASSERT_NE(world.menu, nullptr);
    EXPECT_GE(world.reports.count("Error getting layout PauseScreen\n"), 1u);
    // The screens it may open were made beside it.
    EXPECT_NE(Application::findLogicByEntityName<InGameHelpOverlay>(InGameHelpOverlay::kEntityName), nullptr);
    EXPECT_NE(Application::findLogicByEntityName<OptionsMenu>(OptionsMenu::kEntityName), nullptr);
    EXPECT_TRUE(world.menu->isClosed());

    world.press();
    EXPECT_TRUE(isMenuPaused());
    EXPECT_TRUE(world.menu->isPressPending());
    // A second press while one is timed changes nothing.
    world.press();
    EXPECT_EQ(world.host.mLayers.calls, std::vector<std::string>{"open 5"});

    world.frames(0.5f);
    world.release();
    EXPECT_FALSE(world.menu->isClosed());
    EXPECT_EQ(world.menu->getFocusedButton(), pause::Resume);
    EXPECT_TRUE(componentOf<Game::ActivateableComponent>(*world.menu)->isActive());
    // Nobody is seated: the line-up is off, the restart on.
    EXPECT_TRUE(world.menu->isButtonDisabled(pause::Lineup));
    EXPECT_FALSE(world.menu->isButtonDisabled(pause::Restart));
    // Nobody's ego to show.
    EXPECT_EQ(world.menu->getEgoControl().mSlot, nullptr);
    world.menu->onInputAction(NavigationDirection::Down, world.user);
    EXPECT_EQ(world.menu->getFocusedButton(), pause::Options);

    world.menu->onButton(nullptr);
    const ButtonEvent resume{world.user, pause::Resume};
    world.menu->onButton(&resume);
    world.frames(0.1f);
    EXPECT_FALSE(world.menu->isClosed());
    EXPECT_TRUE(isMenuPaused());
    world.frames(0.2f);
    EXPECT_TRUE(world.menu->isClosed());
    EXPECT_FALSE(isMenuPaused());
    EXPECT_FALSE(componentOf<Game::ActivateableComponent>(*world.menu)->isActive());
    EXPECT_EQ(world.host.mLayers.calls, (std::vector<std::string>{"open 5", "close 41"}));
}

TEST(PauseMenuScreen, EverythingButTheMenuAndItsScreensStandsStillFromThePressUntilTheMenuHasClosed)
{
    PausedWorld world;
    // Any entity outside the pause menu's screens stands in for the match.
    MenuShowcase* match = createEntity<MenuShowcase>();
    ASSERT_NE(match, nullptr);
    const Game::PauseScopeStack& scopes = world.application.getPauseScopes();
    const Plinth::PEntity& help =
        *entityOf(*Application::findLogicByEntityName<InGameHelpOverlay>(InGameHelpOverlay::kEntityName));
    const Physics::SimulationSchedulingThread& physics = world.application.getGameWorld().getSchedulingThread();
    EXPECT_FALSE(scopes.shouldPause(*entityOf(*match)));

    world.press();
    world.frames(0.2f);
    world.release();
    EXPECT_TRUE(scopes.shouldPause(*entityOf(*match)));
    EXPECT_TRUE(physics.isDisabled());
    EXPECT_FALSE(scopes.shouldPause(*entityOf(*world.menu)));
    EXPECT_FALSE(scopes.shouldPause(help));

    const ButtonEvent resume{world.user, pause::Resume};
    world.menu->onButton(&resume);
    world.frames(0.1f);
    EXPECT_TRUE(scopes.shouldPause(*entityOf(*match)));
    world.frames(0.2f);
    ASSERT_TRUE(world.menu->isClosed());
    EXPECT_FALSE(scopes.isScopeOnTop());
    EXPECT_FALSE(physics.isDisabled());
}

TEST(PauseMenuScreen, AHoldWithoutARoleInThePlayOpensTheMenuOnRelease)
{
    PausedWorld world;
    world.press();
    world.frames(1.5f);
    EXPECT_TRUE(world.menu->isPressPending());
    world.release();
    EXPECT_FALSE(world.menu->isClosed());
    EXPECT_EQ(world.host.mLayers.calls, std::vector<std::string>{"open 5"});
}

// Restarting reloads the set-up's stadium by the stadium table's level, and the next match is asked
// to begin from this one's line-ups; a stadium the table lacks is reported and nothing fades.
TEST(PauseMenuScreen, ARestartFadesToTheStadiumTablesLevelOfTheSetupsStadiumOnly)
{
    const struct {
        uint32_t stadium;
        const char* level;
        const char* report;
    } cases[] = {
        {7, "harvo/media/Stadium07.plv.qz", nullptr},
        {6, nullptr, "There is no stadium 6 to play in\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stadium);
        PausedWorld world;
        BlackScreenTransition* transition = createEntity<BlackScreenTransition>();
        ASSERT_NE(transition, nullptr);
        resetMatchSetup();
        getMatchSetup().setStadium(c.stadium);
        Gui::Testing::ErrorSink errors;
        world.menu->onRestartAnswered(true);
        EXPECT_EQ(transition->mCurrentContext == &transition->mLevelContext, c.level != nullptr);
        EXPECT_EQ(getRestartRecord().isRestartRequested(), c.level != nullptr);
        if (c.level) {
            EXPECT_STREQ(transition->mLevelContext.mLevelPath.getText(), c.level);
            EXPECT_STREQ(transition->mLevelContext.mLoadingScreenPath.getText(),
                         "harvo/media/GameEntryLoadingScreen.plv.qz");
        }
        EXPECT_EQ(errors.errorLines(), c.report ? std::vector<std::string>{c.report} : std::vector<std::string>{});
        getRestartRecord().prepareMatch(getMatchSetup());
        resetMatchSetup();
    }
}

// The menu's buttons in the game's look: a button that cannot be pressed (the line-up's in a
// computer-only game) still shows its label.
TEST(PauseMenuScreen, TheButtonLookDrawsItsLabelInEveryStateTheDisabledOneToo)
{
    Testing::loadGameLooks({"Harvo/Button"});
    for (const char* state : {"Normal", "Hover", "Pushed", "PushedOff", "Disabled"})
        EXPECT_TRUE(Testing::stateDrawsText("Harvo/Button", state)) << state;
}

} // namespace
} // namespace Vornak::dov
