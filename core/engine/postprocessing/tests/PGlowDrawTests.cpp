// The glow with the media build's effect: the pyramid's passes, targets and captured values, the
// composites' pass state, the luminance values reaching the next frame, a missing target, and the
// pixels of a bright and of a dim dot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/postprocessing/PGlow.h"
#include "engine/rendering/effects/PSceneRenderPass.h"
#include "engine/rendering/effects/PShaderPass.h"
#include "PostEffectDrawTest.h"

namespace Plinth::Testing {
namespace {

using namespace PPostProcessing;
using namespace PRendering;

// Each rendering test builds a PGlow of its own with a material made from the shared variant. It
// then judges the frame either by the draws the glow queued, with the targets and values captured
// in them, or by the pixels read back from the display.
class GlowDrawTest : public PostEffectDrawTest {
protected:
    // The base set-up has to come first. A failed assertion here makes googletest skip the test
    // body, which is why variant() can dereference m_material without a check.
    void SetUp() override
    {
        PostEffectDrawTest::SetUp();
        m_material = loadEffectMaterial("effects/Glow");
        ASSERT_NE(m_material, nullptr);
    }

    PEffectVariant& variant() const { return *m_material->m_effectVariant; }
    // A material of the effect of its own, its values as the effect's were built.
    PMaterial* effectMaterial() { return createMaterial(variant(), m_cluster); }

    // The glow of one frame of `input` onto the display, read back.
    std::vector<uint8_t> glowFrame(PGlow& glow, PTexture2D* input)
    {
        return readFrame([&] { EXPECT_EQ(glow.render(m_renderer, nullptr, input, nullptr, nullptr), PE_OK); });
    }

    // The draws of one frame.
    std::vector<Draw> recordFrame(PGlow& glow, PTexture2D* input, PResult expected = PE_OK)
    {
        std::vector<Draw> draws;
        readFrame([&] {
            // The end of the queue is noted before the glow renders, so drawsFrom starts at the
            // glow's own commands and leaves out whatever the frame queued earlier.
            const PRenderCommand* first = m_renderer.getPendingEnd();
            EXPECT_EQ(glow.render(m_renderer, nullptr, input, nullptr, nullptr), expected);
            draws = drawsFrom(first);
        });
        return draws;
    }

    // A black square image with texel (x, y) set to `value` in red, green and blue.
    PTexture2D* dotImage(uint32_t side, uint32_t x, uint32_t y, uint8_t value)
    {
        std::vector<uint8_t> texels(side * side * 4, 0);
        // Byte 3 of each four-byte texel is alpha, so this makes the whole image opaque while the
        // colours stay 0.
        for (uint32_t i = 3; i < texels.size(); i += 4)
            texels[i] = 255;
        // With side 64 and the dot at (32, 32) the offset is (32 * 64 + 32) * 4 = 8320, so bytes
        // 8320 to 8322 are set and alpha at 8323 keeps 255. A value of 0 gives a plain black
        // image, enough for tests that look at draws and not at pixels.
        for (uint32_t c = 0; c < 3; ++c)
            texels[(y * side + x) * 4 + c] = value;
        return image(side, side, texels);
    }

    // Tests take the variant from this material but render with copies from effectMaterial(), so
    // parameters set by a test do not land here.
    PMaterial* m_material = nullptr;
};

// Three levels give 13 draws: one for the glow buffer, an X and a Y blur for each level going
// down, then an X blur and a composite for each level coming back up. Each draw's source must be
// the target written just before it.
TEST_F(GlowDrawTest, EachLevelIsBlurredAcrossAndDownThenTheCoarserLevelsAreAddedBackIntoTheFinerOnes)
{
    PGlow glow;
    glow.m_effectMaterial = effectMaterial();
    glow.m_glowAmountScale = 0.0f;
    PTexture2D* input = dotImage(kSide, 0, 0, 0);
    const std::vector<Draw> draws = recordFrame(glow, input);

    // The targets are read after the frame because this test never calls initialize(); the first
    // render creates them.
    PRenderTarget* const glowBuffer = glow.m_glowTarget;
    PRenderTarget* const* x = glow.m_blurTargetsX;
    PRenderTarget* const* y = glow.m_blurTargetsY;
    auto texture = [](const PRenderTarget* target) { return static_cast<const PTexture2D*>(target->getTexture()); };
    struct Expected {
        const char* passType;
        PRenderTarget* target;
        const PTexture2D* source;
        float scale;
        // The side given to the blur, which is the level's own and not always the target's. The
        // first composite writes y[1], 8 texels wide, but blurs level x[2] and so carries 4.
        float size;
    };
    // Levels of 16, 8 and 4 texels over the 64 by 64 frame; the last pass writes the display with
    // the amount's scale, 0 here, so its alpha alone stays 1.
    const Expected expected[] = {
        {"GenerateGlowBuffer", glowBuffer, input, 0.0f, 0.0f},
        {"RenderGaussianBlurX", x[0], texture(glowBuffer), 1.0f, 16.0f},
        {"RenderGaussianBlurY", y[0], texture(x[0]), 1.0f, 16.0f},
        {"RenderGaussianBlurX", x[1], texture(y[0]), 1.0f, 8.0f},
        {"RenderGaussianBlurY", y[1], texture(x[1]), 1.0f, 8.0f},
        {"RenderGaussianBlurX", x[2], texture(y[1]), 1.0f, 4.0f},
        {"RenderGaussianBlurY", y[2], texture(x[2]), 1.0f, 4.0f},
        {"RenderGaussianBlurX", x[2], texture(y[2]), 1.0f, 4.0f},
        {"RenderGaussianBlurYComposite", y[1], texture(x[2]), 1.4f, 4.0f},
        {"RenderGaussianBlurX", x[1], texture(y[1]), 1.0f, 8.0f},
        {"RenderGaussianBlurYComposite", y[0], texture(x[1]), 1.4f, 8.0f},
        {"RenderGaussianBlurX", x[0], texture(y[0]), 1.0f, 16.0f},
        {"RenderGaussianBlurYCompositeCombine", nullptr, texture(x[0]), 0.0f, 16.0f},
    };
    // Fatal on a mismatch, since the loop below indexes expected by the draw's number.
    ASSERT_EQ(draws.size(), std::size(expected));
    for (size_t i = 0; i < draws.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "draw " << i << " " << expected[i].passType);
        const Draw& draw = draws[i];
        EXPECT_EQ(draw.m_passType, expected[i].passType);
        EXPECT_EQ(draw.m_target, expected[i].target);
        EXPECT_EQ(textureOf(draw, variant(), "GlowBuffer"), expected[i].source);
        // A match at position 0 means "starts with", so this takes in
        // RenderGaussianBlurYCompositeCombine as well: draws 8, 10 and 12 must queue no blend
        // state, the other ten must.
        const bool composite = draw.m_passType.rfind("RenderGaussianBlurYComposite", 0) == 0;
        EXPECT_EQ(draw.m_blendQueued, !composite);
        EXPECT_EQ(floatsOf(draw, variant(), "UvScaleBias", 4), (std::vector<float>{1, 1, 0, 0}));
        // The glow buffer pass has no Gaussian values to compare; the zeros in its row are
        // fillers.
        if (i == 0)
            continue;
        const float s = expected[i].scale;
        EXPECT_EQ(floatsOf(draw, variant(), "GaussianOutputScale", 4), (std::vector<float>{s, s, s, 1.0f}));
        EXPECT_EQ(floatsOf(draw, variant(), "GaussianBlurBufferSize", 4),
                  (std::vector<float>{expected[i].size, expected[i].size, 0.0f, 0.0f}));
    }
    // The combining pass runs with blending off, so the scene's image has to reach it as a texture
    // to appear in the display at all.
    EXPECT_EQ(textureOf(draws.back(), variant(), "ColorBuffer"), input);
}

// Reads the blend state stored in the effect's passes and draws nothing. It complements the draw
// test, where the composites are the draws that queue no blend state of their own.
TEST_F(GlowDrawTest, OnlyTheCoarserLevelsCompositesAddToTheirTarget)
{
    // The value of D3D11_BLEND_ONE.
    constexpr int32_t kBlendOne = 2;
    const PEffectVariant& glow = variant();
    ASSERT_EQ(glow.m_sceneRenderPasses.getCount(), 5u);
    for (uint32_t p = 0; p < glow.m_sceneRenderPasses.getCount(); ++p) {
        const PSceneRenderPass& pass = glow.m_sceneRenderPasses[p];
        SCOPED_TRACE(pass.m_passType->getName());
        // The whole name is compared here, not its start, because
        // RenderGaussianBlurYCompositeCombine must count as a pass that does not add.
        const bool adds = std::string(pass.m_passType->getName()) == "RenderGaussianBlurYComposite";
        const auto& blend = pass.m_shaders[0].m_passes[0].m_state.m_blendDesc.RenderTarget[0];
        EXPECT_EQ(blend.BlendEnable != 0, adds);
        if (adds) {
            // A destination factor of one keeps what the target already holds. Without it the
            // composite into y[1] would lose that level's own blur from the way down.
            EXPECT_EQ(blend.DestBlend, kBlendOne);
        }
    }
}

// The glow buffer is drawn before the frame's luminance members take effect, so a change shows one
// frame late: 0.7 set for the first frame is captured in the second. The third frame repeats the
// second's members to let 0.3 arrive.
TEST_F(GlowDrawTest, TheLuminanceValuesReachTheGlowBufferOfTheFollowingFrame)
{
    PGlow glow;
    glow.m_effectMaterial = effectMaterial();
    glow.m_effectMaterial->setParameterFloat("LuminanceThreshold", 0.5f);
    glow.m_effectMaterial->setParameterFloat("LuminanceScale", 2.0f);
    PTexture2D* input = dotImage(kSide, 0, 0, 0);
    struct Frame {
        float threshold;
        float scale;
        float capturedThreshold;
        float capturedScale;
    };
    // The first frame draws with the effect material's values, copied at attach.
    const Frame frames[] = {{0.7f, 5.0f, 0.5f, 2.0f}, {0.3f, 4.0f, 0.7f, 5.0f}, {0.3f, 4.0f, 0.3f, 4.0f}};
    for (const Frame& frame : frames) {
        SCOPED_TRACE(testing::Message() << "threshold " << frame.threshold);
        glow.m_glowLuminanceThreshold = frame.threshold;
        glow.m_glowLuminanceScale = frame.scale;
        const std::vector<Draw> draws = recordFrame(glow, input);
        ASSERT_FALSE(draws.empty());
        ASSERT_EQ(draws[0].m_passType, "GenerateGlowBuffer");
        EXPECT_EQ(floatsOf(draws[0], variant(), "LuminanceThreshold", 1), std::vector<float>{frame.capturedThreshold});
        EXPECT_EQ(floatsOf(draws[0], variant(), "LuminanceScale", 1), std::vector<float>{frame.capturedScale});
    }
}

TEST_F(GlowDrawTest, AMissingTargetLeavesTheFrameUndrawnUntilFewerLevelsAreAsked)
{
    PGlow glow;
    glow.m_effectMaterial = effectMaterial();
    PTexture2D* input = dotImage(kSide, 0, 0, 0);
    // Set up explicitly so that there is a target to take away; the render below then finds the
    // gap instead of creating the targets itself.
    ASSERT_EQ(glow.initialize(kSide, kSide), PE_OK);
    // As a target that could not be made leaves it.
    glow.m_blurTargetsY[2] = nullptr;
    // No draw at all may be queued, although the passes ahead of the missing target could have
    // run: the targets are checked before the first draw.
    EXPECT_TRUE(recordFrame(glow, input, PE_NULL_POINTER).empty());
    // The resize stops there; the targets before it have their new size.
    EXPECT_EQ(glow.resize(2 * kSide, 2 * kSide), PE_NULL_POINTER);
    // The recorded size stays at 64 when a resize fails part of the way through.
    EXPECT_EQ(glow.getWidth(), kSide);
    // A frame of 128 gives a glow buffer of 64 and levels of 32, 16 and 8, so the X target of the
    // last level was already resized when its Y partner stopped the work.
    EXPECT_EQ(static_cast<PTexture2D*>(glow.m_blurTargetsX[2]->getTexture())->m_width, 8u);
    // Still 32 and not 64, which shows that the glow buffer is resized after the blur targets.
    EXPECT_EQ(static_cast<PTexture2D*>(glow.m_glowTarget->getTexture())->m_width, kSide / 2);
    // Two levels never touch index 2, so the gap no longer matters and the frame takes 1 + 4 * 2 =
    // 9 draws.
    glow.m_levelCount = 2;
    EXPECT_EQ(recordFrame(glow, input).size(), 1u + 4u * 2u);
}

TEST_F(GlowDrawTest, ASingleBrightPixelGlowsBeyondFourPixelsWhileADimOneDoesNot)
{
    constexpr uint32_t kDot = 32;
    struct Case {
        const char* name;
        uint8_t value;
        bool glows;
    };
    const Case cases[] = {{"bright", 255, true}, {"dim", 140, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PGlow glow;
        glow.m_effectMaterial = effectMaterial();
        PTexture2D* input = dotImage(kSide, kDot, kDot, c.value);
        std::vector<uint8_t> pixels;
        // The first frame's glow buffer draws with the material's values; the second with the effect's.
        for (int frame = 0; frame < 2; ++frame)
            pixels = glowFrame(glow, input);
        // The glow is added to the image, so the dot may grow brighter but never darker.
        EXPECT_GE(pixelAt(pixels, kDot, kDot)[1], c.value);
        int litAtSix = 0;
        int litFar = 0;
        for (uint32_t yy = 0; yy < kSide; ++yy) {
            for (uint32_t xx = 0; xx < kSide; ++xx) {
                if (xx == kDot && yy == kDot)
                    continue;
                // Cast before subtracting, as unsigned coordinates left of the dot would wrap: 30
                // - 32 has to give -2.
                const int dx = int(xx) - int(kDot);
                const int dy = int(yy) - int(kDot);
                const bool lit = pixelAt(pixels, xx, yy)[1] > 0;
                // Among whole offsets, 36 is reached just by (6, 0), (-6, 0), (0, 6) and (0, -6),
                // so this count can be 4 at most.
                litAtSix += lit && dx * dx + dy * dy == 36;
                // Strictly more than five pixels away: an offset of (3, 4) gives 25 and is left
                // out.
                litFar += lit && dx * dx + dy * dy > 25;
            }
        }
        if (c.glows) {
            EXPECT_EQ(litAtSix, 4) << "the four pixels six away along the axes";
            EXPECT_GT(litFar, 0);
        } else {
            EXPECT_EQ(litFar, 0);
            // Even the direct neighbour must stay black, so the dim dot yields no glow rather than
            // a short one.
            EXPECT_EQ(pixelAt(pixels, kDot + 1, kDot)[1], 0);
        }
    }
}

} // namespace
} // namespace Plinth::Testing
