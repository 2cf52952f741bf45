#pragma once
// Short labels that float over a player's head on the HUD: "mojo +25" in green when his mojo rises,
// "mojo -25" in red when it falls, and a red "!" (with its sound) over a fielder who lost a ball
// from his glove. Three label windows take turns; each follows its player's head bone for
// kLifetime_s while it rises kRise of the screen's height and fades, then hides. A fourth label
// within a lifetime takes the oldest slot again.
#include <array>
#include <cstdint>

#include <CEGUI/UDim.h>
#include <CEGUI/Vector.h>

#include "engine/core/maths/Vectormath.h"
#include "events/GameEvents.h"

namespace Plinth::PRendering {
class PMeshInstance;
}
namespace Vornak::Game {
class SimulationComponent;
}
namespace Vornak::Gui {
class Layout;
class Window;
} // namespace Vornak::Gui

namespace Vornak::dov {

class BaseballPlayerSim;

class HudMojoLabels {
public:
    static constexpr uint32_t kSlotCount = 3;
    static constexpr const char* kWindowFormat = "InGameHUD/MojoLabels/MojoGain%u";
    static constexpr const char* kAnimation = "ShowAndFadeOutMojoLabel";
    static constexpr const char* kHeadBone = "Male1_Head";
    static constexpr const char* kGainColour = "FF098f35";
    static constexpr const char* kLossColour = "FFe1240d";
    static constexpr int32_t kCatchMissedSound = 160;
    static constexpr float kLifetime_s = 1.4f;
    static constexpr float kRise = 0.04f;
    static constexpr float kHeadClearance = 1.3f;

    // The label windows of the HUD's layout (a missing one is left out, its turns shown nowhere);
    // the labels move on the HUD's every frame, whose timers must outlive the member.
    HudMojoLabels(Gui::Layout& layout, Game::SimulationComponent& timers);
    ~HudMojoLabels();
    HudMojoLabels(const HudMojoLabels&) = delete;
    HudMojoLabels& operator=(const HudMojoLabels&) = delete;

    // A change below a hundredth shows nothing.
    void onPresentMojoResponse(const PresentMojoResponse& event);
    // Only a ball that reached the glove and was lost.
    void onCatchMissed(const CatchMissed& event);
    void update(float elapsed_s);

    // Where a label over that head bone position stands on the screen (unified scales): the point
    // kHeadClearance above it through the camera, moved by the label's offsets. False behind the
    // camera.
    static bool labelPosition(const Vectormath::Scalar::Aos::Matrix4& viewProjection,
                              const Vectormath::Scalar::Aos::Vector3& head, float offsetX, float rise,
                              CEGUI::UVector2& out);

    float getTimeLeft(uint32_t slot) const { return mSlots[slot].mTimeLeft_s; }
    float getRise(uint32_t slot) const { return mSlots[slot].mRise; }

private:
    struct Slot {
        Gui::Window* mWindow = nullptr;
        // Unified x: minus half the window's width, so that the label centres on the head.
        float mScreenOffsetX = 0.0f;
        // The rise so far, a negative fraction of the screen's height.
        float mRise = 0.0f;
        float mTimeLeft_s = 0.0f;
        const Plinth::PRendering::PMeshInstance* mSkeleton = nullptr;
        int32_t mHeadBone = -1;
    };

    void showLabel(const BaseballPlayerSim* player, const char* text, bool gain);
    void place(Slot& slot) const;

    Game::SimulationComponent& mTimers;
    uint32_t mNext = 0;
    std::array<Slot, kSlotCount> mSlots;
};

} // namespace Vornak::dov
