// The title menu on its entity: the column navigated round past the hidden pad help, the arrow
// beside the chosen item, the confirm action's sound and each item's screen for the user who chose
// it (the screens that have not joined the game are reported missing and nothing closes).
#include <gtest/gtest.h>

#include <CEGUI/Window.h>

#include <string>
#include <vector>

#include "game/gui/Window.h"
#include "game/input/DeviceEvent.h"
#include "game/menus/framework/MenuHost.h"
#include "game/screens/frontend/TitleMenu.h"
#include "game/screens/frontend/tests/FrontEndLayouts.h"

namespace Vornak::dov {
namespace {

using Item = TitleMenu::Item;

struct TitleRig {
    TitleRig()
    {
        entity.start(menu);
        EXPECT_EQ(entity.activateable().activate(), Plinth::PE_OK);
        Testing::runFrames(2, {&entity});
        host.takeSounds();
    }
    void move(NavigationDirection direction) { menu.onInputAction(direction, nullptr); }
    // The arrow's top edge less the chosen item's, in pixels.
    float arrowFromSelected() const
    {
        const CEGUI::Window* item = menu.getItems().mWindows[menu.getSelectedIndex()]->getWindow();
        return menu.getArrow().mWindow->getWindow()->getUnclippedOuterRect().get().top() -
               item->getUnclippedOuterRect().get().top();
    }

    Testing::MenuTestHost host;
    Testing::MenuEntity entity{TitleMenu::kEntityName, {{"TitleScreen.layout", Testing::titleScreenLayout()}}};
    TitleMenu menu;
};

TEST(TitleMenu, UpAndDownGoRoundTheColumnPastTheHiddenPadHelp)
{
    const struct {
        Item from;
        NavigationDirection direction;
        Item to;
    } cases[] = {
        {Item::Play, NavigationDirection::Down, Item::Customize},
        {Item::Play, NavigationDirection::Up, Item::Exit},
        {Item::Exit, NavigationDirection::Down, Item::Play},
        {Item::Exit, NavigationDirection::Up, Item::HowToPlay},
        {Item::HowToPlay, NavigationDirection::Down, Item::Exit},
        {Item::Options, NavigationDirection::Left, Item::Options},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(uint32_t(c.from) * 10 + uint32_t(c.direction));
        TitleRig rig;
        // Entered, the menu hovers Play: the arrow shows beside it.
        EXPECT_EQ(rig.menu.getSelectedIndex(), uint32_t(Item::Play));
        EXPECT_FLOAT_EQ(rig.arrowFromSelected(), 0.0f);
        for (int step = 0; step < 7 && rig.menu.getSelectedIndex() != uint32_t(c.from); ++step)
            rig.move(NavigationDirection::Down);
        ASSERT_EQ(rig.menu.getSelectedIndex(), uint32_t(c.from));
        rig.move(c.direction);
        EXPECT_EQ(rig.menu.getSelectedIndex(), uint32_t(c.to));
        EXPECT_FLOAT_EQ(rig.arrowFromSelected(), 0.0f);
    }
}

TEST(TitleMenu, TheConfirmActionSoundsAndOpensTheChosenItemsScreenForItsUser)
{
    const struct {
        Item item;
        // The report of the screen that is missing in this world; null: nothing happens.
        const char* missing;
    } cases[] = {
        {Item::Play, "Unable to find screen MainMenu\n"},
        {Item::Customize, "Unable to find screen CustomizeTeam\n"},
        {Item::Options, "Unable to find screen OptionsMenu\n"},
        {Item::Progress, "Unable to find screen ProgressMenu\n"},
        {Item::HowToPlay, "Unable to find screen InGameHelpOverlay\n"},
        {Item::XboxHelp, nullptr},
        {Item::Exit, "Unable to find screen ConfirmationDialog\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(uint32_t(c.item));
        TitleRig rig;
        Gui::Testing::ErrorSink reports;
        Input::DeviceEvent press{};
        press.mUser = &rig.host.addUser(0);
        const ButtonEvent chosen{press.mUser, uint32_t(c.item)};
        rig.menu.onItemChosen(&chosen);
        EXPECT_EQ(reports.errorLines(), c.missing ? std::vector<std::string>{c.missing} : std::vector<std::string>{});
        // Nothing closed.
        EXPECT_TRUE(rig.entity.activateable().isActive());
        EXPECT_TRUE(rig.entity.isShown(TitleMenu::kLayoutName));
    }
    TitleRig rig;
    Gui::Testing::ErrorSink reports;
    rig.move(NavigationDirection::Down);
    rig.host.takeSounds();
    rig.menu.onProceed(nullptr);
    EXPECT_EQ(rig.host.takeSounds(), std::vector<int32_t>{TitleMenu::kProceedSound});
    EXPECT_EQ(reports.errorLines(), std::vector<std::string>{"Unable to find screen CustomizeTeam\n"});
}

TEST(TitleMenu, OnlyAYesToTheExitQuestionQuitsTheGame)
{
    Testing::TestMenuApplication application;
    TitleRig rig;
    rig.menu.getExitQuestion().onAnswered(false);
    EXPECT_FALSE(application.isExitRequested());
    EXPECT_TRUE(rig.entity.activateable().isActive());
    rig.menu.getExitQuestion().onAnswered(true);
    EXPECT_TRUE(application.isExitRequested());
}

} // namespace
} // namespace Vornak::dov
