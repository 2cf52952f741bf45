// The animated button: a click plays its animation and tells the menu, the focus arriving is told.
#include <gtest/gtest.h>

#include <vector>

#include <CEGUI/CEGUI.h>

#include "game/gui/Animation.h"
#include "game/gui/GameButton.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/widgets/AnimatedButton.h"

namespace Vornak::dov {
namespace {

struct Menu {
    void onPressed(const ButtonEvent* event) { pressed.push_back(event->mUser); }
    void onFocused(const ButtonEvent* event) { focused.push_back(event->mUser); }

    std::vector<const Input::InputOwner*> pressed;
    std::vector<const Input::InputOwner*> focused;
    Event::ConnectionManager connections;
};

TEST(AnimatedButton, AClickPlaysItsAnimationBrieflyAndTellsTheMenuAsTheFocusDoes)
{
    Testing::MenuTestHost host;
    Input::InputOwner& user = host.addUser(0);
    Testing::pointerAt(1000.0f, 700.0f);
    Testing::MenuLayout menuLayout{Testing::window("MenuTests/Button", "Go", "{{0,100},{0,100},{0,200},{0,140}}")};
    Menu menu;
    AnimatedButton button;
    // Set up twice: one connection each.
    for (int setUp = 0; setUp < 2; ++setUp)
        button.initialise(menuLayout.layout(), "Menu/Go", "ZRattle", menu.connections, &Menu::onPressed,
                          &Menu::onFocused, &menu);
    ASSERT_NE(button.mAnimation, nullptr);
    EXPECT_FALSE(button.mAnimation->isRunning());

    Testing::pointerAt(150.0f, 120.0f);
    EXPECT_EQ(menu.focused, std::vector<const Input::InputOwner*>{&user});
    Testing::clickAt(150.0f, 120.0f);
    EXPECT_EQ(menu.pressed, std::vector<const Input::InputOwner*>{&user});
    EXPECT_TRUE(button.mAnimation->isRunning());
    // The one-second definition plays in 0.15 s.
    EXPECT_NEAR(button.mAnimation->getSpeed(), 1.0f / AnimatedButton::kPressSeconds, 1e-3f);
    Testing::stepGui(0.2f);
    EXPECT_FALSE(button.mAnimation->isRunning());
    // A focus set by the menu is told too.
    static_cast<Gui::GameButton*>(menuLayout.cegui("Menu/Go"))->setHovering(false);
    static_cast<Gui::GameButton*>(menuLayout.cegui("Menu/Go"))->setHovering(true);
    EXPECT_EQ(menu.focused.size(), 2u);
}

} // namespace
} // namespace Vornak::dov
