// The post-effect manager: the chain after a pass through the two scratch targets and the display,
// what it skips, its bound, its resize, and the lookups that scripts and game code make.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/postprocessing/PLowResParticles.h"
#include "engine/postprocessing/PPostEffectManager.h"
#include "engine/postprocessing/PPostProcessingResources.h"
#include "engine/postprocessing/PScreenSpaceAmbientOcclusion.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"
#include "engine/testsupport/MaterialTestSupport.h"
#include "PostProcessingTest.h"
#include "ProbeEffect.h"

namespace Plinth::Testing {
namespace {

using namespace PPostProcessing;
using namespace PRendering;

// Scratch targets are numbered 0 and 1, which leaves -1 for a target that is neither. The step
// tables use kColour for inputs and kDisplay for outputs, so the shared value doesn't clash there.
constexpr int kColour = -1;
constexpr int kDisplay = -1;

// A manager over effects of its own, a colour target of 64 by 32 and a renderer that only records.
class PostEffectManagerTest : public PostProcessingTest {
protected:
    // One block serves both purposes: the first 64 KiB hold command data and the rest holds room
    // for 1024 commands.
    static constexpr uint32_t kDataBytes = 64 * 1024;
    static constexpr uint32_t kCommandBytes = 1024 * sizeof(PRenderCommand);

    // The base fixture is set up first. A failed ASSERT in here keeps the test body from running,
    // so tests can use the colour target without a check.
    void SetUp() override
    {
        PostProcessingTest::SetUp();
        // The qualified name calls the base renderer's version directly. The command part starts
        // right where the data part ends.
        m_renderer.PRendererBase::initializeCommandBuffer(m_block.data(), kDataBytes, m_block.data() + kDataBytes,
                                                          kCommandBytes, 1);
        m_colour = createRenderTarget(m_cluster, 64, 32, PTextureFormatBase::findStaticFormat("RGBA16F"), 0, 0);
        ASSERT_NE(m_colour, nullptr);
        m_material = createMaterial(*makeVariant(m_cluster, {}), m_cluster);
    }

    // Effects are held by pointer, so references returned earlier stay valid as the list grows.
    // The entry list itself may move when it grows, so call useEntries after the last effect has
    // been added.
    ProbeEffect& addEffect()
    {
        // All probes write to one log, which therefore shows the order of renders across effects.
        ProbeEffect& effect = *m_effects.emplace_back(std::make_unique<ProbeEffect>(&m_log));
        effect.m_effectMaterial = m_material;
        m_entries.push_back(&effect);
        return effect;
    }

    void useEntries() { ASSERT_EQ(m_manager.m_postEffects.setBorrowedStorage(m_entries.data(), int32_t(m_entries.size())), PE_OK); }

    // The target a render step wrote, or read as its input's target: a scratch target, the display
    // or the caller's colour target.
    int outputIndex(const PRenderTarget* target) const
    {
        // Null is ruled out before the comparison, since it would otherwise match a scratch target
        // that has not been made yet.
        for (int i = 0; i < 2; ++i) {
            if (target && target == m_manager.getScratchTarget(uint32_t(i)))
                return i;
        }
        return kDisplay;
    }
    int inputIndex(const PTexture2D* texture) const
    {
        // A step's input arrives as a texture, so the way back to the scratch target goes through
        // the render target that the texture belongs to.
        return texture == m_colour->getTexture() ? kColour : outputIndex(static_cast<PRenderTarget*>(texture->getRenderTarget()));
    }

    // The manager may replace m_target with the target that now holds the image. Tests set it
    // before the call and compare it afterwards.
    PResult endTransparent(bool final)
    {
        return m_manager.endRenderPass(m_renderer, nullptr, PSceneRenderPassType::find("Transparent"), m_target, nullptr,
                                       final);
    }

    // It is declared before the renderer, which records into it, and so is destroyed after it.
    std::vector<uint8_t> m_block = std::vector<uint8_t>(kDataBytes + kCommandBytes);
    PRenderer m_renderer{&getD3D11Context()};
    PCluster m_cluster;
    PRenderTarget* m_colour = nullptr;
    PRenderTarget* m_target = nullptr;
    PMaterial* m_material = nullptr;
    std::vector<std::unique_ptr<ProbeEffect>> m_effects;
    std::vector<PPostEffectBase*> m_entries;
    std::vector<ProbeEffect::Render> m_log;
    // It is declared last and so destroyed first, while the entries, effects and targets it refers
    // to still exist.
    PPostEffectManager m_manager;
};

// The chain swaps between two scratch targets, since a step can't read the image it is writing. An
// output becomes the next input only if its effect succeeded.
TEST_F(PostEffectManagerTest, EachChainStepReadsTheLastGoodImageAndTheLastOfAFinalRunWritesTheDisplay)
{
    enum class Change { None, Fails, Disabled, WithoutMaterial, EmptyEntry };
    // The effect is an index into m_effects and not a place in the log, so a skipped middle effect
    // leaves the last one as number 2.
    struct Step {
        int effect;
        int output;
        int input;
    };
    struct Case {
        const char* name;
        bool final;
        Change middle;
        std::vector<Step> steps;
        // The scratch target that m_target names after the run. The display can't be read back as
        // the colour target, so a final run ends on the last good scratch image.
        int colourEnds;
    };
    // Without a failure effect 0 writes scratch 0, effect 1 reads it and writes 1, and effect 2
    // reads 1 and writes the display or, when not final, scratch 0. If effect 1 fails, its output
    // is dropped: effect 2 reads 0 again and may overwrite 1. Skipped effects leave no step, while
    // a failed one does.
    const Case cases[] = {
        {"final", true, Change::None, {{0, 0, kColour}, {1, 1, 0}, {2, kDisplay, 1}}, 1},
        {"not final", false, Change::None, {{0, 0, kColour}, {1, 1, 0}, {2, 0, 1}}, 0},
        {"middle fails, final", true, Change::Fails, {{0, 0, kColour}, {1, 1, 0}, {2, kDisplay, 0}}, 0},
        {"middle fails", false, Change::Fails, {{0, 0, kColour}, {1, 1, 0}, {2, 1, 0}}, 1},
        {"middle disabled", true, Change::Disabled, {{0, 0, kColour}, {2, kDisplay, 0}}, 0},
        {"middle without material", false, Change::WithoutMaterial, {{0, 0, kColour}, {2, 1, 0}}, 1},
        {"middle entry empty", true, Change::EmptyEntry, {{0, 0, kColour}, {2, kDisplay, 0}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The manager still refers to the previous round's entries until useEntries runs below, so
        // nothing may be asked of it in between.
        m_effects.clear();
        m_entries.clear();
        m_log.clear();
        for (int i = 0; i < 3; ++i)
            addEffect();
        ProbeEffect& middle = *m_effects[1];
        if (c.middle == Change::Fails)
            middle.m_drawResult = PE_UNKNOWN_ERROR;
        middle.m_enabled = c.middle != Change::Disabled;
        if (c.middle == Change::WithoutMaterial)
            middle.m_effectMaterial = nullptr;
        // Just the list entry is emptied. The effect stays in m_effects, so the indices in the
        // step table still fit.
        if (c.middle == Change::EmptyEntry)
            m_entries[1] = nullptr;
        useEntries();
        // The previous round left this at a scratch target, and every case has to start from the
        // caller's colour target.
        m_target = m_colour;
        ASSERT_EQ(endTransparent(c.final), PE_OK);
        ASSERT_EQ(m_log.size(), c.steps.size());
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(m_log[i].m_effect, m_effects[size_t(c.steps[i].effect)].get());
            EXPECT_EQ(outputIndex(m_log[i].m_output), c.steps[i].output);
            EXPECT_EQ(inputIndex(m_log[i].m_input), c.steps[i].input);
        }
        EXPECT_EQ(m_target, m_manager.getScratchTarget(uint32_t(c.colourEnds)));
        EXPECT_EQ(m_manager.getLastOutputTarget(), m_log.back().m_output);
    }
}

// The first effect writes scratch 0 and the last goes straight to the display. When the last one
// fails, nothing good has reached the display, so the manager must copy scratch 0 there.
TEST_F(PostEffectManagerTest, ALastEffectThatFailsOnItsWayToTheDisplayLeavesItTheLastGoodImage)
{
    for (int i = 0; i < 2; ++i)
        addEffect();
    useEntries();
    struct Case {
        const char* name;
        PResult lastResult;
        bool copied;
    };
    const Case cases[] = {{"last draws", PE_OK, false}, {"last fails", PE_UNKNOWN_ERROR, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_effects[1]->m_drawResult = c.lastResult;
        m_target = m_colour;
        // Before the first command there is no pending range yet.
        const PRenderCommand* before = m_renderer.getPendingEnd();
        ASSERT_EQ(endTransparent(true), PE_OK);
        const PRenderCommand* copy = nullptr;
        // The search covers the commands that this run added. In the first round there is no
        // earlier end to start from, so it begins at the first pending command.
        for (const PRenderCommand* command = before ? before : m_renderer.getPendingFirst();
             command != m_renderer.getPendingEnd(); ++command) {
            if (command->m_id == PRenderCommandId::StretchBlit)
                copy = command;
        }
        ASSERT_EQ(copy != nullptr, c.copied);
        if (copy) {
            EXPECT_EQ(copy->m_blit.m_source->m_target, m_manager.getScratchTarget(0));
            // A null target stands for the display.
            EXPECT_EQ(copy->m_blit.m_destination->m_target, nullptr);
        }
    }
}

// The probe keeps its behaviour and merely takes on another class descriptor, so the answer must
// come from the registered class and not from the C++ type.
TEST_F(PostEffectManagerTest, OnlyAnActiveEffectOfAClassThatSamplesDepthAsksForSingleSampledDepth)
{
    struct Case {
        const char* effectClass;
        bool enabled;
        bool readsDepth;
    };
    // The disabled PMotionBlur row shows that the class alone isn't enough: the effect has to be
    // active too.
    const Case cases[] = {
        {"PMotionBlur", true, true}, {"PDepthOfField", true, true}, {"PMLAA", true, true},
        {"PMotionBlur", false, false}, {"PGlow", true, false}, {"PFXAA", true, false},
    };
    ProbeEffect& effect = addEffect();
    useEntries();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effectClass);
        // By the registered class, whether the module describes it by code or by its table.
        effect.m_effectClass = PNamespace::GetGlobalNamespace().getClassDescriptor(c.effectClass);
        ASSERT_NE(effect.m_effectClass, nullptr);
        effect.m_enabled = c.enabled;
        EXPECT_EQ(m_manager.hasActiveDepthReadingEffect(), c.readsDepth);
    }
}

TEST_F(PostEffectManagerTest, ScratchTargetsAreMadeOnceAtTheColourTargetsSizeAndFormat)
{
    addEffect();
    useEntries();
    m_target = m_colour;
    // Beginning a pass is enough to make the scratch targets, before any effect has run.
    ASSERT_EQ(m_manager.beginRenderPass(m_renderer, nullptr, PSceneRenderPassType::find("Opaque"), m_target, nullptr),
              PE_OK);
    // The pointers are kept so that the end of the test can tell reuse from a second creation.
    PRenderTarget* first[2] = {m_manager.getScratchTarget(0), m_manager.getScratchTarget(1)};
    for (PRenderTarget* scratch : first) {
        ASSERT_NE(scratch, nullptr);
        const auto& texture = *static_cast<const PTexture2D*>(scratch->getTexture());
        EXPECT_EQ(texture.m_width, 64u);
        EXPECT_EQ(texture.m_height, 32u);
        EXPECT_STREQ(texture.getFormatName(), "RGBA16F");
        EXPECT_EQ(scratch->m_msaaType, 0);
    }
    // They must be two separate targets, as a chain step reads one while it writes the other.
    EXPECT_NE(first[0], first[1]);
    // The opaque pass has no chain of ordinary effects, and nothing draws in place.
    ASSERT_EQ(m_manager.endRenderPass(m_renderer, nullptr, PSceneRenderPassType::find("Opaque"), m_target, nullptr, true),
              PE_OK);
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(m_target, m_colour);
    // A full chain over a colour target of the same size and format has to reuse the two targets.
    ASSERT_EQ(endTransparent(true), PE_OK);
    EXPECT_EQ(m_manager.getScratchTarget(0), first[0]);
    EXPECT_EQ(m_manager.getScratchTarget(1), first[1]);
}

// Effects beyond the limit are left out without an error. The last one that still fits counts as
// the end of the chain and writes the display, so a final run still delivers its image.
TEST_F(PostEffectManagerTest, EffectsPastTheListsRoomAreNotRun)
{
    // Two more than fit, so the effect checked at the end lies beyond the first one that is
    // dropped.
    const uint32_t count = PPostEffectManager::kMaxCollectedEffects + 2;
    for (uint32_t i = 0; i < count; ++i)
        addEffect();
    useEntries();
    m_target = m_colour;
    ASSERT_EQ(endTransparent(true), PE_OK);
    ASSERT_EQ(m_log.size(), size_t(PPostEffectManager::kMaxCollectedEffects));
    EXPECT_EQ(m_log.back().m_effect, m_effects[PPostEffectManager::kMaxCollectedEffects - 1].get());
    EXPECT_EQ(m_log.back().m_output, nullptr);
    EXPECT_EQ(m_effects[count - 1]->m_draws, 0);
}

TEST_F(PostEffectManagerTest, AnEmptyManagerHasNothingToRunAndChangesNothing)
{
    EXPECT_FALSE(m_manager.hasActivePostEffects());
    EXPECT_FALSE(m_manager.needsSceneInput());
    m_target = m_colour;
    // Even a final run returns PE_OK here, and the caller keeps its own target because no scratch
    // image took its place.
    ASSERT_EQ(endTransparent(true), PE_OK);
    EXPECT_EQ(m_target, m_colour);
    EXPECT_EQ(m_manager.getLastOutputTarget(), nullptr);
}

// All rows have a material, so what decides is the kind of effect and whether it is enabled.
// Low-resolution particles and ambient occlusion don't count as chain effects even when enabled.
TEST_F(PostEffectManagerTest, OnlyAnActiveChainEffectSendsTheFrameThroughTheManager)
{
    enum class Kind { Probe, LowResParticles, AmbientOcclusion };
    struct Case {
        const char* name;
        Kind kind;
        bool enabled;
        bool active;
    };
    const Case cases[] = {
        {"chain effect", Kind::Probe, true, true},
        {"disabled chain effect", Kind::Probe, false, false},
        {"low-resolution particles", Kind::LowResParticles, true, false},
        // It draws nothing: in a chain, the next step would read a scratch target nobody wrote.
        {"ambient occlusion", Kind::AmbientOcclusion, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PLowResParticles lowRes;
        PScreenSpaceAmbientOcclusion occlusion;
        ProbeEffect probe;
        // The order must match the enumerators of Kind, whose value is used as the index.
        PPostEffectBase* const kinds[] = {&probe, &lowRes, &occlusion};
        PPostEffectBase& effect = *kinds[int(c.kind)];
        effect.m_effectMaterial = m_material;
        effect.m_enabled = c.enabled;
        PPostEffectBase* entries[] = {&effect};
        ASSERT_EQ(m_manager.m_postEffects.setBorrowedStorage(entries, 1), PE_OK);
        EXPECT_EQ(m_manager.hasActivePostEffects(), c.active);
        // The scene has to be rendered into an input exactly when a chain will read it, so both
        // answers agree in every row.
        EXPECT_EQ(m_manager.needsSceneInput(), c.active);
    }
}

// The effect counts as active and its render succeeds, yet it records no command. That is why it
// has to stay out of the chain.
TEST_F(PostEffectManagerTest, AmbientOcclusionCalledDirectlyOnlySetsItselfUpAndQueuesNothing)
{
    PScreenSpaceAmbientOcclusion occlusion;
    occlusion.m_effectMaterial = m_material;
    EXPECT_TRUE(occlusion.isActive());
    // This may be null if nothing has been recorded yet, and the comparison below works for that
    // as well.
    const PRenderCommand* first = m_renderer.getPendingEnd();
    EXPECT_EQ(occlusion.render(m_renderer, nullptr, texture2DOf(m_colour), nullptr, nullptr), PE_OK);
    EXPECT_EQ(m_renderer.getPendingEnd(), first);
    EXPECT_TRUE(occlusion.isInitialized());
    // The width comes from the input texture, through the set-up at the first render.
    EXPECT_EQ(occlusion.getWidth(), 64u);
    EXPECT_EQ(occlusion.m_effectClass, &getClassDescriptorFor<PScreenSpaceAmbientOcclusion>());
}

TEST_F(PostEffectManagerTest, AResizeToTheCurrentSizeTouchesNothingAndANewSizeResizesEachOnce)
{
    ProbeEffect& effect = addEffect();
    useEntries();
    m_target = m_colour;
    // This run makes the scratch targets and sets the effect up at 64 by 32. The resizes below
    // therefore meet existing targets and an initialised effect.
    ASSERT_EQ(endTransparent(true), PE_OK);
    ASSERT_EQ(effect.getWidth(), 64u);
    auto scratchSize = [&](uint32_t i) {
        const auto& texture = *static_cast<const PTexture2D*>(m_manager.getScratchTarget(i)->getTexture());
        return std::vector<uint32_t>{texture.m_width, texture.m_height};
    };
    struct Case {
        uint32_t width, height;
        int resizes;
    };
    // The last column is a running total. The second 128 by 64 repeats the current size and adds
    // nothing, and 32 by 16 brings the total to 2.
    const Case cases[] = {{64, 32, 0}, {128, 64, 1}, {128, 64, 1}, {32, 16, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        ASSERT_EQ(m_manager.resize(c.width, c.height), PE_OK);
        EXPECT_EQ(effect.m_resizes, c.resizes);
        EXPECT_EQ(effect.getWidth(), c.width);
        for (uint32_t i = 0; i < 2; ++i) {
            // The extra parentheses keep the preprocessor from splitting the braced list at its
            // comma.
            EXPECT_EQ(scratchSize(i), (std::vector<uint32_t>{c.width, c.height}));
            EXPECT_STREQ(m_manager.getScratchTarget(i)->getTexture()->getFormatName(), "RGBA16F");
        }
    }
}

// All the lookups must agree on every index, so that callers can walk the list without checking
// the entries first.
TEST_F(PostEffectManagerTest, LookupsAnswerNullForAnEmptyEntryAndAtOrPastTheCount)
{
    ProbeEffect& probe = addEffect();
    // An empty entry in the middle still counts: the count is 3, index 1 answers null and index 2
    // still finds the effect behind it.
    m_entries.push_back(nullptr);
    PLowResParticles lowRes;
    m_entries.push_back(&lowRes);
    useEntries();
    struct Case {
        uint32_t index;
        PPostEffectBase* effect;
    };
    const Case cases[] = {{0, &probe}, {1, nullptr}, {2, &lowRes}, {3, nullptr}, {1000, nullptr}};
    EXPECT_EQ(m_manager.getPostEffectCount(), 3u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const PClassDescriptor* effectClass = c.effect ? c.effect->m_effectClass : nullptr;
        // An effect without a class would make the comparisons below pass with null on both sides.
        if (c.effect) {
            EXPECT_NE(effectClass, nullptr);
        }
        EXPECT_EQ(m_manager.getPostEffect(c.index), c.effect);
        EXPECT_EQ(m_manager.getObjectAsBase(c.index), c.effect);
        EXPECT_EQ(m_manager.getPostEffectClassDescriptor(c.index), effectClass);
        EXPECT_EQ(m_manager.getObjectType(c.index), effectClass);
        // For an empty or missing entry both the object and its class are null.
        const PTypedObject typed = m_manager.getPostEffectForScript(c.index);
        EXPECT_EQ(typed.m_object, c.effect);
        EXPECT_EQ(typed.m_classDescriptor, effectClass);
    }
    // The class reported is the effect's own and not that of the base type through which the list
    // holds it.
    EXPECT_EQ(m_manager.getPostEffectClassDescriptor(2), &getClassDescriptorFor<PLowResParticles>());
}

} // namespace
} // namespace Plinth::Testing
