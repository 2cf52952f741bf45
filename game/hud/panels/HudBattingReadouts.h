#pragma once
// The batter's read-outs: the power number that follows a human's power swing as it charges and
// tells the power after contact, and the label that says how early or late a missed or fouled
// swing was.
#include "events/GameEvents.h"
#include "game/hud/panels/HudMemberContext.h"

namespace Vornak::Gui {
class Animation;
}

namespace Vornak::dov {

class HudPowerLabel {
public:
    static constexpr float kFade_s = 0.05f;
    static constexpr float kContactLabel_s = 0.9f;
    static constexpr int32_t kStrongContactFrom = 96;

    // "InGameHUD/BattingPower", hidden, its fade timed.
    explicit HudPowerLabel(const HudMemberContext& context);

    // While a human charges a swing that is no contact swing: the number at the swing point,
    // whiter towards green as it grows and towards red below the last one shown.
    void onShowBattingPower(const ShowBattingPower& event);
    // After contact of a power swing: "power: %d" on the side's label animation.
    void onBallHit(const BallHit& event, HudSide side);

    Gui::Window* mLabel = nullptr;
    Gui::Animation* mFade = nullptr;
    float mLastPower = 0.0f;
};

class HudSwingTiming {
public:
    static constexpr float kShown_s = 0.8f;

    // "InGameHUD/TimingResponse".
    explicit HudSwingTiming(const HudMemberContext& context);

    // A strike other than a foul shows the swing's timing when it was off: its word, animated
    // from its base on the side's variant, tilted, with a sound.
    void onStrikeRuled(const StrikeRuled& event, HudSide side);

    Gui::Window* mLabel = nullptr;
};

// A strike of this kind (a foul) shows neither the timing nor the pitch's speed.
inline constexpr int32_t kFoulStrikeKind = 2;

} // namespace Vornak::dov
