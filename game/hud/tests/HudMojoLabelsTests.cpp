// The HUD's mojo labels over the HUD test world's layout, stepped on the world's clock. No match
// runs: the labels show and fade where their windows stand.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <CEGUI/PropertyHelper.h>
#include <CEGUI/Window.h>

#include "game/gui/Window.h"
#include "game/hud/starpoints/HudMojoLabels.h"
#include "game/hud/testsupport/HudTestWorld.h"

namespace Vornak::dov {
namespace {

constexpr const char* kLabels[] = {"InGameHUD/MojoLabels/MojoGain1", "InGameHUD/MojoLabels/MojoGain2",
                                   "InGameHUD/MojoLabels/MojoGain3"};

struct MojoRig {
    MojoRig()
    {
        // The HUD's labels are static texts in white.
        for (const char* label : kLabels)
            world.window(label)->getWindow()->setProperty("TextColours", "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF");
        labels = std::make_unique<HudMojoLabels>(*world.hud.getHudLayout(), world.entity().simulation());
    }

    struct Shown {
        bool visible;
        std::string text;
        CEGUI::argb_t colour;
        bool operator==(const Shown&) const = default;
    };
    Shown label(uint32_t slot)
    {
        CEGUI::Window* labelWindow = world.window(kLabels[slot])->getWindow();
        const CEGUI::ColourRect colours =
            CEGUI::PropertyHelper<CEGUI::ColourRect>::fromString(labelWindow->getProperty("TextColours"));
        return {labelWindow->isVisible(), labelWindow->getText().c_str(), colours.d_top_left.getARGB()};
    }
    // Frames of the world's clock alone, as the labels' timers are stepped.
    void run(float seconds)
    {
        for (int frame = int(seconds / Testing::kFrame_s + 0.5f); frame > 0; --frame)
            world.entity().step(Testing::kFrame_s);
    }

    Testing::HudTestWorld world;
    std::unique_ptr<HudMojoLabels> labels;
};

PresentMojoResponse mojo(float change) { return PresentMojoResponse(0, PlayerKey{1, 7, false}, change); }

constexpr CEGUI::argb_t kGain = 0xFF098F35;
constexpr CEGUI::argb_t kLoss = 0xFFE1240D;
constexpr CEGUI::argb_t kWhite = 0xFFFFFFFF;

TEST(HudMojoLabels, FourLabelsWithinTheirLifetimeTakeTurnsAndFade)
{
    MojoRig rig;
    using Shown = MojoRig::Shown;
    for (uint32_t slot = 0; slot < HudMojoLabels::kSlotCount; ++slot)
        EXPECT_EQ(rig.label(slot), (Shown{false, "", kWhite})) << slot;

    // Below a hundredth nothing shows; neither does a catch the glove never touched.
    rig.labels->onPresentMojoResponse(mojo(0.004f));
    rig.labels->onPresentMojoResponse(mojo(-0.009f));
    rig.labels->onCatchMissed(CatchMissed(6, false, 0));
    for (uint32_t slot = 0; slot < HudMojoLabels::kSlotCount; ++slot)
        EXPECT_FALSE(rig.label(slot).visible) << slot;

    rig.labels->onPresentMojoResponse(mojo(0.25f));
    rig.run(0.2f);
    rig.labels->onPresentMojoResponse(mojo(-0.25f));
    rig.labels->onCatchMissed(CatchMissed(6, true, 1));
    EXPECT_EQ(rig.label(0), (Shown{true, "mojo +25", kGain}));
    EXPECT_EQ(rig.label(1), (Shown{true, "mojo -25", kLoss}));
    EXPECT_EQ(rig.label(2), (Shown{true, "!", kLoss}));

    // The fourth restarts the oldest slot.
    rig.run(0.5f);
    // It has risen with its time, 0.04 of the screen over its life.
    const float lived_s = HudMojoLabels::kLifetime_s - rig.labels->getTimeLeft(0);
    EXPECT_NEAR(lived_s, 0.7f, 0.02f);
    EXPECT_NEAR(rig.labels->getRise(0), -HudMojoLabels::kRise * lived_s / HudMojoLabels::kLifetime_s, 1e-5f);
    rig.labels->onPresentMojoResponse(mojo(0.5f));
    EXPECT_EQ(rig.label(0), (Shown{true, "mojo +50", kGain}));
    EXPECT_FLOAT_EQ(rig.labels->getTimeLeft(0), HudMojoLabels::kLifetime_s);
    EXPECT_FLOAT_EQ(rig.labels->getRise(0), 0.0f);

    // The second and third end 1.4 s after they showed, the restarted first 0.5 s later.
    rig.run(0.85f);
    EXPECT_TRUE(rig.label(1).visible);
    rig.run(0.1f);
    EXPECT_FALSE(rig.label(1).visible);
    EXPECT_FALSE(rig.label(2).visible);
    EXPECT_TRUE(rig.label(0).visible);
    rig.run(0.5f);
    EXPECT_FALSE(rig.label(0).visible);
    EXPECT_NEAR(rig.labels->getRise(0), -HudMojoLabels::kRise, 0.002f);
}

TEST(HudMojoLabels, ALabelStandsOverTheHeadThroughTheCamera)
{
    using Vectormath::Scalar::Aos::Matrix4;
    using Vectormath::Scalar::Aos::Vector3;
    using Vectormath::Scalar::Aos::Vector4;
    CEGUI::UVector2 position;
    // Through the identity the clip space is the world: x 0.2 lands at 0.6 of the width, y 0.4
    // at 0.3 of the height from the top.
    ASSERT_TRUE(
        HudMojoLabels::labelPosition(Matrix4::identity(), Vector3(0.2f, 0.4f, -0.5f), -0.05f, -0.01f, position));
    EXPECT_FLOAT_EQ(position.d_x.d_scale, 0.55f);
    EXPECT_FLOAT_EQ(position.d_y.d_scale, 0.29f);
    EXPECT_FLOAT_EQ(position.d_x.d_offset, 0.0f);
    // The clearance is above the head: a camera whose depth is the height sees it in front only
    // once the head is less than 1.3 below the eye.
    const Matrix4 heightAsDepth(Vector4(1.0f, 0.0f, 0.0f, 0.0f), Vector4(0.0f, 1.0f, 0.0f, 0.0f),
                                Vector4(0.0f, 0.0f, 1.0f, 1.0f), Vector4(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(HudMojoLabels::labelPosition(heightAsDepth, Vector3(0.0f, 0.0f, -1.2f), 0.0f, 0.0f, position));
    EXPECT_FALSE(HudMojoLabels::labelPosition(heightAsDepth, Vector3(0.0f, 0.0f, -1.4f), 0.0f, 0.0f, position));
}

} // namespace
} // namespace Vornak::dov
