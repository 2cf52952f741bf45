/*
 * Checks how textures split one packed block of initial data into subresource offsets and pitches,
 * for 2D, block compressed, volume and cube textures, and how many mip levels they ask to create.
 * Each layout test sizes a texture, lets it fill an array of subresource records, then compares
 * the returned byte total and the records with sizes worked out by hand. The data pointer is a
 * bare number with no memory behind it, so the layout code may do arithmetic on it but must not
 * read through it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"

namespace Plinth::Testing {
namespace {

using namespace PRendering;

const PTextureFormatBase* format(const char* name) { return PTextureFormatBase::findStaticFormat(name); }

// Offset from the data, row pitch and slice pitch of one subresource.
struct Level {
    uint32_t offset;
    uint32_t rowPitch;
    uint32_t slicePitch;

    bool operator==(const Level&) const = default;
};

// Subtracts the base pointer from each address, so expectations can be written as plain byte
// offsets whatever base a test picks.
std::vector<Level> levelsOf(const std::vector<PSubresourceDataD3D11>& layout, const uint8_t* data)
{
    std::vector<Level> levels;
    for (const PSubresourceDataD3D11& subresource : layout)
        levels.push_back({uint32_t(static_cast<const uint8_t*>(subresource.pSysMem) - data), subresource.SysMemPitch,
                          subresource.SysMemSlicePitch});
    return levels;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Level;
// otherwise a failed comparison prints raw bytes.
void PrintTo(const Level& level, std::ostream* out)
{
    *out << "{" << level.offset << ", " << level.rowPitch << ", " << level.slicePitch << "}";
}

TEST(TextureLayout, LevelsOfA2DTexturePackOneAfterTheOther)
{
    const uint8_t* data = reinterpret_cast<const uint8_t*>(0x10000);
    PTexture2D texture;
    // The last argument counts the levels below the top one: 256 halves to 1 in eight steps, which
    // makes nine subresources.
    ASSERT_EQ(texture.setDimensions(256, 64, format("RGBA8"), 8), PE_OK);
    std::vector<PSubresourceDataD3D11> layout(9);
    EXPECT_EQ(texture.layOutInitialData(data, 9, layout.data()), 87388u);
    const std::vector<Level> levels = levelsOf(layout, data);
    // 256x64, 128x32, 64x16, 32x8, 16x4, 8x2, 4x1, 2x1, 1x1.
    const std::vector<Level> expected = {{0, 1024, 0},     {65536, 512, 0}, {81920, 256, 0},
                                         {86016, 128, 0},  {87040, 64, 0},  {87296, 32, 0},
                                         {87360, 16, 0},   {87376, 8, 0},   {87384, 4, 0}};
    EXPECT_EQ(levels, expected);
    EXPECT_EQ(texture.getMipChainDataSize(9), 87388u);
}

TEST(TextureLayout, BlockCompressedLevelsCountWholeBlocks)
{
    const uint8_t* data = reinterpret_cast<const uint8_t*>(0x10000);
    PTexture2D texture;
    ASSERT_EQ(texture.setDimensions(8, 8, format("DXT1"), 3), PE_OK);
    std::vector<PSubresourceDataD3D11> layout(4);
    EXPECT_EQ(texture.layOutInitialData(data, 4, layout.data()), 56u);
    // 8x8: two rows of blocks, 16 bytes each; 4x4, 2x2 and 1x1 one block of 8 bytes.
    EXPECT_EQ(levelsOf(layout, data), (std::vector<Level>{{0, 16, 0}, {32, 8, 0}, {40, 8, 0}, {48, 8, 0}}));

    // Two 16-byte blocks side by side in a single row, so the row pitch equals the total of 32.
    // The array is reused and just its first entry is checked.
    ASSERT_EQ(texture.setDimensions(8, 4, format("DXT5"), 0), PE_OK);
    EXPECT_EQ(texture.layOutInitialData(data, 1, layout.data()), 32u);
    EXPECT_EQ(layout[0].SysMemPitch, 32u);
}

TEST(TextureLayout, VolumeLevelsHalveTheDepthAndCarryASlicePitch)
{
    const uint8_t* data = reinterpret_cast<const uint8_t*>(0x10000);
    PTexture3D texture;
    ASSERT_EQ(texture.setDimensions(4, 2, 8, format("RGBA8"), 1), PE_OK);
    std::vector<PSubresourceDataD3D11> layout(3);
    // 4x2x8 (slice 32 bytes), 2x1x4 (8 bytes), 1x1x2 (4 bytes).
    EXPECT_EQ(texture.layOutInitialData(data, 3, layout.data()), 256u + 32 + 8);
    // Offsets advance by slice pitch times depth: 32 * 8 = 256, then 8 * 4 = 32 more gives 288.
    EXPECT_EQ(levelsOf(layout, data), (std::vector<Level>{{0, 16, 32}, {256, 8, 8}, {288, 4, 4}}));
}

TEST(TextureLayout, CubeFacesFollowEachOtherWithAllTheirLevels)
{
    const uint8_t* data = reinterpret_cast<const uint8_t*>(0x10000);
    PTextureCubeMap texture;
    ASSERT_EQ(texture.setDimensions(4, format("RGBA8"), 2), PE_OK);
    // Six faces of three levels, indexed as face * 3 + level, so entry 17 is the smallest level of
    // face 5.
    std::vector<PSubresourceDataD3D11> layout(18);
    // 64 + 16 + 4 bytes a face.
    EXPECT_EQ(texture.layOutInitialData(data, 3, layout.data()), 6u * 84);
    const std::vector<Level> levels = levelsOf(layout, data);
    EXPECT_EQ(levels[2], (Level{80, 4, 0}));
    // Face 1's top level right after face 0's smallest.
    EXPECT_EQ(levels[3], (Level{84, 16, 0}));
    EXPECT_EQ(levels[17], (Level{5 * 84 + 80, 4, 0}));
}

TEST(TextureLayout, MipLevelsCreatedFollowTheCountUnlessNoChainIsWanted)
{
    PTexture2D texture;
    ASSERT_EQ(texture.setDimensions(64, 64, format("RGBA8"), 3), PE_OK);
    EXPECT_EQ(texture.getMipLevelsToCreate(), 4u);
    // A full chain still creates the levels the texture counts.
    ASSERT_EQ(texture.setDimensions(64, 64, format("RGBA8"), 0), PE_OK);
    // 64 halves to 1 in six steps, so the highest level index is 6 even though one level is to be
    // created.
    EXPECT_EQ(texture.m_maxMipLevel, 6u);
    EXPECT_EQ(texture.getMipLevelsToCreate(), 1u);
    texture.m_textureFlags &= ~PTextureCommonBase::kFullMipChain;
    texture.updateMipCount();
    EXPECT_EQ(texture.getMipLevelsToCreate(), 1u);
    texture.m_mipmapCount = 2;
    // The flag and the count are written directly here, without setDimensions, so the mip values
    // are refreshed before they are read. A count of 2 then gives the top level plus two.
    texture.updateMipCount();
    EXPECT_EQ(texture.getMipLevelsToCreate(), 3u);
}

} // namespace
} // namespace Plinth::Testing
