// The deferred lighting on the device, its passes recorded: the lights it gathers, its set-ups and
// their refusals, the light volumes, the values captured at every light draw and the order of the
// volumes and the composite, the copy to the display, the shadow resolve, and the tiled path's
// constant buffers, dispatches and buffers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/maths/PMatrix.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/d3d11/testsupport/CompiledEffects.h"
#include "engine/geometry/PMesh.h"
#include "engine/postprocessing/PDeferredLighting.h"
#include "engine/postprocessing/PPostProcessingResources.h"
#include "engine/rendering/effects/PSceneRenderPass.h"
#include "engine/rendering/effects/PShader.h"
#include "engine/rendering/effects/PShaderPass.h"
#include "engine/rendering/effects/PShaderProgram.h"
#include "engine/rendering/instances/PLight.h"
#include "engine/rendering/instances/PLightType.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PShadowCaster_local.h"
#include "engine/rendering/materials/PSceneWideContext.h"
#include "engine/rendering/renderer/PViewRecord.h"
#include "engine/rendering/resources/PConstantBuffer.h"
#include "engine/rendering/resources/PStructuredBuffer.h"
#include "engine/testsupport/MaterialTestSupport.h"
#include "PostEffectDrawTest.h"

namespace Plinth::Testing {
namespace {

using namespace PPostProcessing;
using namespace PRendering;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

// Every value the lighting writes, so that each is a parameter of the effect.
#define DEFERRED_PARAMETERS                                                                                        \
    "cbuffer Parameters : register(b0)\n"                                                                         \
    "{\n"                                                                                                         \
    "    float4x4 DeferredWorldTransform;\n"                                                                      \
    "    float4x4 DeferredShadowMatrix;\n"                                                                        \
    "    float4x4 DeferredShadowMatrixSplit0;\n"                                                                  \
    "    float4x4 DeferredShadowMatrixSplit1;\n"                                                                  \
    "    float4x4 DeferredShadowMatrixSplit2;\n"                                                                  \
    "    float4x4 DeferredShadowMatrixSplit3;\n"                                                                  \
    "    float4 DeferredColor;\n"                                                                                 \
    "    float4 DeferredSpotAngles;\n"                                                                            \
    "    float4 DeferredAttenParams;\n"                                                                           \
    "    float4 DeferredShadowMask;\n"                                                                            \
    "    float4 InvProjXY;\n"                                                                                     \
    "    float4 FogCoefficients;\n"                                                                               \
    "    float4 FogColor;\n"                                                                                      \
    "    float4 DeferredSplitDistances;\n"                                                                        \
    "    float3 DeferredPos;\n"                                                                                   \
    "    float DeferredShadowAlpha;\n"                                                                            \
    "    float3 DeferredDir;\n"                                                                                   \
    "    float DeferredInstantIntensity;\n"                                                                       \
    "};\n"                                                                                                        \
    "Texture2D ColorBuffer : register(t0);\n"                                                                     \
    "Texture2D DepthBuffer : register(t1);\n"                                                                     \
    "Texture2D NormalDepthBuffer : register(t2);\n"                                                               \
    "Texture2D ShadowBuffer : register(t3);\n"                                                                    \
    "Texture2D LightBuffer : register(t4);\n"                                                                     \
    "Texture2D ShadowTexture : register(t5);\n"                                                                   \
    "SamplerState PointClampSampler : register(s0);\n"                                                            \
    "SamplerState ShadowMapSampler : register(s1);\n"

// The macro's string literals join with this one, so both shaders declare the same parameters.
// Positions go through DeferredWorldTransform alone, with no view or projection.
constexpr const char* kVolumeVertexSource = DEFERRED_PARAMETERS R"(
float4 main(float3 position : POSITION) : SV_Position
{
    return mul(DeferredWorldTransform, float4(position, 1.0));
}
)";

// The sum has no meaning as a picture. It reads each texture, sampler and remaining constant,
// because a shader's reflection leaves out resources it does not use, and the tests look these
// parameters up by name. DeferredWorldTransform is read by the vertex shader instead.
constexpr const char* kLightingPixelSource = DEFERRED_PARAMETERS R"(
float4 main(float4 position : SV_Position) : SV_Target
{
    float2 uv = position.xy * InvProjXY.xy;
    float4 texels = ColorBuffer.Sample(PointClampSampler, uv) + DepthBuffer.Sample(PointClampSampler, uv) +
                    NormalDepthBuffer.Sample(PointClampSampler, uv) + ShadowBuffer.Sample(PointClampSampler, uv) +
                    LightBuffer.Sample(PointClampSampler, uv) + ShadowTexture.Sample(ShadowMapSampler, uv);
    float4 matrices = mul(DeferredShadowMatrix, texels) + mul(DeferredShadowMatrixSplit0, texels) +
                      mul(DeferredShadowMatrixSplit1, texels) + mul(DeferredShadowMatrixSplit2, texels) +
                      mul(DeferredShadowMatrixSplit3, texels);
    float4 values = DeferredColor * DeferredSpotAngles + DeferredAttenParams + DeferredShadowMask + FogCoefficients +
                    FogColor + DeferredSplitDistances + float4(DeferredPos + DeferredDir, DeferredShadowAlpha);
    return texels + matrices + values * DeferredInstantIntensity;
}
)";

// SetUp picks these names by index, from 0 to 10, so a name added here also needs its own entry in
// the material built there.
constexpr const char* kLightingPasses[] = {
    "RenderPointLight", "RenderSpotLight", "RenderDirectionalLight", "CompositeToScreen", "CompositeToScreenTiled",
    "CopyCompositedOutputToScreen", "ShadowPointLight", "ShadowSpotLight", "ShadowDirectionalLight",
    "GenerateLightScattering", "GenerateLightScatteringInstantLights",
};

// Parameter type codes of the hand-described variant of the tiled path.
constexpr uint8_t kStructured = 72;
// Together with kStructured, kConstantBuffer and kConstant, this stands second in an entry of the
// tiled variant and gives the kind of the parameter.
constexpr uint8_t kReadWrite = 73;
constexpr uint8_t kConstantBuffer = 74;
constexpr uint8_t kConstant = 1;
// This one, kFloat4 and kInteger stand third in an entry, for the type of the parameter's value.
constexpr uint8_t kRecord = 52;
constexpr uint8_t kFloat4 = 3;
constexpr uint8_t kInteger = 11;

// Fixture with the compiled lighting material, a camera and helpers that build lights and shadow
// casters. No effect is made here: a test creates its own and calls setUp, which differs from the
// framework's SetUp by one letter's case.
class DeferredLightingTest : public PostEffectDrawTest {
protected:
    void SetUp() override
    {
        PostEffectDrawTest::SetUp();
        std::string error;
        PResult result = PE_OK;
        // All passes share one pair of shaders, so draws are told apart by the pass name and by
        // the values captured with them.
        m_material = createEffectMaterial(m_cluster,
                                          {{kLightingPasses[0], kVolumeVertexSource, kLightingPixelSource},
                                           {kLightingPasses[1], kVolumeVertexSource, kLightingPixelSource},
                                           {kLightingPasses[2], kVolumeVertexSource, kLightingPixelSource},
                                           {kLightingPasses[3], kVolumeVertexSource, kLightingPixelSource},
                                           {kLightingPasses[4], kVolumeVertexSource, kLightingPixelSource},
                                           {kLightingPasses[5], kVolumeVertexSource, kLightingPixelSource},
                                           {kLightingPasses[6], kVolumeVertexSource, kLightingPixelSource},
                                           {kLightingPasses[7], kVolumeVertexSource, kLightingPixelSource},
                                           {kLightingPasses[8], kVolumeVertexSource, kLightingPixelSource},
                                           {kLightingPasses[9], kVolumeVertexSource, kLightingPixelSource},
                                           {kLightingPasses[10], kVolumeVertexSource, kLightingPixelSource}},
                                          error, result);
        ASSERT_NE(m_material, nullptr) << error;
        // The view only moves and does not turn. Directions are therefore the same in world and
        // view space, while a light at (1, 0, 0) ends up at (2, -2, -5).
        m_camera.m_viewMatrix = PMatrix4x3(translation(Vector3(1.0f, -2.0f, -5.0f)));
        buildPerspectiveProjection(m_camera.m_projectionMatrix, 0.9f, 1.0f, 0.5f, 500.0f);
    }

    PEffectVariant& variant() const { return *m_material->m_effectVariant; }

    // An effect set up at 64 by 64 with the compiled material bound.
    void setUp(PDeferredLighting& effect)
    {
        // The targets come first, then the material, then the binding that looks up its
        // parameters. The targets are made in m_cluster, so the effect has to go before that
        // cluster does.
        ASSERT_EQ(effect.initializeWithSize(m_cluster, kSide, kSide, 0), PE_OK);
        effect.m_effectMaterial = m_material;
        ASSERT_EQ(effect.bindMaterial(m_cluster, variant()), PE_OK);
    }

    PLight& addLight(PCluster& cluster, PLightType::BuiltIn type, const Matrix4& placement = Matrix4::identity())
    {
        // Each light gets an instance list of its own in the given cluster, which owns the memory
        // behind the returned reference.
        PInstanceList* list = cluster.allocateInstanceList(1, getClassDescriptorFor<PLight>(), 0);
        // The list provides the memory and the light is constructed in place.
        auto* light = new (list->m_firstObject) PLight();
        light->m_lightType = &PLightType::getBuiltIn(type);
        // The light keeps only a pointer to its matrix, so the matrix is stored in the fixture,
        // which outlives the clusters made in a test.
        light->m_localToWorldMatrix = &m_matrices.emplace_back(placement);
        return *light;
    }

    // A caster whose splits reach 10, 20... with a shadow map each unless `withMaps` is false.
    PShadowCaster& caster(uint32_t splits, bool withMaps = true)
    {
        PShadowCaster& made = m_casters.emplace_back();
        EXPECT_EQ(made.m_splits.resize(splits), PE_OK);
        for (uint32_t k = 0; k < splits; ++k) {
            made.m_splits[k].m_farPlane = 10.0f * float(k + 1);
            // The scale along x marks the split: split 0 has 2 and reaches 10, split 1 has 3 and
            // reaches 20. The shadow resolve test tells the matrices apart by it.
            made.m_splits[k].m_shadowTransform = Matrix4::scale(Vector3(float(k + 2), 1.0f, 1.0f));
            // Splits without a map leave the caster in place but give it nothing to sample, and
            // the gathering then does not count its light as shadowed.
            made.m_splits[k].m_depthRenderTarget = withMaps ? shadowMap() : nullptr;
        }
        return made;
    }

    PRenderTarget* shadowMap()
    {
        // Small, and of a plain colour format. Tests also use it as a composite output and as a
        // target whose size does not fit the others.
        return createRenderTarget(m_cluster, 16, 16, PTextureFormatBase::findStaticFormat("RGBA8"), 0, 0);
    }

    // The draws `record` queues in a frame the render thread then runs, so that nothing the effect
    // made is still in use when it goes; a command queued first opens the recording's part.
    template <class Record>
    std::vector<Draw> record(Record queue)
    {
        std::vector<Draw> draws;
        readFrame([&] {
            EXPECT_EQ(m_renderer.queueNoOp(), PE_OK);
            // Marks the place after the no-op, so the collected range starts with the first
            // command of `queue`.
            const PRenderCommand* first = m_renderer.getPendingEnd();
            queue();
            // Collected inside the frame, while the commands are still pending; after it the
            // render thread has run them.
            draws = drawsFrom(first);
        });
        return draws;
    }

    // Runs what was queued.
    void settle()
    {
        // Hands over the recorded commands before the render thread is flushed; the other way
        // round, these commands would not be covered by the flush.
        EXPECT_EQ(m_renderer.flushCommands(), PE_OK);
        flushRenderThread();
    }

    // The names in draw order, so one comparison covers the number of draws, their passes and
    // their sequence.
    static std::vector<std::string> passTypes(const std::vector<Draw>& draws)
    {
        std::vector<std::string> names;
        for (const Draw& draw : draws)
            names.push_back(draw.m_passType);
        return names;
    }

    static void expectFloats(const std::vector<float>& actual, const std::vector<float>& expected)
    {
        // Stops before the loop can read past the shorter vector; it leaves this helper only, and
        // the calling test goes on.
        ASSERT_EQ(actual.size(), expected.size());
        // The tolerance is relative above 1 and absolute below it: 1e-5 for an expected 0.5, but 1
        // for an expected 100000.
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-5f * std::max(1.0f, std::fabs(expected[i]))) << "float " << i;
    }

    std::vector<float> floats(const Draw& draw, const char* name, uint32_t count) const
    {
        return floatsOf(draw, variant(), name, count);
    }

    PMaterial* m_material = nullptr;
    PViewRecord m_camera;
    // Lights hold pointers into both containers. A deque keeps its elements in place when more are
    // added at the end, where a vector could move them.
    std::deque<PWorldMatrix> m_matrices;
    std::deque<PShadowCaster> m_casters;
};

TEST_F(DeferredLightingTest, GatheringFillsTheMainLightAndOneRecordPerPointOrSpotLight)
{
    PDeferredLighting effect;
    PCluster lights;
    // A cluster without lights is valid and leaves a black main light with alpha 1 and no source
    // light.
    effect.setLights(lights);
    EXPECT_EQ(effect.m_lightCount, 0u);
    EXPECT_EQ(std::vector<float>(effect.m_mainLight.m_color, effect.m_mainLight.m_color + 4),
              (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(effect.m_mainLight.m_sourceLight, nullptr);

    PLight& sun = addLight(lights, PLightType::BuiltIn::Directional);
    sun.setColorRGBA(0.5f, 0.25f, 1.0f, 1.0f);
    // Colour is multiplied by intensity, alpha included: (0.5, 0.25, 1, 1) times 2 gives the (1,
    // 0.5, 2, 2) expected below.
    sun.m_intensity = 2.0f;
    addLight(lights, PLightType::BuiltIn::Point).m_intensity = 0.0f;
    addLight(lights, PLightType::BuiltIn::Ambient);
    PLight& lamp = addLight(lights, PLightType::BuiltIn::Point, translation(Vector3(3.0f, 4.0f, 5.0f)));
    // Both ranges lie beyond the volume limit of 300 and both are cut to it; the spot light's 5
    // and 10 lie below it and are kept.
    lamp.setRange(400.0f, 500.0f);
    PLight& spot = addLight(lights, PLightType::BuiltIn::Spot);
    spot.setRange(5.0f, 10.0f);
    spot.m_innerConeAngle = 0.25f;
    spot.m_outerConeAngle = 0.5f;
    spot.m_scatteringIntensity = 0.75f;
    // The same effect gathers a second time, so the counts and records below have to replace those
    // of the empty cluster.
    effect.setLights(lights);

    EXPECT_EQ(effect.m_mainLight.m_sourceLight, &sun);
    EXPECT_EQ(effect.m_mainLight.m_kind, PDeferredLightRecord::kDirectional);
    EXPECT_EQ(std::vector<float>(effect.m_mainLight.m_color, effect.m_mainLight.m_color + 4),
              (std::vector<float>{1.0f, 0.5f, 2.0f, 2.0f}));
    // The dark point light and the ambient light take no record.
    ASSERT_EQ(effect.m_lightCount, 2u);
    // Records follow the order in which the lights were added, skipping those that take none: the
    // lamp is first and the spot light second.
    const PDeferredLightRecord& point = effect.m_lights[0];
    EXPECT_EQ(point.m_sourceLight, &lamp);
    EXPECT_EQ(point.m_kind, PDeferredLightRecord::kPoint);
    EXPECT_EQ(point.m_outerRange, 300.0f);
    EXPECT_EQ(point.m_innerRange, 300.0f);
    EXPECT_EQ(point.m_worldMatrix.getTranslation().getY(), 4.0f);
    const PDeferredLightRecord& cone = effect.m_lights[1];
    EXPECT_EQ(cone.m_kind, PDeferredLightRecord::kSpot);
    EXPECT_EQ(cone.m_innerRange, 5.0f);
    EXPECT_EQ(cone.m_outerRange, 10.0f);
    EXPECT_EQ(cone.m_innerConeAngle, 0.25f);
    EXPECT_EQ(cone.m_outerConeAngle, 0.5f);
    EXPECT_EQ(cone.m_scatteringIntensity, 0.75f);
    // An unbounded light (the default range) is bounded by the volume limit.
    EXPECT_EQ(effect.m_mainLight.m_outerRange, 300.0f);
}

TEST_F(DeferredLightingTest, GatheringKeepsTheFirst128LightsAndGivesFourShadowChannelsInOrder)
{
    PDeferredLighting effect;
    PCluster lights;
    std::vector<PLight*> points;
    // Two more than there are records for. The surplus is dropped from the end and the gathering
    // does not fail.
    for (int i = 0; i < 130; ++i)
        points.push_back(&addLight(lights, PLightType::BuiltIn::Point));
    effect.setLights(lights);
    EXPECT_EQ(effect.m_lightCount, 128u);
    EXPECT_EQ(effect.m_lights[127].m_sourceLight, points[127]);
    // An index past the last record yields null.
    EXPECT_EQ(effect.getLight(128), nullptr);

    // Two suns with shadow maps, then four shadowed point lights and one whose caster has no map.
    PCluster shadowed;
    // Channels are handed out in gathering order: the suns take 0 and 1, the light without a map
    // takes none, the next two point lights take 2 and 3, and the last two go without.
    PLight& firstSun = addLight(shadowed, PLightType::BuiltIn::Directional);
    firstSun.m_shadowCaster = &caster(1);
    PLight& secondSun = addLight(shadowed, PLightType::BuiltIn::Directional);
    secondSun.m_shadowCaster = &caster(1);
    addLight(shadowed, PLightType::BuiltIn::Point).m_shadowCaster = &caster(1, false);
    for (int i = 0; i < 4; ++i)
        addLight(shadowed, PLightType::BuiltIn::Point).m_shadowCaster = &caster(1);
    effect.setLights(shadowed);
    // With several directional lights the last one gathered becomes the main light. It keeps its
    // own channel 1, and the first sun's channel 0 is not given out again.
    EXPECT_EQ(effect.m_mainLight.m_sourceLight, &secondSun);
    EXPECT_EQ(effect.m_mainLight.m_shadowChannel, 1);
    ASSERT_EQ(effect.m_lightCount, 5u);
    // First whether the record casts a shadow, then its channel; the channel is compared only
    // where a shadow is cast.
    const int32_t expected[][2] = {{0, 0}, {1, 2}, {1, 3}, {0, 0}, {0, 0}};
    for (uint32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(effect.m_lights[i].m_castsShadow, expected[i][0]);
        if (expected[i][0]) {
            EXPECT_EQ(effect.m_lights[i].m_shadowChannel, expected[i][1]);
        }
    }
    // No record is left on the channel the first sun took.
    for (uint32_t i = 0; i < effect.m_lightCount; ++i)
        EXPECT_FALSE(effect.m_lights[i].m_castsShadow && effect.m_lights[i].m_shadowChannel == 0) << i;
}

TEST_F(DeferredLightingTest, SetUpsMakeTheirTargetsAndRefuseMismatchesAndASecondSetUp)
{
    PDeferredLighting full;
    ASSERT_EQ(full.initialize(96, 48), PE_OK);
    struct Target {
        PRenderTarget* target;
        const char* format;
    };
    // The full set-up makes six targets of one size, with the light target alone in a 16-bit float
    // format so that summed light can exceed 1.
    for (const Target& t : {Target{full.getCompositeTarget(), "RGBA8"}, Target{full.m_fullTargets.m_light, "RGBA16F"},
                            Target{full.getColorTarget(), "RGBA8"}, Target{full.getNormalDepthTarget(), "RGBA8"},
                            Target{full.getShadowTarget(), "RGBA8"}, Target{full.getDepthTarget(), "DEPTH24S8"}}) {
        ASSERT_NE(t.target, nullptr) << t.format;
        const auto* texture = static_cast<const PTexture2D*>(t.target->getTexture());
        EXPECT_STREQ(texture->getFormatName(), t.format);
        EXPECT_EQ(texture->m_width, 96u);
        EXPECT_EQ(texture->m_height, 48u);
    }
    ASSERT_NE(full.getInstantLightTarget(), nullptr);
    // The instant light target does not take the size of the effect: it is 128 wide here, beside
    // targets of 96.
    EXPECT_EQ(static_cast<const PTexture2D*>(full.getInstantLightTarget()->getTexture())->m_width, 128u);
    EXPECT_EQ(full.m_lightingMode, PDeferredLightingBase::kFullDeferred);
    // Once set up, the effect refuses any further set-up, whether of the same kind or another; a
    // change of size goes through resize.
    EXPECT_EQ(full.initialize(0, 0), PE_ALREADY_SET);
    EXPECT_EQ(full.initializeLightPrePass(m_cluster, 8, 8, 0), PE_ALREADY_SET);

    PDeferredLighting refused;
    EXPECT_EQ(refused.initializeWithSize(m_cluster, 8, 8, 1), PE_INVALID_ARGUMENT);
    // A copy of a complete set in which only the colour target is exchanged, for one of 16 x 16
    // among targets of 96 x 48.
    PDeferredTargets mismatched = full.m_fullTargets;
    mismatched.m_color = shadowMap();
    EXPECT_EQ(refused.initializeWithTargets(m_cluster, mismatched), PE_INVALID_ARGUMENT);
    // After both refusals the effect is as before: no mode is chosen and none of the offered
    // targets is kept.
    EXPECT_EQ(refused.m_lightingMode, PDeferredLightingBase::kNotSetUp);
    EXPECT_EQ(refused.getDepthTarget(), nullptr);

    // The light pre-passes keep a normal-and-depth target, the second a shadow target too; neither
    // has colour or composite, and neither lights a frame.
    PDeferredLighting prePass;
    ASSERT_EQ(prePass.initializeLightPrePass(m_cluster, 16, 16, 2), PE_OK);
    // The last argument of the set-up reaches the target as its multisampling type. The pre-pass
    // accepts 2, whereas the full set-up above refuses 1.
    EXPECT_EQ(prePass.getNormalDepthTarget()->m_msaaType, 2);
    EXPECT_EQ(prePass.getShadowTarget(), nullptr);
    EXPECT_EQ(prePass.getColorTarget(), nullptr);
    EXPECT_EQ(prePass.getInstantLightTarget(), nullptr);
    PDeferredLighting withShadows;
    ASSERT_EQ(withShadows.initializeLightPrePassWithShadows(m_cluster, 16, 16, 0), PE_OK);
    EXPECT_NE(withShadows.getShadowTarget(), nullptr);
    EXPECT_EQ(withShadows.getCompositeTarget(), nullptr);
    // Renderer and camera are valid, so the refusal comes from the mode of the effect.
    for (PDeferredLighting* effect : {&prePass, &withShadows})
        EXPECT_EQ(effect->renderLighting(m_renderer, m_camera, nullptr), PE_WRONG_TYPE);

    // A resize before set-up only records the size; after it, every target follows.
    PDeferredLighting resized;
    // Succeeds without making anything, so a resize may arrive before the set-up.
    EXPECT_EQ(resized.resize(32, 16), PE_OK);
    EXPECT_EQ(resized.getDepthTarget(), nullptr);
    EXPECT_EQ(full.resize(40, 20), PE_OK);
    uint32_t width = 0, height = 0;
    ASSERT_EQ(full.getShadowTarget()->getSize(width, height), PE_OK);
    EXPECT_EQ(width, 40u);
    EXPECT_EQ(height, 20u);
    // The lighting buffer has one element per pixel, 40 x 20, so it has to be made anew with the
    // targets.
    EXPECT_EQ(full.m_lightingOutputBuffer->m_elementCount, 800u);
}

TEST_F(DeferredLightingTest, TheLightVolumesAreTheUnitSphereAndCone)
{
    const PSphereLightVolume& sphere = getSphereLightVolume();
    // Vertex (i, j) at j + 9 i: (cos phi sin theta, cos theta, sin phi sin theta).
    const float quarter = 6.2831855f / 8.0f;
    // Both steps divide by 8: a full turn around the axis, so `quarter` is an eighth of a turn,
    // and half a turn from pole to pole. That gives 9 x 9 = 81 vertices, the seam being stored
    // twice.
    const float band = 3.1415927f / 8.0f;
    // i = 2 and j = 3, two different numbers, so that exchanged loops would be noticed.
    const float* vertex = sphere.m_vertices[3 + 2 * 9];
    EXPECT_NEAR(vertex[0], std::cos(2 * quarter) * std::sin(3 * band), 1e-6f);
    EXPECT_NEAR(vertex[1], std::cos(3 * band), 1e-6f);
    EXPECT_NEAR(vertex[2], std::sin(2 * quarter) * std::sin(3 * band), 1e-6f);
    // The first of 64 quads as two triangles. Vertex 9 is the neighbour of vertex 0 one step
    // around the axis, vertex 1 the one a band further down.
    EXPECT_EQ(std::vector<uint16_t>(sphere.m_indices, sphere.m_indices + 6),
              (std::vector<uint16_t>{0, 9, 1, 1, 9, 10}));
    // 64 quads of six indices make 384, so this is the last one, and it names the last vertex.
    EXPECT_EQ(sphere.m_indices[383], 80);

    const PConeLightVolume& cone = getConeLightVolume();
    EXPECT_EQ(std::vector<float>(cone.m_vertices[1], cone.m_vertices[1] + 3), (std::vector<float>{0.0f, 0.0f, -1.0f}));
    // The ring of 16 vertices starts at index 2, so vertex 6 is its fourth step, a quarter turn,
    // at x = 0 and y = 1.
    EXPECT_NEAR(cone.m_vertices[6][0], std::cos(4 * 6.2831855f / 16.0f), 1e-6f);
    EXPECT_NEAR(cone.m_vertices[6][1], 1.0f, 1e-6f);
    // The last side closes the ring onto the first base vertex.
    EXPECT_EQ(std::vector<uint16_t>(cone.m_indices + 90, cone.m_indices + 96),
              (std::vector<uint16_t>{0, 17, 2, 2, 17, 1}));

    PDeferredLighting effect;
    ASSERT_EQ(effect.initializeWithSize(m_cluster, 8, 8, 0), PE_OK);
    // The meshes the effect draws have to match the tables in size. The largest index is one less
    // than the vertex count, so no index points past the vertices.
    for (const auto& [mesh, vertices, indices] : {std::tuple{effect.m_pointLightMesh, 81u, 384u},
                                                  std::tuple{effect.m_spotLightMesh, 18u, 96u}}) {
        ASSERT_NE(mesh, nullptr);
        const PGeometry::PMeshSegment& segment = mesh->getMesh().m_meshSegments[0];
        EXPECT_EQ(segment.m_vertexData[0].m_elementCount, vertices);
        EXPECT_EQ(segment.m_indexData.m_elementCount, indices);
        EXPECT_EQ(segment.m_indexData.m_maximumIndex, vertices - 1);
    }
}

TEST_F(DeferredLightingTest, EachLightDrawsItsVolumeWithItsValuesThenTheCompositeReadsTheTargets)
{
    PDeferredLighting effect;
    setUp(effect);
    // This material has drawn passes only, so binding it leaves the tiled path off and the lights
    // are drawn as volumes.
    EXPECT_FALSE(effect.m_useTiledLighting);
    EXPECT_FALSE(effect.usesInstantLights());
    PCluster lights;
    // No shadow caster is given to this light, which leaves the first shadow channel to the spot
    // light.
    addLight(lights, PLightType::BuiltIn::Directional).setColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    PLight& spot = addLight(lights, PLightType::BuiltIn::Spot, translation(Vector3(1.0f, 2.0f, 3.0f)));
    spot.setRange(4.0f, 10.0f);
    spot.m_outerConeAngle = 0.78539816f;
    spot.m_innerConeAngle = 0.5f;
    spot.m_shadowCaster = &caster(1);
    PLight& point = addLight(lights, PLightType::BuiltIn::Point, translation(Vector3(-1.0f, 0.0f, 0.0f)));
    point.setRange(1.0f, 2.0f);
    effect.setLights(lights);
    effect.m_fogNearDistance = 30.0f;
    // Set equal to the near distance on purpose: a slope of one over the difference would divide
    // by zero.
    effect.m_fogDistance = 30.0f;

    const std::vector<Draw> draws =
        record([&] { EXPECT_EQ(effect.renderLighting(m_renderer, m_camera, nullptr), PE_OK); });
    // The directional light comes first and the composite last, because the composite reads the
    // light target that the other three draws fill.
    EXPECT_EQ(passTypes(draws), (std::vector<std::string>{"RenderDirectionalLight", "RenderSpotLight",
                                                          "RenderPointLight", "CompositeToScreen"}));
    ASSERT_EQ(draws.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(draws[i].m_target, effect.m_fullTargets.m_light) << i;
    // Without an output from the caller, the composite goes into the effect's own target.
    EXPECT_EQ(draws[3].m_target, effect.getCompositeTarget());

    // tan(pi/4) = 1: the cone grows by its range in every direction.
    const Draw& cone = draws[1];
    // Sixteen floats, one column of four after another. The scale is the range 10 along the axis
    // and 10 times the tangent across it, and the last column is the light's position.
    expectFloats(floats(cone, "DeferredWorldTransform", 16),
                 {10, 0, 0, 0, 0, 10, 0, 0, 0, 0, 10, 0, 1, 2, 3, 1});
    // The inner angle is lowered and the outer raised by a tiny amount, so a falloff between them
    // has a width even when the light gives both the same value.
    const float inner = 0.5f - 1e-6f;
    const float outer = 0.78539816f + 1e-6f;
    expectFloats(floats(cone, "DeferredSpotAngles", 4), {inner, outer, std::cos(inner), std::cos(outer)});
    expectFloats(floats(cone, "DeferredAttenParams", 4), {4, 10, 0, 0});
    // One component per shadow channel. The spot light is the only one with a caster here and
    // holds channel 0.
    expectFloats(floats(cone, "DeferredShadowMask", 4), {1, 0, 0, 0});
    // The position stays in world space on this path; the view would have moved it to (2, 0, -2).
    expectFloats(floats(cone, "DeferredPos", 3), {1, 2, 3});
    expectFloats(floats(cone, "DeferredDir", 3), {0, 0, 1});
    const Draw& sphere = draws[2];
    // A sphere is scaled by the outer range alone, 2 in all three directions.
    expectFloats(floats(sphere, "DeferredWorldTransform", 16), {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, -1, 0, 0, 1});
    // A light without a shadow gets an empty mask, so it selects no channel of the shadow target.
    expectFloats(floats(sphere, "DeferredShadowMask", 4), {0, 0, 0, 0});
    // The point light was given no colour, so these are the values a new light starts with.
    expectFloats(floats(sphere, "DeferredColor", 4), {0.5f, 0.5f, 0.5f, 1.0f});

    const Draw& composite = draws[3];
    // Equal fog distances keep a finite slope.
    expectFloats(floats(composite, "FogCoefficients", 4), {30, 30, 10000, 0});
    // Reciprocals of the first two diagonal elements, taken from the camera passed to the call.
    expectFloats(floats(composite, "InvProjXY", 4),
                 {1.0f / m_camera.m_projectionMatrix.getElem(0, 0), 1.0f / m_camera.m_projectionMatrix.getElem(1, 1),
                  0, 0});
    EXPECT_EQ(textureOf(composite, variant(), "LightBuffer"), texture2DOf(effect.m_fullTargets.m_light));
    EXPECT_EQ(textureOf(composite, variant(), "ShadowBuffer"), texture2DOf(effect.getShadowTarget()));
    EXPECT_EQ(textureOf(composite, variant(), "ColorBuffer"), texture2DOf(effect.getColorTarget()));

    // A caller's output takes the composite.
    PRenderTarget* output = shadowMap();
    const std::vector<Draw> into = record([&] { EXPECT_EQ(effect.renderLighting(m_renderer, m_camera, output), PE_OK); });
    // Only the last draw is checked: it is the composite, the one pass the caller's output
    // redirects.
    EXPECT_EQ(into.back().m_target, output);
}

TEST_F(DeferredLightingTest, TheCopyDrawsTheSourceIntoTheTargetOrRefusesWithoutOne)
{
    PDeferredLighting effect;
    setUp(effect);
    PRenderTarget* target = shadowMap();
    // The source has no default, unlike the output of renderLighting: null is refused.
    EXPECT_EQ(effect.copyCompositedOutputToScreen(m_renderer, target, nullptr), PE_INVALID_ARGUMENT);
    PTexture2D* source = texture2DOf(effect.getCompositeTarget());
    const std::vector<Draw> draws =
        record([&] { EXPECT_EQ(effect.copyCompositedOutputToScreen(m_renderer, target, source), PE_OK); });
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].m_passType, "CopyCompositedOutputToScreen");
    EXPECT_EQ(draws[0].m_target, target);
    // The copy pass reads its source through the NormalDepthBuffer parameter, not through
    // ColorBuffer, so a shader for this pass has to sample that one.
    EXPECT_EQ(textureOf(draws[0], variant(), "NormalDepthBuffer"), source);
}

TEST_F(DeferredLightingTest, ALoadedEffectIsSetUpAtTheBackBufferSizeWithItsMaterialBound)
{
    // Placed in an instance list, as the fix-up below works on a whole list and not on a single
    // object.
    PInstanceList* list = m_cluster.allocateInstanceList(1, getClassDescriptorFor<PDeferredLighting>(), 0);
    auto* effect = new (list->m_firstObject) PDeferredLighting();
    // Assigned before the fix-up, which binds whatever material the effect holds at that time.
    effect->m_effectMaterial = m_material;
    ASSERT_EQ(PDeferredLighting::reflectFixupInstance(*list), PE_OK);
    EXPECT_TRUE(effect->isInitialized());
    // No size was given anywhere; the fix-up takes that of the back buffer.
    EXPECT_EQ(effect->getWidth(), kSide);
    ASSERT_NE(effect->m_workingMaterial, nullptr);
    // The working material is also the first entry of the effect's material list, and right after
    // binding it does not count as changed.
    EXPECT_EQ(effect->m_materials[0], effect->m_workingMaterial);
    EXPECT_FALSE(effect->hasMaterialChanged());
    EXPECT_FALSE(effect->usesInput(PSceneRenderPassType::find("Transparent"), true));
    // Gone before the module's cluster that holds its targets.
    m_cluster.deleteObject(effect);
}

TEST_F(DeferredLightingTest, TheShadowResolveDrawsEachShadowedLightWithItsSplitMatrices)
{
    PDeferredLighting effect;
    setUp(effect);
    PCluster lights;
    PLight& sun = addLight(lights, PLightType::BuiltIn::Directional);
    // Two splits on channel 0. The point light has no caster and takes no channel, so the spot
    // light gets channel 1.
    sun.m_shadowCaster = &caster(2);
    addLight(lights, PLightType::BuiltIn::Point);
    PLight& spot = addLight(lights, PLightType::BuiltIn::Spot);
    spot.m_shadowCaster = &caster(1);
    effect.setLights(lights);

    // A value left in split 2 by an earlier caster of more splits stays.
    const float earlier[16] = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
    // Written straight into the working material's buffer, so the sevens found again at the draw
    // show that the resolve writes only the splits the caster has.
    ASSERT_EQ(writeFloatsParameter(*effect.m_workingMaterial->m_parameterBuffer,
                                   findShaderParameterDefinition(variant(), "DeferredShadowMatrixSplit2"), earlier),
              PE_OK);
    const std::vector<Draw> draws = record([&] {
        EXPECT_EQ(effect.renderDeferredShadows(effect.getShadowTarget(), effect.getNormalDepthTarget(),
                                               effect.getDepthTarget(), m_renderer, m_camera),
                  PE_OK);
    });
    // The point light without a caster has nothing to resolve and adds no draw.
    EXPECT_EQ(passTypes(draws), (std::vector<std::string>{"ShadowDirectionalLight", "ShadowSpotLight"}));
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].m_target, effect.getShadowTarget());
    // Takes a view ray, given by its place on the screen and its depth, back to world space: the
    // projection's scale is undone first, then the view. Each split's shadow transform is applied
    // after it.
    const Matrix4 viewRay = inverse(m_camera.m_viewMatrix.toMatrix4()) *
                            Matrix4::scale(Vector3(1.0f / m_camera.m_projectionMatrix.getElem(0, 0),
                                                   1.0f / m_camera.m_projectionMatrix.getElem(1, 1), -1.0f));
    const auto elements = [](const Matrix4& m) { return std::vector<float>(m.m_elements, m.m_elements + 16); };
    const Draw& sunDraw = draws[0];
    // Split 0 goes to the parameter without a number in its name, recognisable by its scale of 2.
    expectFloats(floats(sunDraw, "DeferredShadowMatrix", 16),
                 elements(Matrix4::scale(Vector3(2.0f, 1.0f, 1.0f)) * viewRay));
    // Split 1 follows with its scale of 3, under the parameter numbered 1.
    expectFloats(floats(sunDraw, "DeferredShadowMatrixSplit1", 16),
                 elements(Matrix4::scale(Vector3(3.0f, 1.0f, 1.0f)) * viewRay));
    expectFloats(floats(sunDraw, "DeferredShadowMatrixSplit2", 16), std::vector<float>(16, 7.0f));
    // Splits the caster lacks get a distance of 100000, so a comparison of depths does not reach
    // them.
    expectFloats(floats(sunDraw, "DeferredSplitDistances", 4), {10, 20, 100000, 100000});
    expectFloats(floats(sunDraw, "DeferredShadowMask", 4), {1, 0, 0, 0});
    expectFloats(floats(sunDraw, "DeferredShadowAlpha", 1), {1});
    // The texture bound is the depth target of split 0, although the caster has a map for each
    // split.
    EXPECT_EQ(textureOf(sunDraw, variant(), "ShadowTexture"),
              texture2DOf(sun.m_shadowCaster->m_splits[0].m_depthRenderTarget));
    expectFloats(floats(draws[1], "DeferredShadowMask", 4), {0, 1, 0, 0});
    // One split leaves three distances at the far value; the 20 written for the sun before must
    // not remain.
    expectFloats(floats(draws[1], "DeferredSplitDistances", 4), {10, 100000, 100000, 100000});
}

// The tiled path on a variant described by hand, whose compute passes have programs.
class TiledLightingTest : public DeferredLightingTest {
protected:
    void SetUp() override
    {
        DeferredLightingTest::SetUp();
        // Names, kinds and types the tiled path looks up. There is no shader code behind them, so
        // these tests examine recorded commands and written buffers, not pixels.
        m_tiled = makeVariant(m_cluster, {{"DeferredLightConstantBuffer", kConstantBuffer, kRecord},
                                          {"DeferredDirectionalLightConstantBuffer", kConstantBuffer, kRecord},
                                          {"NumDeferredLights", kConstant, kInteger},
                                          {"NumDeferredDirectionalLights", kConstant, kInteger},
                                          {"DeferredAmbientColor", kConstant, kFloat4},
                                          {"RWLightingOutputBuffer", kReadWrite, kRecord},
                                          {"RWScatteredLightingOutputBuffer", kReadWrite, kRecord},
                                          {"LightingOutputBuffer", kStructured, kRecord},
                                          {"DeferredInstantLights", kStructured, kRecord},
                                          {"DeferredLightCount", kStructured, kRecord}});
        const char* computed[] = {"GenerateLightingTiled", "GenerateLightingInstantLightsTiled"};
        ASSERT_EQ(m_tiled->m_sceneRenderPasses.resize(2), PE_OK);
        for (uint32_t p = 0; p < 2; ++p) {
            PSceneRenderPass& pass = m_tiled->m_sceneRenderPasses[p];
            pass.m_passType = PSceneRenderPassType::find(computed[p]);
            ASSERT_EQ(pass.m_shaders.resize(1), PE_OK);
            ASSERT_EQ(pass.m_shaders[0].m_passes.resize(1), PE_OK);
            // A compute program in these passes is what makes bindMaterial choose the tiled path.
            // The program belongs to the fixture, so TearDown has to take it out of the passes
            // again.
            pass.m_shaders[0].m_passes[0].m_computeProgram = &m_compute;
            pass.m_shaders[0].m_parameterBufferFrequenciesRequired = PShader::kMaterialParameters;
        }
        // Neither side is a multiple of the 8-pixel tile, so the dispatch test sees the rounding.
        ASSERT_EQ(m_effect.initializeWithSize(m_cluster, 60, 20, 0), PE_OK);
        ASSERT_EQ(m_effect.bindMaterial(m_cluster, *m_tiled), PE_OK);
    }

    void TearDown() override
    {
        // The recorded commands refer to buffers of the effect, so they have to run before the
        // effect is destroyed.
        settle();
        // Its targets go with the cluster.
        m_effect.~PDeferredLighting();
        // Builds an empty effect in the same place, because the fixture's destructor will destroy
        // this member once more.
        new (&m_effect) PDeferredLighting();
        for (uint32_t p = 0; p < m_tiled->m_sceneRenderPasses.getCount(); ++p)
            m_tiled->m_sceneRenderPasses[p].m_shaders[0].m_passes[0].m_computeProgram = nullptr;
        // By now the effect's targets are gone and no pass refers to m_compute, which is a member
        // here and not the variant's own.
        DeferredLightingTest::TearDown();
    }

    // The entry the ring wrote last.
    static const uint8_t* lastEntry(PConstantBuffer& buffer)
    {
        // The buffer has several entries, and m_bufferIndex names the one in use after the last
        // write.
        void* mapped = nullptr;
        EXPECT_EQ(buffer.mapEntry(buffer.m_bufferIndex, &mapped), PE_OK);
        return static_cast<const uint8_t*>(mapped);
    }

    static std::vector<float> floatsAt(const uint8_t* entry, uint32_t offset, uint32_t count)
    {
        std::vector<float> values(count);
        // The offset counts bytes and the count floats; copying reads the values without regard to
        // how the entry is aligned.
        std::memcpy(values.data(), entry + offset, count * sizeof(float));
        return values;
    }

    uint32_t countValue(const char* name) const
    {
        uint32_t value = 0;
        const PShaderParameterDefinition* definition = findShaderParameterDefinition(*m_tiled, name);
        // Reads the stored integer bit by bit, without conversion. The name must be a parameter of
        // m_tiled, as the definition is used without a check.
        std::memcpy(&value, m_effect.m_workingMaterial->m_parameterBuffer->getShaderParameterData(*definition), 4);
        return value;
    }

    std::vector<const PRenderCommand*> commands(const PRenderCommand* first, PRenderCommandId id) const
    {
        std::vector<const PRenderCommand*> found;
        // Walks the recorded commands one after another, so it works only while they are pending;
        // the pointers it returns refer to the recording itself.
        for (const PRenderCommand* command = first; command != m_renderer.getPendingEnd(); ++command) {
            if (command->m_id == id)
                found.push_back(command);
        }
        return found;
    }

    PEffectVariant* m_tiled = nullptr;
    PShaderComputeProgram m_compute{nullptr};
    PDeferredLighting m_effect;
};

TEST_F(TiledLightingTest, TheLightEntriesAndTheDirectionalEntryAreWrittenInViewSpace)
{
    EXPECT_TRUE(m_effect.m_useTiledLighting);
    PCluster lights;
    for (int i = 0; i < 100; ++i) {
        // Light 1 is the only spot light, so its entry can be recognised and sits away from the
        // start of the buffer.
        PLight& light = addLight(lights, i == 1 ? PLightType::BuiltIn::Spot : PLightType::BuiltIn::Point,
                                 translation(Vector3(float(i), 0.0f, 0.0f)));
        light.setRange(2.0f, 8.0f);
        light.m_innerConeAngle = 0.25f;
        light.m_outerConeAngle = 0.5f;
        light.m_scatteringIntensity = 0.5f;
    }
    m_effect.setLights(lights);

    struct Case {
        float red;
        uint32_t directional;
    };
    // A main light this dim is left out: red values of 0 and 0.00005 count as no light, 0.0002
    // counts as one.
    for (const Case& c : {Case{0.0f, 0}, Case{0.00005f, 0}, Case{0.0002f, 1}}) {
        SCOPED_TRACE(c.red);
        // Set on the record directly, since no directional light was gathered; green and blue stay
        // 0 and alpha stays 1.
        m_effect.m_mainLight.m_color[0] = c.red;
        ASSERT_EQ(m_effect.renderTiledLighting(m_renderer, m_camera), PE_OK);
        EXPECT_EQ(countValue("NumDeferredDirectionalLights"), c.directional);
        // Of the 100 gathered lights only 64 fit the constant buffer, and the count passed to the
        // shader is limited with them.
        EXPECT_EQ(countValue("NumDeferredLights"), 64u);
    }
    // Holds what the third case wrote, the only one with a lit main light, hence the red of
    // 0.0002.
    const uint8_t* directional = lastEntry(*m_effect.m_directionalLightConstantBuffer);
    expectFloats(floatsAt(directional, 0, 4), {0.0002f, 0, 0, 1});
    // The identity world's third axis stays (0, 0, 1) under a view that only moves.
    expectFloats(floatsAt(directional, 32, 3), {0, 0, 1});

    // An entry is 160 bytes long, so this is the one of light 1.
    const uint8_t* spot = lastEntry(*m_effect.m_lightConstantBuffer) + 160;
    const Matrix4 view = m_camera.m_viewMatrix.toMatrix4();
    // The light's world matrix, then the view, stored transposed.
    const Matrix4 lightToView = Vectormath::Scalar::Aos::transpose(view * translation(Vector3(1.0f, 0.0f, 0.0f)));
    expectFloats(floatsAt(spot, 0, 16), std::vector<float>(lightToView.m_elements, lightToView.m_elements + 16));
    expectFloats(floatsAt(spot, 80, 4), {0.5f, 0.5f, 0.5f, 1.0f});
    // The position in view space, (1, 0, 0) moved by (1, -2, -5), with the radius of the cone at
    // its full range as the fourth value, about 4.37.
    expectFloats(floatsAt(spot, 96, 4), {2.0f, -2.0f, -5.0f, std::tan(0.5f) * 8.0f});
    // The scattering intensity shares the four floats of the direction.
    expectFloats(floatsAt(spot, 112, 4), {0, 0, 1, 0.5f});
    // Cosines of both angles, inner and outer range, then the tangent of the outer angle. Here
    // both angles are lowered by the tiny amount, while the drawn path raises the outer one.
    expectFloats(floatsAt(spot, 128, 5),
                 {std::cos(0.25f - 1e-6f), std::cos(0.5f - 1e-6f), 2.0f, 8.0f, std::tan(0.5f)});
    int32_t kind = 0;
    // The kind follows the five floats, at 128 + 5 * 4, and is an integer, so it is copied into
    // one and not read as a float.
    std::memcpy(&kind, spot + 148, 4);
    EXPECT_EQ(kind, 2);
}

TEST_F(TiledLightingTest, TheDispatchesCoverTheDepthInTilesAndTheCountIsClearedWithoutACapture)
{
    // Queued first so that the marker below starts from a recording that is already open.
    ASSERT_EQ(m_renderer.queueNoOp(), PE_OK);
    const PRenderCommand* first = m_renderer.getPendingEnd();
    ASSERT_EQ(m_effect.renderTiledLighting(m_renderer, m_camera), PE_OK);
    ASSERT_EQ(m_effect.renderInstantLightLighting(m_renderer, m_camera), PE_OK);
    const auto dispatches = commands(first, PRenderCommandId::Dispatch);
    ASSERT_EQ(dispatches.size(), 2u);
    for (const PRenderCommand* dispatch : dispatches) {
        EXPECT_EQ(dispatch->m_dispatch.m_x, 8u); // 60 / 8 rounded up
        // 20 / 8 is 2.5, rounded up to 3, so the last row of tiles covers the pixels left over.
        EXPECT_EQ(dispatch->m_dispatch.m_y, 3u);
        EXPECT_EQ(dispatch->m_dispatch.m_z, 1u);
    }
    // Only the instant light pass reads the count. No capture has provided one yet, so it clears
    // the buffer itself before use.
    EXPECT_EQ(commands(first, PRenderCommandId::ClearStructuredBuffer).size(), 1u);

    // A capture's copied count is used once, then cleared again.
    PSceneWideDeviceState scene;
    const PRenderCommand* captured = m_renderer.getPendingEnd();
    // Lends the instant light buffer to the scene state, which keeps it until endEmissiveCapture
    // takes it back.
    ASSERT_EQ(m_effect.beginEmissiveCapture(m_renderer, scene), PE_OK);
    EXPECT_EQ(scene.m_capturedTriangleBuffer, m_effect.m_instantLightBuffer);
    ASSERT_EQ(m_effect.endEmissiveCapture(m_renderer, scene), PE_OK);
    EXPECT_EQ(scene.m_capturedTriangleBuffer, nullptr);
    // Ending the capture copies the count and marks it valid for the next lighting call.
    EXPECT_TRUE(m_effect.m_instantLightCountValid);
    EXPECT_EQ(commands(captured, PRenderCommandId::SetStructuredBufferCounter).size(), 1u);
    EXPECT_EQ(commands(captured, PRenderCommandId::CopyStructureCount).size(), 1u);
    ASSERT_EQ(m_effect.renderInstantLightLighting(m_renderer, m_camera), PE_OK);
    // The range starts at the capture, so this shows that a valid count is used and not cleared.
    EXPECT_TRUE(commands(captured, PRenderCommandId::ClearStructuredBuffer).empty());
    // Using the count also ends its validity: lighting again without a new capture would start
    // from a cleared one.
    EXPECT_FALSE(m_effect.m_instantLightCountValid);
}

TEST_F(TiledLightingTest, BufferValuesGoOnlyToParametersOfTheirKind)
{
    PParameterBufferBase& buffer = *m_effect.m_workingMaterial->m_parameterBuffer;
    const auto definition = [&](const char* name) { return findShaderParameterDefinition(*m_tiled, name); };
    // A constant buffer offered to a structured parameter is refused, as is, next, a plain
    // structured write to a read-write parameter.
    EXPECT_EQ(writeConstantBufferParameter(buffer, definition("LightingOutputBuffer"), m_effect.m_lightConstantBuffer),
              PE_INVALID_ARGUMENT);
    EXPECT_EQ(writeStructuredBufferParameter(buffer, definition("RWLightingOutputBuffer"),
                                             m_effect.m_lightingOutputBuffer),
              PE_INVALID_ARGUMENT);
    // The parameter is of the right kind this time; it is the buffer that is refused, because its
    // flags do not allow writes by a shader.
    PStructuredBuffer readOnly;
    readOnly.m_flags = PStructuredBufferBase::kCpuWritable;
    EXPECT_EQ(writeRWStructuredBufferParameter(buffer, definition("RWLightingOutputBuffer"), &readOnly),
              PE_INVALID_ARGUMENT);
    // The effect's own output buffer is accepted, so the parameter holds a buffer before the next
    // step removes it.
    EXPECT_EQ(writeRWStructuredBufferParameter(buffer, definition("RWLightingOutputBuffer"),
                                               m_effect.m_lightingOutputBuffer),
              PE_OK);

    // Without a side the lighting buffers go, and null buffers are written.
    ASSERT_EQ(m_effect.createLightingBuffers(0, 720), PE_OK);
    EXPECT_EQ(m_effect.m_lightingOutputBuffer, nullptr);
    const auto* record = static_cast<const PShaderParameterCaptureBufferRWStructuredBuffer*>(
        buffer.getShaderParameterData(*definition("RWLightingOutputBuffer")));
    // Null has replaced the buffer written above, so the parameter does not keep pointing to one
    // that is gone.
    EXPECT_EQ(record->m_rwStructuredBuffer, nullptr);
}

TEST_F(TiledLightingTest, ScatteringDrawsOnlyForAScatteringLightAndNotWithoutTheTiledPath)
{
    PCluster lights;
    // Too faint to count as scattering, so the pass for gathered lights is left out and the one
    // for instant lights remains.
    addLight(lights, PLightType::BuiltIn::Point).m_scatteringIntensity = 0.00005f;
    m_effect.setLights(lights);
    // The drawn passes come from the compiled effect; the path stays the tiled one.
    ASSERT_EQ(m_effect.bindMaterial(m_cluster, variant()), PE_OK);
    // Set by hand, because binding the compiled material, which has no compute passes, turns the
    // tiled path off.
    m_effect.m_useTiledLighting = true;
    std::vector<Draw> draws = record([&] { EXPECT_EQ(m_effect.renderLightScattering(m_renderer, nullptr), PE_OK); });
    EXPECT_EQ(passTypes(draws), (std::vector<std::string>{"GenerateLightScatteringInstantLights"}));
    // Changed on the gathered record, which is what the call reads; the lights need not be
    // gathered again.
    m_effect.m_lights[0].m_scatteringIntensity = 0.5f;
    draws = record([&] { EXPECT_EQ(m_effect.renderLightScattering(m_renderer, nullptr), PE_OK); });
    EXPECT_EQ(passTypes(draws), (std::vector<std::string>{"GenerateLightScattering",
                                                          "GenerateLightScatteringInstantLights"}));
    m_effect.m_useTiledLighting = false;
    // Without the tiled path the call does nothing, and that counts as success, not as an error.
    draws = record([&] { EXPECT_EQ(m_effect.renderLightScattering(m_renderer, nullptr), PE_OK); });
    EXPECT_TRUE(draws.empty());
}

} // namespace
} // namespace Plinth::Testing
