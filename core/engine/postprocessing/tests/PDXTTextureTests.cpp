// The texture calls of the block compressor on the device: an "ARGB8" texture, blue first in memory,
// compresses into blocks that the block layout reads in the source's own colours; a volume is read
// only where the device lets the processor read it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/d3d11/testsupport/D3D11TestEnvironment.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/postprocessing/PDXTCompressor.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"

namespace Plinth::Testing {
namespace {

using namespace PRendering;

// The colour a "DXT1" or "DXT5" block gives pixel `p`, as red, green and blue bytes of its 5:6:5
// fields (the top bits only), by the published layout: red in bits 11 to 15.
std::vector<uint8_t> decodedColour(const uint8_t* colourBlock, uint32_t p)
{
    const uint16_t colour0 = uint16_t(colourBlock[0] | colourBlock[1] << 8);
    const uint16_t colour1 = uint16_t(colourBlock[2] | colourBlock[3] << 8);
    const uint32_t indices = uint32_t(colourBlock[4] | colourBlock[5] << 8 | colourBlock[6] << 16 | colourBlock[7] << 24);
    auto channels = [](uint16_t c) {
        return std::vector<int>{(c >> 11) << 3, ((c >> 5) & 63) << 2, (c & 31) << 3};
    };
    const std::vector<int> a = channels(colour0), b = channels(colour1);
    const uint32_t index = (indices >> (2 * p)) & 3;
    std::vector<uint8_t> rgb(3);
    for (uint32_t c = 0; c < 3; ++c) {
        const int mixed = index == 0 ? a[c] : index == 1 ? b[c] : index == 2 ? (2 * a[c] + b[c]) / 3 : (a[c] + 2 * b[c]) / 3;
        rgb[c] = uint8_t(mixed);
    }
    return rgb;
}

TEST(DXTTextureTest, APureRedARGB8TextureCompressesIntoBlocksThatDecodeAsRed)
{
    PD3D11ContextLock lock;
    const PTextureFormatBase* argb8 = PTextureFormatBase::findStaticFormat("ARGB8");
    PTexture2D source;
    source.m_textureFlags &= ~PTextureCommonBase::kFullMipChain;
    ASSERT_EQ(source.setDimensions(8, 8, argb8, 0), PE_OK);
    // Blue, green, red, alpha.
    std::vector<uint8_t> texels(8 * 8 * 4);
    for (size_t t = 0; t < texels.size(); t += 4) {
        texels[t + 2] = 255;
        texels[t + 3] = 255;
    }
    ASSERT_EQ(source.createPlatformData(texels.data(), true, false, false), PE_OK);

    for (const char* name : {"DXT1", "DXT5"}) {
        SCOPED_TRACE(name);
        PTexture2D destination;
        destination.m_textureFlags &= ~PTextureCommonBase::kFullMipChain;
        ASSERT_EQ(destination.setDimensions(8, 8, PTextureFormatBase::findStaticFormat(name), 0), PE_OK);
        ASSERT_EQ(PPostProcessing::compressToDXT(destination, source), PE_OK);
        EXPECT_EQ(destination.m_mapped, 0);
        EXPECT_EQ(source.m_mapped, 0);

        PTexture2D::PMappedLevels blocks;
        ASSERT_EQ(destination.mapRead(destination.m_bufferIndex, blocks), PE_OK);
        const PTexture2D::PLevel& level = blocks.m_levels[0];
        ASSERT_NE(level.m_data, nullptr);
        const uint32_t blockSize = name[3] == '5' ? 16 : 8;
        for (uint32_t row = 0; row < 2; ++row) {
            for (uint32_t column = 0; column < 2; ++column) {
                const uint8_t* colourBlock = level.m_data + row * level.m_rowPitch + column * blockSize + blockSize - 8;
                for (uint32_t p = 0; p < 16; ++p)
                    EXPECT_EQ(decodedColour(colourBlock, p), (std::vector<uint8_t>{248, 0, 0})) << row << column << p;
            }
        }
        ASSERT_EQ(destination.unmapRead(destination.m_bufferIndex), PE_OK);
    }
}

// A device volume has no staging copy to read back: one made for drawing, without processor read
// access, is refused by the map's code before anything is encoded or left mapped.
TEST(DXTTextureTest, ADeviceVolumeWithoutProcessorReadAccessIsRefusedWithNothingMapped)
{
    PD3D11ContextLock lock;
    PTexture3D source;
    source.m_textureFlags &= ~PTextureCommonBase::kFullMipChain;
    ASSERT_EQ(source.setDimensions(4, 4, 4, PTextureFormatBase::findStaticFormat("ARGB8"), 0), PE_OK);
    const std::vector<uint8_t> texels(4 * 4 * 4 * 4, 255);
    ASSERT_EQ(source.createPlatformData(texels.data(), true, false, false), PE_OK);
    PTexture3D destination;
    destination.m_textureFlags &= ~PTextureCommonBase::kFullMipChain;
    ASSERT_EQ(destination.setDimensions(4, 4, 4, PTextureFormatBase::findStaticFormat("DXT1"), 0), PE_OK);

    EXPECT_EQ(PPostProcessing::compressToDXT(destination, source), PE_UNKNOWN_ERROR);
    EXPECT_EQ(source.m_mapped, 0);
    EXPECT_EQ(destination.m_mapped, 0);
}

} // namespace
} // namespace Plinth::Testing
