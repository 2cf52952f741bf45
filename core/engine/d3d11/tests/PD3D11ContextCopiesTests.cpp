/*
 * Blits between render targets on the shared device and compares the texels read back, byte for
 * byte. A blit copies when source and destination are alike and otherwise draws the source over
 * the current viewport, so tests that draw set the viewport first. An empty binding stands for the
 * back buffer, which can be a destination but not a source. The context is the process-wide one,
 * so viewport and back buffer contents carry over from one test to the next.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/tests/ResourceTestCalls.h"
#include "engine/d3d11/testsupport/D3D11TestEnvironment.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"

namespace Plinth::Testing {
namespace {

using namespace PRendering;

constexpr uint32_t kWidth = D3D11TestEnvironment::kWidth;
constexpr uint32_t kHeight = D3D11TestEnvironment::kHeight;

// Texel (x, y) of a square image of `size`, red and green its place, blue the seed.
std::vector<uint8_t> texels(uint32_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes;
    for (uint32_t y = 0; y < size; ++y) {
        // Texel (2, 1) has red 40 and green 24, so a flip or a swap of axes shows. The byte wraps
        // after 16 texels, so larger images repeat in both directions.
        for (uint32_t x = 0; x < size; ++x)
            bytes.insert(bytes.end(), {uint8_t(x * 16 + 8), uint8_t(y * 16 + 8), seed, 255});
    }
    return bytes;
}

// A render target over a square "RGBA8" texture, filled with `data` when given.
struct Target {
    Target(uint32_t size, const std::vector<uint8_t>* data) : m_target(m_texture)
    {
        // Taken off before the dimensions are set and the data is made, so that the texture has
        // the one level that `data` describes.
        m_texture.m_textureFlags &= ~PTextureCommonBase::kFullMipChain;
        EXPECT_EQ(m_texture.setDimensions(size, size, PTextureFormatBase::findStaticFormat("RGBA8"), 0), PE_OK);
        EXPECT_EQ(m_texture.createPlatformData(data ? data->data() : nullptr, true, false, false), PE_OK);
        EXPECT_EQ(m_target.createViews(), PE_OK);
    }

    std::vector<uint8_t> read(uint32_t size)
    {
        std::vector<uint8_t> bytes;
        // Reads subresource 0 with rows of size * 4 bytes; `size` has to be the one the target was
        // built with.
        EXPECT_EQ(readSubresource(m_texture.m_platformEntries[0].m_texture, 0, size * 4, size, bytes), PE_OK);
        return bytes;
    }

    // Declared before the target, which is built on it: members are constructed in this order and
    // destroyed in reverse.
    PTexture2D m_texture;
    PRenderTarget m_target;
};

class StretchBlitTest : public ::testing::Test {
protected:
    // Declared before the context so that the lock is already held when the context is fetched.
    PD3D11ContextLock m_lock;
    PD3D11Context& m_context = getD3D11Context();
};

TEST_F(StretchBlitTest, AlikeTargetsAreCopied)
{
    const std::vector<uint8_t> data = texels(4, 1);
    Target source(4, &data);
    Target destination(4, nullptr);
    EXPECT_EQ(m_context.stretchBlit({&destination.m_target, 0}, {&source.m_target, 0}, false), PE_OK);
    EXPECT_EQ(destination.read(4), data);
}

TEST_F(StretchBlitTest, OtherSizesDrawTheSourceUprightOverTheViewport)
{
    const std::vector<uint8_t> data = texels(4, 2);
    Target source(4, &data);
    Target destination(8, nullptr);
    // The blit draws over whatever viewport is set, so it must match the 8 x 8 destination.
    setViewport(8, 8);
    EXPECT_EQ(m_context.stretchBlit({&destination.m_target, 0}, {&source.m_target, 0}, false), PE_OK);
    const std::vector<uint8_t> drawn = destination.read(8);
    // Each source texel covers 2 x 2 pixels, the source's top row at the top.
    for (uint32_t y = 0; y < 8; ++y) {
        for (uint32_t x = 0; x < 8; ++x) {
            const uint8_t* pixel = &drawn[(y * 8 + x) * 4];
            // Pixel (5, 2) comes from texel (2, 1). The match is exact, so neighbouring texels
            // must not be blended at the edges.
            const uint8_t* texel = &data[((y / 2) * 4 + x / 2) * 4];
            EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 4), std::vector<uint8_t>(texel, texel + 4)) << x << " " << y;
        }
    }
    // A forced draw of alike targets draws too.
    Target same(4, nullptr);
    // With the 8 x 8 viewport still set, the 4 x 4 target would receive just a corner of the
    // image.
    setViewport(4, 4);
    EXPECT_EQ(m_context.stretchBlit({&same.m_target, 0}, {&source.m_target, 0}, true), PE_OK);
    EXPECT_EQ(same.read(4), data);
}

TEST_F(StretchBlitTest, ATargetOfTheBackBuffersSizeIsCopiedIntoIt)
{
    const std::vector<uint8_t> data = texels(kWidth, 3);
    Target source(kWidth, &data);
    // Target and texels make square images, so a source can match the back buffer only if that is
    // square too.
    ASSERT_EQ(kWidth, kHeight);
    EXPECT_EQ(m_context.stretchBlit({}, {&source.m_target, 0}, false), PE_OK);
    std::vector<uint8_t> pixels(kWidth * kHeight * 3);
    ASSERT_EQ(m_context.readBackBuffer(pixels.data()), PE_OK);
    // Bottom row first: the first pixel is the source's bottom-left texel.
    const uint8_t* bottomLeft = &data[(kHeight - 1) * kWidth * 4];
    // Three bytes are compared, since the read-back has no alpha.
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 3),
              std::vector<uint8_t>(bottomLeft, bottomLeft + 3));
}

TEST_F(StretchBlitTest, UnusableSidesAreRefused)
{
    const std::vector<uint8_t> data = texels(4, 4);
    Target source(4, &data);
    Target destination(8, nullptr);
    // The back buffer cannot be drawn from.
    EXPECT_EQ(m_context.stretchBlit({&destination.m_target, 0}, {}, false), PE_INVALID_ARGUMENT);
    PTextureCubeMap cube;
    ASSERT_EQ(cube.setDimensions(4, PTextureFormatBase::findStaticFormat("RGBA8"), 0), PE_OK);
    PRenderTarget cubeTarget(cube);
    EXPECT_EQ(m_context.stretchBlit({&destination.m_target, 0}, {&cubeTarget, 0}, false), PE_INVALID_ARGUMENT);
    // An entry in use past the entries.
    source.m_texture.m_bufferIndex = 1;
    // The same sizes are drawn without trouble in an earlier test, so the index is what gets
    // refused. The source stays unusable from here on.
    EXPECT_EQ(m_context.stretchBlit({&destination.m_target, 0}, {&source.m_target, 0}, false), PE_INVALID_ARGUMENT);
    EXPECT_EQ(m_context.blitToTarget({&destination.m_target, 0}, 0, 0), PE_UNSUPPORTED);
}

TEST_F(StretchBlitTest, DebugMarkersTakeAnyNameButNull)
{
    EXPECT_EQ(m_context.setDebugMarker(nullptr), PE_NULL_POINTER);
    EXPECT_EQ(m_context.pushDebugMarker(nullptr), PE_NULL_POINTER);
    EXPECT_EQ(m_context.setDebugMarker("Shadows"), PE_OK);
    // The name holds UTF-8 bytes outside ASCII. The hex escapes end at the "t", which is not a hex
    // digit.
    EXPECT_EQ(m_context.pushDebugMarker("Scene \xC3\xA9t\xC3\xA9"), PE_OK);
    // Closes the one push that succeeded; the null push opened nothing.
    EXPECT_EQ(m_context.popDebugMarker(), PE_OK);
}

} // namespace
} // namespace Plinth::Testing
