#pragma once
// The attract screen after the splash, on the entity "IntroScreen": its "IntroScreen" layout shows
// a pulsing prompt to press a button. Once the screen is fully in, the confirm action, a left click
// or 15 s without either move on, once, to the title menu through a short fade through black.
// Pausing the game hides the prompt; resuming shows it again and starts the 15 s anew. Its frames
// also run the portraits' one-time set-up, on the first one that finds no cluster load pending.
#include "game/menus/framework/StateMachineMenu.h"
#include "game/portraits/PortraitSetUp.h"

namespace Vornak::Gui {
class Animation;
class Window;
} // namespace Vornak::Gui
namespace Vornak::Input {
struct DeviceEvent;
}

namespace Vornak::dov {

class IntroScreen : public StateMachineMenu {
public:
    PLINTH_REFLECTED_CLASS(IntroScreen);

    static constexpr const char* kEntityName = "IntroScreen";
    static constexpr const char* kLayoutName = "IntroScreen";
    static constexpr const char* kPromptWindow = "IntroScreen/OverlayEffects/PressToStart";
    static constexpr const char* kPromptAnimation = "AlphaFade01";
    static constexpr float kPromptPulse_s = 0.3f;
    static constexpr float kIdleTimeout_s = 15.0f;
    static constexpr float kFadeThroughBlack_s = 0.25f;
    // The input follows this soon after the state enters, whatever its story's length.
    static constexpr float kEnterTime_s = 0.125f;

    class IntroScreenState final : public State {
    public:
        IntroScreenState() : State(0) {}
        const char* getName() const override { return "IntroScreenState"; }
        const char* getLayoutName() const override { return kLayoutName; }
        // The layout as every state shows it, the prompt hidden.
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;
        // The prompt stops pulsing, then the layout exits.
        Plinth::PResult exit(StateMachineMenu& menu, float& time_s) override;
        // Fully in: the bindings live, then the prompt and the timer as on a resume.
        Plinth::PResult resumeConnections(StateMachineMenu& menu) override;
    };

    IntroScreen();

    // The state machine's set-up, the prompt and its pulse, and the bindings of the confirm action
    // and the left button, live while the state is in; the portraits' set-up frames start.
    void initialise() override;
    // The navigation stops and the prompt hides.
    void pause() override;
    // While the screen is active: the prompt shows and pulses, and the 15 s start again.
    void resume() override;
    // The sticks lead nowhere here.
    void onInputAction(NavigationDirection, Input::InputOwner*) override {}

    // Once per arming: the timer goes, the screen fades through black and the title menu opens.
    void proceed();
    void hidePrompt();

    bool isArmed() const { return mArmed; }
    Gui::Window* getPrompt() const { return mPrompt; }

private:
    void onProceedAction(const Input::DeviceEvent* event);
    void onIdleTimeout(float elapsed_s);
    void onPortraitSetUpFrame(float elapsed_s);

    IntroScreenState mIntroState;
    Gui::Window* mPrompt = nullptr;
    Gui::Animation* mPromptPulse = nullptr;
    bool mArmed = false;
    PortraitSetUpTrigger mPortraitSetUp;
};

} // namespace Vornak::dov
