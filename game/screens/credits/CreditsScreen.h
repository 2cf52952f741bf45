#pragma once
// The credits, on the entity "CreditsScreen": one state on the layout "Credits" whose text rises
// through a clip window at an eighth of the clip's height a second and starts again below the clip
// once its last line has left the top, with the build number under the logo and the credits music
// playing. Confirm and back return to the screen that opened it (the options screen), bringing
// back the front-end music or, opened in a game, stopping the credits music.
#include <cstdint>

#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/menus/framework/StateMachineMenu.h"

namespace Vornak::Gui {
class Window;
}
namespace Vornak::Input {
struct DeviceEvent;
}

namespace Vornak::dov {

class CreditsScreen : public StateMachineMenu {
public:
    PLINTH_REFLECTED_CLASS(CreditsScreen);

    static constexpr const char* kEntityName = "CreditsScreen";
    static constexpr const char* kLayoutName = "Credits";
    static constexpr const char* kClipWindow = "Credits_Container/Content/ClipRect";
    static constexpr const char* kTextWindow = "Credits_Container/Content/ClipRect/Credits";
    static constexpr const char* kBuildLabel = "Credits_Container/Content/Logo/BuildLabel";
    static constexpr const char* kBuildNumber = "14365";
    static constexpr int32_t kCreditsMusic = 8;
    static constexpr int32_t kFrontEndMusic = 0;
    static constexpr float kMusicFade_s = 0.5f;
    // Clip heights a second.
    static constexpr float kScrollRate = 1.0f / 8.0f;
    static constexpr ScreenEntityRow kEntityRow{
        .mEntityName = kEntityName,
        .mLayouts = "harvo/media/gui/SharedUIScreens.ags#CreditsScreenLayouts",
        .mStories = "harvo/media/gui/animations/CreditsScreenAnimations.ags#CreditsScreen_anim_stories",
        .mInput = true,
        .mHideOnPause = true,
        .mActiveOnAdd = false,
    };

    class CreditsScreenState final : public State {
    public:
        CreditsScreenState() : State(kUseBackground | kSlidingFence) {}
        const char* getName() const override { return "CreditsScreenState"; }
        const char* getLayoutName() const override { return kLayoutName; }
        // The text written and sized to its lines, the build label.
        void setup(StateMachineMenu& menu);
        // The text starts below the clip and rises; the credits music plays.
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;
        Plinth::PResult exit(StateMachineMenu& menu, float& time_s) override;
        void scrollCredits(float elapsed_s);
        // Just below the clip.
        void placeTextBelowClip();
        // As high as its lines, in heights of the clip.
        void sizeText();

        Gui::Window* mClip = nullptr;
        Gui::Window* mText = nullptr;
    };

    CreditsScreen();

    // The state machine's set-up, the state's, and confirm and back bound to going back.
    void initialise() override;
    // Stick input does nothing here.
    void onInputAction(NavigationDirection, Input::InputOwner*) override {}
    // The music the screen was opened with returns (front end) or the credits music stops.
    Plinth::PResult runOwnBackSteps(bool& closeNow) override;
    void onBackAction(const Input::DeviceEvent* event);

    // The opener's set-up.
    void setReturn(Plinth::PEntity* returnEntity, bool frontEnd);

private:
    CreditsScreenState mState;
    bool mFrontEnd = true;
};

} // namespace Vornak::dov
