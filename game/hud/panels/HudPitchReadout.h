#pragma once
// The pitch's read-outs: its speed after every called pitch, the grade of a human pitcher's aim
// game, and the label that tells him how the computer batter read his pitch.
#include <array>
#include <string>

#include "events/GameEvents.h"
#include "game/hud/panels/HudMemberContext.h"

namespace Vornak::Gui {
class Animation;
class AnimationStoryInstance;
} // namespace Vornak::Gui

namespace Vornak::dov {

// "fooled!" or "anticipated!" over "InGameHUD/AIPitchingResponse", with what was read.
class AIPitchingResponseLabel {
public:
    static constexpr float kShown_s = 0.7f;

    explicit AIPitchingResponseLabel(const HudMemberContext& context);

    // Result 1 fooled, 2 read the pitch type, 3 read the location; 0 (or another) shows nothing.
    void show(const AIBatterAnticipationDetermined& event);

    Gui::Window* mLabel = nullptr;
};

class HudPitchReadout {
public:
    static constexpr float kGradeShown_s = 0.9f;

    // The two speed stories, the speed text, "InGameHUD/PitchingPower" (hidden) with its fade
    // and the response label; the speed's container starts transparent.
    explicit HudPitchReadout(const HudMemberContext& context);

    // Stores the pitch's release speed.
    void onBallPitched(const BallPitched& event);
    void onBallRuled(const BallRuled& event, HudSide side);
    // Unless a foul.
    void onStrikeRuled(const StrikeRuled& event, HudSide side);
    void onPitchingMinigameComplete(const PitchingMinigameComplete& event);
    void onAIBatterAnticipationDetermined(const AIBatterAnticipationDetermined& event);

    // "%d MPH", marked "!" from 90 and "!!" from 100, on the side's story.
    void showPitchSpeed(HudSide side);

    std::array<Gui::AnimationStoryInstance*, 2> mSpeedStories{};
    Gui::Window* mSpeedText = nullptr;
    Gui::Window* mGrade = nullptr;
    Gui::Animation* mGradeFade = nullptr;
    AIPitchingResponseLabel mResponse;
    // Metres per second.
    float mPitchSpeed = 0.0f;
};

// A speed in metres per second as the HUD shows it in miles per hour, rounded.
int32_t milesPerHour(float metresPerSecond);
// The text of a pitch's speed.
std::string pitchSpeedText(float metresPerSecond);

} // namespace Vornak::dov
