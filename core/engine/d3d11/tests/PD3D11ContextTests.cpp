#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/tests/D3D11TestCalls.h"
#include "engine/d3d11/tests/D3D11TestEnvironment.h"
#include "engine/rendering/PD3D11ContextLock.h"

namespace Plinth::Testing {
namespace {

using namespace PRendering;

constexpr uint32_t kWidth = D3D11TestEnvironment::kWidth;
constexpr uint32_t kHeight = D3D11TestEnvironment::kHeight;

TEST(PD3D11ContextDevice, IsMadeAtFeatureLevel11WithItsSwapChain)
{
    PD3D11ContextLock lock;
    const PD3D11Context& context = getD3D11Context();
    EXPECT_NE(context.getDevice(), nullptr);
    EXPECT_NE(context.getImmediateContext(), nullptr);
    EXPECT_NE(context.getSwapChain(), nullptr);
    EXPECT_EQ(context.m_featureLevel, 0xb000u);
    EXPECT_EQ(context.m_modeFlags.m_initialised, 1);
    uint32_t width = 0, height = 0, rowBytes = 0;
    EXPECT_EQ(context.getBackBufferSize(width, height, rowBytes), PE_OK);
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    EXPECT_EQ(rowBytes, kWidth * 3);
}

// The back buffer comes back as rows of red, green and blue, the bottom row first.
TEST(PD3D11ContextDevice, ReadsTheBackBufferBackBottomRowFirst)
{
    PD3D11ContextLock lock;
    PD3D11Context& context = getD3D11Context();
    ASSERT_EQ(clearBackBuffer({0.2f, 0.6f, 1.0f, 1.0f}), PE_OK);
    // The top row and the bottom-left texel get colours of their own.
    std::vector<uint8_t> topRow(kWidth * 4);
    for (uint32_t x = 0; x < kWidth; ++x) {
        const uint8_t texel[4] = {10, 20, 30, 255};
        std::copy(texel, texel + 4, topRow.begin() + x * 4);
    }
    ASSERT_EQ(writeBackBufferTexels(0, 0, kWidth, 1, topRow.data()), PE_OK);
    const uint8_t bottomLeft[4] = {200, 100, 50, 255};
    ASSERT_EQ(writeBackBufferTexels(0, kHeight - 1, 1, 1, bottomLeft), PE_OK);

    std::vector<uint8_t> pixels(kWidth * kHeight * 3, 0xee);
    ASSERT_EQ(context.readBackBuffer(pixels.data()), PE_OK);
    const auto pixel = [&](uint32_t x, uint32_t rowFromBottom) {
        const uint8_t* at = &pixels[(rowFromBottom * kWidth + x) * 3];
        return std::array<uint8_t, 3>{at[0], at[1], at[2]};
    };
    EXPECT_EQ(pixel(0, 0), (std::array<uint8_t, 3>{200, 100, 50}));
    EXPECT_EQ(pixel(1, 0), (std::array<uint8_t, 3>{51, 153, 255}));
    EXPECT_EQ(pixel(kWidth - 1, kHeight / 2), (std::array<uint8_t, 3>{51, 153, 255}));
    EXPECT_EQ(pixel(0, kHeight - 1), (std::array<uint8_t, 3>{10, 20, 30}));
    EXPECT_EQ(pixel(kWidth - 1, kHeight - 1), (std::array<uint8_t, 3>{10, 20, 30}));
    EXPECT_EQ(context.readBackBuffer(nullptr), PE_NULL_POINTER);
}

} // namespace
} // namespace Plinth::Testing
