#pragma once
// The meter of a human fielder's throw: its power as a number and two growing halves that turn
// from red to yellow as the throw gets strong, with the base it goes to.
#include <array>

#include "events/GameEvents.h"
#include "game/hud/panels/HudMemberContext.h"

namespace Vornak::Gui {
class AnimationStoryInstance;
}

namespace Vornak::dov {

class HudThrowMeter {
public:
    // The meter's state while hidden.
    static constexpr float kHidden = -1.0f;

    // The meter's windows and its two stories; its container starts transparent.
    explicit HudThrowMeter(const HudMemberContext& context);

    // Shown on the first of a throw's events, then the power, the colour and the halves' width.
    void onShowThrowPower(const ShowThrowPower& event);
    void onHideThrowPower(const HideThrowPower& event);

    Gui::Window* mAmount = nullptr;
    std::array<Gui::Window*, 2> mHalves{};
    Gui::Window* mTarget = nullptr;
    Gui::AnimationStoryInstance* mShow = nullptr;
    Gui::AnimationStoryInstance* mHide = nullptr;
    float mState = kHidden;
};

// "1B", "2B", "3B", "H", "CO", "CO-2", "CO-3", "CO-H", "R-3", "R-H" for the throw's targets; the
// empty text for 0, 6 and any other.
const char* throwTargetLabel(int32_t target);

} // namespace Vornak::dov
