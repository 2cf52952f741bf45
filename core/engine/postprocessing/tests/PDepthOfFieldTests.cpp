// Depth of field without a device: its four layer targets made all or none, their resize, the
// working material that each attach replaces, the render order's refusals and the load fix-up.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/postprocessing/PDepthOfField.h"
#include "engine/postprocessing/PPostProcessingResources.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PSamplerState.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"
#include "engine/testsupport/FailingAllocations.h"
#include "engine/testsupport/MaterialTestSupport.h"
#include "PostProcessingTest.h"

namespace Plinth::Testing {
namespace {

using namespace PPostProcessing;
using namespace PRendering;

// These go into the last value of each parameter given to makeVariant: this one for parameters
// read back as floats, the next for those read back as texture or sampler records.
constexpr uint8_t kFloat = 0;
constexpr uint8_t kRecord = 52;

// Gathers the four layers so that a test can walk them or compare them with four nulls at once.
// The pointers are borrowed and go stale when the cluster that holds the targets is emptied.
std::vector<PRenderTarget*> targetsOf(const PDepthOfField& effect)
{
    return {effect.m_nearTarget, effect.m_nearHorizontalTarget, effect.m_blurTarget, effect.m_blurHorizontalTarget};
}

// Provides an authored material over a small hand-made variant, so an effect can be attached
// without loading an effect asset.
class DepthOfFieldTest : public PostProcessingTest {
protected:
    void SetUp() override
    {
        PostProcessingTest::SetUp();
        // NearProcessed, DoFCompositeNearInput and DoFCompositeBlurInput are left out on purpose
        // of the attach test, which expects their pointers to stay null. Adding them here would
        // break it.
        m_variant = makeVariant(m_cluster, {{"FocusPlaneDistance", 64, kFloat},
                                            {"FocusRange", 64, kFloat},
                                            {"FocusBlurRange", 64, kFloat},
                                            {"ColorInput", 66, kRecord},
                                            {"DepthBuffer", 66, kRecord},
                                            {"DoFCompositeColorInput", 66, kRecord},
                                            {"PointClampSampler", 71, kRecord},
                                            {"LinearClampSampler", 71, kRecord}});
        m_material = createMaterial(*m_variant, m_cluster);
        ASSERT_NE(m_material, nullptr);
    }

    // The authored objects live here and not in the shared post-processing cluster, so the counts
    // taken there cover just what the effects create.
    PCluster m_cluster;
    PEffectVariant* m_variant = nullptr;
    PMaterial* m_material = nullptr;
};

TEST_F(DepthOfFieldTest, SetUpMakesFourFullSizeTargetsOrNoneSoThatARetryAddsNothing)
{
    struct Case {
        // The requested size, then the size the targets should get. The last case, 64 by 0, shows
        // that each side falls back on its own: the width stays 64 and the height becomes 720.
        uint32_t width, height, expectedWidth, expectedHeight;
    };
    // Zero stands for the back buffer's side.
    for (const Case& c : {Case{1280, 720, 1280, 720}, Case{0, 0, 1280, 720}, Case{64, 0, 64, 720}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        PDepthOfField effect;
        ASSERT_EQ(effect.initialize(c.width, c.height), PE_OK);
        EXPECT_TRUE(effect.isInitialized());
        const std::vector<PRenderTarget*> targets = targetsOf(effect);
        for (size_t i = 0; i < targets.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_NE(targets[i], nullptr);
            // Comparing each target with those before it covers all six pairs, so no two layers
            // can share a target.
            for (size_t j = 0; j < i; ++j)
                EXPECT_NE(targets[i], targets[j]);
            const PTexture2D& texture = *texture2DOf(targets[i]);
            EXPECT_EQ(texture.m_width, c.expectedWidth);
            EXPECT_EQ(texture.m_height, c.expectedHeight);
            EXPECT_STREQ(texture.getFormatName(), "RGBA8");
            EXPECT_EQ(targets[i]->m_msaaType, 0);
        }
    }

    // However early the cluster runs dry, a failed set-up answers 9, stays undone and leaves the
    // cluster as it found it, so that the retry of every render adds nothing.
    PCluster& cluster = getPostProcessingCluster();
    // Emptying the cluster makes the zero counts below mean that the failed set-up left nothing.
    // The effects of the cases above are already gone, so none still points at a deleted target.
    cluster.deleteAllInstances();
    // Each round permits one more allocation than the last, so the failure moves through the
    // set-up step by step: 0 stops it at the first allocation, 1 at the second, until it has
    // enough to succeed.
    for (int32_t allowed = 0;; ++allowed) {
        SCOPED_TRACE(allowed);
        PDepthOfField effect;
        PResult result = PE_OK;
        {
            // The inner scope ends the shortage before the checks run, as these may allocate too.
            FailingAllocations dry(allowed);
            result = effect.initialize(32, 16);
        }
        // The first success ends the loop, so the checks below see failed set-ups only.
        if (result == PE_OK)
            break;
        EXPECT_EQ(result, PE_UNKNOWN_ERROR);
        EXPECT_FALSE(effect.isInitialized());
        EXPECT_EQ(targetsOf(effect), std::vector<PRenderTarget*>(4, nullptr));
        // Targets completed before the failure must be gone as well, along with their textures. If
        // the third one fails, the first two may not stay behind.
        EXPECT_EQ(countOf<PRenderTarget>(cluster), 0);
        EXPECT_EQ(countOf<PTexture2D>(cluster), 0);
        // A bound on the loop: a set-up that never succeeded would fail the test here instead of
        // running for ever.
        ASSERT_LT(allowed, 256);
    }
}

TEST_F(DepthOfFieldTest, TheTargetsFollowAResizeOnceSetUpAndAMissingOneStopsIt)
{
    // Before set-up a resize succeeds and records the size but creates no targets.
    PDepthOfField early;
    EXPECT_EQ(early.resize(64, 32), PE_OK);
    EXPECT_EQ(early.getWidth(), 64u);
    EXPECT_EQ(targetsOf(early), std::vector<PRenderTarget*>(4, nullptr));

    PDepthOfField effect;
    ASSERT_EQ(effect.initialize(1280, 720), PE_OK);
    struct Case {
        uint32_t width, height;
    };
    // The second case repeats the first, so a resize to the current size must also succeed and
    // change nothing. The third makes the targets smaller.
    for (const Case& c : {Case{1920, 1080}, Case{1920, 1080}, Case{320, 200}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        ASSERT_EQ(effect.resize(c.width, c.height), PE_OK);
        EXPECT_EQ(effect.getWidth(), c.width);
        EXPECT_EQ(effect.getHeight(), c.height);
        for (PRenderTarget* target : targetsOf(effect)) {
            EXPECT_EQ(texture2DOf(target)->m_width, c.width);
            EXPECT_EQ(texture2DOf(target)->m_height, c.height);
            EXPECT_STREQ(texture2DOf(target)->getFormatName(), "RGBA8");
        }
    }
    // The targets before the missing one keep their new size; the effect keeps its old one.
    effect.m_blurTarget = nullptr;
    EXPECT_EQ(effect.resize(640, 480), PE_NULL_POINTER);
    // The effect's size is stored after all four targets have been resized, so an attempt that
    // stops half way still reports 320.
    EXPECT_EQ(effect.getWidth(), 320u);
    EXPECT_EQ(texture2DOf(effect.m_nearHorizontalTarget)->m_width, 640u);
    // This layer comes after the missing one in the order resize follows, so it was never reached;
    // the near layer checked above comes before it.
    EXPECT_EQ(texture2DOf(effect.m_blurHorizontalTarget)->m_width, 320u);
}

TEST_F(DepthOfFieldTest, EachAttachReplacesTheWorkingMaterialStartingFromTheAuthoredValues)
{
    PParameterBuffer& authored = *m_material->m_parameterBuffer;
    const PShaderParameterDefinition& range = *findShaderParameterDefinition(*m_variant, "FocusRange");
    const float seven = 7.0f;
    // Written to the authored buffer before the first attach, so the 7 read back from the working
    // material can only have been copied.
    ASSERT_EQ(authored.setShaderParameterBytes(range, &seven, sizeof seven), PE_OK);

    PDepthOfField effect;
    effect.m_effectMaterial = m_material;
    PCluster& cluster = getPostProcessingCluster();
    ASSERT_EQ(effect.rebindMaterial(), PE_OK);
    PMaterial* first = effect.m_material;
    ASSERT_NE(first, nullptr);
    // The working material must be a separate object, so that what the effect writes for its
    // passes does not end up in the authored one.
    EXPECT_NE(first, m_material);
    // The effect keeps the same pointer in two places, and both have to follow each replacement;
    // the end of the test checks this again.
    EXPECT_EQ(effect.m_materials[0], first);
    EXPECT_FALSE(effect.hasMaterialChanged());
    float copied = 0.0f;
    ASSERT_EQ(first->m_parameterBuffer->getParameterFloats(range, 0, 1, &copied), PE_OK);
    EXPECT_EQ(copied, 7.0f);
    // The fixture sets no samplers, so finding the shared ones here shows that the attach fills
    // them in. A sampler parameter is read through the base texture record, which carries the
    // sampler state.
    const auto* point = static_cast<const PShaderParameterCaptureBufferTextureBase*>(first->m_parameterBuffer->getShaderParameterData(
        *findShaderParameterDefinition(*m_variant, "PointClampSampler")));
    EXPECT_EQ(point->m_samplerState, &getPointClampSampler());
    const auto* linear = static_cast<const PShaderParameterCaptureBufferTextureBase*>(first->m_parameterBuffer->getShaderParameterData(
        *findShaderParameterDefinition(*m_variant, "LinearClampSampler")));
    EXPECT_EQ(linear->m_samplerState, &getLinearClampSampler());
    // The layers' parameters that the variant has, and none that it lacks.
    EXPECT_NE(effect.m_colorInputParameter, nullptr);
    EXPECT_NE(effect.m_depthBufferParameter, nullptr);
    EXPECT_NE(effect.m_compositeColorInputParameter, nullptr);
    // Null marks a parameter the variant lacks, and the render has to cope with it.
    EXPECT_EQ(effect.m_nearProcessedParameter, nullptr);
    EXPECT_EQ(effect.m_compositeNearInputParameter, nullptr);
    EXPECT_EQ(effect.m_compositeBlurInputParameter, nullptr);

    // A script swapping materials every frame leaves one working material behind.
    const int materials = countOf<PMaterial>(cluster);
    // Counted after the first attach, so one working material and its buffer are already included.
    // An attach that did not free its predecessor would add three of each over the loop. The
    // pointer in first is stale after that loop and must not be used again.
    const int buffers = countOf<PParameterBuffer>(cluster);
    for (int frame = 0; frame < 3; ++frame)
        ASSERT_EQ(effect.rebindMaterial(), PE_OK);
    EXPECT_EQ(countOf<PMaterial>(cluster), materials);
    EXPECT_EQ(countOf<PParameterBuffer>(cluster), buffers);
    EXPECT_EQ(effect.m_materials[0], effect.m_material);
}

TEST_F(DepthOfFieldTest, RenderSetsUpFirstAndRefusesAMissingInputOrMaterial)
{
    PRenderer renderer{&getD3D11Context()};
    // Dimensions are all this input gets, with no device data, because both cases are refused
    // before anything is drawn.
    PTexture2D input;
    ASSERT_EQ(input.setDimensions(320, 200, PTextureFormatBase::findStaticFormat("RGBA8"), 0), PE_OK);
    struct Case {
        const char* name;
        bool withInput;
        bool withMaterial;
        PResult result;
        uint32_t width;
    };
    // Each case lacks one thing, so the result tells which check refused it. The widths show where
    // the size comes from: the input's 320 when there is one, otherwise the back buffer's 1280.
    const Case cases[] = {
        {"no input", false, true, PE_INVALID_ARGUMENT, 1280},
        {"no material", true, false, PE_NOT_INITIALISED, 320},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PDepthOfField effect;
        effect.m_effectMaterial = c.withMaterial ? m_material : nullptr;
        EXPECT_EQ(effect.render(renderer, nullptr, c.withInput ? &input : nullptr, nullptr, nullptr), c.result);
        // Set-up precedes both refusals, so even a failed render leaves the targets in place.
        EXPECT_TRUE(effect.isInitialized());
        EXPECT_EQ(effect.getWidth(), c.width);
        EXPECT_EQ(texture2DOf(effect.m_nearTarget)->m_width, c.width);
    }
}

TEST_F(DepthOfFieldTest, LoadedEffectsAreSetUpAtTheBackBuffersSizeAndAttached)
{
    PCluster level;
    // The list supplies storage for two effects in a row, and the loop below constructs them in
    // it.
    PInstanceList* list = level.allocateInstanceList(2, getClassDescriptorFor<PDepthOfField>(), 0);
    ASSERT_NE(list, nullptr);
    auto* effects = static_cast<PDepthOfField*>(list->m_firstObject);
    for (int i = 0; i < 2; ++i) {
        new (&effects[i]) PDepthOfField;
        effects[i].m_effectMaterial = m_material;
    }
    // The fix-up takes the whole list, so one call has to set up and attach both effects.
    ASSERT_EQ(getClassDescriptorFor<PDepthOfField>().fixupInstance(*list), PE_OK);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(effects[i].isInitialized());
        EXPECT_EQ(texture2DOf(effects[i].m_blurTarget)->m_width, 1280u);
        EXPECT_NE(effects[i].m_material, nullptr);
        EXPECT_FALSE(effects[i].hasMaterialChanged());
    }
    // The fix-up also records the class descriptor in the effect; nothing in this test sets it.
    EXPECT_EQ(effects[0].m_effectClass, &getClassDescriptorFor<PDepthOfField>());
}

} // namespace
} // namespace Plinth::Testing
