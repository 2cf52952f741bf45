// The scene renderer's frame through a world's post-effect manager: the scene buffers made once, the
// manager's passes around the opaque and transparent stages, whether its chain or the composite
// ends the frame, and the half-size particle path with the composite that suits the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorld.h"
#include "engine/postprocessing/PLowResParticles.h"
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

// Queues frames into a command buffer and compares the commands, turned into text, with an
// expected list. SetUp prepares the renderer, the effects' materials, a 64 by 32 buffer set and
// the world; a test then calls addManagerToWorld if the world is to have a manager. renderFrame
// builds a view, renders and hands the new commands to frameSteps, which names their targets
// through targetName. The probe effect writes its renders to m_log, so a test can check the
// textures the chain received besides the order of the commands.
class SceneRendererPostEffectTest : public PostProcessingTest {
protected:
    static constexpr uint32_t kDataBytes = 64 * 1024;
    static constexpr uint32_t kCommandBytes = 1024 * sizeof(PRenderCommand);

    void SetUp() override
    {
        PostProcessingTest::SetUp();
        // Both parts live in the one block: the data takes the first 65536 bytes and the 1024
        // commands follow directly behind, so the block's size and these two offsets have to
        // change together.
        m_renderer.PRendererBase::initializeCommandBuffer(m_block.data(), kDataBytes, m_block.data() + kDataBytes,
                                                          kCommandBytes, 1);
        m_effect.m_effectMaterial = createMaterial(*makeVariant(m_cluster, {}), m_cluster);
        m_entries[0] = &m_effect;
        m_entries[1] = &m_lowRes;
        m_lowRes.m_effectMaterial = createMaterial(*makeVariant(m_cluster, {}), m_cluster);
        ASSERT_EQ(m_buffers.initialise(PSceneRenderTargetsDesc(64, 32)), PE_OK);
        ASSERT_EQ(PNamespace::computeHierarchyIndices(), PE_OK);
        ASSERT_EQ(m_world.initialiseSlots(), PE_OK);
    }

    void TearDown() override
    {
        // The world must let go of the cluster before its instances are deleted, or it would hold
        // a cluster of dead objects. Without a manager the cluster was not added to the world, and
        // there is nothing to undo.
        if (m_worldManager) {
            m_world.removeCluster(m_worldCluster);
            m_worldCluster.deleteAllInstancesInChain();
        }
        m_buffers.release();
        // This value is shared beyond the fixture, and a frame with a halved depth leaves it at 1.
        // Setting it back lets the next test start from 0.
        setLowResParticlesContext(0);
        PostProcessingTest::TearDown();
    }

    // What the frame queued that binds targets, opens and closes scenes, copies and marks, as text.
    std::vector<std::string> frameSteps(const PRenderCommand* first)
    {
        std::vector<std::string> steps;
        // The commands lie one behind the other, so stepping the pointer is enough; the end itself
        // is not read. If the first equals the end, the frame queued nothing and the list stays
        // empty.
        for (const PRenderCommand* command = first; command != m_renderer.getPendingEnd(); ++command) {
            switch (command->m_id) {
            case PRenderCommandId::SetRenderTarget:
                steps.push_back("colour " + targetName(command->m_target.m_binding));
                break;
            case PRenderCommandId::SetDepthRenderTarget:
                steps.push_back("depth " + targetName(command->m_target.m_binding));
                break;
            case PRenderCommandId::BeginScene:
                // The clear flags are printed as their number, so the expected lists tell a scene
                // that clears, "begin 3", from one that continues on what is already drawn, "begin
                // 0".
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
                // Other commands, such as draws, are passed over. The expected lists therefore say
                // nothing about them and stay unaffected when they change.
                break;
            }
        }
        return steps;
    }

    std::string targetName(const PRenderTargetBinding* binding)
    {
        // Two kinds of null are told apart: no binding at all is "none", while a binding without a
        // target is the display. The rest are compared by address with the buffers this fixture
        // knows.
        if (!binding)
            return "none";
        const PRenderTarget* target = binding->m_target;
        if (!target)
            return "display";
        if (target == &m_buffers.getSceneColour().getTarget())
            return "scene colour";
        if (target == &m_buffers.getSceneDepth().getTarget())
            return "scene depth";
        if (target == &m_buffers.getParticleColour().getTarget())
            return "particle colour";
        if (target == &m_buffers.getParticleDepth().getTarget())
            return "particle depth";
        if (target == &m_buffers.getDownsampledDepth().getTarget())
            return "downsampled depth";
        for (uint32_t i = 0; i < 2; ++i) {
            // The scratch targets belong to the manager, so they can be named only once one is in
            // the world. A target that matches nothing here becomes "other" and shows up as a
            // difference in the step list.
            if (m_worldManager && target == m_worldManager->getScratchTarget(i))
                return "scratch " + std::to_string(i);
        }
        return "other";
    }

    std::vector<std::string> renderFrame(PSceneRenderer& sceneRenderer, uint32_t clearedStage = 32,
                                         uint32_t alsoCleared = 32)
    {
        PSceneDrawSettings settings;
        PSceneRenderView view(m_buffers, m_camera, m_renderer, settings, 0.0f);
        // Stage 0 is off in every frame rendered here, yet its marker is still queued, which is
        // why the expected lists begin with "marker Shadows".
        view.clearStageFlag(0); // no shadows
        for (uint32_t stage : {clearedStage, alsoCleared}) {
            // The default of 32 lies past the last flag, 31, and so means that no further stage is
            // cleared.
            if (stage < 32)
                view.clearStageFlag(stage);
        }
        view.findPostEffectManager(m_world);
        // Before the first command there is no pending range yet.
        const PRenderCommand* first = m_renderer.getPendingEnd();
        EXPECT_EQ(sceneRenderer.render(view, m_world), PE_OK);
        // In a second frame the end noted before rendering is where the new commands begin, so
        // those of the first frame are not listed again.
        return frameSteps(first ? first : m_renderer.getPendingFirst());
    }

    // The probe effect, then with `lowRes` the low-resolution particle effect; from `first` on.
    void addManagerToWorld(bool lowRes = false, uint32_t first = 0)
    {
        auto* made = static_cast<PPostEffectManager*>(
            static_cast<PBase*>(m_worldCluster.create(1, getClassDescriptorFor<PPostEffectManager>())));
        ASSERT_NE(made, nullptr);
        // The count is what remains from the first entry on: with both effects and first 0 it is
        // 2, with first 1 it is 1 and leaves the particle effect alone. Without lowRes it is 1,
        // the probe.
        ASSERT_EQ(made->m_postEffects.setBorrowedStorage(m_entries + first, int32_t((lowRes ? 2 : 1) - first)), PE_OK);
        m_world.addCluster(m_worldCluster);
        // Set last, after the assertions, because TearDown takes it as the sign that the cluster
        // was added to the world.
        m_worldManager = made;
    }

    std::vector<uint8_t> m_block = std::vector<uint8_t>(kDataBytes + kCommandBytes);
    PRenderer m_renderer{&getD3D11Context()};
    PCluster m_cluster;
    std::vector<ProbeEffect::Render> m_log;
    // Holds the address of m_log from construction on, so the log has to stay declared ahead of
    // it.
    ProbeEffect m_effect{&m_log};
    PLowResParticles m_lowRes;
    // The manager borrows this array instead of a local one, so it lasts as long as the fixture,
    // and a test may swap an entry before adding the manager.
    PPostEffectBase* m_entries[2] = {};
    PSceneRenderTargets m_buffers{nullptr};
    PCamera m_camera;
    PWorld m_world;
    PCluster m_worldCluster;
    PPostEffectManager* m_worldManager = nullptr;
};

// Its presence is what matters: a registered callback counts as work after the chain even though
// it draws nothing.
PResult drawNothing(PSceneRenderView&, void*) { return PE_OK; }

TEST_F(SceneRendererPostEffectTest, TheViewTakesTheWorldsFirstManagerWhileItAsksForPostEffects)
{
    PSceneDrawSettings settings;
    PSceneRenderView view(m_buffers, m_camera, m_renderer, settings, 0.0f);
    // Asked first with an empty world, which must give null, and then again with the same view
    // once a manager is there. The second call has to replace the earlier answer.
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
    // The opaque scene is closed for the manager's pass and the same buffers are bound again with
    // "begin 0", which keeps the opaque image for the transparent stage. Both targets are then
    // unbound before the effect runs, since it reads the scene colour as its input.
    const std::vector<std::string> expected = {
        "marker Shadows", "marker RenderScene", "colour scene colour", "depth scene depth", "begin 3",
        "marker RenderOpaque", "end", "marker PostOpaqueProcess", "colour scene colour", "depth scene depth", "begin 0",
        "marker RenderTransparent", "end", "colour none", "depth none", "marker ProbeEffect"};
    // Two frames with one scene renderer: the second must queue the same steps with the buffers
    // made by the first, and must not report the activation again.
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        m_log.clear();
        EXPECT_EQ(renderFrame(sceneRenderer), expected);
        // The chain's one effect read the scene and wrote the display: no composite copy follows.
        ASSERT_EQ(m_log.size(), 1u);
        // A null output stands for the display, so the effect's own pass has already finished the
        // image.
        EXPECT_EQ(m_log[0].m_output, nullptr);
        EXPECT_EQ(m_log[0].m_input, &m_buffers.getSceneColour().getTexture());
    }
    EXPECT_TRUE(m_buffers.hasFlag(PSceneRenderTargets::kSceneBuffers));
    size_t reports = 0;
    // Adds 1 for each line whose text matches, so that unrelated reports do not disturb the count.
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
        // New for each case, so a callback from one slot cannot influence the next.
        PSceneRenderer sceneRenderer;
        PSceneRenderCallback callback(drawNothing, nullptr);
        ASSERT_EQ(sceneRenderer.addCallbacks(uint32_t(c.slot), c.before ? &callback : nullptr,
                                             c.before ? nullptr : &callback),
                  PE_OK);
        m_log.clear();
        const std::vector<std::string> steps = renderFrame(sceneRenderer);
        ASSERT_EQ(m_log.size(), 1u);
        // With work still to come the effect writes to the manager's first scratch target and not
        // to the display; the copy checked below then brings that image there. Only the presence
        // of the copy is tested, not its position.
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
    // The two cases switch the chain off from different sides: one through the effect's own flag
    // with all other stages left on, the other by clearing stage 6 with the effect enabled.
    const Case cases[] = {{"effect disabled", false, 32}, {"post stage off", true, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_effect.m_enabled = c.effectEnabled;
        m_log.clear();
        PSceneRenderer sceneRenderer;
        // No target is bound, and opaque and transparent share a single scene with one "begin 3".
        // Nothing interrupts them here, so the scene buffers are not needed and must not have been
        // made.
        const std::vector<std::string> expected = {"marker Shadows",           "marker RenderScene", "begin 3",
                                                   "marker RenderOpaque",      "marker RenderTransparent",
                                                   "end",                      "colour none",        "depth none"};
        EXPECT_EQ(renderFrame(sceneRenderer, c.clearedStage), expected);
        EXPECT_TRUE(m_log.empty());
        EXPECT_FALSE(m_buffers.hasFlag(PSceneRenderTargets::kSceneBuffers));
    }
}

// The path's stages: the depth halved while the scene buffers exist, the particles into the half-size
// buffers, then the composite that fits the frame: over the chain's input when a chain follows,
// with the scene's image into the display when none does, or over the display without post effects.
TEST_F(SceneRendererPostEffectTest, HalfSizeParticlesAreCompositedAsTheFrameAllows)
{
    const std::vector<std::string> downsample = {"marker LowResParticlesDepthDownsample", "colour downsampled depth",
                                                 "depth none", "begin 0", "end"};
    const std::vector<std::string> particles = {"colour particle colour", "depth particle depth", "begin 3",
                                                "marker LowResParticles", "end"};
    // The three composites queue the same steps and differ just in the marker and in the target
    // they draw into. The two unbinding steps at the end belong to the pass.
    auto composite = [](const char* pass, const char* into) {
        return std::vector<std::string>{std::string("marker ") + pass, std::string("colour ") + into, "depth none",
                                        "begin 0", "end", "colour none", "depth none"};
    };
    auto join = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const std::vector<std::string> sceneInBuffers = {"marker Shadows", "marker RenderScene", "colour scene colour",
                                                     "depth scene depth", "begin 3", "marker RenderOpaque"};
    // Differs from the list above in the manager's pass, which closes the scene after the opaque
    // stage and opens a second one for the transparent stage.
    const std::vector<std::string> managedScene = {
        "marker Shadows", "marker RenderScene", "colour scene colour", "depth scene depth", "begin 3",
        "marker RenderOpaque", "end", "marker PostOpaqueProcess", "colour scene colour", "depth scene depth",
        "begin 0", "marker RenderTransparent", "end"};
    const std::vector<std::string> boundScene = {"marker Shadows", "marker RenderScene", "begin 3",
                                                 "marker RenderOpaque", "marker RenderTransparent", "end"};
    // The constants are bit positions, as hasFlag takes them, while the description wants a mask;
    // hence the shift.
    constexpr uint32_t kParticleBuffers = 1u << PSceneRenderTargets::kParticleBuffers;
    constexpr uint32_t kSceneBuffers = 1u << PSceneRenderTargets::kSceneBuffers;
    PMaterial* own = createMaterial(*makeVariant(m_cluster, {}), m_cluster);
    struct Case {
        const char* name;
        uint32_t bufferFlags;
        bool ownMaterial;
        uint32_t firstEntry; // 1: the low-resolution effect alone
        uint32_t clearedStage;
        std::vector<std::string> steps;
        bool halved;
    };
    // In the first case the composite has already unbound the targets when the probe starts. The
    // last case has no composite, so the two "none" steps have to be spelled out before the
    // probe's marker.
    const Case cases[] = {
        {"before the chain", kParticleBuffers, false, 0, 32,
         join({managedScene, downsample, particles, composite("CompositeParticlesOver", "scene colour"),
               {"marker ProbeEffect"}}),
         true},
        {"no chain", kParticleBuffers | kSceneBuffers, false, 1, 32,
         join({sceneInBuffers, {"marker RenderTransparent", "end"}, downsample, particles,
               composite("CompositeParticles", "display")}),
         true},
        {"the buffer set's own, no post effects", kParticleBuffers, true, 0, 6,
         join({boundScene, particles, composite("CompositeParticlesSimple", "display")}), false},
        {"the view draws no low-resolution particles", kParticleBuffers, false, 0, 5,
         join({managedScene, {"colour none", "depth none", "marker ProbeEffect"}}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The buffers of the round before are given up first, as every case needs a set made from
        // its own flags and composite material.
        m_buffers.release();
        PSceneRenderTargetsDesc description(64, 32);
        description.m_flags = c.bufferFlags;
        description.m_particleCompositeMaterial = c.ownMaterial ? own : nullptr;
        ASSERT_EQ(m_buffers.initialise(description), PE_OK);
        // The manager is made once, in the first round. Later rounds point it at another part of
        // the same entries, for example at the second entry alone with a count of 1.
        if (!m_worldManager)
            addManagerToWorld(true, c.firstEntry);
        else
            ASSERT_EQ(m_worldManager->m_postEffects.setBorrowedStorage(m_entries + c.firstEntry, int32_t(2 - c.firstEntry)),
                      PE_OK);
        // Cleared by hand so that a texture set in an earlier round cannot satisfy the check
        // below.
        getD3D11Context().setLowResDepthTexture(nullptr);
        m_log.clear();
        PSceneRenderer sceneRenderer;
        EXPECT_EQ(renderFrame(sceneRenderer, c.clearedStage), c.steps);
        // The particle shaders read the halved depth from the depth halving to the frame's end.
        EXPECT_EQ(getLowResParticlesContext().getValue(), c.halved ? 1 : 0);
        // The shared value checked just above is not reset between rounds. After two rounds that
        // leave it at 1, the third passes only if the frame itself sets it back to 0.
        EXPECT_EQ(getD3D11Context().m_lowResDepthTexture,
                  c.halved ? &m_buffers.getDownsampledDepth().getTexture() : nullptr);
        // The probe runs in the first and the last case. The second starts behind its entry, and
        // the third has stage 6 switched off.
        if (c.firstEntry == 0 && c.clearedStage != 6) {
            ASSERT_EQ(m_log.size(), 1u);
            EXPECT_EQ(m_log[0].m_input, &m_buffers.getSceneColour().getTexture());
        }
    }
}

TEST_F(SceneRendererPostEffectTest, TheViewGathersTheWorldsLightsIntoTheDeferredLightingOnlyWhileItIsSwitchedOn)
{
    PDeferredLighting deferred;
    deferred.m_effectMaterial = m_effect.m_effectMaterial;
    // Replaces the probe before the manager is added, so the deferred lighting is the one effect
    // in the chain.
    m_entries[0] = &deferred;
    PInstanceList* lights = m_worldCluster.allocateInstanceList(1, getClassDescriptorFor<PLight>(), 0);
    ASSERT_NE(lights, nullptr);
    // The list supplies bare storage, so the light is constructed in place. It sits in the cluster
    // the manager will share, which brings both into the world together.
    new (lights->m_firstObject) PLight();
    addManagerToWorld();
    const PScenePostEffects& answers = getManagerScenePostEffects();
    PSceneDrawSettings settings;
    // The switched-off round comes first, so its count of 0 cannot be mistaken for one cleared
    // after an earlier gathering. The round that follows finds the single light and counts 1.
    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled);
        PUtilityPostProcessing::setDeferredLightingEnabled(enabled);
        PSceneRenderView view(m_buffers, m_camera, m_renderer, settings, 0.0f);
        // The lights are gathered by the view's update, with no frame rendered. The table's lookup
        // must agree with it and return the effect only while the switch is on.
        EXPECT_EQ(view.update(m_world), PE_OK);
        EXPECT_EQ(deferred.m_lightCount, enabled ? 1u : 0u);
        EXPECT_EQ(answers.m_findDeferredLighting(*m_worldManager), enabled ? &deferred : nullptr);
    }
    // Without a set-up there is no depth to test against, and nothing to composite.
    EXPECT_EQ(answers.m_deferredDepthTarget(deferred), nullptr);
    EXPECT_EQ(answers.m_compositeToViewport(deferred, m_renderer, nullptr), PE_INVALID_ARGUMENT);
    // Emissive surfaces are captured only where the device runs the instant lights.
    EXPECT_TRUE(answers.m_capturesEmissive(deferred));
    // Changing this one field flips the answer, which shows that it is read at the time of the
    // call.
    deferred.m_instantLightsSupported = false;
    EXPECT_FALSE(answers.m_capturesEmissive(deferred));
}

} // namespace
} // namespace Plinth::Testing
