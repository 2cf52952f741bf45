#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"

namespace Plinth::Testing {
namespace {

using namespace PRendering;

const PTextureFormatBase* format(const char* name) { return PTextureFormatBase::findStaticFormat(name); }

TEST(MipChains, DataSizesCountEveryLevel)
{
    PTexture2D big;
    ASSERT_EQ(big.setDimensions(256, 256, format("RGBA8"), 0), PE_OK);
    EXPECT_EQ(big.getMipChainDataSize(9), 349524u);
    EXPECT_EQ(big.getMipChainDataSize(0), 0u);
    // The 2 x 2 and 1 x 1 levels of a block-compressed chain take a whole block each.
    PTexture2D compressed;
    ASSERT_EQ(compressed.setDimensions(8, 8, format("DXT1"), 0), PE_OK);
    EXPECT_EQ(compressed.getMipChainDataSize(4), 56u);
    PTexture2D wide;
    ASSERT_EQ(wide.setDimensions(8, 4, format("RGBA8"), 0), PE_OK);
    EXPECT_EQ(wide.getMipChainDataSize(4), 172u);
    PTexture3D volume;
    ASSERT_EQ(volume.setDimensions(4, 4, 4, format("RGBA8"), 0), PE_OK);
    EXPECT_EQ(volume.getMipChainDataSize(3), 292u);
    // One face of a cube map.
    PTextureCubeMap cube;
    ASSERT_EQ(cube.setDimensions(8, format("RGBA8"), 0), PE_OK);
    EXPECT_EQ(cube.getMipChainDataSize(2), 256u + 64u);
    // Sizes past 32 bits are counted, not wrapped.
    PTexture2D huge;
    ASSERT_EQ(huge.setDimensions(65536, 65536, format("RGBA32F"), 0), PE_OK);
    EXPECT_EQ(huge.getMipChainDataSize(1), uint64_t(65536) * 65536 * 16);
}

// Level 0 of a 4 x 4 texture of 32-bit texels; each byte channel of texel (x, y) holds a value of
// its own.
std::vector<uint8_t> levelZero()
{
    std::vector<uint8_t> texels(4 * 4 * 4);
    std::iota(texels.begin(), texels.end(), uint8_t(0));
    return texels;
}

// The 8-bit x4 average of the 2 x 2 block at (x, y) of a level of `width` texels.
std::vector<uint8_t> averageOf(const uint8_t* level, uint32_t rowBytes, uint32_t x, uint32_t y)
{
    std::vector<uint8_t> texel(4);
    for (uint32_t c = 0; c < 4; ++c) {
        uint32_t sum = 2;
        for (uint32_t dy = 0; dy < 2; ++dy)
            for (uint32_t dx = 0; dx < 2; ++dx)
                sum += level[(2 * y + dy) * rowBytes + (2 * x + dx) * 4 + c];
        texel[c] = uint8_t(sum / 4);
    }
    return texel;
}

TEST(MipChains, A2DChainIsReducedLevelByLevelIntoTheWantedLevels)
{
    PTexture2D texture;
    ASSERT_EQ(texture.setDimensions(4, 4, format("RGBA8"), 2), PE_OK);
    std::vector<uint8_t> source = levelZero();
    // Level 1 is 2 x 2 with 8-byte rows, stored at a pitch of 12; level 2 is 1 x 1.
    std::vector<uint8_t> one(2 * 12, 0xEE);
    std::vector<uint8_t> two(4, 0xEE);
    const PTexture2DBase::PLevel levels[] = {{source.data(), 16}, {one.data(), 12}, {two.data(), 4}};
    const PReduce2D reduce = getReduce2D(PTexelFormat::UInt8x4);
    ASSERT_EQ(texture.generateMipLevels(levels[0], levels, 3, reduce), PE_OK);
    std::vector<uint8_t> expectedOne(8 * 2);
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 2; ++x) {
            const std::vector<uint8_t> texel = averageOf(source.data(), 16, x, y);
            EXPECT_EQ(std::vector<uint8_t>(&one[y * 12 + x * 4], &one[y * 12 + x * 4 + 4]), texel);
            memcpy(&expectedOne[y * 8 + x * 4], texel.data(), 4);
        }
    EXPECT_EQ(one[8], 0xEE);
    EXPECT_EQ(two, averageOf(expectedOne.data(), 8, 0, 0));

    // A level nobody wants is still made, and the next is made from it.
    std::vector<uint8_t> onlyTwo(4, 0);
    const PTexture2DBase::PLevel skipping[] = {{source.data(), 16}, {nullptr, 0}, {onlyTwo.data(), 4}};
    ASSERT_EQ(texture.generateMipLevels(skipping[0], skipping, 3, reduce), PE_OK);
    EXPECT_EQ(onlyTwo, two);
}

TEST(MipChains, AnOddSideCopiesRowsOfItsOwnLength)
{
    // 6 x 6 to 3 x 3 to 1 x 1: the last level's row is one 4-byte texel, not half of the 12-byte rows.
    std::vector<uint8_t> source(6 * 6 * 4, 0x10);
    std::vector<uint8_t> one(3 * 12, 0);
    std::vector<uint8_t> two(4 + 1, 0xEE);
    PTexture2D texture;
    ASSERT_EQ(texture.setDimensions(6, 6, format("RGBA8"), 0), PE_OK);
    const PTexture2DBase::PLevel levels[] = {{source.data(), 24}, {one.data(), 12}, {two.data(), 4}};
    ASSERT_EQ(texture.generateMipLevels(levels[0], levels, 3, getReduce2D(PTexelFormat::UInt8x4)), PE_OK);
    EXPECT_EQ(one, std::vector<uint8_t>(3 * 12, 0x10));
    EXPECT_EQ(two, (std::vector<uint8_t>{0x10, 0x10, 0x10, 0x10, 0xEE}));
}

TEST(MipChains, DriversThatHaveNothingToMakeOrNoScratch)
{
    std::vector<uint8_t> source = levelZero();
    std::vector<uint8_t> out(64, 0xEE);
    const PReduce2D reduce = getReduce2D(PTexelFormat::UInt8x4);

    // One level: nothing to make. A 2D texture one texel wide or high: nothing either.
    PTexture2D texture;
    ASSERT_EQ(texture.setDimensions(4, 4, format("RGBA8"), 0), PE_OK);
    const PTexture2DBase::PLevel levels[] = {{source.data(), 16}, {out.data(), 8}, {out.data(), 4}};
    EXPECT_EQ(texture.generateMipLevels(levels[0], levels, 1, reduce), PE_OK);
    ASSERT_EQ(texture.setDimensions(4, 1, format("RGBA8"), 0), PE_OK);
    EXPECT_EQ(texture.generateMipLevels(levels[0], levels, 3, reduce), PE_OK);
    EXPECT_EQ(out, std::vector<uint8_t>(64, 0xEE));

    // A 3D texture with a side of 1 and a cube map of size 1 get no scratch.
    PTexture3D volume;
    ASSERT_EQ(volume.setDimensions(4, 4, 1, format("RGBA8"), 0), PE_OK);
    const PTexture3DBase::PLevel slices[] = {{source.data(), 16, 64}, {out.data(), 8, 16}};
    EXPECT_EQ(volume.generateMipLevels(slices[0], slices, 2, getReduce3D(PTexelFormat::UInt8x4)), PE_OUT_OF_MEMORY);
    PTextureCubeMap cube;
    ASSERT_EQ(cube.setDimensions(1, format("RGBA8"), 0), PE_OK);
    PTextureCubeMapBase::PLevel faces[2] = {};
    EXPECT_EQ(cube.generateMipLevels(faces[0], faces, 2, reduce), PE_OUT_OF_MEMORY);
    const uint8_t* const sourceFaces[6] = {};
    EXPECT_EQ(cube.generateMipLevelsFromBlocks(sourceFaces, faces, 2, getReduceBlock(PTexelFormat::UInt8x4)),
              PE_OUT_OF_MEMORY);
    EXPECT_EQ(out, std::vector<uint8_t>(64, 0xEE));
}

// A reduction reads two rows of its source: a chain that would reduce a side already at 1 is
// refused before anything is written.
TEST(MipChains, ChainsLongerThanTheShorterSideAllowsAreRefused)
{
    std::vector<uint8_t> source = levelZero();
    std::vector<uint8_t> out(64, 0xEE);
    PTexture2D texture;
    ASSERT_EQ(texture.setDimensions(4, 2, format("RGBA8"), 0), PE_OK);
    const PTexture2DBase::PLevel levels[] = {{source.data(), 16}, {out.data(), 8}, {out.data() + 16, 4}};
    EXPECT_EQ(texture.generateMipLevels(levels[0], levels, 3, getReduce2D(PTexelFormat::UInt8x4)), PE_OUT_OF_RANGE);
    EXPECT_EQ(out, std::vector<uint8_t>(64, 0xEE));
    EXPECT_EQ(texture.generateMipLevels(levels[0], levels, 2, getReduce2D(PTexelFormat::UInt8x4)), PE_OK);

    PTextureCubeMap cube;
    ASSERT_EQ(cube.setDimensions(2, format("RGBA8"), 0), PE_OK);
    const uint8_t* const faces[6] = {source.data(), source.data(), source.data(),
                                     source.data(), source.data(), source.data()};
    PTextureCubeMapBase::PLevel records[3] = {};
    EXPECT_EQ(cube.generateMipLevelsFromBlocks(faces, records, 3, getReduceBlock(PTexelFormat::UInt8x4)),
              PE_OUT_OF_RANGE);
}

TEST(MipChains, VolumesAndCubeFacesAreReducedOnTheirOwn)
{
    // 4 x 4 x 2 of 8-bit texels numbered by position, to one 2 x 2 x 1 level.
    std::vector<uint8_t> volumeTexels(32);
    std::iota(volumeTexels.begin(), volumeTexels.end(), uint8_t(0));
    PTexture3D volume;
    ASSERT_EQ(volume.setDimensions(4, 4, 2, format("L8"), 0), PE_OK);
    std::vector<uint8_t> level(2 * 3, 0xEE);
    const PTexture3DBase::PLevel slices[] = {{volumeTexels.data(), 4, 16}, {level.data(), 3, 0}};
    ASSERT_EQ(volume.generateMipLevels(slices[0], slices, 2, getReduce3D(PTexelFormat::UInt8x1)), PE_OK);
    // Texel (0, 0): (0 + 1 + 4 + 5 + 16 + 17 + 20 + 21 + 4) / 8 = 11.
    EXPECT_EQ((std::vector<int>{level[0], level[1], level[2], level[3], level[4]}),
              (std::vector<int>{11, 13, 0xEE, 19, 21}));

    // Six 2 x 2 faces of 8-bit texels, face f filled with 10 f, to 1 x 1.
    std::vector<uint8_t> faceTexels(6 * 4);
    for (uint32_t face = 0; face < 6; ++face)
        std::fill_n(&faceTexels[face * 4], 4, uint8_t(10 * face));
    PTextureCubeMap cube;
    ASSERT_EQ(cube.setDimensions(2, format("L8"), 0), PE_OK);
    uint8_t faceOut[6] = {};
    uint8_t blockOut[6] = {};
    PTextureCubeMapBase::PLevel levels[2] = {};
    PTextureCubeMapBase::PLevel blockLevels[2] = {};
    const uint8_t* sources[6];
    for (uint32_t face = 0; face < 6; ++face) {
        levels[0].m_faces[face] = &faceTexels[face * 4];
        levels[1].m_faces[face] = &faceOut[face];
        blockLevels[1].m_faces[face] = &blockOut[face];
        sources[face] = &faceTexels[face * 4];
    }
    levels[0].m_rowPitch = 2;
    levels[1].m_rowPitch = 1;
    ASSERT_EQ(cube.generateMipLevels(levels[0], levels, 2, getReduce2D(PTexelFormat::UInt8x1)), PE_OK);
    ASSERT_EQ(cube.generateMipLevelsFromBlocks(sources, blockLevels, 2, getReduceBlock(PTexelFormat::UInt8x1)), PE_OK);
    for (uint32_t face = 0; face < 6; ++face) {
        EXPECT_EQ(faceOut[face], 10 * face);
        EXPECT_EQ(blockOut[face], 10 * face);
    }
}

TEST(MipChains, CopyRowsFollowsBothPitches)
{
    const uint8_t source[] = {1, 2, 9, 3, 4, 9};
    uint8_t destination[8] = {};
    EXPECT_EQ(copyRows(destination, 4, source, 3, 2, 2), destination + 8);
    EXPECT_EQ((std::vector<int>(destination, destination + 8)), (std::vector<int>{1, 2, 0, 0, 3, 4, 0, 0}));
}

} // namespace
} // namespace Plinth::Testing
