#pragma once
// The pause menu's test rig: the menu built from its row in the application's world without its
// media, its timers stepped by the test, the pause key pressed and released for one user.
#include "application/ApplicationAccess.h"
#include "game/input/DeviceEvent.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/screens/pause/PauseMenu.h"

namespace Vornak::dov::Testing {

// The pause menu made from its row in a test application's world, pad 0's user pressing its key.
struct PausedWorld {
    PausedWorld() : menu(createEntity<PauseMenu>()), user(&host.addUser(0)) {}

    // The menu's timers, a frame at a time.
    void frames(float seconds)
    {
        for (float passed = 0.0f; passed < seconds; passed += kFrame_s)
            menu->getOwner()->tickTimers(kFrame_s);
    }
    void press() { menu->onPausePressed(&event); }
    void release() { menu->onPauseReleased(&event); }

    MenuTestHost host;
    TestMenuApplication application;
    Gui::Testing::ErrorSink reports;
    PauseMenu* menu;
    Input::InputOwner* user;
    Input::DeviceEvent event{1.0f, user};
};

} // namespace Vornak::dov::Testing
