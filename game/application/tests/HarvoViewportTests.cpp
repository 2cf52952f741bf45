// The game viewport without a device: the shadow map's side from "Config.ini" at start and at
// every resize, and the scene targets' samples from "msaa".
#include <gtest/gtest.h>

#include "application/Config.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "game/application/Harvo.h"
#include "game/application/HarvoViewport.h"

namespace Harvo::Testing {
namespace {

using Vornak::Application::Config;
using Vornak::Application::HarvoViewport;

// The checks here are EXPECT because ASSERT cannot be used in a function that returns a value. A
// missing map is therefore recorded as a failure and skipped by the `if`, and the side comes back
// as 0.
uint32_t shadowMapSide(const HarvoViewport& viewport)
{
    uint32_t width = 0;
    uint32_t height = 0;
    EXPECT_NE(viewport.getShadowMap(), nullptr);
    if (viewport.getShadowMap()) {
        EXPECT_EQ(viewport.getShadowMap()->getSize(width, height), Plinth::PE_OK);
    }
    EXPECT_EQ(width, height);
    return width;
}

TEST(HarvoViewport, TheShadowMapSideIsCutAndClampedAsAnUnsignedNumber)
{
    // The fraction goes first, then the range 256 to 4096 applies: "300.9" gives 300 and "100"
    // gives 256. "-5" lands on the upper limit because a negative number read as unsigned is huge,
    // while "lots" ends at the lower one.
    const std::pair<const char*, uint32_t> cases[] = {
        {"100", 256}, {"256", 256},   {"300.9", 300}, {"4096", 4096}, {"9000", 4096},
        {"-5", 4096}, {"lots", 256}, {"", 256},      {"1e30", 4096},
    };
    for (const auto& [text, side] : cases) {
        Config config;
        config.setValue("shadowres", text);
        EXPECT_EQ(Vornak::Application::readShadowMapSide(config), side) << text;
    }
}

TEST(HarvoViewport, TheSceneTargetsTakeTheMsaaSettingOnlyAtASupportedSampleCount)
{
    // An unsupported count becomes 0 and is not rounded to a neighbour: 3 gives neither 2 nor 4.
    const std::pair<int32_t, uint8_t> cases[] = {{2, 2}, {4, 4}, {8, 8}, {16, 16}, {0, 0}, {1, 0}, {3, 0}, {32, 0}, {-4, 0}};
    for (const auto& [setting, samples] : cases)
        EXPECT_EQ(Vornak::Application::chooseSceneSamples(setting, nullptr), samples) << setting;
}

TEST(HarvoViewport, AChangedShadowResolutionTakesEffectAtTheNextResize)
{
    auto* harvo = static_cast<Vornak::Application::Harvo*>(Vornak::Application::getApplication());
    ASSERT_NE(harvo, nullptr);
    // This is the application's own Config, not a local one as above, so a value set here stays
    // after the test.
    Config& config = harvo->getConfig();
    config.setValue("shadowres", "100");
    HarvoViewport viewport(harvo);
    ASSERT_EQ(viewport.initialize(), Plinth::PE_OK);
    EXPECT_EQ(shadowMapSide(viewport), 256u);

    config.setValue("shadowres", "9000");
    // Changing the setting leaves the existing map alone; the new side is read when the rectangle
    // is set.
    EXPECT_EQ(shadowMapSide(viewport), 256u);
    EXPECT_EQ(viewport.setRectangle(0, 0, 320, 200), Plinth::PE_OK);
    EXPECT_EQ(shadowMapSide(viewport), 4096u);
    EXPECT_EQ(viewport.release(), Plinth::PE_OK);
    EXPECT_EQ(viewport.getShadowMap(), nullptr);
}

} // namespace
} // namespace Harvo::Testing
