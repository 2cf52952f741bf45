#pragma once
// The human pitcher's help: the eight pitch types round the stick, the one the stick points at
// lit with its name and speed, the stick's position echoed; mirrored when the pitcher's hand and
// the view disagree, and in a game between local sides no stick echo and nothing lit once the
// delivery starts, so that the batter cannot read the pitch.
#include <array>
#include <cstdint>
#include <string>

#include "events/GameEvents.h"
#include "game/hud/panels/HudMemberContext.h"

namespace Vornak::dov {

class HudPitchingHelp {
public:
    static constexpr uint32_t kPitchCount = 8;
    static constexpr float kFadeIn_s = 0.3f;
    static constexpr float kFadeOut_s = 0.18f;
    // How far the left side's panel stands from its base, a fraction of the screen's width.
    static constexpr float kLeftShift = 0.697266f;
    static constexpr float kStickTravel = 3.0f;
    static constexpr float kDimAlpha = 0.4f;

    // "InGameHUD/PitchingHelp" (hidden) and its windows.
    explicit HudPitchingHelp(const HudMemberContext& context);
    // Its frame update dropped.
    ~HudPitchingHelp();
    HudPitchingHelp(const HudPitchingHelp&) = delete;
    HudPitchingHelp& operator=(const HudPitchingHelp&) = delete;

    // The panel for the side when a human pitches; the selected pitch forgotten.
    void onPlayStarted(const PlayStarted& event, HudSide side);
    // Again for a substitution that applies now.
    void onSubstitutionMade(const SubstitutionMade& event, HudSide side);
    // Fades out while shown.
    void onBallPitched(const BallPitched& event);

    void refresh(HudSide side);
    // One frame of the stick: the nearer pitch (its change sounds), the echo, the lit pair, the
    // name and speed.
    void update(float elapsed_s);

    Gui::Window* mPanel = nullptr;
    Gui::Window* mStick = nullptr;
    Gui::Window* mBall = nullptr;
    Gui::Window* mDescription = nullptr;
    Gui::Window* mSpeed = nullptr;
    std::array<Gui::Window*, kPitchCount> mPitches{};
    bool mVisible = false;
    // -1 for none.
    int32_t mSelectedPitch = -1;

private:
    Game::SimulationComponent& mTimers;
};

// Local humans on both sides.
bool isVersusGame();
// A pitch type's speed as the help shows it: "%d mph" for a pitcher of that velocity (0..1).
std::string helpSpeedText(int32_t pitchType, float velocity);

} // namespace Vornak::dov
