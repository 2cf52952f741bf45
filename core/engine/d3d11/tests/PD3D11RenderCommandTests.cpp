#include <gtest/gtest.h>

#include <array>
#include <tuple>
#include <vector>

#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/tests/D3D11TestEnvironment.h"
#include "engine/rendering/PD3D11ContextLock.h"
#include "engine/rendering/PRenderer.h"

namespace Plinth::Testing {
namespace {

using namespace PRendering;

constexpr uint32_t kWidth = D3D11TestEnvironment::kWidth;
constexpr uint32_t kHeight = D3D11TestEnvironment::kHeight;
using Rgb = std::array<uint8_t, 3>;

// The back buffer as the context reads it: rows from the bottom.
class BackBufferPixels {
public:
    explicit BackBufferPixels(PD3D11Context& context) : m_pixels(kWidth * kHeight * 3)
    {
        EXPECT_EQ(context.readBackBuffer(m_pixels.data()), PE_OK);
    }
    Rgb at(uint32_t x, uint32_t rowFromBottom) const
    {
        const uint8_t* pixel = &m_pixels[(rowFromBottom * kWidth + x) * 3];
        return {pixel[0], pixel[1], pixel[2]};
    }

private:
    std::vector<uint8_t> m_pixels;
};

// Each test starts from the back buffer bound with nothing requested.
class D3D11RenderCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (uint32_t slot = 0; slot < PD3D11Context::kColourSlotCount; ++slot)
            m_context.setColourTargetBinding(nullptr, slot);
        m_context.setDepthTargetBinding(nullptr);
        m_context.setViewport(0, 0, kWidth, kHeight);
    }

    PD3D11ContextLock m_lock;
    PD3D11Context& m_context = getD3D11Context();
};

TEST_F(D3D11RenderCommandTest, AViewportSmallerThanTheTargetClearsByDrawingInsideIt)
{
    m_context.setClearColour(0.0f, 0.0f, 1.0f, 1.0f);
    ASSERT_TRUE(m_context.bindRenderTargets(PRenderer::kClearColor | PRenderer::kClearDepth));
    EXPECT_EQ(m_context.m_targetWidth, kWidth);
    EXPECT_EQ(m_context.m_targetHeight, kHeight);

    // Rows count from the bottom: the viewport covers rows 4 to 11 from the bottom.
    m_context.setViewport(8, 4, 16, 8);
    m_context.setClearColourPacked(0xffff0000u);
    ASSERT_TRUE(m_context.clear(PRenderer::kClearColor));
    const BackBufferPixels pixels(m_context);
    const Rgb red = {255, 0, 0};
    const Rgb blue = {0, 0, 255};
    for (const auto& [x, row, expected] : std::vector<std::tuple<uint32_t, uint32_t, Rgb>>{
             {8, 4, red}, {23, 11, red}, {15, 7, red}, {7, 4, blue}, {24, 4, blue}, {8, 3, blue}, {8, 12, blue},
             {0, 0, blue}, {kWidth - 1, kHeight - 1, blue}})
        EXPECT_EQ(pixels.at(x, row), expected) << x << ", " << row;
}

TEST_F(D3D11RenderCommandTest, BindingNoTargetsKeepsTheCachedViewportOnTheBackBuffer)
{
    m_context.setViewport(0, 0, 32, 16);
    m_context.setClearColourPacked(0xff00ff00u);
    // The viewport does not cover the back buffer, so even the bind's clear draws.
    ASSERT_TRUE(m_context.bindRenderTargets(PRenderer::kClearColor));
    EXPECT_EQ(m_context.m_boundRenderTargetCount, 1u);
    EXPECT_EQ(m_context.m_boundRenderTargetViews[0], m_context.m_backBufferTarget.m_colourView);
    EXPECT_EQ(m_context.m_boundDepthStencilView, m_context.m_depthTarget.m_depthView);
    EXPECT_EQ(m_context.m_viewport[2], 32);
    const BackBufferPixels pixels(m_context);
    EXPECT_EQ(pixels.at(31, 15), (Rgb{0, 255, 0}));
    EXPECT_NE(pixels.at(32, 15), (Rgb{0, 255, 0}));
    EXPECT_NE(pixels.at(31, 16), (Rgb{0, 255, 0}));
}

TEST_F(D3D11RenderCommandTest, AStencilClearLeavesItsStateWritingStencil)
{
    ASSERT_TRUE(m_context.bindRenderTargets(0));
    const float colour[4] = {};
    constexpr uint32_t kFlags = PRenderer::kClearDepth | PRenderer::kClearStencil;
    ASSERT_EQ(m_context.drawClear(kFlags, colour, 1.0f, 0x33, 0), PE_OK);
    const PShaderPassStateD3D11& state = m_context.m_drawClear.m_passStates[kFlags & 7];
    EXPECT_EQ(state.m_depthDesc.StencilEnable, 1);
    EXPECT_EQ(state.m_depthDesc.FrontFace.StencilPassOp, 3);
    EXPECT_EQ(state.m_stencilRef, 0x33);
    EXPECT_NE(state.m_depthStencilState, nullptr);
    // No flags, nothing to do.
    EXPECT_EQ(m_context.drawClear(0, colour, 1.0f, 0, 0), PE_OK);
}

TEST_F(D3D11RenderCommandTest, DrawsRefuseUnknownPrimitivesAndSkipEmptyCounts)
{
    ASSERT_TRUE(m_context.bindRenderTargets(0));
    EXPECT_FALSE(m_context.draw(6, 0, 3));
    EXPECT_FALSE(m_context.drawInstanced(9, 0, 3, 1));
    EXPECT_TRUE(m_context.draw(6, 0, 0));
    EXPECT_TRUE(m_context.drawInstanced(9, 0, 3, 0));
}

} // namespace
} // namespace Plinth::Testing
