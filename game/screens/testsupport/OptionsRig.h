#pragma once
// The options screen as its tests drive it: the screen's frame (the two backgrounds, the top bar and
// the four lower buttons) on its entity, the options test host for its game, and pad 0 of an input
// test world, whose user opens it. With the dialog, the confirmation dialog stands beside it;
// without, the level has no question box and a question goes unanswered, which counts as a no.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/menus/dialogs/ConfirmationDialog.h"
#include "game/menus/testsupport/DialogTestSupport.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/screens/options/OptionsMenu.h"
#include "game/screens/testsupport/OptionsTestHost.h"
#include "game/screens/testsupport/ScreenTestRig.h"
#include "game/testsupport/InputTestWorld.h"

namespace Vornak::dov::Testing {

inline std::string optionsFrame()
{
    const auto panel = [](const char* name) { return win("DefaultWindow", name, kWhole.c_str()); };
    loadMenuTestsScheme();
    return layoutFile(win("DefaultWindow", "OptionsMenu", kWhole.c_str(),
                          win("DefaultWindow", "Background", kWhole.c_str(),
                              panel("TOP_BAR") + panel("FrontEnd") + panel("InGame")) +
                              win("DefaultWindow", "Content", kWhole.c_str(),
                                  win("DefaultWindow", "LowerBox_Container", kWhole.c_str(),
                                      glyphButton("ButtonDone") + glyphButton("ButtonBack") +
                                          glyphButton("ButtonDefaults") + glyphButton("ButtonCredits")))));
}

class OptionsRig {
public:
    enum class Dialog { None, Beside };

    explicit OptionsRig(Dialog dialog = Dialog::None)
    {
        menus.attach(&input);
        input.joinPads({0});
        entity.input().setRouter(&input.router());
        entity.start(menu);
        if (dialog == Dialog::Beside) {
            dialogEntity.emplace("ConfirmationDialog", std::initializer_list<MenuEntity::LayoutText>{
                                                           {"ConfirmationDialog.layout", kDialogLayout}});
            dialogEntity->input().setRouter(&input.router());
            dialogEntity->start(confirmation);
        }
    }
    OptionsRig(const OptionsRig&) = delete;
    OptionsRig& operator=(const OptionsRig&) = delete;

    // The opener's set-up for pad 0's user, then the screen comes in on its first tab.
    void open(bool frontEnd = true)
    {
        EXPECT_EQ(menu.open(nullptr, input.userOfPad(0), frontEnd), Plinth::PE_OK);
        EXPECT_EQ(entity.activateable().activate(), Plinth::PE_OK);
        frames(10);
    }
    void frames(int count)
    {
        for (int frame = 0; frame < count; ++frame) {
            input.frame();
            Gui::AnimationStoryInstance::updateActiveInstances(kFrame_s);
            for (MenuEntity* played : {&entity, dialogEntity ? &*dialogEntity : nullptr}) {
                if (played) {
                    played->dispatchStories();
                    played->step();
                }
            }
            stepGui(kFrame_s);
        }
    }
    // A button of pad 0 down and up.
    void press(const char* button)
    {
        input.mDevices.pressPadButton(0, button);
        frames(2);
        input.mDevices.pressPadButton(0, button, 0.0f);
        frames(2);
    }
    bool shown(const char* name)
    {
        Gui::Window* window = entity.layout(OptionsMenu::kLayoutName)->getWindow(name);
        return window && window->getWindow()->isVisible();
    }
    bool questionShown() { return dialogEntity && dialogEntity->activateable().isActive(); }

    MenuTestHost menus;
    Input::Testing::InputTestWorld input;
    OptionsTestHost host;
    TestWidgets widgets;
    MenuEntity entity{OptionsMenu::kEntityName, {{"OptionsAdvanced.layout", optionsFrame()}}};
    OptionsMenu menu;
    std::optional<MenuEntity> dialogEntity;
    ConfirmationDialog confirmation;
};

} // namespace Vornak::dov::Testing
