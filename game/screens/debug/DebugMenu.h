#pragma once
// A development screen that plays two named GUI stories on its test layout: "NAVBACK" plays
// "DebugAnimation_Back" and "NAVPROC" "DebugAnimation_Proceed", each from its start.
#include "game/menus/framework/StateMachineMenu.h"

namespace Vornak::Input {
struct DeviceEvent;
}

namespace Vornak::dov {

class DebugMenu : public StateMachineMenu {
public:
    PLINTH_REFLECTED_CLASS(DebugMenu);

    static constexpr const char* kLayout = "Test";
    static constexpr const char* kBackStory = "DebugAnimation_Back";
    static constexpr const char* kProceedStory = "DebugAnimation_Proceed";

    class DebugMenuState final : public State {
    public:
        const char* getName() const override { return "DebugMenuState"; }
        const char* getLayoutName() const override { return kLayout; }
    };

    DebugMenu();

    // The state machine's, its state current, and the two actions bound for any user.
    void initialise() override;
    // Sticks do nothing here.
    void onInputAction(NavigationDirection, Input::InputOwner*) override {}

    // The entity's story of that name on the test layout (when there is one), from its start; a
    // missing story is reported ("Could not find GUI animation %s \n") and nothing changes.
    void playStory(const char* name);
    void onBack(const Input::DeviceEvent* event);
    void onProceed(const Input::DeviceEvent* event);

private:
    DebugMenuState mState;
};

} // namespace Vornak::dov
