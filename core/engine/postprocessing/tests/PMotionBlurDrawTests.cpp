// The motion blur with the media build's effect: the matrix each frame's draw captures, the pass
// chosen by the output's orientation, the velocity buffer and its blur, a frame without camera, and
// the pixels of a still and of a turning camera.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/maths/PMatrix.h"
#include "engine/postprocessing/PMotionBlur.h"
#include "engine/rendering/renderer/PViewRecord.h"
#include "PostEffectDrawTest.h"

namespace Plinth::Testing {
namespace {

using namespace PPostProcessing;
using namespace PRendering;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;

class MotionBlurDrawTest : public PostEffectDrawTest {
protected:
    void SetUp() override
    {
        PostEffectDrawTest::SetUp();
        m_material = loadEffectMaterial("effects/MotionBlur");
        ASSERT_NE(m_material, nullptr);
    }

    PEffectVariant& variant() const { return *m_material->m_effectVariant; }
    // A material of the effect of its own, its values as the effect's were built.
    PMaterial* effectMaterial() { return createMaterial(variant(), m_cluster); }

    // A camera turned by `yaw` about the vertical, 60 degrees high, looking into a square frame.
    static PViewRecord camera(float yaw)
    {
        PViewRecord record;
        record.m_viewMatrix = PMatrix4x3(Matrix4::rotationY(yaw));
        buildPerspectiveProjection(record.m_projectionMatrix, 1.0471976f, 1.0f, 0.1f, 100.0f);
        return record;
    }

    // Every texel of a square "R32F" depth at `depth`.
    PTexture2D* depthImage(float depth)
    {
        std::vector<uint8_t> texels(kSide * kSide * 4);
        for (size_t i = 0; i < texels.size(); i += 4)
            std::memcpy(&texels[i], &depth, 4);
        return image(kSide, kSide, texels, "R32F");
    }

    // Black with a white bar four texels wide down the middle.
    PTexture2D* barImage()
    {
        std::vector<uint8_t> texels(kSide * kSide * 4, 0);
        for (uint32_t y = 0; y < kSide; ++y) {
            for (uint32_t x = 0; x < kSide; ++x) {
                uint8_t* texel = &texels[(y * kSide + x) * 4];
                const uint8_t value = x >= kBarLeft && x < kBarLeft + 4 ? 255 : 0;
                texel[0] = texel[1] = texel[2] = value;
                texel[3] = 255;
            }
        }
        return image(kSide, kSide, texels);
    }

    static constexpr uint32_t kBarLeft = 30;
    PMaterial* m_material = nullptr;
};

// The matrix a draw captured, against the expected one element by element.
void expectMatrix(const std::vector<float>& captured, const Matrix4& expected)
{
    ASSERT_EQ(captured.size(), 16u);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(captured[i], expected.m_elements[i], 1e-4f) << "element " << i;
}

Matrix4 viewPositionScale(const Matrix4& projection)
{
    return Matrix4::scale(Vector3(1.0f / projection.getElem(0, 0), 1.0f / projection.getElem(1, 1), -1.0f));
}

TEST_F(MotionBlurDrawTest, EachFrameCarriesItsPixelsIntoThePreviousFramesViewAndTheFirstTakesItsOwnCamera)
{
    PMotionBlur blur;
    blur.m_effectMaterial = effectMaterial();
    blur.m_velocityScale = 7.0f;
    PTexture2D* input = barImage();
    PTexture2D* depth = depthImage(0.5f);
    const PTextureFormatBase* rgba8 = PTextureFormatBase::findStaticFormat("RGBA8");
    PRenderTarget* plain = createRenderTarget(m_cluster, kSide, kSide, rgba8, 0, 0);
    PRenderTarget* inverted = createRenderTarget(m_cluster, kSide, kSide, rgba8, 0, 0);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(inverted, nullptr);
    inverted->m_renderTargetFlags |= PRenderTarget::kInvertViewport;

    const PViewRecord first = camera(0.3f);
    const PViewRecord turned = camera(0.5f);
    const Matrix4 still = first.m_projectionMatrix * viewPositionScale(first.m_projectionMatrix);
    const Matrix4 moved = first.m_projectionMatrix * first.m_viewMatrix.toMatrix4() *
                          inverse(turned.m_viewMatrix.toMatrix4()) * viewPositionScale(turned.m_projectionMatrix);
    struct Frame {
        const char* name;
        const PViewRecord& camera;
        PRenderTarget* output;
        const char* passType;
        const Matrix4& matrix;
    };
    const Frame frames[] = {
        {"first frame", first, nullptr, "RenderCameraMotionBlur", still},
        {"still camera", first, plain, "RenderCameraMotionBlur", still},
        {"turned camera", turned, inverted, "RenderCameraMotionBlurInverted", moved},
    };
    for (const Frame& frame : frames) {
        SCOPED_TRACE(frame.name);
        m_renderer.setCamera(frame.camera);
        readFrame([&] {
            const PRenderCommand* first = m_renderer.getPendingEnd();
            ASSERT_EQ(blur.render(m_renderer, frame.output, input, depth, nullptr), PE_OK);
            const std::vector<Draw> draws = drawsFrom(first);
            ASSERT_EQ(draws.size(), 1u);
            EXPECT_EQ(draws[0].m_passType, frame.passType);
            EXPECT_EQ(draws[0].m_target, frame.output);
            EXPECT_EQ(textureOf(draws[0], variant(), "ColorBuffer"), input);
            EXPECT_EQ(textureOf(draws[0], variant(), "DepthBuffer"), depth);
            EXPECT_EQ(floatsOf(draws[0], variant(), "VelocityScale", 1), std::vector<float>{7.0f});
            expectMatrix(floatsOf(draws[0], variant(), "ViewToPreviousViewProjection", 16), frame.matrix);
        });
    }
}

TEST_F(MotionBlurDrawTest, TheVelocityBufferIsDrawnFromTheDepthAloneAndTheBlurReadsIt)
{
    PMotionBlur blur;
    blur.m_effectMaterial = effectMaterial();
    ASSERT_EQ(blur.initialize(kSide, kSide), PE_OK);
    ASSERT_EQ(blur.rebindMaterial(), PE_OK);
    PTexture2D* input = barImage();
    PTexture2D* depth = depthImage(0.5f);
    const PViewRecord first = camera(0.0f);
    const PViewRecord turned = camera(0.2f);
    readFrame([&] {
        const PRenderCommand* start = m_renderer.getPendingEnd();
        ASSERT_EQ(blur.renderVelocityBuffer(m_renderer, first, depth), PE_OK);
        ASSERT_EQ(blur.renderVelocityBuffer(m_renderer, turned, depth), PE_OK);
        // The colour and the velocity are written empty, neither texture nor sampler (the draws
        // read the renderer's placeholder there).
        for (const char* empty : {"ColorBuffer", "VelocityBuffer"}) {
            SCOPED_TRACE(empty);
            const auto* record = static_cast<const PShaderParameterCaptureBufferTexture2D*>(
                blur.m_material->m_parameterBuffer->getShaderParameterData(
                    *findShaderParameterDefinition(variant(), empty)));
            EXPECT_EQ(record->m_texture, nullptr);
            EXPECT_EQ(record->m_samplerState, nullptr);
        }
        ASSERT_EQ(blur.renderMotionBlur(m_renderer, nullptr, input, depth), PE_OK);
        const std::vector<Draw> draws = drawsFrom(start);
        ASSERT_EQ(draws.size(), 3u);
        for (size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(testing::Message() << "velocity " << i);
            EXPECT_EQ(draws[i].m_passType, "GenerateVelocityBuffer");
            EXPECT_EQ(draws[i].m_target, blur.m_velocityTargetRGBA8);
            EXPECT_EQ(textureOf(draws[i], variant(), "DepthBuffer"), depth);
        }
        // The second velocity pass carries the first camera's view: the blur reads the same matrix.
        const Matrix4 moved = first.m_projectionMatrix * first.m_viewMatrix.toMatrix4() *
                              inverse(turned.m_viewMatrix.toMatrix4()) * viewPositionScale(turned.m_projectionMatrix);
        expectMatrix(floatsOf(draws[1], variant(), "ViewToPreviousViewProjection", 16), moved);
        EXPECT_EQ(draws[2].m_passType, "RenderMotionBlur");
        EXPECT_EQ(draws[2].m_target, nullptr);
        EXPECT_EQ(textureOf(draws[2], variant(), "ColorBuffer"), input);
        EXPECT_EQ(textureOf(draws[2], variant(), "VelocityBuffer"), blur.m_velocityTargetRGBA8->getTexture());
        expectMatrix(floatsOf(draws[2], variant(), "ViewToPreviousViewProjection", 16), moved);
    });
}

TEST_F(MotionBlurDrawTest, WithoutACameraNothingIsDrawn)
{
    PMotionBlur blur;
    blur.m_effectMaterial = effectMaterial();
    PTexture2D* input = barImage();
    readFrame([&] {
        const PRenderCommand* first = m_renderer.getPendingEnd();
        EXPECT_EQ(blur.render(m_renderer, nullptr, input, depthImage(0.5f), nullptr), PE_NOT_INITIALISED);
        EXPECT_TRUE(drawsFrom(first).empty());
    });
    EXPECT_TRUE(blur.isInitialized());
}

TEST_F(MotionBlurDrawTest, AStillCameraKeepsTheImageAndATurningOneSmearsAVerticalBarSideways)
{
    PMotionBlur blur;
    blur.m_effectMaterial = effectMaterial();
    blur.m_velocityScale = 10.0f;
    PTexture2D* input = barImage();
    PTexture2D* depth = depthImage(0.5f);
    // The renderer keeps the camera's address.
    PViewRecord view;
    auto frame = [&](float yaw) {
        view = camera(yaw);
        m_renderer.setCamera(view);
        return readFrame([&] { EXPECT_EQ(blur.render(m_renderer, nullptr, input, depth, nullptr), PE_OK); });
    };
    // The first frame would blur against nothing: it takes its own camera as the previous one.
    for (const std::vector<uint8_t>& still : {frame(0.0f), frame(0.0f)}) {
        int worst = 0;
        for (uint32_t y = 0; y < kSide; ++y) {
            for (uint32_t x = 0; x < kSide; ++x) {
                const int expected = x >= kBarLeft && x < kBarLeft + 4 ? 255 : 0;
                for (int c = 0; c < 3; ++c)
                    worst = std::max(worst, std::abs(pixelAt(still, x, y)[c] - expected));
            }
        }
        EXPECT_LE(worst, 2);
    }
    const std::vector<uint8_t> turned = frame(0.1f);
    for (uint32_t y : {0u, kSide / 2, kSide - 1}) {
        SCOPED_TRACE(testing::Message() << "row " << y);
        // Light spreads out of the bar to both sides and the bar's edges darken, the same on every row.
        EXPECT_GT(pixelAt(turned, kBarLeft - 2, y)[0], 10);
        EXPECT_GT(pixelAt(turned, kBarLeft + 5, y)[0], 10);
        EXPECT_LT(pixelAt(turned, kBarLeft, y)[0], 245);
        EXPECT_NEAR(pixelAt(turned, kBarLeft - 2, y)[0], pixelAt(turned, kBarLeft - 2, kSide / 2)[0], 2);
        EXPECT_EQ(pixelAt(turned, 2, y)[0], 0);
    }
}

} // namespace
} // namespace Plinth::Testing
