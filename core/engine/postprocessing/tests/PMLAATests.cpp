// MLAA: its six passes with their targets and captured values, the effect run by a manager's chain,
// an asset without parameters, rebinding, and the media build's shaders on a hard diagonal edge.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AntiAliasingTest.h"
#include "engine/postprocessing/PMLAA.h"
#include "engine/postprocessing/PPostEffectManager.h"

namespace Plinth::Testing {
namespace {

using namespace PPostProcessing;
using namespace PRendering;

// The order of the draws in a full run. RenderEdgeLength is one pass of the effect drawn three
// times, so the six draws need four distinct passes.
const std::vector<std::string> kPasses = {"RenderEdgeDetect", "RenderEdgeLength0", "RenderEdgeLength",
                                          "RenderEdgeLength", "RenderEdgeLength",  "RenderMLAA"};

// Holds one MLAA effect per test with the media build's material already assigned. Tests render
// through m_mlaa and look captured values up through m_variant, which has to be changed together
// with the effect material.
class MLAATest : public AntiAliasingTest {
protected:
    void SetUp() override
    {
        AntiAliasingTest::SetUp();
        m_mlaa.m_effectMaterial = loadEffectMaterial("effects/MLAA");
        ASSERT_NE(m_mlaa.m_effectMaterial, nullptr);
        m_variant = m_mlaa.m_effectMaterial->m_effectVariant;
    }
    // The reset leaves m_mlaa referring to a destroyed object, so nothing after it may use the
    // effect.
    void TearDown() override
    {
        // Before its targets' cluster goes.
        m_owner.reset();
        AntiAliasingTest::TearDown();
    }

    // Valid once SetUp has passed; until then m_variant is null.
    const PEffectVariant& variant() const { return *m_variant; }
    PTexture2D* edgeTexture() const { return texture2DOf(m_mlaa.m_edgeDetectTarget); }
    PTexture2D* lengthTexture(int i) const { return texture2DOf(m_mlaa.m_edgeLengthTargets[i]); }

    // Held by pointer because a plain member would live until the fixture's destructor, which runs
    // after TearDown. It must stay declared above m_mlaa, since members are initialised in the
    // order of their declaration and the reference is bound through it.
    std::unique_ptr<PMLAA> m_owner = std::make_unique<PMLAA>();
    PMLAA& m_mlaa = *m_owner;
    const PEffectVariant* m_variant = nullptr;
};

// The input is 1280 by 720 and the output 64 by 64, so the test can tell that the intermediate
// targets and PixelOffset follow the input and not the output.
TEST_F(MLAATest, SixPassesAlternateTheLengthTargetsAndBlendIntoTheOutput)
{
    PTexture2D* colour = createTexture2D(m_cluster, 1280, 720, PTextureFormatBase::findStaticFormat("RGBA8"), 0);
    PTexture2D* depth = createTexture2D(m_cluster, 1280, 720, PTextureFormatBase::findStaticFormat("R32F"), 0);
    ASSERT_NE(colour, nullptr);
    ASSERT_NE(depth, nullptr);
    // The second round passes a null output, which stands for the display; the five passes before
    // the blend must be the same in both.
    for (bool withOutput : {true, false}) {
        SCOPED_TRACE(withOutput ? "target" : "display");
        PRenderTarget* output = withOutput ? makeTarget(64, 64) : nullptr;
        readFrame([&] {
            const PRenderCommand* first = m_renderer.getPendingEnd();
            ASSERT_EQ(m_mlaa.render(m_renderer, output, colour, depth, nullptr), PE_OK);
            const std::vector<Draw> draws = drawsFrom(first);
            // Fatal, because the loop below relies on exactly six draws to index targets and
            // lengthInputs. A failure leaves the lambda alone, not the whole test.
            ASSERT_EQ(passTypesOf(draws), kPasses);
            PRenderTarget* const a = m_mlaa.m_edgeLengthTargets[0];
            PRenderTarget* const b = m_mlaa.m_edgeLengthTargets[1];
            // The length passes write A, B, A, B in turn, so the last result is in B, where the
            // blend reads it.
            const std::vector<PRenderTarget*> targets = {m_mlaa.m_edgeDetectTarget, a, b, a, b, output};
            // The first length pass reads the edges alone; the last length pass and the blend read B.
            const std::vector<PTexture2D*> lengthInputs = {lengthTexture(1), lengthTexture(0), lengthTexture(1),
                                                           lengthTexture(0), lengthTexture(1)};
            for (size_t i = 0; i < draws.size(); ++i) {
                SCOPED_TRACE(draws[i].m_passType);
                EXPECT_EQ(draws[i].m_target, targets[i]);
                EXPECT_EQ(textureOf(draws[i], variant(), "ColorBuffer"), colour);
                EXPECT_EQ(textureOf(draws[i], variant(), "DepthBuffer"), depth);
                // One texel of the input in texture coordinates. An output-based offset would be
                // 1/64 and would fail here.
                EXPECT_EQ(floatsOf(draws[i], variant(), "PixelOffset", 4),
                          (std::vector<float>{1.0f / 1280.0f, 1.0f / 720.0f, 0.0f, 0.0f}));
                // The test sets no threshold, so this is the value the effect starts with.
                EXPECT_EQ(floatsOf(draws[i], variant(), "Threshold", 1), std::vector<float>{0.5f});
                // Draw 0 produces the edges, so it has neither edges nor lengths to read.
                if (i > 0) {
                    EXPECT_EQ(textureOf(draws[i], variant(), "EdgeDetectBuffer"), edgeTexture());
                    EXPECT_EQ(textureOf(draws[i], variant(), "EdgeLengthBuffer"), lengthInputs[i - 1]);
                }
            }
        });
    }
    // Its targets are the input's size.
    const auto& edges = *edgeTexture();
    EXPECT_EQ(edges.m_width, 1280u);
    EXPECT_EQ(edges.m_height, 720u);
    EXPECT_STREQ(edges.getFormatName(), "RGBA8");
}

// The manager is given the effect through its list and has to reach the same six passes by itself
// when the Transparent pass ends.
TEST_F(MLAATest, AManagersChainRunsTheEffectOntoTheDisplay)
{
    // The manager borrows this array and does not copy it, so the array is declared first and
    // outlives the manager.
    PPostEffectBase* entries[] = {&m_mlaa};
    PPostEffectManager manager;
    ASSERT_EQ(manager.m_postEffects.setBorrowedStorage(entries, 1), PE_OK);
    EXPECT_TRUE(m_mlaa.usesInput(PSceneRenderPassType::find("Transparent"), true));
    EXPECT_TRUE(manager.hasActivePostEffects());
    PRenderTarget* colour = makeTarget(64, 64);
    readFrame([&] {
        const PRenderCommand* first = m_renderer.getPendingEnd();
        // A separate variable is handed to the manager, so colour still names the source for the
        // check below.
        PRenderTarget* current = colour;
        ASSERT_EQ(manager.endRenderPass(m_renderer, nullptr, PSceneRenderPassType::find("Transparent"), current,
                                        nullptr, true),
                  PE_OK);
        const std::vector<Draw> draws = drawsFrom(first);
        ASSERT_EQ(passTypesOf(draws), kPasses);
        EXPECT_EQ(textureOf(draws[0], variant(), "ColorBuffer"), texture2DOf(colour));
        // A null target is the display, which is where the last effect of the chain has to write.
        EXPECT_EQ(draws.back().m_target, nullptr);
    });
    // Lets go of the borrowed list while the array and the effect behind it still exist.
    manager.m_postEffects.destroy();
}

// These shaders declare no textures or constants, so all six parameter lookups come back null, and
// the render must skip those writes and still draw.
TEST_F(MLAATest, AnAssetWithoutParametersStillRunsEveryPass)
{
    constexpr const char* kVertex = R"(
float4 main(float3 position : POSITION) : SV_Position { return float4(position, 1.0); }
)";
    constexpr const char* kPixel = R"(
float4 main(float4 position : SV_Position) : SV_Target { return float4(1.0, 0.0, 0.0, 1.0); }
)";
    // Four passes are written for six draws, since RenderEdgeLength serves three of them.
    m_mlaa.m_effectMaterial = writtenEffectMaterial({{"RenderEdgeDetect", kVertex, kPixel},
                                                     {"RenderEdgeLength0", kVertex, kPixel},
                                                     {"RenderEdgeLength", kVertex, kPixel},
                                                     {"RenderMLAA", kVertex, kPixel}});
    ASSERT_NE(m_mlaa.m_effectMaterial, nullptr);
    // Keeps the fixture's variant in step with the replaced material.
    m_variant = m_mlaa.m_effectMaterial->m_effectVariant;
    PTexture2D* colour = texture2DOf(makeTarget(32, 32));
    readFrame([&] {
        const PRenderCommand* first = m_renderer.getPendingEnd();
        ASSERT_EQ(m_mlaa.render(m_renderer, nullptr, colour, nullptr, nullptr), PE_OK);
        EXPECT_EQ(passTypesOf(drawsFrom(first)), kPasses);
    });
    // Checked after the render, because that is when the material is attached and the lookups are
    // made.
    for (const PShaderParameterDefinition* definition :
         {m_mlaa.m_colorBufferParameter, m_mlaa.m_depthBufferParameter, m_mlaa.m_edgeDetectBufferParameter,
          m_mlaa.m_edgeLengthBufferParameter, m_mlaa.m_pixelOffsetParameter, m_mlaa.m_thresholdParameter})
        EXPECT_EQ(definition, nullptr);
}

TEST_F(MLAATest, SetUpAgainResizesAndARebindKeepsOneWorkingMaterial)
{
    // Zeros ask for the default size; what matters here is that the targets now exist and their
    // addresses can be noted.
    ASSERT_EQ(m_mlaa.initialize(0, 0), PE_OK);
    const std::vector<PRenderTarget*> made = {m_mlaa.m_edgeDetectTarget, m_mlaa.m_edgeLengthTargets[0],
                                              m_mlaa.m_edgeLengthTargets[1]};
    ASSERT_EQ(m_mlaa.initialize(320, 200), PE_OK);
    ASSERT_EQ(m_mlaa.resize(640, 360), PE_OK);
    // The same addresses after a second set-up and a resize show that targets are resized in
    // place, so none pile up in their cluster.
    EXPECT_EQ(std::vector<PRenderTarget*>({m_mlaa.m_edgeDetectTarget, m_mlaa.m_edgeLengthTargets[0],
                                           m_mlaa.m_edgeLengthTargets[1]}),
              made);
    for (PRenderTarget* target : made) {
        EXPECT_EQ(texture2DOf(target)->m_width, 640u);
        EXPECT_EQ(texture2DOf(target)->m_height, 360u);
    }
    for (int swap = 0; swap < 3; ++swap) {
        // A new material on the same variant: even then the working material is replaced, not
        // added to.
        m_mlaa.m_effectMaterial = createMaterial(*m_mlaa.m_effectMaterial->m_effectVariant, m_cluster);
        ASSERT_EQ(m_mlaa.rebindMaterial(), PE_OK);
        EXPECT_EQ(m_mlaa.m_materials[0], m_mlaa.m_material);
        // The previous working material has to be gone after each swap, or the count would climb
        // to 2.
        EXPECT_EQ(countOf<PMaterial>(getPostProcessingCluster()), 1);
    }
    // Released targets are forgotten; releasing again, or with none, does nothing.
    m_mlaa.releaseRenderTargets();
    EXPECT_FALSE(m_mlaa.hasRenderTargets());
    m_mlaa.releaseRenderTargets();
}

// The fixture is drawn in the same frame, ahead of the effect that reads it. Depth is null, so the
// smoothing has to come from the colour edges alone.
TEST_F(MLAATest, TheShadersSmoothAHardDiagonalAndKeepFlatAreasUpright)
{
    const std::vector<uint8_t> pixels = readFrame([&] {
        PRenderTarget* fixture = drawDiagonalFixture();
        ASSERT_NE(fixture, nullptr);
        ASSERT_EQ(m_mlaa.render(m_renderer, nullptr, texture2DOf(fixture), nullptr, nullptr), PE_OK);
    });
    expectSmoothedDiagonal(pixels);
}

// The counterpart of the diagonal: an edge with no steps has nothing to smooth, so any visible
// change would be blur the effect should not add.
TEST_F(MLAATest, AStraightEdgeWithoutStepsStaysAsItIs)
{
    const std::vector<uint8_t> pixels = readFrame([&] {
        // Pixel centres lie on halves, so rows 32 onwards take kUpper.
        PRenderTarget* fixture = drawFixture("y > 32.0");
        ASSERT_NE(fixture, nullptr);
        ASSERT_EQ(m_mlaa.render(m_renderer, nullptr, texture2DOf(fixture), nullptr, nullptr), PE_OK);
    });
    // Counts colour channels, not pixels, so one wrong pixel can add up to 3. A single total also
    // gives one failure message instead of thousands.
    uint32_t changed = 0;
    for (uint32_t y = 0; y < D3D11TestEnvironment::kHeight; ++y) {
        for (uint32_t x = 0; x < D3D11TestEnvironment::kWidth; ++x) {
            // The centre of row 31 lies at 31.5 and fails y > 32.0, that of row 32 at 32.5 passes,
            // hence the split at y >= 32.
            const uint8_t* expected = y >= 32 ? kUpper : kLower;
            const uint8_t* pixel = pixelAt(pixels, x, y);
            // A difference of 1 in 255 is allowed for rounding on the way through the passes.
            for (int c = 0; c < 3; ++c)
                changed += std::abs(int(pixel[c]) - int(expected[c])) > 1;
        }
    }
    EXPECT_EQ(changed, 0u);
}

} // namespace
} // namespace Plinth::Testing
