// Cel shading with the media build's effect: the values and pass each draw captures, the refusals,
// an asset without the optional parameters, a frame without camera, and the pixels of a smooth
// gradient and of a sharp step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/d3d11/testsupport/CompiledEffects.h"
#include "engine/postprocessing/PCelShading.h"
#include "engine/rendering/renderer/PViewRecord.h"
#include "PostEffectDrawTest.h"

namespace Plinth::Testing {
namespace {

using namespace PPostProcessing;
using namespace PRendering;

// Fixture with an effect whose material is loaded and a renderer whose camera is set, so a test
// only changes the one thing it is about. The material is loaded anew for each test, and the style
// values of m_cel are left at their defaults.
class CelShadingTest : public PostEffectDrawTest {
protected:
    void SetUp() override
    {
        PostEffectDrawTest::SetUp();
        m_material = loadEffectMaterial("effects/CelShading");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use
        // m_material without checking it again.
        ASSERT_NE(m_material, nullptr);
        m_cel.m_effectMaterial = m_material;
        // A projection whose first two diagonal elements are 2 and 3.
        m_camera.m_projectionMatrix.m_elements[0] = 2.0f;
        // The two diagonal values differ so that exchanged axes would show: the reciprocals
        // expected in InvProjXY are 0.5 and 1/3.
        m_camera.m_projectionMatrix.m_elements[5] = 3.0f;
        m_renderer.setCamera(m_camera);
    }

    PEffectVariant& variant() const { return *m_material->m_effectVariant; }

    // Grey texels whose value is `grey(x)` on every row.
    template <class Grey>
    PTexture2D* columnsImage(Grey grey)
    {
        // The fill value gives each texel its alpha of 255, since the loops below write the first
        // three channels only.
        std::vector<uint8_t> texels(kSide * kSide * 4, 255);
        for (uint32_t y = 0; y < kSide; ++y) {
            for (uint32_t x = 0; x < kSide; ++x) {
                // The cast keeps only the low eight bits, so `grey` has to stay within 0 to 255.
                for (uint32_t c = 0; c < 3; ++c)
                    texels[(y * kSide + x) * 4 + c] = uint8_t(grey(x));
            }
        }
        return image(kSide, kSide, texels);
    }

    std::vector<uint8_t> celFrame(PTexture2D* input)
    {
        // A null output sends the draw to the display, whose pixels readFrame returns.
        return readFrame([&] { EXPECT_EQ(m_cel.render(m_renderer, nullptr, input, nullptr, nullptr), PE_OK); });
    }

    PMaterial* m_material = nullptr;
    PViewRecord m_camera;
    PCelShading m_cel;
};

TEST_F(CelShadingTest, EachDrawCarriesTheStyleValuesTheInverseProjectionAndThePassOfItsOutput)
{
    PTexture2D* input = columnsImage([](uint32_t) { return 128; });
    // R32F takes four bytes per texel as well, hence the same byte count as an RGBA8 image.
    PTexture2D* depth = image(kSide, kSide, std::vector<uint8_t>(kSide * kSide * 4, 0), "R32F");
    const PTextureFormatBase* rgba8 = PTextureFormatBase::findStaticFormat("RGBA8");
    PRenderTarget* upright = createRenderTarget(m_cluster, kSide, kSide, rgba8, 0, 0);
    PRenderTarget* inverted = createRenderTarget(m_cluster, kSide, kSide, rgba8, 0, 0);
    ASSERT_NE(upright, nullptr);
    ASSERT_NE(inverted, nullptr);
    // Both targets are made alike, so this flag is what turns the expected pass from "Cel" into
    // "CelInverted".
    inverted->m_renderTargetFlags |= PRenderTargetBase::kInvertViewport;
    struct Case {
        const char* name;
        PRenderTarget* output;
        PTexture2D* depth;
        const char* passType;
    };
    const Case cases[] = {
        {"display", nullptr, nullptr, "Cel"},
        {"target, with a depth texture it does not read", upright, depth, "Cel"},
        {"inverted target", inverted, nullptr, "CelInverted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        readFrame([&] {
            // Taken before the render call, so that drawsFrom sees just the commands this case
            // queues.
            const PRenderCommand* first = m_renderer.getPendingEnd();
            // A failed ASSERT leaves the lambda only: readFrame still completes its frame and the
            // loop goes on with the next case.
            ASSERT_EQ(m_cel.render(m_renderer, c.output, input, c.depth, nullptr), PE_OK);
            const std::vector<Draw> draws = drawsFrom(first);
            ASSERT_EQ(draws.size(), 1u);
            EXPECT_EQ(draws[0].m_passType, c.passType);
            EXPECT_EQ(draws[0].m_target, c.output);
            EXPECT_FALSE(draws[0].m_blendQueued);
            EXPECT_EQ(textureOf(draws[0], variant(), "ColorBuffer"), input);
            // No style value was assigned in this test, so this and the next four checks pin the
            // defaults of the effect.
            EXPECT_EQ(floatsOf(draws[0], variant(), "LineThickness", 1), std::vector<float>{1.0f});
            EXPECT_EQ(floatsOf(draws[0], variant(), "Threshold", 1), std::vector<float>{0.5f});
            EXPECT_EQ(floatsOf(draws[0], variant(), "Gamma", 1), std::vector<float>{0.9f});
            EXPECT_EQ(floatsOf(draws[0], variant(), "CelColor", 4), (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f}));
            EXPECT_EQ(floatsOf(draws[0], variant(), "EdgeColor", 4), (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f}));
            EXPECT_EQ(floatsOf(draws[0], variant(), "InvProjXY", 4),
                      (std::vector<float>{0.5f, 1.0f / 3.0f, 0.0f, 0.0f}));
        });
    }
}

TEST_F(CelShadingTest, ItRefusesWithoutInputMaterialOrTheCameraItsShaderWants)
{
    PTexture2D* input = columnsImage([](uint32_t) { return 128; });
    struct Case {
        const char* name;
        // Each case takes away one requirement and keeps the other two, so the code returned can
        // be put down to the one that is absent.
        bool withInput;
        bool withMaterial;
        bool withCamera;
        PResult expected;
    };
    const Case cases[] = {
        {"no input", false, true, true, PE_INVALID_ARGUMENT},
        {"no material", true, false, true, PE_NOT_INITIALISED},
        {"no camera", true, true, false, PE_NOT_INITIALISED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new effect per case, so that nothing bound by an earlier render can make up for the
        // absent material.
        PCelShading cel;
        cel.m_effectMaterial = c.withMaterial ? m_material : nullptr;
        // A renderer of its own, which has a camera only where the case gives one.
        std::vector<uint8_t> block(kDataBytes + kCommandBytes);
        // The renderer records into `block`, one allocation for data and commands. It is declared
        // after the block and therefore destroyed before it.
        PRenderer renderer{&getD3D11Context()};
        ASSERT_EQ(renderer.initializeCommandBuffer(block.data(), kDataBytes, kCommandBytes), PE_OK);
        if (c.withCamera)
            renderer.setCamera(m_camera);
        // The range starts after setCamera, so it holds only what the refused render call may have
        // queued.
        const PRenderCommand* first = renderer.getPendingEnd();
        EXPECT_EQ(cel.render(renderer, nullptr, c.withInput ? input : nullptr, nullptr, nullptr), c.expected);
        bool drew = false;
        for (const PRenderCommand* command = first; command != renderer.getPendingEnd(); ++command)
            drew |= command->m_id == PRenderCommandId::Draw;
        EXPECT_FALSE(drew);
        // A refusal is not a broken set-up: the effect still reports itself initialised, even in
        // the case without a material.
        EXPECT_TRUE(cel.isInitialized());
        renderer.finishRecording();
    }
}

TEST_F(CelShadingTest, AnAssetWithoutTheProjectionOrTheColourStillDraws)
{
    constexpr const char* kVertex = R"(
float4 main(float3 position : POSITION) : SV_Position { return float4(position, 1.0); }
)";
    // EdgeColor is the only parameter here. The effect must accept that it finds neither InvProjXY
    // nor ColorBuffer, and still pass on the values that do exist.
    constexpr const char* kPixel = R"(
cbuffer Parameters : register(b0) { float4 EdgeColor; };
float4 main(float4 position : SV_Position) : SV_Target { return EdgeColor; }
)";
    std::string error;
    PResult result = PE_OK;
    m_cel.m_effectMaterial = createEffectMaterial(m_cluster, {{"Cel", kVertex, kPixel}}, error, result);
    ASSERT_NE(m_cel.m_effectMaterial, nullptr) << error;
    // Green on a black input: a green pixel in the middle of the frame can only have come from
    // this parameter.
    m_cel.m_edgeColor = {0.0f, 1.0f, 0.0f, 1.0f};
    const std::vector<uint8_t> pixels = readFrame([&] {
        EXPECT_EQ(m_cel.render(m_renderer, nullptr, columnsImage([](uint32_t) { return 0; }), nullptr, nullptr), PE_OK);
    });
    EXPECT_EQ(m_cel.m_invProjXYParameter, nullptr);
    EXPECT_EQ(m_cel.m_colorBufferParameter, nullptr);
    EXPECT_EQ(pixelAt(pixels, kSide / 2, kSide / 2)[1], 255);
}

TEST_F(CelShadingTest, ASmoothGradientBecomesAFewFlatBands)
{
    // The ramp runs from 0 in the first column to 255 in the last and never falls, which is what
    // the order check below relies on.
    const std::vector<uint8_t> pixels = celFrame(columnsImage([](uint32_t x) { return x * 255 / (kSide - 1); }));
    std::vector<uint8_t> row;
    for (uint32_t x = 0; x < kSide; ++x)
        row.push_back(pixelAt(pixels, x, kSide / 2)[0]);
    // Grey stays grey, every row alike, never darker further right.
    for (uint32_t y : {0u, kSide - 1}) {
        // The outermost rows are compared with the middle one. Matching the green channel against
        // the red values of `row` also shows that no tint was added.
        for (uint32_t x = 0; x < kSide; ++x) {
            EXPECT_EQ(pixelAt(pixels, x, y)[0], row[x]) << x << ", " << y;
            EXPECT_EQ(pixelAt(pixels, x, y)[1], row[x]) << x << ", " << y;
        }
    }
    EXPECT_TRUE(std::is_sorted(row.begin(), row.end()));
    // A few levels, each held over a run of columns.
    std::vector<uint32_t> runs = {1};
    // Counts run lengths, starting with one for column 0. A row of 0 0 0 90 90 would give the runs
    // 3 and 2.
    for (uint32_t x = 1; x < kSide; ++x) {
        if (row[x] == row[x - 1])
            ++runs.back();
        else
            runs.push_back(1);
    }
    EXPECT_GE(runs.size(), 3u);
    EXPECT_LE(runs.size(), 5u);
    // With at least four columns in the shortest run, no narrow blend lies between two bands; an
    // unchanged ramp would already fail the upper limit of five runs.
    EXPECT_GE(*std::min_element(runs.begin(), runs.end()), 4u);
}

TEST_F(CelShadingTest, ASharpStepGetsADarkOutlineBetweenFlatSides)
{
    // First column of the bright side; kStep - 1 is the last dark one, and the outline is expected
    // on both.
    constexpr uint32_t kStep = kSide / 2;
    const std::vector<uint8_t> pixels = celFrame(columnsImage([](uint32_t x) { return x < kStep ? 40 : 220; }));
    for (uint32_t y : {1u, kSide / 2, kSide - 2}) {
        SCOPED_TRACE(testing::Message() << "row " << y);
        for (uint32_t x : {kStep - 1, kStep})
            EXPECT_LE(pixelAt(pixels, x, y)[0], 8) << x;
        // Away from the step, each side is one flat level, the bright one brighter than its input.
        for (uint32_t x = 0; x + 2 < kStep; ++x)
            EXPECT_EQ(pixelAt(pixels, x, y)[0], pixelAt(pixels, 0, y)[0]) << x;
        // Columns kStep and kStep + 1 are left out, as kStep - 2 and kStep - 1 are on the dark
        // side, so the outline may fade over two columns each way.
        for (uint32_t x = kStep + 2; x < kSide; ++x)
            EXPECT_EQ(pixelAt(pixels, x, y)[0], pixelAt(pixels, kSide - 1, y)[0]) << x;
        // The dark side is lifted above its input of 40, which keeps it well apart from the
        // outline's limit of 8.
        EXPECT_GT(pixelAt(pixels, 0, y)[0], 40);
        EXPECT_GT(pixelAt(pixels, kSide - 1, y)[0], 220);
    }
}

} // namespace
} // namespace Plinth::Testing
