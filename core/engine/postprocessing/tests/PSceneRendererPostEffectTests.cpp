// The scene renderer's frame through a world's post-effect manager: the scene buffers made once, the
// manager's passes around the opaque and transparent stages, and whether its chain or the composite
// ends the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorld.h"
#include "engine/postprocessing/PDeferredLighting.h"
#include "engine/postprocessing/PPostEffectManager.h"
#include "engine/postprocessing/PUtilityPostProcessing.h"
#include "engine/rendering/instances/PLight.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/scene/PCamera.h"
#include "engine/scene/render/PScenePostEffects.h"
#include "engine/scene/render/PSceneRenderer.h"
#include "engine/scene/render/PSceneRenderTargets.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/MaterialTestSupport.h"
#include "PostProcessingTest.h"
#include "ProbeEffect.h"

namespace Plinth::Testing {
namespace {

using namespace PPostProcessing;
using namespace PRendering;

class SceneRendererPostEffectTest : public PostProcessingTest {
protected:
    static constexpr uint32_t kDataBytes = 64 * 1024;
    static constexpr uint32_t kCommandBytes = 1024 * sizeof(PRenderCommand);

    void SetUp() override
    {
        PostProcessingTest::SetUp();
        m_renderer.PRendererBase::initializeCommandBuffer(m_block.data(), kDataBytes, m_block.data() + kDataBytes,
                                                          kCommandBytes, 1);
        m_effect.m_effectMaterial = createMaterial(*makeVariant(m_cluster, {}), m_cluster);
        m_entries[0] = &m_effect;
        ASSERT_EQ(m_buffers.initialise(PSceneRenderTargetsDesc(64, 32)), PE_OK);
        ASSERT_EQ(PNamespace::computeHierarchyIndices(), PE_OK);
        ASSERT_EQ(m_world.initialiseSlots(), PE_OK);
    }

    void TearDown() override
    {
        if (m_worldManager) {
            m_world.removeCluster(m_worldCluster);
            m_worldCluster.deleteAllInstancesInChain();
        }
        m_buffers.release();
        PostProcessingTest::TearDown();
    }

    // What the frame queued that binds targets, opens and closes scenes, copies and marks, as text.
    std::vector<std::string> frameSteps(const PRenderCommand* first)
    {
        std::vector<std::string> steps;
        for (const PRenderCommand* command = first; command != m_renderer.getPendingEnd(); ++command) {
            switch (command->m_id) {
            case PRenderCommandId::SetRenderTarget:
                steps.push_back("colour " + targetName(command->m_target.m_binding));
                break;
            case PRenderCommandId::SetDepthRenderTarget:
                steps.push_back("depth " + targetName(command->m_target.m_binding));
                break;
            case PRenderCommandId::BeginScene:
                steps.push_back("begin " + std::to_string(command->m_clearFlags.m_flags));
                break;
            case PRenderCommandId::EndScene:
                steps.push_back("end");
                break;
            case PRenderCommandId::StretchBlit:
                steps.push_back("copy " + targetName(command->m_blit.m_source) + " to " +
                                targetName(command->m_blit.m_destination));
                break;
            case PRenderCommandId::PushDebugMarker:
                steps.push_back(std::string("marker ") + command->m_marker.m_text);
                break;
            default:
                break;
            }
        }
        return steps;
    }

    std::string targetName(const PRenderTargetBinding* binding)
    {
        if (!binding)
            return "none";
        const PRenderTarget* target = binding->m_target;
        if (!target)
            return "display";
        if (target == &m_buffers.getSceneColour().getTarget())
            return "scene colour";
        if (target == &m_buffers.getSceneDepth().getTarget())
            return "scene depth";
        for (uint32_t i = 0; i < 2; ++i) {
            if (m_worldManager && target == m_worldManager->getScratchTarget(i))
                return "scratch " + std::to_string(i);
        }
        return "other";
    }

    std::vector<std::string> renderFrame(PSceneRenderer& sceneRenderer, uint32_t clearedStage = 32)
    {
        PSceneDrawSettings settings;
        PSceneRenderView view(m_buffers, m_camera, m_renderer, settings, 0.0f);
        view.clearStageFlag(0); // no shadows
        if (clearedStage < 32)
            view.clearStageFlag(clearedStage);
        view.findPostEffectManager(m_world);
        // Before the first command there is no pending range yet.
        const PRenderCommand* first = m_renderer.getPendingEnd();
        EXPECT_EQ(sceneRenderer.render(view, m_world), PE_OK);
        return frameSteps(first ? first : m_renderer.getPendingFirst());
    }

    void addManagerToWorld()
    {
        auto* made = static_cast<PPostEffectManager*>(
            static_cast<PBase*>(m_worldCluster.create(1, getClassDescriptorFor<PPostEffectManager>())));
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(made->m_postEffects.setBorrowedStorage(m_entries, 1), PE_OK);
        m_world.addCluster(m_worldCluster);
        m_worldManager = made;
    }

    std::vector<uint8_t> m_block = std::vector<uint8_t>(kDataBytes + kCommandBytes);
    PRenderer m_renderer{&getD3D11Context()};
    PCluster m_cluster;
    std::vector<ProbeEffect::Render> m_log;
    ProbeEffect m_effect{&m_log};
    PPostEffectBase* m_entries[1] = {};
    PSceneRenderTargets m_buffers{nullptr};
    PCamera m_camera;
    PWorld m_world;
    PCluster m_worldCluster;
    PPostEffectManager* m_worldManager = nullptr;
};

PResult drawNothing(PSceneRenderView&, void*) { return PE_OK; }

TEST_F(SceneRendererPostEffectTest, TheViewTakesTheWorldsFirstManagerWhileItAsksForPostEffects)
{
    PSceneDrawSettings settings;
    PSceneRenderView view(m_buffers, m_camera, m_renderer, settings, 0.0f);
    view.findPostEffectManager(m_world);
    EXPECT_EQ(view.getPostEffectManager(), nullptr);
    addManagerToWorld();
    view.findPostEffectManager(m_world);
    ASSERT_NE(view.getPostEffectManager(), nullptr);
    auto& found = *static_cast<PPostEffectManager*>(view.getPostEffectManager());
    EXPECT_EQ(found.getPostEffect(0), &m_effect);
}

TEST_F(SceneRendererPostEffectTest, TheManagersPassesWrapTheStagesInTheSceneBuffersAndItsChainEndsTheFrame)
{
    addManagerToWorld();
    PSceneRenderer sceneRenderer;
    CapturingSink sink;
    const std::vector<std::string> expected = {
        "marker Shadows", "marker RenderScene", "colour scene colour", "depth scene depth", "begin 3",
        "marker RenderOpaque", "end", "marker PostOpaqueProcess", "colour scene colour", "depth scene depth", "begin 0",
        "marker RenderTransparent", "end", "colour none", "depth none", "marker ProbeEffect"};
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        m_log.clear();
        EXPECT_EQ(renderFrame(sceneRenderer), expected);
        // The chain's one effect read the scene and wrote the display: no composite copy follows.
        ASSERT_EQ(m_log.size(), 1u);
        EXPECT_EQ(m_log[0].m_output, nullptr);
        EXPECT_EQ(m_log[0].m_input, &m_buffers.getSceneColour().getTexture());
    }
    EXPECT_TRUE(m_buffers.hasFlag(PSceneRenderTargets::kSceneBuffers));
    size_t reports = 0;
    for (const ReportedLine& line : sink.m_lines)
        reports += line.text == PSceneRenderer::kPostActivatedMessage;
    EXPECT_EQ(reports, 1u);
}

TEST_F(SceneRendererPostEffectTest, WhenWorkFollowsTheChainItsImageGoesToTheDisplayThroughTheComposite)
{
    addManagerToWorld();
    struct Case {
        const char* name;
        PSceneRenderStage slot;
        bool before;
    };
    const Case cases[] = {
        {"after the post stage", PSceneRenderStage::Post, false},
        {"before the composite", PSceneRenderStage::Composite, true},
        {"after the composite", PSceneRenderStage::Composite, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PSceneRenderer sceneRenderer;
        PSceneRenderCallback callback(drawNothing, nullptr);
        ASSERT_EQ(sceneRenderer.addCallbacks(uint32_t(c.slot), c.before ? &callback : nullptr,
                                             c.before ? nullptr : &callback),
                  PE_OK);
        m_log.clear();
        const std::vector<std::string> steps = renderFrame(sceneRenderer);
        ASSERT_EQ(m_log.size(), 1u);
        EXPECT_EQ(m_log[0].m_output, m_worldManager->getScratchTarget(0));
        EXPECT_NE(std::find(steps.begin(), steps.end(), "copy scratch 0 to display"), steps.end());
    }
}

TEST_F(SceneRendererPostEffectTest, WithoutAnActiveEffectOrThePostStageTheSceneGoesToTheBoundTargets)
{
    addManagerToWorld();
    struct Case {
        const char* name;
        bool effectEnabled;
        uint32_t clearedStage;
    };
    const Case cases[] = {{"effect disabled", false, 32}, {"post stage off", true, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_effect.m_enabled = c.effectEnabled;
        m_log.clear();
        PSceneRenderer sceneRenderer;
        const std::vector<std::string> expected = {"marker Shadows",           "marker RenderScene", "begin 3",
                                                   "marker RenderOpaque",      "marker RenderTransparent",
                                                   "end",                      "colour none",        "depth none"};
        EXPECT_EQ(renderFrame(sceneRenderer, c.clearedStage), expected);
        EXPECT_TRUE(m_log.empty());
        EXPECT_FALSE(m_buffers.hasFlag(PSceneRenderTargets::kSceneBuffers));
    }
}

TEST_F(SceneRendererPostEffectTest, TheViewGathersTheWorldsLightsIntoTheDeferredLightingOnlyWhileItIsSwitchedOn)
{
    PDeferredLighting deferred;
    deferred.m_effectMaterial = m_effect.m_effectMaterial;
    m_entries[0] = &deferred;
    PInstanceList* lights = m_worldCluster.allocateInstanceList(1, getClassDescriptorFor<PLight>(), 0);
    ASSERT_NE(lights, nullptr);
    new (lights->m_firstObject) PLight();
    addManagerToWorld();
    const PScenePostEffects& answers = getManagerScenePostEffects();
    PSceneDrawSettings settings;
    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled);
        PUtilityPostProcessing::setDeferredLightingEnabled(enabled);
        PSceneRenderView view(m_buffers, m_camera, m_renderer, settings, 0.0f);
        EXPECT_EQ(view.update(m_world), PE_OK);
        EXPECT_EQ(deferred.m_lightCount, enabled ? 1u : 0u);
        EXPECT_EQ(answers.m_findDeferredLighting(*m_worldManager), enabled ? &deferred : nullptr);
    }
    // Without a set-up there is no depth to test against, and nothing to composite.
    EXPECT_EQ(answers.m_deferredDepthTarget(deferred), nullptr);
    EXPECT_EQ(answers.m_compositeToViewport(deferred, m_renderer, nullptr), PE_INVALID_ARGUMENT);
    // Emissive surfaces are captured only where the device runs the instant lights.
    EXPECT_TRUE(answers.m_capturesEmissive(deferred));
    deferred.m_instantLightsSupported = false;
    EXPECT_FALSE(answers.m_capturesEmissive(deferred));
}

} // namespace
} // namespace Plinth::Testing
