// The game viewport without a device: the shadow map's side from "Config.ini" at start and at
// every resize, and the camera view that culling reads.
#include <gtest/gtest.h>

#include "application/Config.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/rendering/PRenderTarget.h"
#include "engine/scene/PCamera.h"
#include "game/application/Harvo.h"
#include "game/application/HarvoViewport.h"

namespace Harvo::Testing {
namespace {

using Vornak::Application::Config;
using Vornak::Application::HarvoViewport;
using namespace Vectormath::Scalar::Aos;

uint32_t shadowMapSide(const HarvoViewport& viewport)
{
    uint32_t width = 0;
    uint32_t height = 0;
    EXPECT_NE(viewport.getShadowMap(), nullptr);
    if (viewport.getShadowMap())
        EXPECT_EQ(viewport.getShadowMap()->getSize(width, height), Plinth::PE_OK);
    EXPECT_EQ(width, height);
    return width;
}

TEST(HarvoViewport, TheShadowMapSideIsCutAndClampedAsAnUnsignedNumber)
{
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

TEST(HarvoViewport, AChangedShadowResolutionTakesEffectAtTheNextResize)
{
    auto* harvo = static_cast<Vornak::Application::Harvo*>(Vornak::Application::getApplication());
    ASSERT_NE(harvo, nullptr);
    Config& config = harvo->getConfig();
    config.setValue("shadowres", "100");
    HarvoViewport viewport(harvo);
    ASSERT_EQ(viewport.initialize(), Plinth::PE_OK);
    EXPECT_EQ(shadowMapSide(viewport), 256u);

    config.setValue("shadowres", "9000");
    EXPECT_EQ(shadowMapSide(viewport), 256u);
    EXPECT_EQ(viewport.setRectangle(0, 0, 320, 200), Plinth::PE_OK);
    EXPECT_EQ(shadowMapSide(viewport), 4096u);
    EXPECT_EQ(viewport.release(), Plinth::PE_OK);
    EXPECT_EQ(viewport.getShadowMap(), nullptr);
}

TEST(HarvoViewport, TheCameraViewIsTheInverseOfItsPlacement)
{
    // Turned a quarter about y, so that it looks down -x, from (5, 2, 0).
    Plinth::PWorldMatrix placement(
        Matrix4(Vector4(0, 0, -1, 0), Vector4(0, 1, 0, 0), Vector4(1, 0, 0, 0), Vector4(5, 2, 0, 1)));
    Plinth::PCameraPerspective camera;
    camera.m_localToWorldMatrix = &placement;
    Vornak::Application::prepareCameraView(camera);
    struct Case {
        Vector4 point;
        float x, y, w;
    };
    const Case cases[] = {
        {Vector4(-5, 2, 0, 1), 0.0f, 0.0f, 10.0f},
        // Left of the view's centre: toward +z when looking down -x.
        {Vector4(-5, 2, 10, 1), -2.4142137f, 0.0f, 10.0f},
        {Vector4(0, 7, 0, 1), 0.0f, 2.4142137f, 5.0f},
    };
    for (const Case& c : cases) {
        const Vector4 clip = camera.m_viewProjectionMatrix * c.point;
        EXPECT_NEAR(clip.getX() / clip.getW(), c.x, 1e-5f);
        EXPECT_NEAR(clip.getY() / clip.getW(), c.y, 1e-5f);
        EXPECT_NEAR(clip.getW(), c.w, 1e-5f);
    }
}

} // namespace
} // namespace Harvo::Testing
