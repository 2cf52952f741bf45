// The volumetric light term: its quarter-size target and refusals, and the pass's checks of the
// target's size, the mode and the inputs' memory types before it queues its one draw.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/postprocessing/PVolumetricLight.h"
#include "PostEffectDrawTest.h"

namespace Plinth::Testing {
namespace {

using namespace PPostProcessing;
using namespace PRendering;

// Tests the light term in two stages: making or assigning its target, then queuing the pass that
// fills it. The pass test depends on its order: it calls the object without a target, then creates
// the target and binds the effect variant, then runs a table of inputs against that same object. A
// refusal must return its code and leave no draw in the queue. The object is destroyed before the
// base class empties the cluster that holds its target.
class VolumetricLightTest : public PostEffectDrawTest {
protected:
    void TearDown() override
    {
        // Before its target's cluster goes.
        m_owner.reset();
        PostEffectDrawTest::TearDown();
    }

    std::unique_ptr<PVolumetricLightD3D11> m_owner = std::make_unique<PVolumetricLightD3D11>();
    // Refers to the object m_owner holds, so it must be declared after it and not used once
    // TearDown has run.
    PVolumetricLightD3D11& m_volume = *m_owner;
};

TEST_F(VolumetricLightTest, TheTargetIsAQuarterOfTheSizeRoundedDownAndMadeOnce)
{
    // 1283 / 4 is 320.75 and 723 / 4 is 180.75, so both sides show rounding down, to 320 by 180.
    ASSERT_EQ(m_volume.createRenderTargets(m_cluster, 1283, 723), PE_OK);
    PRenderTarget* const made = m_volume.m_volumeTarget;
    const PTexture2D* texture = texture2DOf(made);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->m_width, 320u);
    EXPECT_EQ(texture->m_height, 180u);
    EXPECT_STREQ(texture->getFormatName(), "L8");
    // 1280 by 720 would also give 320 by 180, so the refusal comes from the existing target, not
    // from a different size.
    EXPECT_EQ(m_volume.createRenderTargets(m_cluster, 1280, 720), PE_ALREADY_SET);
    EXPECT_EQ(m_volume.setVolumeTarget(made), PE_ALREADY_SET);
    EXPECT_EQ(m_volume.m_volumeTarget, made);
    // Has no target yet, so the answer concerns the argument: 320 by 180 is a size seen above, but
    // RGBA8 is not L8.
    PVolumetricLightD3D11 other;
    EXPECT_EQ(other.setVolumeTarget(createRenderTarget(m_cluster, 320, 180,
                                                       PTextureFormatBase::findStaticFormat("RGBA8"), 0, 0)),
              PE_INVALID_ARGUMENT);
    EXPECT_EQ(other.m_volumeTarget, nullptr);
}

TEST_F(VolumetricLightTest, ThePassChecksItsSizeModeAndInputsThenDrawsIntoTheTarget)
{
    PMaterial* material = loadEffectMaterial("effects/VolumetricLight");
    ASSERT_NE(material, nullptr);
    const PEffectVariant& variant = *material->m_effectVariant;
    const std::vector<uint8_t> texels(kSide * kSide * 4, 0x40);
    PTexture2D* depth = image(kSide, kSide, texels, "R32F");
    PTexture2D* shadow = image(kSide, kSide, texels, "R32F");
    // Four more texels make one more at quarter size: 68 / 4 = 17 against the target's 64 / 4 =
    // 16.
    PTexture2D* wideDepth = image(kSide + 4, kSide, std::vector<uint8_t>((kSide + 4) * kSide * 4, 0x40), "R32F");
    {
        SCOPED_TRACE("not set up");
        EXPECT_EQ(m_volume.renderVolumetricLight(m_renderer, depth, shadow), PE_NOT_INITIALISED);
    }
    ASSERT_EQ(m_volume.createRenderTargets(m_cluster, kSide, kSide), PE_OK);
    ASSERT_EQ(m_volume.bindMaterial(m_cluster, *material->m_effectVariant), PE_OK);
    struct Case {
        const char* name;
        int32_t mode;
        PTexture2D* depth;
        uint8_t depthMemory;
        uint8_t shadowMemory;
        PResult expected;
    };
    // Each refused row differs from the first in one respect, so its result can be tied to that
    // one check.
    const Case cases[] = {
        {"mode 0, loaded textures", 0, depth, 1, 1, PE_OK},
        {"mode 2, textures the module made", 2, depth, 0, 0, PE_OK},
        {"mode 1", 1, depth, 1, 1, PE_INVALID_ARGUMENT},
        {"depth four times one texel wider", 0, wideDepth, 1, 1, PE_INVALID_ARGUMENT},
        {"depth of another memory type", 0, depth, 3, 1, PE_INVALID_ARGUMENT},
        {"shadow of another memory type", 0, depth, 1, 2, PE_INVALID_ARGUMENT},
        {"no depth", 0, nullptr, 1, 1, PE_INVALID_ARGUMENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_volume.m_mode = c.mode;
        // The rows share these textures, so memory types are written again before each call; the
        // row without a depth texture has none to set.
        if (c.depth)
            c.depth->m_memoryType = c.depthMemory;
        shadow->m_memoryType = c.shadowMemory;
        readFrame([&] {
            const PRenderCommand* first = m_renderer.getPendingEnd();
            EXPECT_EQ(m_volume.renderVolumetricLight(m_renderer, c.depth, shadow), c.expected);
            const std::vector<Draw> draws = drawsFrom(first);
            if (c.expected != PE_OK) {
                EXPECT_TRUE(draws.empty());
                return;
            }
            ASSERT_EQ(draws.size(), 1u);
            EXPECT_EQ(draws[0].m_passType, "RenderVolumetricLight");
            EXPECT_EQ(draws[0].m_target, m_volume.m_volumeTarget);
            EXPECT_EQ(textureOf(draws[0], variant, "DepthBuffer"), depth);
            EXPECT_EQ(textureOf(draws[0], variant, "ShadowBuffer"), shadow);
        });
    }
}

} // namespace
} // namespace Plinth::Testing
