#include <gtest/gtest.h>

#include <vector>

#include "engine/d3d11/tests/D3D11TestEnvironment.h"
#include "engine/d3d11/tests/ResourceTestCalls.h"
#include "engine/rendering/PD3D11ContextLock.h"
#include "engine/rendering/PRenderTarget.h"
#include "engine/rendering/PTexture.h"
#include "engine/rendering/PTextureFormatBase.h"

namespace Plinth::Testing {
namespace {

using namespace PRendering;

// Direct3D's numbers that the checks read.
constexpr uint32_t kUsageDefault = 0;
constexpr uint32_t kUsageDynamic = 2;
constexpr uint32_t kCpuWrite = 0x10000;
constexpr uint32_t kBindShaderResource = 0x8;
constexpr uint32_t kBindRenderTarget = 0x20;
constexpr uint32_t kBindUnorderedAccess = 0x80;

const PTextureFormatBase* format(const char* name) { return PTextureFormatBase::findStaticFormat(name); }

// Distinct bytes, so that a level read from the wrong place shows.
std::vector<uint8_t> pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(seed + i * 7 + (i >> 8));
    return bytes;
}

std::vector<uint8_t> slice(const std::vector<uint8_t>& bytes, size_t offset, size_t size)
{
    return {bytes.begin() + offset, bytes.begin() + offset + size};
}

class TextureD3D11Test : public ::testing::Test {
protected:
    PD3D11ContextLock m_lock;
};

TEST_F(TextureD3D11Test, A2DTextureWithMipsIsCreatedFromItsLevelsAndReadsBackExactly)
{
    PTexture2D texture;
    ASSERT_EQ(texture.setDimensions(8, 4, format("RGBA8"), 2), PE_OK);
    // 8x4, 4x2, 2x1.
    const std::vector<uint8_t> data = pattern(128 + 32 + 8, 3);
    ASSERT_EQ(texture.createPlatformData(data.data(), true, false, false), PE_OK);
    ASSERT_NE(texture.m_platformEntries[0].m_texture, nullptr);
    EXPECT_NE(texture.m_platformEntries[0].m_shaderView, nullptr);
    EXPECT_EQ(texture.m_d3dDesc.MipLevels, 3u);
    EXPECT_EQ(texture.m_d3dDesc.Format, 28u);
    EXPECT_EQ(texture.m_d3dDesc.Usage, kUsageDefault);
    EXPECT_EQ(texture.m_d3dDesc.BindFlags, kBindShaderResource);
    const struct {
        uint32_t offset, rowBytes, rows;
    } levels[] = {{0, 32, 4}, {128, 16, 2}, {160, 8, 1}};
    for (uint32_t level = 0; level < 3; ++level) {
        std::vector<uint8_t> read;
        ASSERT_EQ(readSubresource(texture.m_platformEntries[0].m_texture, level, levels[level].rowBytes,
                                  levels[level].rows, read),
                  PE_OK);
        EXPECT_EQ(read, slice(data, levels[level].offset, levels[level].rowBytes * levels[level].rows)) << level;
    }
    EXPECT_EQ(describeView(texture.m_platformEntries[0].m_shaderView).m_dimension, 4u);
}

TEST_F(TextureD3D11Test, UsageFollowsDataLevelsAndViews)
{
    const struct {
        const char* name;
        uint32_t mipCount;
        bool withData;
        bool unordered;
        uint32_t usage, cpuAccess, bindFlags;
    } cases[] = {
        {"one level, no data", 0, false, false, kUsageDynamic, kCpuWrite, kBindShaderResource},
        {"two levels, no data", 1, false, false, kUsageDefault, 0, kBindShaderResource},
        {"with data", 0, true, false, kUsageDefault, 0, kBindShaderResource},
        {"unordered view", 0, false, true, kUsageDefault, 0, kBindShaderResource | kBindUnorderedAccess},
    };
    const std::vector<uint8_t> data = pattern(4 * 4 * 4 * 2, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PTexture2D texture;
        texture.m_textureFlags &= ~PTextureCommonBase::kFullMipChain;
        ASSERT_EQ(texture.setDimensions(4, 4, format("RGBA8"), c.mipCount), PE_OK);
        ASSERT_EQ(texture.createPlatformData(c.withData ? data.data() : nullptr, true, c.unordered, false), PE_OK);
        EXPECT_EQ(texture.m_d3dDesc.Usage, c.usage);
        EXPECT_EQ(texture.m_d3dDesc.CPUAccessFlags, c.cpuAccess);
        EXPECT_EQ(texture.m_d3dDesc.BindFlags, c.bindFlags);
        EXPECT_EQ(texture.m_platformEntries[0].m_unorderedView != nullptr, c.unordered);
    }
}

TEST_F(TextureD3D11Test, BlockCompressedTexturesKeepTheirBlocks)
{
    const struct {
        const char* format;
        uint32_t blockBytes;
        uint32_t dxgi;
    } cases[] = {{"DXT1", 8, 71}, {"DXT3", 16, 74}, {"DXT5", 16, 77}, {"BC4", 8, 80}, {"BC5", 16, 83}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        PTexture2D texture;
        ASSERT_EQ(texture.setDimensions(8, 8, format(c.format), 1), PE_OK);
        // 2x2 blocks, then 1 block.
        const std::vector<uint8_t> data = pattern(c.blockBytes * 5, uint8_t(c.dxgi));
        ASSERT_EQ(texture.createPlatformData(data.data(), true, false, false), PE_OK);
        EXPECT_EQ(texture.m_d3dDesc.Format, c.dxgi);
        std::vector<uint8_t> read;
        ASSERT_EQ(readSubresource(texture.m_platformEntries[0].m_texture, 0, c.blockBytes * 2, 2, read), PE_OK);
        EXPECT_EQ(read, slice(data, 0, c.blockBytes * 4));
        ASSERT_EQ(readSubresource(texture.m_platformEntries[0].m_texture, 1, c.blockBytes, 1, read), PE_OK);
        EXPECT_EQ(read, slice(data, c.blockBytes * 4, c.blockBytes));
    }
}

TEST_F(TextureD3D11Test, A3DTextureReadsBackEveryLevelSliceBySlice)
{
    PTexture3D texture;
    ASSERT_EQ(texture.setDimensions(4, 2, 4, format("RGBA8"), 1), PE_OK);
    // 4x2x4 (128 bytes), 2x1x2 (16 bytes).
    const std::vector<uint8_t> data = pattern(128 + 16, 9);
    ASSERT_EQ(texture.createPlatformData(data.data(), true, false, false), PE_OK);
    ASSERT_TRUE(texture.m_platformEntries[0].m_texture);
    EXPECT_EQ(texture.m_d3dDesc.Depth, 4u);
    EXPECT_EQ(texture.m_d3dDesc.MipLevels, 2u);
    std::vector<uint8_t> read;
    ASSERT_EQ(readSubresource(texture.m_platformEntries[0].m_texture, 0, 16, 2, 4, read), PE_OK);
    EXPECT_EQ(read, slice(data, 0, 128));
    ASSERT_EQ(readSubresource(texture.m_platformEntries[0].m_texture, 1, 8, 1, 2, read), PE_OK);
    EXPECT_EQ(read, slice(data, 128, 16));
    EXPECT_EQ(describeView(texture.m_platformEntries[0].m_shaderView).m_dimension, 8u);
}

TEST_F(TextureD3D11Test, ACubeMapTakesItsFacesOneAfterTheOther)
{
    PTextureCubeMap texture;
    ASSERT_EQ(texture.setDimensions(2, format("RGBA8"), 1), PE_OK);
    // Each face: 2x2 (16 bytes), then 1x1 (4 bytes).
    const std::vector<uint8_t> data = pattern(6 * 20, 5);
    ASSERT_EQ(texture.createPlatformData(data.data(), true, false, false), PE_OK);
    ASSERT_TRUE(texture.m_platformEntries[0].m_texture);
    EXPECT_EQ(texture.m_d3dDesc.ArraySize, 6u);
    EXPECT_EQ(texture.m_d3dDesc.MiscFlags, 4u);
    for (uint32_t face = 0; face < 6; ++face) {
        std::vector<uint8_t> read;
        ASSERT_EQ(readSubresource(texture.m_platformEntries[0].m_texture, face * 2, 8, 2, read), PE_OK);
        EXPECT_EQ(read, slice(data, face * 20, 16)) << face;
        ASSERT_EQ(readSubresource(texture.m_platformEntries[0].m_texture, face * 2 + 1, 4, 1, read), PE_OK);
        EXPECT_EQ(read, slice(data, face * 20 + 16, 4)) << face;
    }
    EXPECT_EQ(describeView(texture.m_platformEntries[0].m_shaderView).m_dimension, 9u);
    // Cube maps are never written by the processor, nor multisampled.
    PTextureCubeMap other;
    ASSERT_EQ(other.setDimensions(2, format("RGBA8"), 0), PE_OK);
    EXPECT_EQ(other.createPlatformData(nullptr, true, false, true), PE_INVALID_ARGUMENT);
    PRenderTarget target(other);
    target.m_msaaType = 4;
    EXPECT_EQ(other.createPlatformData(nullptr, true, false, false), PE_INVALID_ARGUMENT);
    EXPECT_EQ(other.m_platformEntries[0].m_texture, nullptr);
}

TEST_F(TextureD3D11Test, AFailedCreationLeavesTheTextureUncreatedUntilItSucceeds)
{
    PTexture2D texture;
    EXPECT_EQ(texture.ensureUsable(), PE_INSUFFICIENT_INFORMATION);
    EXPECT_FALSE(texture.isCreated());
    // A texture of no size is refused by the device.
    texture.m_format = format("RGBA8");
    EXPECT_EQ(texture.ensureCreated(), PE_UNKNOWN_ERROR);
    EXPECT_FALSE(texture.isCreated());
    EXPECT_EQ(texture.ensureUsable(), PE_UNKNOWN_ERROR);
    ASSERT_EQ(texture.setDimensions(4, 4, format("RGBA8"), 0), PE_OK);
    EXPECT_EQ(texture.ensureUsable(), PE_OK);
    EXPECT_TRUE(texture.isCreated());
    EXPECT_NE(texture.m_platformEntries[0].m_shaderView, nullptr);

    // A render target cannot be written by the processor.
    PTexture2D drawn;
    ASSERT_EQ(drawn.setDimensions(4, 4, format("RGBA8"), 0), PE_OK);
    PRenderTarget target(drawn);
    EXPECT_EQ(drawn.createPlatformData(nullptr, true, false, true), PE_INVALID_ARGUMENT);
}

TEST_F(TextureD3D11Test, BufferCountRebuildsOneSetOfObjectsPerEntry)
{
    PTexture2D texture;
    ASSERT_EQ(texture.setDimensions(4, 4, format("RGBA8"), 0), PE_OK);
    texture.m_textureFlags |= PTexture2D::kUnorderedAccess;
    ASSERT_EQ(texture.ensureCreated(), PE_OK);
    ASSERT_EQ(texture.setBufferCount(3), PE_OK);
    ASSERT_EQ(texture.getEntryCount(), 3u);
    EXPECT_TRUE(texture.isCreated());
    for (uint32_t i = 0; i < 3; ++i) {
        const PTexture2DEntryD3D11* entry = texture.getEntry(i);
        EXPECT_NE(entry->m_texture, nullptr) << i;
        EXPECT_NE(entry->m_shaderView, nullptr) << i;
        EXPECT_NE(entry->m_unorderedView, nullptr) << i;
    }
    EXPECT_NE(texture.getEntry(1)->m_texture, texture.getEntry(2)->m_texture);
    EXPECT_EQ(texture.getEntry(3), nullptr);
    ASSERT_EQ(texture.setBufferCount(0), PE_OK);
    EXPECT_EQ(texture.getEntryCount(), 1u);

    EXPECT_EQ(texture.releasePlatformData(), PE_OK);
    EXPECT_FALSE(texture.isCreated());
    EXPECT_EQ(texture.m_platformEntries[0].m_texture, nullptr);
    EXPECT_EQ(texture.m_platformEntries[0].m_shaderView, nullptr);
}

TEST_F(TextureD3D11Test, SharedResourcesAreSeenThroughAnotherFormat)
{
    PTexture2D depth;
    depth.m_textureFlags &= ~PTextureCommonBase::kFullMipChain;
    ASSERT_EQ(depth.setDimensions(4, 4, format("DEPTH32"), 0), PE_OK);
    PRenderTarget target(depth);
    PTexture2D shared;
    ASSERT_EQ(shared.shareResources(depth, format("R32F")), PE_OK);
    EXPECT_TRUE(depth.isCreated());
    EXPECT_EQ(shared.m_platformEntries[0].m_texture, depth.m_platformEntries[0].m_texture);
    EXPECT_EQ(shared.m_width, 4u);
    ASSERT_NE(shared.m_platformEntries[0].m_shaderView, nullptr);
    EXPECT_EQ(describeView(shared.m_platformEntries[0].m_shaderView).m_format, 41u);
    // Each holds its own reference: the depth texture goes first, the shared one still reads.
    EXPECT_EQ(depth.releasePlatformData(), PE_OK);
    std::vector<uint8_t> read;
    EXPECT_EQ(readSubresource(shared.m_platformEntries[0].m_texture, 0, 16, 4, read), PE_OK);
}

} // namespace
} // namespace Plinth::Testing
