// A stadium's ground lit deferred with the media build's effects, read back: the ground effect's
// geometry-buffer pass over a plane seen from straight above, then the deferred lighting's shadow
// resolve, light volumes and composite. The sun shines straight down and a shadow map holds an
// occluder over the upper left quarter of the view; a point light stands low over the lower left.
// The ground ends across the upper right corner, where the background shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/world/PInstanceList.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/testsupport/CompiledEffects.h"
#include "engine/postprocessing/PDeferredLighting.h"
#include "engine/rendering/instances/PLight.h"
#include "engine/rendering/instances/PLightType.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PShadowCaster_local.h"
#include "engine/rendering/materials/PMaterialSelector.h"
#include "engine/rendering/renderer/PViewRecord.h"
#include "PostEffectDrawTest.h"

namespace Plinth::Testing {
namespace {

using namespace PPostProcessing;
using namespace PRendering;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

// The occluder's depth over the upper left quarter of the shadow map; the ground lies at 0.5.
constexpr const char* kOccluderVertexSource = R"(
float4 main(float3 position : POSITION) : SV_Position
{
    return float4(position.xy, 0.0, 1.0);
}
)";
constexpr const char* kOccluderPixelSource = R"(
float4 main(float4 position : SV_Position) : SV_Target
{
    float depth = 1.0;
    if (position.x < 8.0)
    {
        if (position.y < 8.0)
            depth = 0.25;
    }
    return float4(depth, depth, depth, 1.0);
}
)";

constexpr float kCameraHeight = 40.0f;
constexpr float kAmbient = 0.3f;
constexpr float kSun = 0.5f;
const Vector4 kGroundColour(0.6f, 0.5f, 0.4f, 1.0f);

class DeferredStadiumTest : public PostEffectDrawTest {
protected:
    void SetUp() override
    {
        PostEffectDrawTest::SetUp();
        m_ground = loadEffectMaterial("effects/Ground");
        m_lighting = loadEffectMaterial("effects/DeferredLighting", m_lightingEffect);
        ASSERT_NE(m_ground, nullptr);
        ASSERT_NE(m_lighting, nullptr);
        std::string error;
        PResult result = PE_OK;
        m_occluder = createEffectMaterial(m_cluster, {{"Opaque", kOccluderVertexSource, kOccluderPixelSource}},
                                          error, result);
        ASSERT_NE(m_occluder, nullptr) << error;

        // The ground: the module's triangle laid flat on z = 0, past the view's edges but for the
        // upper right corner (x + y above 40 m).
        m_groundMesh = createFullScreenMeshInstance(m_cluster);
        ASSERT_NE(m_groundMesh, nullptr);
        m_groundMesh->m_localToWorldMatrix = &m_groundPlacement;
        m_ground->setParameterVector4("Colour", kGroundColour);
        const PEffectVariant& ground = *m_ground->m_effectVariant;
        ASSERT_EQ(writeTextureParameter(*m_ground->m_parameterBuffer, findShaderParameterDefinition(ground, "Image"),
                                        image(4, 4, std::vector<uint8_t>(64, 255)), getPointClampSampler()),
                  PE_OK);
        ASSERT_EQ(writeSamplerParameter(*m_ground->m_parameterBuffer,
                                        findShaderParameterDefinition(ground, "ImageSampler"), getPointClampSampler()),
                  PE_OK);

        // Straight down from 40 m with a right angle across: the view spans 80 m of ground, x to
        // the right and y upwards.
        const Matrix4 view = translation(Vector3(0.0f, 0.0f, -kCameraHeight));
        m_camera.m_viewMatrix = PMatrix4x3(view);
        m_camera.m_worldMatrix = PMatrix4x3(inverse(view));
        m_camera.m_hasWorldMatrix = true;
        m_camera.m_nearPlane = 1.0f;
        m_camera.m_farPlane = 200.0f;
        buildPerspectiveProjection(m_camera.m_projectionMatrix, 1.5707964f, 1.0f, 1.0f, 200.0f);
        m_camera.m_viewProjectionMatrix = m_camera.m_projectionMatrix * view;
        m_renderer.setCamera(m_camera);
        for (float& channel : getD3D11Context().m_ambientColor)
            channel = kAmbient;

        ASSERT_EQ(m_effect.initializeWithSize(m_cluster, kSide, kSide, 0), PE_OK);
        m_effect.m_effectMaterial = m_lighting;
        ASSERT_EQ(m_effect.bindMaterial(m_cluster, *m_lighting->m_effectVariant), PE_OK);
        m_effect.m_ambientColor = Vector4(kAmbient, kAmbient, kAmbient, 1.0f);

        m_shadowMap = createRenderTarget(m_cluster, 16, 16, PTextureFormatBase::findStaticFormat("R32F"), 0, 0);
        ASSERT_NE(m_shadowMap, nullptr);
        ASSERT_EQ(m_caster.m_splits.resize(1), PE_OK);
        m_caster.m_splits[0].m_farPlane = 1000.0f;
        m_caster.m_splits[0].m_depthRenderTarget = m_shadowMap;
        // From above onto the map's texels: x across, y down the rows, the ground at depth 0.5.
        m_caster.m_splits[0].m_shadowTransform =
            Matrix4(Vector4(1.0f / 80.0f, 0.0f, 0.0f, 0.0f), Vector4(0.0f, -1.0f / 80.0f, 0.0f, 0.0f),
                    Vector4(0.0f, 0.0f, -0.01f, 0.0f), Vector4(0.5f, 0.5f, 0.5f, 1.0f));
    }

    void TearDown() override
    {
        // Its targets go with the cluster.
        m_effect.~PDeferredLighting();
        new (&m_effect) PDeferredLighting();
        PostEffectDrawTest::TearDown();
        m_lightingEffect.deleteAllInstances();
    }

    // A light of the type whose third axis, the way to the light, is straight up, at `position`.
    PLight& addLight(PLightType::BuiltIn type, const Vector3& position, float intensity)
    {
        PInstanceList* list = m_lights.allocateInstanceList(1, getClassDescriptorFor<PLight>(), 0);
        auto* light = new (list->m_firstObject) PLight();
        light->m_lightType = &PLightType::getBuiltIn(type);
        light->m_localToWorldMatrix = &m_placements.emplace_back(translation(position));
        light->m_intensity = intensity;
        return *light;
    }

    void drawShadowMap()
    {
        const PRenderTargetBinding map(m_shadowMap, 0);
        EXPECT_EQ(m_renderer.setRenderTarget(&map, 0), PE_OK);
        EXPECT_EQ(m_renderer.setClearColor(1.0f, 1.0f, 1.0f, 1.0f), PE_OK);
        EXPECT_EQ(m_renderer.beginScene(PRenderer::kClearColor), PE_OK);
        EXPECT_EQ(m_renderer.endScene(), PE_OK);
        EXPECT_EQ(drawFullScreenPass(m_renderer, m_shadowMap, PSceneRenderPassType::find("Opaque"),
                                     PMaterialSelectorSingleMaterial(m_occluder)),
                  PE_OK);
    }

    // The ground under the sky colour in the pass type, into whatever targets are bound.
    void drawGround(const char* passType)
    {
        EXPECT_EQ(m_renderer.setClearColor(0.2f, 0.4f, 0.8f, 1.0f), PE_OK);
        EXPECT_EQ(m_renderer.setClearDepth(1.0f), PE_OK);
        EXPECT_EQ(m_renderer.beginScene(PRenderer::kClearColor | PRenderer::kClearDepth), PE_OK);
        EXPECT_EQ(m_renderer.endScene(), PE_OK);
        EXPECT_EQ(drawFullScreenScene(m_renderer, PSceneRenderPassType::find(passType), *m_groundMesh,
                                      PMaterialSelectorSingleMaterial(m_ground)),
                  PE_OK);
    }

    // The deferred frame, then `shown` of its targets copied onto the display.
    std::vector<uint8_t> deferredFrame(PRenderTarget* (PDeferredLighting::*shown)() const)
    {
        return readFrame([&] {
            drawShadowMap();
            EXPECT_EQ(m_effect.bindGeometryBuffer(m_renderer), PE_OK);
            drawGround("DeferredRender");
            EXPECT_EQ(unbindAllTargets(m_renderer), PE_OK);
            m_effect.setLights(m_lights);
            EXPECT_EQ(m_effect.renderDeferredShadows(m_effect.getShadowTarget(), m_effect.getNormalDepthTarget(),
                                                     m_effect.getDepthTarget(), m_renderer, m_camera),
                      PE_OK);
            EXPECT_EQ(m_effect.renderLighting(m_renderer, m_camera, nullptr), PE_OK);
            EXPECT_EQ(m_effect.copyCompositedOutputToScreen(m_renderer, nullptr, texture2DOf((m_effect.*shown)())),
                      PE_OK);
        });
    }

    // The pixel's red, green and blue, x from the left and y from the top, and what a pixel of the
    // ground at that place holds in world metres.
    static std::vector<int> rgb(const std::vector<uint8_t>& pixels, uint32_t x, uint32_t y)
    {
        const uint8_t* pixel = pixelAt(pixels, x, y);
        return {pixel[0], pixel[1], pixel[2]};
    }

    static void expectNear(const std::vector<int>& actual, const std::vector<int>& expected, int tolerance,
                           const char* what)
    {
        for (size_t c = 0; c < 3; ++c)
            EXPECT_LE(std::abs(actual[c] - expected[c]), tolerance) << what << ", channel " << c;
    }

    // The ground's colour times a light, as bytes.
    static std::vector<int> groundLitBy(float light)
    {
        return {int(kGroundColour.getX() * light * 255.0f + 0.5f), int(kGroundColour.getY() * light * 255.0f + 0.5f),
                int(kGroundColour.getZ() * light * 255.0f + 0.5f)};
    }

    PMaterial* m_ground = nullptr;
    PMaterial* m_lighting = nullptr;
    PMaterial* m_occluder = nullptr;
    PCluster m_lightingEffect;
    PCluster m_lights;
    std::deque<PWorldMatrix> m_placements;
    PWorldMatrix m_groundPlacement{Matrix4(Vector4(60.0f, 0.0f, 0.0f, 0.0f), Vector4(0.0f, 60.0f, 0.0f, 0.0f),
                                           Vector4(0.0f, 0.0f, 0.0f, 0.0f), Vector4(-40.0f, -40.0f, 0.0f, 1.0f))};
    PMeshInstance* m_groundMesh = nullptr;
    PRenderTarget* m_shadowMap = nullptr;
    PShadowCaster m_caster;
    PViewRecord m_camera;
    PDeferredLighting m_effect;
};

// Pixels of the 64 by 64 view (1.25 m of ground each): sunlit in the upper and lower right, in the
// occluder's shadow in the upper left, under the point light (at (-20, -20), 1 m up) and 13 m from
// it in the lower left; the background in the upper right corner.
constexpr uint32_t kSunlitUpper[2] = {40, 24};
constexpr uint32_t kSunlitLower[2] = {48, 48};
constexpr uint32_t kShadowed[2] = {8, 8};
constexpr uint32_t kUnderLamp[2] = {16, 48};
constexpr uint32_t kBeyondLamp[2] = {26, 48};
constexpr uint32_t kBackground[2] = {60, 4};
// The background's colour as the geometry pass clears it.
const std::vector<int> kSky = {51, 102, 204};

TEST_F(DeferredStadiumTest, TheSunsShadowFallsInItsChannelAndThePointLightLightsOnlyWithinItsRange)
{
    PLight& sun = addLight(PLightType::BuiltIn::Directional, Vector3(0.0f, 0.0f, 100.0f), 1.0f);
    sun.setColorRGBA(kSun, kSun, kSun, 1.0f);
    sun.m_shadowCaster = &m_caster;
    PLight& lamp = addLight(PLightType::BuiltIn::Point, Vector3(-20.0f, -20.0f, 1.0f), 1.0f);
    lamp.setColorRGBA(0.5f, 0.5f, 0.5f, 1.0f);
    lamp.setRange(3.0f, 8.0f);

    const std::vector<uint8_t> shadows = deferredFrame(&PDeferredLighting::getShadowTarget);
    EXPECT_LE(pixelAt(shadows, kShadowed[0], kShadowed[1])[0], 2) << "the sun's channel in the shadow";
    EXPECT_GE(pixelAt(shadows, kSunlitLower[0], kSunlitLower[1])[0], 253) << "the sun's channel in the light";

    const std::vector<uint8_t> lit = deferredFrame(&PDeferredLighting::getCompositeTarget);
    const std::vector<int> sunlit = groundLitBy(kAmbient + kSun);
    expectNear(rgb(lit, kSunlitUpper[0], kSunlitUpper[1]), sunlit, 2, "sunlit");
    expectNear(rgb(lit, kSunlitLower[0], kSunlitLower[1]), sunlit, 2, "sunlit");
    expectNear(rgb(lit, kShadowed[0], kShadowed[1]), groundLitBy(kAmbient), 2, "shadowed");
    // The lamp adds its light near it and nothing 13 m away, past its 8 m.
    EXPECT_GE(rgb(lit, kUnderLamp[0], kUnderLamp[1])[0], sunlit[0] + 40);
    expectNear(rgb(lit, kBeyondLamp[0], kBeyondLamp[1]), sunlit, 2, "beyond the lamp's range");
    expectNear(rgb(lit, kBackground[0], kBackground[1]), kSky, 2, "the background, unlit");

    // Reaching 60 m, the volume holds the camera, which sees the light from inside it.
    lamp.setRange(3.0f, 60.0f);
    const std::vector<uint8_t> inside = deferredFrame(&PDeferredLighting::getCompositeTarget);
    EXPECT_GE(rgb(inside, kUnderLamp[0], kUnderLamp[1])[0], sunlit[0] + 40);
}

TEST_F(DeferredStadiumTest, AFrameDrawnDeferredMatchesTheForwardFrameAndTheCompositeAddsFog)
{
    PLight& sun = addLight(PLightType::BuiltIn::Directional, Vector3(0.0f, 0.0f, 100.0f), 1.0f);
    sun.setColorRGBA(kSun, kSun, kSun, 1.0f);
    const PLight* forwardLights[] = {&sun};
    const std::vector<uint8_t> forward = readFrame([&] {
        m_renderer.setLights(forwardLights, 1);
        drawGround("Opaque");
    });
    m_renderer.setLights(nullptr, 0);
    const std::vector<uint8_t> deferred = deferredFrame(&PDeferredLighting::getCompositeTarget);
    for (const uint32_t* at : {kSunlitUpper, kSunlitLower, kShadowed, kUnderLamp, kBackground})
        expectNear(rgb(deferred, at[0], at[1]), rgb(forward, at[0], at[1]), 3, "deferred against forward");

    // The ground lies 40 m off, past the fog's far end: half way to the fog's colour.
    m_effect.m_fogNearDistance = 10.0f;
    m_effect.m_fogDistance = 30.0f;
    m_effect.m_fogAmount = 0.5f;
    m_effect.m_fogColor = Vector4(0.0f, 0.0f, 1.0f, 1.0f);
    const std::vector<uint8_t> fogged = deferredFrame(&PDeferredLighting::getCompositeTarget);
    const std::vector<int> clear = rgb(deferred, kSunlitLower[0], kSunlitLower[1]);
    expectNear(rgb(fogged, kSunlitLower[0], kSunlitLower[1]), {clear[0] / 2, clear[1] / 2, clear[2] / 2 + 128}, 2,
               "fogged");
    expectNear(rgb(fogged, kBackground[0], kBackground[1]), kSky, 2, "the background, without fog");
}

} // namespace
} // namespace Plinth::Testing
