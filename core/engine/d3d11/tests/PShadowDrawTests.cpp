// Shadows on the device: a box standing on a ground slab, lit by one light with a shadow caster.
// The shadow renderer lays the caster's split out on a depth map of its pool and draws the depth of
// the world's instances into it; the frame then draws both instances with the shadowed cube's
// effect, which halves the colour of what the map says lies in shadow. The scene pipeline's frames
// do the same through its shadow stage, and go on when that stage fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/containers/PPreprocessRingBuffer.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/PUtility.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/threads/PThreadPool.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorld.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/d3d11/testsupport/RecordingRendererTest.h"
#include "engine/d3d11/testsupport/ShadowedCubeAsset.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/instances/PLight.h"
#include "engine/rendering/instances/PLightType.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/instances/PShadowCasterType.h"
#include "engine/rendering/instances/PShadowCaster_local.h"
#include "engine/rendering/materials/PMaterialSelector.h"
#include "engine/rendering/materials/PSceneWideParameterSet.h"
#include "engine/rendering/renderer/PShadowRenderer.h"
#include "engine/rendering/renderer/PViewRecord.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/scene/PCamera.h"
#include "engine/scene/render/PSceneRenderer.h"
#include "engine/scene/render/PSceneRenderTargets.h"
#include "engine/serialization/PUtilitySerialization.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/OccluderShapes.h"
#include "engine/testsupport/RenderClusterTestSupport.h"
#include "engine/testsupport/SceneTestSupport.h"
#include "engine/testsupport/VisibilityTestSupport.h"

namespace Plinth::Testing {
namespace {

using namespace PRendering;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

constexpr uint32_t kWidth = D3D11TestEnvironment::kWidth;
constexpr uint32_t kHeight = D3D11TestEnvironment::kHeight;

constexpr uint32_t kShadowMapSize = 256;

// The pixel of the 64 x 64 frame, bottom row first, where the camera at z = 10 sees the ground
// point (x, y, 0).
std::array<uint8_t, 3> groundPixel(const std::vector<uint8_t>& pixels, float x, float y)
{
    const auto column = uint32_t((x / 10.0f + 1.0f) * 32.0f);
    const auto row = uint32_t((y / 10.0f + 1.0f) * 32.0f);
    const uint8_t* at = &pixels[(row * kWidth + column) * 3];
    return {at[0], at[1], at[2]};
}

class ShadowDrawTest : public RecordingRendererTest {
protected:
    static constexpr uint32_t kRingBytes = 1u << 20;
    static constexpr uint32_t kWorkers = 2;

    void SetUp() override
    {
        ASSERT_EQ(PSerialization::PUtilitySerialization::instance().initialize(), PE_OK);
        ASSERT_EQ(PUtility::find("Geometry")->initialize(), PE_OK);
        RecordingRendererTest::SetUp();
        m_ring = allocateAligned(kRingBytes, 16);
        ASSERT_EQ(PPreprocessRingBuffer::instance().initialise(m_ring, kRingBytes), PE_OK);
        PThreadPool::setWorkerThreadCount(kWorkers);
        ASSERT_EQ(PThreadPool::getGlobalThreadPool().initialize(), PE_OK);

        std::string error;
        ASSERT_EQ(writeShadowedCubeAsset(m_bytes, error), PE_OK) << error;
        ASSERT_EQ(loadCluster(m_bytes, m_asset), PE_OK);
        m_mesh = firstOf<PGeometry::PMesh>(m_asset);
        ASSERT_NE(m_mesh, nullptr);

        // The ground slab 20 x 20 x 1 with its top at z = 0, and the box 4 x 4 x 4 on its middle.
        m_placements[0] = PWorldMatrix(Matrix4(Vector4(20, 0, 0, 0), Vector4(0, 20, 0, 0), Vector4(0, 0, 1, 0),
                                               Vector4(-10, -10, -1, 1)));
        m_placements[1] = PWorldMatrix(
            Matrix4(Vector4(4, 0, 0, 0), Vector4(0, 4, 0, 0), Vector4(0, 0, 4, 0), Vector4(-2, -2, 0, 1)));
        m_bounds = static_cast<PMeshInstanceBounds*>(m_scene.create(2, getClassDescriptorFor<PMeshInstanceBounds>()));
        ASSERT_NE(m_bounds, nullptr);
        for (uint32_t i = 0; i < 2; ++i) {
            m_bounds[i].setFromOriginAndExtent(Vector3(0, 0, 0), Vector3(1, 1, 1));
            m_bounds[i].m_worldMatrix = &m_placements[i];
        }
        m_caster = make<PShadowCaster>(m_scene);
        ASSERT_NE(m_caster, nullptr);
        ASSERT_EQ(PNamespace::computeHierarchyIndices(), PE_OK);
        ASSERT_EQ(m_world.initialiseSlots(), PE_OK);
        m_world.addCluster(m_scene);

        m_shadowMap = createSquareDepthRenderTarget(m_targets, kShadowMapSize);
        ASSERT_NE(m_shadowMap, nullptr);
        ASSERT_EQ(m_pool.m_shadowMapTargets.resize(1), PE_OK);
        m_pool.m_shadowMapTargets[0] = m_shadowMap;
        m_renderer.setSceneWideSource(&getSceneWideParameterSet());
    }

    void TearDown() override
    {
        m_renderer.setLights(nullptr, 0);
        m_world.removeCluster(m_scene);
        m_scene.deleteAllInstances();
        m_targets.deleteAllInstances();
        PThreadPool::getGlobalThreadPool().terminate();
        EXPECT_EQ(PPreprocessRingBuffer::instance().terminate(), PE_OK);
        deallocate(m_ring);
        RecordingRendererTest::TearDown();
        PUtility::find("Geometry")->terminate();
        PSerialization::PUtilitySerialization::instance().terminate();
    }

    // A frame of ground and box through the camera at z = 10 looking down, lit by `light`; with
    // `shadows` the shadow renderer first lays out and draws the world's casters. Each frame has
    // instances of its own, which look their context variant up with the light as it is now.
    std::vector<uint8_t> drawGround(const PLight& light, bool shadows)
    {
        std::unique_ptr<PMeshInstance> instances[2];
        for (uint32_t i = 0; i < 2; ++i) {
            instances[i] = std::make_unique<PMeshInstance>(*m_mesh);
            instances[i]->m_localToWorldMatrix = &m_placements[i];
            m_bounds[i].m_meshInstance = instances[i].get();
        }
        const PLight* lights[] = {&light};
        m_renderer.setLights(lights, 1);
        m_renderer.setCamera(m_camera);
        if (shadows) {
            m_pool.prepareShadowSplits(m_world, m_camera);
            EXPECT_EQ(m_pool.renderShadowCasters(m_world, m_renderer, m_batch, m_camera), PE_OK);
        }
        return drawFrame([&] {
            m_renderer.setCamera(m_camera);
            m_renderer.setCurrentPassType(PSceneRenderPassType::find("Opaque"));
            for (const auto& instance : instances)
                EXPECT_EQ(m_renderer.renderMeshInstance(*instance, nullptr, nullptr, m_renderer.getFrameCount()), PE_OK);
        });
    }

    std::string m_bytes;
    PCluster m_asset;
    PGeometry::PMesh* m_mesh = nullptr;
    PCluster m_scene;
    PCluster m_targets;
    PWorldMatrix m_placements[2];
    PMeshInstanceBounds* m_bounds = nullptr;
    PShadowCaster* m_caster = nullptr;
    PWorld m_world;
    PRenderTarget* m_shadowMap = nullptr;
    PShadowRenderer m_pool;
    PRenderBatchContext m_batch;
    const PViewRecord m_camera = perspectiveViewAt(Vector3(0, 0, 10));
    void* m_ring = nullptr;
};

// Both lights come from (+x, +y) above, so the box shadows the ground towards (-x, -y): the ground
// at (-4.5, -3.5) lies in its shadow, while everything the camera sees beyond 2.5 in x or y (columns
// or rows 40 and up, the box's top among it) stays lit, exactly as without a caster.
TEST_F(ShadowDrawTest, TheCastersDepthMapDarkensTheGroundBehindTheBoxAndNothingElse)
{
    struct Case {
        const char* m_name;
        PLightType::BuiltIn m_lightType;
        const char* m_shadowType;
        Point3 m_position;
    };
    const Case cases[] = {
        {"sun", PLightType::BuiltIn::Directional, "CascadedShadowMap", Point3(1, 1, 1)},
        {"spot", PLightType::BuiltIn::Spot, "PCFShadowMap", Point3(6, 4, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_name);
        PWorldMatrix placement(lightPlacement(c.m_position, Point3(0, 0, 0)));
        PLight light;
        light.m_lightType = &PLightType::getBuiltIn(c.m_lightType);
        light.m_localToWorldMatrix = &placement;
        light.setOuterConeAngle(1.2f);

        const std::vector<uint8_t> plain = drawGround(light, false);
        ASSERT_EQ(m_caster->attachToLight(&light, PShadowCasterType::findByName(c.m_shadowType), 1), PE_OK);
        // The sun's one cascade reaches 20 from the camera; the spot's map reaches 30 from the light.
        m_caster->m_splits[0].m_farPlane = 20.0f;
        m_caster->m_splits[0].m_farDepth = 30.0f;
        const std::vector<uint8_t> shadowed = drawGround(light, true);
        EXPECT_EQ(m_caster->m_splits[0].m_depthRenderTarget, m_shadowMap);

        const std::array<uint8_t, 3> full = groundPixel(plain, -4.5f, -3.5f);
        EXPECT_EQ(full, groundPixel(plain, 4.5f, 4.5f));
        const std::array<uint8_t, 3> dark = groundPixel(shadowed, -4.5f, -3.5f);
        for (uint32_t channel = 0; channel < 3; ++channel)
            EXPECT_LT(dark[channel], full[channel]) << channel;
        uint32_t changed = 0;
        for (uint32_t row = 0; row < kHeight; ++row) {
            for (uint32_t x = 0; x < kWidth; ++x) {
                const size_t at = (row * kWidth + x) * 3;
                if ((x >= 40 || row >= 40) && !std::equal(&plain[at], &plain[at + 3], &shadowed[at]))
                    ++changed;
            }
        }
        EXPECT_EQ(changed, 0u);
        EXPECT_EQ(m_caster->attachToLight(nullptr, nullptr, 0), PE_OK);
    }
}

// Frames of the scene pipeline under the sun: the view culls ground and box, the shadow stage
// draws the sun's cascade into the buffer set's shadow map, and the opaque stage draws both over
// the bound back buffer with the mesh's materials through the view's selector (so that the
// shadow pass alone draws with the instances' own).
class SceneShadowTest : public ShadowDrawTest {
protected:
    void SetUp() override
    {
        ShadowDrawTest::SetUp();
        setCameraView(m_sceneCamera, m_camera, m_cameraPlacement);
        for (uint32_t i = 0; i < 2; ++i) {
            m_instances[i] = std::make_unique<PMeshInstance>(*m_mesh);
            m_instances[i]->m_localToWorldMatrix = &m_placements[i];
            m_bounds[i].m_meshInstance = m_instances[i].get();
        }
        m_sun.m_lightType = &PLightType::getBuiltIn(PLightType::BuiltIn::Directional);
        m_sun.m_localToWorldMatrix = &m_sunPlacement;
        ASSERT_EQ(m_caster->attachToLight(&m_sun, PShadowCasterType::findByName("CascadedShadowMap"), 1), PE_OK);
        m_caster->m_splits[0].m_farPlane = 20.0f;
        m_caster->m_splits[0].m_farDepth = 30.0f;
        m_renderer.setLights(m_lights, 1);
        m_meshMaterials.m_materialSet = &m_mesh->m_defaultMaterials;
    }

    void TearDown() override
    {
        EXPECT_EQ(m_caster->attachToLight(nullptr, nullptr, 0), PE_OK);
        ShadowDrawTest::TearDown();
    }

    // One frame through `sceneRenderer`, read back as drawFrame reads it; `beforeRender` runs
    // between the culling and the stages.
    std::vector<uint8_t> renderSceneFrame(PSceneRenderer& sceneRenderer,
                                          const std::function<void(PSceneRenderView&)>& beforeRender)
    {
        PSceneRenderTargets targets(&sceneRenderer);
        PSceneRenderTargetsDesc description(kWidth, kHeight);
        description.m_flags = 1u << PSceneRenderTargets::kShadows;
        description.m_shadowMapCount = 1;
        description.m_shadowMaps = &m_shadowMap;
        EXPECT_EQ(targets.initialise(description), PE_OK);
        PSceneDrawSettings settings;
        settings.m_materialSelector = &m_meshMaterials;
        PSceneRenderView view(targets, m_sceneCamera, m_renderer, settings, 0.0f);
        view.setClearColour(0.0f, 0.0f, 1.0f);
        EXPECT_EQ(view.update(m_world), PE_OK);
        beforeRender(view);
        std::vector<uint8_t> pixels = readFrame([&] { EXPECT_EQ(sceneRenderer.render(view, m_world), PE_OK); });
        targets.release();
        return pixels;
    }

    PCamera m_sceneCamera;
    PWorldMatrix m_cameraPlacement;
    std::unique_ptr<PMeshInstance> m_instances[2];
    PWorldMatrix m_sunPlacement{lightPlacement(Point3(1, 1, 1), Point3(0, 0, 0))};
    PLight m_sun;
    // The renderer keeps the list.
    const PLight* m_lights[1] = {&m_sun};
    PMaterialSelectorMaterialSet m_meshMaterials{nullptr};
};

TEST_F(SceneShadowTest, AFailedShadowStageIsReportedOnceWithItsCodeTheFrameGoesOnAndTheNextIsShadowedWhole)
{
    const auto nothing = [](PSceneRenderView&) {};
    PSceneRenderer healthy;
    const std::vector<uint8_t> whole = renderSceneFrame(healthy, nothing);
    const std::array<uint8_t, 3> lit = groundPixel(whole, 4.5f, 4.5f);
    const std::array<uint8_t, 3> shaded = groundPixel(whole, -4.5f, -3.5f);
    for (uint32_t channel = 0; channel < 3; ++channel)
        ASSERT_LT(shaded[channel], lit[channel]) << channel;
    // The same scene over a shadow map that is only cleared, which this effect reads as shade
    // everywhere.
    const std::vector<uint8_t> overClearedMap = renderSceneFrame(healthy, [&](PSceneRenderView& view) {
        view.clearStageFlag(0); // the shadow stage's bit
        EXPECT_EQ(view.getTargets().clearShadowMapDepth(m_renderer), PE_OK);
    });
    ASSERT_NE(overClearedMap, whole);

    PGeometry::PMaterialSet noMaterials;
    std::unique_ptr<RingInjection> ring;
    struct Case {
        const char* m_name;
        PResult m_code;
        std::function<void(PSceneRenderView&)> m_inject;
        std::function<void()> m_mend;
    };
    const Case cases[] = {
        {"no preprocess ring", PE_NOT_INITIALISED,
         [&](PSceneRenderView&) { ring = std::make_unique<RingInjection>(m_ring, 0, kRingBytes); },
         [&] { ring.reset(); }},
        {"a ring too small to cull into", PE_OUT_OF_MEMORY,
         [&](PSceneRenderView&) { ring = std::make_unique<RingInjection>(m_ring, 32, kRingBytes); },
         [&] { ring.reset(); }},
        {"casters without materials of their own", PE_INSUFFICIENT_INFORMATION,
         [&](PSceneRenderView&) {
             for (const auto& instance : m_instances)
                 instance->m_materialSet = &noMaterials;
         },
         [&] {
             for (const auto& instance : m_instances)
                 instance->m_materialSet = &m_mesh->m_defaultMaterials;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_name);
        CapturingSink reports;
        PSceneRenderer sceneRenderer;
        // Twice, as frame after frame: the scene is drawn whole over a map the pass only cleared.
        for (uint32_t frame = 0; frame < 2; ++frame) {
            EXPECT_EQ(renderSceneFrame(sceneRenderer, c.m_inject), overClearedMap) << frame;
            c.m_mend();
        }
        const std::string line = std::string("Shadow pass failed with error: \"") + PError::getErrorString(c.m_code) +
                                 "\" (" + std::to_string(int32_t(c.m_code)) + ")\n";
        const auto reported = [&] {
            return std::count_if(reports.m_lines.begin(), reports.m_lines.end(), [](const ReportedLine& reportedLine) {
                return reportedLine.text.starts_with("Shadow pass failed");
            });
        };
        EXPECT_EQ(reported(), 1);
        EXPECT_TRUE(std::any_of(reports.m_lines.begin(), reports.m_lines.end(), [&](const ReportedLine& reportedLine) {
            return reportedLine.channel == PChannel::Error && reportedLine.text == line;
        }));

        EXPECT_EQ(renderSceneFrame(sceneRenderer, nothing), whole);
        EXPECT_EQ(reported(), 1);
    }
}

} // namespace
} // namespace Plinth::Testing
