// The glow's set-up without a device: its targets' sizes, resizes, the working material a rebind
// builds in place of the last one, the load fix-up, and the answers of a render that cannot draw.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/world/PCluster.h"
#include "engine/postprocessing/PGlow.h"
#include "engine/postprocessing/PMotionBlur.h"
#include "engine/postprocessing/PPostProcessingResources.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PSamplerState.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"
#include "engine/testsupport/MaterialTestSupport.h"
#include "PostProcessingTest.h"

namespace Plinth::Testing {
namespace {

using namespace PPostProcessing;
using namespace PRendering;

// Parameter type codes and data types of the glow's parameters.
constexpr uint8_t kTexture = 66;
constexpr uint8_t kSampler = 71;
constexpr uint8_t kConstant = 1;
// Stands in the data type column for textures and samplers, while constants carry kFloat or
// kFloat4 there.
constexpr uint8_t kRecord = 52;
constexpr uint8_t kFloat = 0;
constexpr uint8_t kFloat4 = 3;

// Materials here come from parameter rows written in the test instead of a loaded asset, so each
// test decides which parameters the glow can find. They live in m_cluster, while the working
// material the glow builds goes into the post-processing cluster, where the tests count it.
class GlowTest : public PostProcessingTest {
protected:
    // Builds a new variant with exactly these parameters and a material on it. A row gives the
    // name, the type code and the data type.
    PMaterial* material(std::initializer_list<ParameterRow> rows)
    {
        return createMaterial(*makeVariant(m_cluster, rows), m_cluster);
    }

    // Carries the nine parameters these tests expect the glow to look up. Each call makes a fresh
    // variant, so two results never share one.
    PMaterial* fullMaterial()
    {
        return material({{"GlowBuffer", kTexture, kRecord},
                         {"ColorBuffer", kTexture, kRecord},
                         {"GaussianOutputScale", kConstant, kFloat4},
                         {"GaussianBlurBufferSize", kConstant, kFloat4},
                         {"UvScaleBias", kConstant, kFloat4},
                         {"LuminanceThreshold", kConstant, kFloat},
                         {"LuminanceScale", kConstant, kFloat},
                         {"PointClampSampler", kSampler, kRecord},
                         {"LinearClampSampler", kSampler, kRecord}});
    }

    // A missing target or texture gives an empty vector, so comparing it with a width and height
    // fails as an expectation instead of crashing.
    static std::vector<uint32_t> size(const PRenderTarget* target)
    {
        const auto* texture = target ? static_cast<const PTexture2D*>(target->getTexture()) : nullptr;
        return texture ? std::vector<uint32_t>{texture->m_width, texture->m_height} : std::vector<uint32_t>{};
    }

    static std::vector<float> floats(const PMaterial& material, const char* name, uint32_t count)
    {
        std::vector<float> values(count);
        const PShaderParameterDefinition* definition = findShaderParameterDefinition(*material.m_effectVariant, name);
        EXPECT_NE(definition, nullptr) << name;
        // EXPECT_NE does not leave the function, so the dereference needs its own guard. An
        // unknown name is reported and the caller gets zeros.
        if (definition) {
            EXPECT_EQ(material.m_parameterBuffer->getParameterFloats(*definition, 0, int32_t(count), values.data()),
                      PE_OK);
        }
        return values;
    }

    PCluster m_cluster;
    PRenderer m_renderer{&getD3D11Context()};
};

// Halving rounds down: 1366 gives 683, then 341 from 341.5, then 170 and 85, while 768 halves
// evenly down to 48. Both blur targets of a level must have the same size.
TEST_F(GlowTest, TheGlowBufferIsHalfTheFrameAndEachLevelHalfTheOneBefore)
{
    struct Case {
        uint32_t width, height;
        std::vector<uint32_t> glow;
        std::vector<std::vector<uint32_t>> levels;
    };
    // 0 by 0 stands for the 1280 by 720 back buffer.
    const Case cases[] = {
        {0, 0, {640, 360}, {{320, 180}, {160, 90}, {80, 45}}},
        {1280, 720, {640, 360}, {{320, 180}, {160, 90}, {80, 45}}},
        {1366, 768, {683, 384}, {{341, 192}, {170, 96}, {85, 48}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        PGlow glow;
        ASSERT_EQ(glow.initialize(c.width, c.height), PE_OK);
        EXPECT_EQ(size(glow.m_glowTarget), c.glow);
        for (uint32_t level = 0; level < 3; ++level) {
            EXPECT_EQ(size(glow.m_blurTargetsX[level]), c.levels[level]);
            EXPECT_EQ(size(glow.m_blurTargetsY[level]), c.levels[level]);
            EXPECT_STREQ(static_cast<PTexture2D*>(glow.m_blurTargetsX[level]->getTexture())->getFormatName(), "RGBA8");
        }
        // The width reported is the frame's, not the glow buffer's, and a requested 0 has already
        // become 1280.
        EXPECT_EQ(glow.getWidth(), c.width ? c.width : 1280u);
    }
}

// Covers three moments: before set-up, when no target may appear; a resize to the current size,
// which must succeed and change nothing; and a real change of size.
TEST_F(GlowTest, AResizeBeforeSetUpOnlyRecordsTheSizeAndAfterItTheTargetsFollow)
{
    PGlow glow;
    EXPECT_EQ(glow.resize(640, 480), PE_OK);
    EXPECT_EQ(glow.getWidth(), 640u);
    EXPECT_EQ(glow.m_glowTarget, nullptr);
    // The size passed here replaces the 640 by 480 recorded above.
    ASSERT_EQ(glow.initialize(1280, 720), PE_OK);
    // Kept to show below that a resize works on the same texture object, so pointers to it held
    // elsewhere stay good.
    const PTexture2D* texture = static_cast<const PTexture2D*>(glow.m_blurTargetsY[2]->getTexture());
    EXPECT_EQ(glow.resize(1280, 720), PE_OK);
    EXPECT_EQ(size(glow.m_blurTargetsY[2]), (std::vector<uint32_t>{80, 45}));
    EXPECT_EQ(glow.resize(1366, 768), PE_OK);
    EXPECT_EQ(glow.m_blurTargetsY[2]->getTexture(), texture);
    EXPECT_EQ(size(glow.m_blurTargetsY[2]), (std::vector<uint32_t>{85, 48}));
    EXPECT_EQ(size(glow.m_glowTarget), (std::vector<uint32_t>{683, 384}));
    EXPECT_EQ(glow.getHeight(), 768u);
}

TEST_F(GlowTest, ARebindReplacesTheWorkingMaterialWithTheEffectMaterialsValuesAndTheSharedSamplers)
{
    PGlow glow;
    glow.m_effectMaterial = fullMaterial();
    // Set before the rebind, because the working material takes its values from the effect
    // material at that moment.
    glow.m_effectMaterial->setParameterFloat("LuminanceThreshold", 0.25f);
    ASSERT_EQ(glow.rebindMaterial(), PE_OK);
    PMaterial* first = glow.m_material;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(glow.m_materials[0], first);
    EXPECT_EQ(first->m_effectVariant, glow.getEffectVariant());
    EXPECT_EQ(floats(*first, "LuminanceThreshold", 1), std::vector<float>{0.25f});
    // The test never sets this parameter on the effect material; a scale of 1 and an offset of 0
    // let the passes cover the whole source.
    EXPECT_EQ(floats(*first, "UvScaleBias", 4), (std::vector<float>{1, 1, 0, 0}));
    const PShaderParameterDefinition* linear =
        findShaderParameterDefinition(*first->m_effectVariant, "LinearClampSampler");
    // A sampler parameter's data is a record that points to the sampler state, so the address
    // shows that the module's shared sampler is used and not a copy.
    const auto* record = static_cast<const PShaderParameterCaptureBufferTextureBase*>(
        first->m_parameterBuffer->getShaderParameterData(*linear));
    EXPECT_EQ(record->m_samplerState, &getLinearClampSampler());
    // Once rebound, the glow must not report a change, or it would ask for another rebind without
    // cause.
    EXPECT_FALSE(glow.hasMaterialChanged());

    // Swapping the effect material again and again leaves one working material in the cluster.
    for (int swap = 0; swap < 3; ++swap) {
        // Each round brings a new variant as well as a new material, so the working material
        // cannot simply be kept.
        glow.m_effectMaterial = fullMaterial();
        ASSERT_EQ(glow.rebindMaterial(), PE_OK);
        // A working material left behind by a rebind would raise this count to 2, and then by one
        // more with each swap. The parameter buffer is counted too, as it is an object of its own
        // in the cluster.
        EXPECT_EQ(countOf<PMaterial>(getPostProcessingCluster()), 1);
        EXPECT_EQ(countOf<PParameterBuffer>(getPostProcessingCluster()), 1);
    }
}

// A parameter the effect lacks leaves its definition pointer null and is no error. LuminanceScale
// is included to show that the lookup still finds what is there.
TEST_F(GlowTest, AnAssetWithoutTheOptionalParametersAttachesAndSkipsTheirWrites)
{
    PGlow glow;
    glow.m_effectMaterial = material({{"ColorBuffer", kTexture, kRecord}, {"LuminanceScale", kConstant, kFloat}});
    EXPECT_EQ(glow.rebindMaterial(), PE_OK);
    EXPECT_NE(glow.m_material, nullptr);
    EXPECT_EQ(glow.m_glowBufferParameter, nullptr);
    EXPECT_EQ(glow.m_uvScaleBiasParameter, nullptr);
    EXPECT_NE(glow.m_luminanceScaleParameter, nullptr);
}

// Set-up happens before the checks that make the render fail, so both cases leave an initialised
// glow. Its size comes from the input, 96 wide, or from the back buffer, 1280 wide, when there is
// no input.
TEST_F(GlowTest, ARenderThatCannotDrawSetsUpFirstAndAnswersWhy)
{
    PTexture2D input;
    ASSERT_EQ(input.setDimensions(96, 64, PTextureFormatBase::findStaticFormat("RGBA8"), 0), PE_OK);
    struct Case {
        const char* name;
        bool material;
        PTexture2D* input;
        PResult result;
        uint32_t width;
    };
    const Case cases[] = {
        {"no input", true, nullptr, PE_INVALID_ARGUMENT, 1280},
        {"no material", false, &input, PE_NOT_INITIALISED, 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PGlow glow;
        if (c.material)
            glow.m_effectMaterial = fullMaterial();
        const PRenderCommand* before = m_renderer.getPendingEnd();
        EXPECT_EQ(glow.render(m_renderer, nullptr, c.input, nullptr, nullptr), c.result);
        // An unchanged end of the queue means the failed render queued no command, not even a
        // state change.
        EXPECT_EQ(m_renderer.getPendingEnd(), before);
        EXPECT_TRUE(glow.isInitialized());
        EXPECT_EQ(glow.getWidth(), c.width);
    }
}

// Effects loaded from a cluster are set up at the back buffer's size with their working material.
template <class Effect>
void expectLoadedEffectsSetUp(PCluster& cluster, PMaterial* material)
{
    // Two objects, so that the fix-up has to walk the whole list; handling the first alone would
    // pass with one.
    PInstanceList* list = cluster.allocateInstanceList(2, getClassDescriptorFor<Effect>(), 0);
    ASSERT_NE(list, nullptr);
    auto* effects = static_cast<Effect*>(list->m_firstObject);
    for (int i = 0; i < 2; ++i) {
        // The objects are constructed in the list's own storage and belong to the cluster, so they
        // are never deleted one by one.
        new (&effects[i]) Effect();
        // The material must be in place before the fix-up, which builds the working material from
        // it.
        effects[i].m_effectMaterial = material;
    }
    EXPECT_EQ(getClassDescriptorFor<Effect>().fixupInstance(*list), PE_OK);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(effects[i].isInitialized());
        EXPECT_EQ(effects[i].getWidth(), 1280u);
        EXPECT_EQ(effects[i].getHeight(), 720u);
        EXPECT_NE(effects[i].m_materials[0], nullptr);
        EXPECT_FALSE(effects[i].hasMaterialChanged());
    }
    // The effects go with their cluster, before the module's targets do.
    cluster.deleteAllInstances();
}

TEST_F(GlowTest, LoadedGlowAndMotionBlurAreSetUpAtTheBackBuffersSizeWithTheirMaterial)
{
    {
        SCOPED_TRACE("glow");
        expectLoadedEffectsSetUp<PGlow>(m_cluster, fullMaterial());
    }
    {
        // The first block emptied m_cluster, the glow's material included, so this one builds its
        // own. A single ColorBuffer parameter is enough for motion blur to attach.
        SCOPED_TRACE("motion blur");
        expectLoadedEffectsSetUp<PMotionBlur>(m_cluster, material({{"ColorBuffer", kTexture, kRecord}}));
    }
}

} // namespace
} // namespace Plinth::Testing
