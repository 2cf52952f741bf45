/*
 * Creates 2D, 3D and cube textures on the Direct3D 11 device and checks that the device holds
 * exactly the bytes given to them. A texture first gets its size and format, then its device
 * objects, either explicitly or through the first map, and test bytes go in at creation or through
 * mapped levels. Mapping hands out pointers per level, committing uploads them and makes the
 * written entry the one in use, and the result is read back subresource by subresource for
 * comparison. The remaining tests cover refused calls, resizing, several entries per texture,
 * sharing between textures and the noise texture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "engine/d3d11/PLODNoiseTexture.h"
#include "engine/d3d11/tests/ResourceTestCalls.h"
#include "engine/d3d11/testsupport/D3D11TestEnvironment.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PStructuredBuffer.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"
#include "engine/testsupport/CapturingSink.h"

namespace Plinth::Testing {
namespace {

using namespace PRendering;

// Direct3D's numbers that the checks read.
constexpr uint32_t kUsageDefault = 0;
constexpr uint32_t kUsageDynamic = 2;
// Direct3D 11 lets the processor write straight into a texture of dynamic usage, but such a
// texture may have just one mip level and no unordered access view. That limit is behind the
// choice of usage checked below.
constexpr uint32_t kCpuWrite = 0x10000;
constexpr uint32_t kBindShaderResource = 0x8;
constexpr uint32_t kBindRenderTarget = 0x20;
constexpr uint32_t kBindUnorderedAccess = 0x80;

const PTextureFormatBase* format(const char* name) { return PTextureFormatBase::findStaticFormat(name); }

// Distinct bytes, so that a level read from the wrong place shows.
std::vector<uint8_t> pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    // The step of 7 is odd, so 256 consecutive bytes run through all 256 values; the term i >> 8
    // then shifts the next block by one, so that blocks do not repeat. With seed 3 the bytes start
    // 3, 10, 17, and byte 256 is 4 instead of 3 again.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(seed + i * 7 + (i >> 8));
    return bytes;
}

// Copies `size` bytes from `offset` on. The range must lie inside `bytes`, as the iterators are
// not checked.
std::vector<uint8_t> slice(const std::vector<uint8_t>& bytes, size_t offset, size_t size)
{
    return {bytes.begin() + offset, bytes.begin() + offset + size};
}

class TextureD3D11Test : public ::testing::Test {
protected:
    // As a fixture member it is constructed before the test body and destroyed after it, so the
    // textures that a test declares locally are gone before the lock is.
    PD3D11ContextLock m_lock;
};

// Checks the packing of creation data: the levels follow one another without padding, largest
// first.
TEST_F(TextureD3D11Test, A2DTextureWithMipsIsCreatedFromItsLevelsAndReadsBackExactly)
{
    PTexture2D texture;
    // The last argument counts the levels below the top one, so 2 gives the three levels expected
    // in MipLevels.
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
    // Each offset is the sum of the levels before it: 8 texels of 4 bytes make a row of 32, four
    // rows make 128, and level 1 adds 16 x 2 = 32, which puts level 2 at 160.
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
    // The first row meets all the conditions for dynamic usage: one level, no initial data and no
    // unordered view. Each later row breaks exactly one of them, and the texture falls back to
    // default usage without processor access.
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
    // One row of the table passes data, and its single 4x4 level needs 64 of these 128 bytes.
    const std::vector<uint8_t> data = pattern(4 * 4 * 4 * 2, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PTexture2D texture;
        // Cleared before the dimensions are set, so that the level count is decided by the table's
        // mipCount and not by a request for a full chain.
        texture.m_textureFlags &= ~PTextureCommonBase::kFullMipChain;
        ASSERT_EQ(texture.setDimensions(4, 4, format("RGBA8"), c.mipCount), PE_OK);
        ASSERT_EQ(texture.createPlatformData(c.withData ? data.data() : nullptr, true, c.unordered, false), PE_OK);
        EXPECT_EQ(texture.m_d3dDesc.Usage, c.usage);
        EXPECT_EQ(texture.m_d3dDesc.CPUAccessFlags, c.cpuAccess);
        EXPECT_EQ(texture.m_d3dDesc.BindFlags, c.bindFlags);
        // The third argument of createPlatformData asks for the unordered view; the view must
        // exist exactly when it was asked for.
        EXPECT_EQ(texture.m_platformEntries[0].m_unorderedView != nullptr, c.unordered);
    }
}

TEST_F(TextureD3D11Test, BlockCompressedTexturesKeepTheirBlocks)
{
    // These formats store 4x4 texels per block, so sizes are counted in blocks. For DXT1 the 8x8
    // level takes 4 x 8 = 32 bytes and the 4x4 level 8 more; for DXT5 it is 64 and 16. The
    // expected format number doubles as the seed of the data, so each format gets other bytes.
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
        // A row here is a row of blocks: the 8 texel rows of level 0 are two rows of two blocks
        // each. Passing texel rows would ask for four times too many.
        ASSERT_EQ(readSubresource(texture.m_platformEntries[0].m_texture, 0, c.blockBytes * 2, 2, read), PE_OK);
        EXPECT_EQ(read, slice(data, 0, c.blockBytes * 4));
        ASSERT_EQ(readSubresource(texture.m_platformEntries[0].m_texture, 1, c.blockBytes, 1, read), PE_OK);
        EXPECT_EQ(read, slice(data, c.blockBytes * 4, c.blockBytes));
    }
}

TEST_F(TextureD3D11Test, A3DTextureReadsBackEveryLevelSliceBySlice)
{
    PTexture3D texture;
    // Unlike the layers of an array, the depth of a volume halves from level to level too, so
    // level 1 has two slices.
    ASSERT_EQ(texture.setDimensions(4, 2, 4, format("RGBA8"), 1), PE_OK);
    // 4x2x4 (128 bytes), 2x1x2 (16 bytes).
    const std::vector<uint8_t> data = pattern(128 + 16, 9);
    ASSERT_EQ(texture.createPlatformData(data.data(), true, false, false), PE_OK);
    ASSERT_TRUE(texture.m_platformEntries[0].m_texture);
    EXPECT_EQ(texture.m_d3dDesc.Depth, 4u);
    EXPECT_EQ(texture.m_d3dDesc.MipLevels, 2u);
    std::vector<uint8_t> read;
    // The extra argument is the number of slices. They come back packed one after another, 16 x 2
    // = 32 bytes each, which allows one comparison for the whole level.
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
    // The data is ordered by face first and by level second: all 20 bytes of a face come before
    // the next face begins.
    ASSERT_EQ(texture.createPlatformData(data.data(), true, false, false), PE_OK);
    ASSERT_TRUE(texture.m_platformEntries[0].m_texture);
    EXPECT_EQ(texture.m_d3dDesc.ArraySize, 6u);
    EXPECT_EQ(texture.m_d3dDesc.MiscFlags, 4u);
    for (uint32_t face = 0; face < 6; ++face) {
        std::vector<uint8_t> read;
        // Subresources are numbered level + face x level count. Face 3 therefore has its 2x2 level
        // in subresource 6, from byte 60 of the data, and its 1x1 level in subresource 7, from
        // byte 76.
        ASSERT_EQ(readSubresource(texture.m_platformEntries[0].m_texture, face * 2, 8, 2, read), PE_OK);
        EXPECT_EQ(read, slice(data, face * 20, 16)) << face;
        ASSERT_EQ(readSubresource(texture.m_platformEntries[0].m_texture, face * 2 + 1, 4, 1, read), PE_OK);
        EXPECT_EQ(read, slice(data, face * 20 + 16, 4)) << face;
    }
    EXPECT_EQ(describeView(texture.m_platformEntries[0].m_shaderView).m_dimension, 9u);
    // Cube maps are never written by the processor, nor multisampled.
    PTextureCubeMap other;
    ASSERT_EQ(other.setDimensions(2, format("RGBA8"), 0), PE_OK);
    // The last argument asks for processor writes, which is what gets this call refused.
    EXPECT_EQ(other.createPlatformData(nullptr, true, false, true), PE_INVALID_ARGUMENT);
    PRenderTarget target(other);
    target.m_msaaType = 4;
    // Processor writes are no longer asked for, so the multisampling set on the render target is
    // the one reason left for refusal.
    EXPECT_EQ(other.createPlatformData(nullptr, true, false, false), PE_INVALID_ARGUMENT);
    // A refused creation must leave no texture behind in the entry.
    EXPECT_EQ(other.m_platformEntries[0].m_texture, nullptr);
}

TEST_F(TextureD3D11Test, AFailedCreationLeavesTheTextureUncreatedUntilItSucceeds)
{
    PTexture2D texture;
    // Without a format there is nothing to create from, which is reported with a code of its own,
    // different from the device's refusal further down.
    EXPECT_EQ(texture.ensureUsable(), PE_INSUFFICIENT_INFORMATION);
    EXPECT_FALSE(texture.isCreated());
    // A texture of no size is refused by the device.
    texture.m_format = format("RGBA8");
    EXPECT_EQ(texture.ensureCreated(), PE_UNKNOWN_ERROR);
    EXPECT_FALSE(texture.isCreated());
    // A failed creation is not taken for a finished one: asking again fails again with the same
    // code.
    EXPECT_EQ(texture.ensureUsable(), PE_UNKNOWN_ERROR);
    // The same object recovers once it has a size; nothing has to be reset after the failures.
    ASSERT_EQ(texture.setDimensions(4, 4, format("RGBA8"), 0), PE_OK);
    EXPECT_EQ(texture.ensureUsable(), PE_OK);
    EXPECT_TRUE(texture.isCreated());
    EXPECT_NE(texture.m_platformEntries[0].m_shaderView, nullptr);

    // A render target cannot be written by the processor.
    PTexture2D drawn;
    ASSERT_EQ(drawn.setDimensions(4, 4, format("RGBA8"), 0), PE_OK);
    PRenderTarget target(drawn);
    // The same request as for an ordinary texture, but the render target attached to `drawn` rules
    // processor writes out.
    EXPECT_EQ(drawn.createPlatformData(nullptr, true, false, true), PE_INVALID_ARGUMENT);
}

TEST_F(TextureD3D11Test, BufferCountRebuildsOneSetOfObjectsPerEntry)
{
    PTexture2D texture;
    ASSERT_EQ(texture.setDimensions(4, 4, format("RGBA8"), 0), PE_OK);
    // Set before creation, so that the first set of objects and those built for the new entries
    // all get an unordered view.
    texture.m_textureFlags |= PTexture2D::kUnorderedAccess;
    ASSERT_EQ(texture.ensureCreated(), PE_OK);
    // On a texture that exists, changing the count builds the objects of all entries at once;
    // isCreated holds straight afterwards without another ensureCreated.
    ASSERT_EQ(texture.setBufferCount(3), PE_OK);
    ASSERT_EQ(texture.getEntryCount(), 3u);
    EXPECT_TRUE(texture.isCreated());
    for (uint32_t i = 0; i < 3; ++i) {
        const PTexture2DEntryD3D11* entry = texture.getEntry(i);
        EXPECT_NE(entry->m_texture, nullptr) << i;
        EXPECT_NE(entry->m_shaderView, nullptr) << i;
        EXPECT_NE(entry->m_unorderedView, nullptr) << i;
    }
    // Entries do not share a texture, otherwise writing one would change what another shows.
    EXPECT_NE(texture.getEntry(1)->m_texture, texture.getEntry(2)->m_texture);
    // An index past the last entry gives null, so callers can probe without knowing the count.
    EXPECT_EQ(texture.getEntry(3), nullptr);
    // A count of zero is taken as one: a texture keeps at least its first entry.
    ASSERT_EQ(texture.setBufferCount(0), PE_OK);
    EXPECT_EQ(texture.getEntryCount(), 1u);

    // Releasing clears the pointers as well, so no entry is left pointing at a released object.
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
    // The depth texture has not been created up to here; sharing from it creates it first, as the
    // next check shows.
    ASSERT_EQ(shared.shareResources(depth, format("R32F")), PE_OK);
    EXPECT_TRUE(depth.isCreated());
    // Sharing copies no texels: both entries point to the same device texture, and `shared` takes
    // its size from `depth`.
    EXPECT_EQ(shared.m_platformEntries[0].m_texture, depth.m_platformEntries[0].m_texture);
    EXPECT_EQ(shared.m_width, 4u);
    ASSERT_NE(shared.m_platformEntries[0].m_shaderView, nullptr);
    // The view has the format passed to shareResources, not the one of the depth texture.
    EXPECT_EQ(describeView(shared.m_platformEntries[0].m_shaderView).m_format, 41u);
    // Each holds its own reference: the depth texture goes first, the shared one still reads.
    EXPECT_EQ(depth.releasePlatformData(), PE_OK);
    std::vector<uint8_t> read;
    EXPECT_EQ(readSubresource(shared.m_platformEntries[0].m_texture, 0, 16, 4, read), PE_OK);
}

// Writes `seed`-based bytes into every row of the mapped level, which is w x h RGBA8 texels.
std::vector<uint8_t> writeLevel(const PTexture2DBase::PLevel& level, uint32_t w, uint32_t h, uint8_t seed)
{
    const std::vector<uint8_t> bytes = pattern(size_t(w) * h * 4, seed);
    // The mapped rows may lie further apart than w * 4 bytes, so the destination advances by the
    // level's pitch and the source by the packed row. The returned bytes stay packed, the form in
    // which readSubresource delivers them.
    copyRows(level.m_data, level.m_rowPitch, bytes.data(), w * 4, w * 4, h);
    return bytes;
}

TEST_F(TextureD3D11Test, ADefaultUsageTextureIsWrittenThroughItsProcessorCopyLevelByLevel)
{
    PTexture2D texture;
    texture.m_textureFlags &= ~PTextureCommonBase::kFullMipChain;
    // Six levels below the top give seven, 64x64 down to 1x1. With more than one level the texture
    // cannot be dynamic, which forces the way through the processor copy.
    ASSERT_EQ(texture.setDimensions(64, 64, format("RGBA8"), 6), PE_OK);
    CapturingSink sink;
    PTexture2D::PMappedLevels mapped;
    // The texture was never created explicitly; the first map does it.
    ASSERT_EQ(texture.mapNextBuffer(mapped), PE_OK);
    ASSERT_EQ(texture.m_d3dDesc.Usage, kUsageDefault);
    // The value 2 stands while the processor copy is handed out, and committing sets it back to 0.
    EXPECT_EQ(texture.m_mapped, 2);
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, 1);
    EXPECT_EQ(sink.m_lines[0].text, "Performance warning: mapping texture that was not created with "
                                    "D3D11_CPU_ACCESS_WRITE flag specified - main memory buffer will be allocated.\n");
    // Seven levels packed one after another in the copy: 21844 bytes from 64x64 down to 1x1.
    const auto* copy = static_cast<uint8_t*>(texture.m_platformEntries[0].m_cpuCopy);
    EXPECT_EQ(mapped.m_levels[0].m_data, copy);
    // The levels before it add up to 16384 + 4096 + 1024 + 256 + 64 + 16 = 21840 bytes, and the
    // 1x1 level takes the last 4 of the 21844.
    EXPECT_EQ(mapped.m_levels[6].m_data, copy + 21840);
    EXPECT_EQ(mapped.m_levels[6].m_rowPitch, 4u);
    // Slots past the last level have null data, so a caller can stop at the first null.
    EXPECT_EQ(mapped.m_levels[7].m_data, nullptr);

    std::vector<std::vector<uint8_t>> written;
    for (uint32_t level = 0; level < 7; ++level)
        written.push_back(writeLevel(mapped.m_levels[level], 64 >> level, 64 >> level, uint8_t(level * 31)));
    ASSERT_EQ(texture.commitNextBuffer(), PE_OK);
    EXPECT_EQ(texture.m_mapped, 0);
    // With one entry the next buffer is the same entry again, so the index stays at 0.
    EXPECT_EQ(texture.m_bufferIndex, 0u);
    for (uint32_t level = 0; level < 7; ++level) {
        std::vector<uint8_t> read;
        ASSERT_EQ(readSubresource(texture.m_platformEntries[0].m_texture, level, (64 >> level) * 4, 64 >> level,
                                  read),
                  PE_OK);
        EXPECT_EQ(read, written[level]) << level;
    }
    // The copy is kept; every map warns again.
    ASSERT_EQ(texture.mapNextBuffer(mapped), PE_OK);
    // The second map hands out the same allocation, so the copy is made once per entry and not
    // once per map.
    EXPECT_EQ(texture.m_platformEntries[0].m_cpuCopy, copy);
    EXPECT_EQ(sink.m_lines.size(), 2u);
    EXPECT_EQ(texture.commitNextBuffer(), PE_OK);
}

TEST_F(TextureD3D11Test, ThreeEntriesAreWrittenInTurnAndEachBecomesTheOneInUse)
{
    PTexture2D texture;
    ASSERT_EQ(texture.setDimensions(4, 2, format("RGBA8"), 0), PE_OK);
    // Also builds the objects here, though nothing created the texture before: the description
    // read below is already filled in.
    ASSERT_EQ(texture.setBufferCount(3), PE_OK);
    // Made for the processor: mapped in place, without warning.
    EXPECT_EQ(texture.m_d3dDesc.Usage, kUsageDynamic);
    CapturingSink sink;
    // Entry 0 is in use at the start, so writing begins with the one after it and wraps around: 1,
    // 2, then 0.
    for (const uint32_t expected : {1u, 2u, 0u}) {
        PTexture2D::PMappedLevels mapped;
        ASSERT_EQ(texture.mapNextBuffer(mapped), PE_OK);
        EXPECT_EQ(mapped.m_levels[1].m_data, nullptr);
        // The seed depends on the entry, 2, 3 and then 1, so bytes that ended up in the wrong
        // entry would not match.
        const std::vector<uint8_t> bytes = writeLevel(mapped.m_levels[0], 4, 2, uint8_t(expected + 1));
        ASSERT_EQ(texture.commitNextBuffer(), PE_OK);
        EXPECT_EQ(texture.m_bufferIndex, expected);
        std::vector<uint8_t> read;
        ASSERT_EQ(readSubresource(texture.m_platformEntries[expected].m_texture, 0, 16, 2, read), PE_OK);
        EXPECT_EQ(read, bytes) << expected;
    }
    // Mapping in place neither warns nor allocates a processor copy.
    EXPECT_TRUE(sink.m_lines.empty());
    EXPECT_EQ(texture.m_platformEntries[0].m_cpuCopy, nullptr);
    PTexture2D::PMappedLevels past;
    // Three entries have the indices 0 to 2, so 3 is the first one refused.
    EXPECT_EQ(texture.mapWrite(3, past), PE_OUT_OF_RANGE);
}

// Maps the next entry of a w x h RGBA8 texture of `levels` levels, writes every level whole and
// checks that the device holds exactly those bytes.
void writeAndReadBack(PTexture2D& texture, uint32_t w, uint32_t h, uint32_t levels, uint8_t seed)
{
    // ASSERT_EQ returns from this helper alone; the calling test goes on after a failure here,
    // with the failure recorded.
    PTexture2D::PMappedLevels mapped;
    ASSERT_EQ(texture.mapNextBuffer(mapped), PE_OK);
    std::vector<std::vector<uint8_t>> written;
    // The sizes are shifted without a lower bound of 1, so neither w nor h may reach zero within
    // `levels`. An 8x4 texture with three levels is fine, ending at 2x1, whereas a 4x2 one would
    // end at height 0.
    for (uint32_t level = 0; level < levels; ++level)
        written.push_back(writeLevel(mapped.m_levels[level], w >> level, h >> level, uint8_t(seed + level)));
    ASSERT_EQ(texture.commitNextBuffer(), PE_OK);
    for (uint32_t level = 0; level < levels; ++level) {
        std::vector<uint8_t> read;
        // Committing has already moved m_bufferIndex to the entry just written, so this reads that
        // entry and not the previous one.
        ASSERT_EQ(readSubresource(texture.m_platformEntries[texture.m_bufferIndex].m_texture, level,
                                  (w >> level) * 4, h >> level, read),
                  PE_OK);
        EXPECT_EQ(read, written[level]) << level;
    }
}

// Each entry is written once at the old size, so that processor copies exist when the size changes.
TEST_F(TextureD3D11Test, AResizedTextureMakesItsObjectsAgainAtTheNewSize)
{
    // Cases with mipCount 0 are mapped in place, the others go through processor copies. A copy
    // kept across the resize would have the wrong size: 4x4 with two levels takes 80 bytes, 16x16
    // with two levels 1280.
    const struct {
        const char* name;
        uint32_t fromWidth, fromHeight, toWidth, toHeight, mipCount, entries;
    } cases[] = {
        {"bigger, mapped in place", 4, 4, 16, 8, 0, 1},
        {"smaller, two entries", 16, 8, 4, 2, 0, 2},
        {"bigger, through the processor copy", 4, 4, 16, 16, 1, 1},
        {"smaller, through the processor copy", 16, 16, 8, 4, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PTexture2D texture;
        texture.m_textureFlags &= ~PTextureCommonBase::kFullMipChain;
        ASSERT_EQ(texture.setDimensions(c.fromWidth, c.fromHeight, format("RGBA8"), c.mipCount), PE_OK);
        ASSERT_EQ(texture.setBufferCount(c.entries), PE_OK);
        CapturingSink sink;
        // Each call commits and so moves on to the next entry; as many calls as entries reach all
        // of them once.
        for (uint32_t i = 0; i < c.entries; ++i)
            writeAndReadBack(texture, c.fromWidth, c.fromHeight, c.mipCount + 1, 1);

        // Resizing an existing texture rebuilds its objects within the call: it counts as created
        // straight afterwards, with the entry count unchanged.
        ASSERT_EQ(texture.setDimensions(c.toWidth, c.toHeight, format("RGBA8"), c.mipCount), PE_OK);
        EXPECT_TRUE(texture.isCreated());
        EXPECT_EQ(texture.getEntryCount(), c.entries);
        EXPECT_EQ(texture.m_d3dDesc.Width, c.toWidth);
        EXPECT_EQ(texture.m_d3dDesc.Height, c.toHeight);
        EXPECT_EQ(texture.m_d3dDesc.MipLevels, c.mipCount + 1);
        // The new seeds start at 40 instead of 1, so bytes surviving from before the resize would
        // not pass for the new ones.
        for (uint32_t i = 0; i < c.entries; ++i) {
            EXPECT_NE(texture.m_platformEntries[i].m_shaderView, nullptr) << i;
            writeAndReadBack(texture, c.toWidth, c.toHeight, c.mipCount + 1, uint8_t(40 + i));
        }
    }
}

TEST_F(TextureD3D11Test, ResizedVolumesAndCubeMapsMakeTheirObjectsAgain)
{
    PTexture3D volume;
    volume.m_textureFlags &= ~PTextureCommonBase::kFullMipChain;
    ASSERT_EQ(volume.setDimensions(2, 2, 2, format("RGBA8"), 0), PE_OK);
    ASSERT_EQ(volume.ensureCreated(), PE_OK);
    ASSERT_EQ(volume.setDimensions(8, 4, 4, format("RGBA8"), 0), PE_OK);
    EXPECT_TRUE(volume.isCreated());
    EXPECT_EQ(volume.m_d3dDesc.Width, 8u);
    EXPECT_EQ(volume.m_d3dDesc.Depth, 4u);
    PTexture3D::PMappedLevels slices;
    ASSERT_EQ(volume.mapNextBuffer(slices), PE_OK);
    const std::vector<uint8_t> volumeBytes = pattern(8 * 4 * 4 * 4, 21);
    // Slices and rows each have a pitch of their own on the mapped side, so the volume is copied
    // slice by slice and row by row. The source is packed: 8 texels make 32 bytes, four rows make
    // 128 per slice.
    for (uint32_t z = 0; z < 4; ++z)
        copyRows(slices.m_levels[0].m_data + z * slices.m_levels[0].m_slicePitch, slices.m_levels[0].m_rowPitch,
                 volumeBytes.data() + z * 128, 32, 32, 4);
    ASSERT_EQ(volume.commitNextBuffer(), PE_OK);
    std::vector<uint8_t> read;
    ASSERT_EQ(readSubresource(volume.m_platformEntries[0].m_texture, 0, 32, 4, 4, read), PE_OK);
    EXPECT_EQ(read, volumeBytes);

    PTextureCubeMap cube;
    cube.m_textureFlags &= ~PTextureCommonBase::kFullMipChain;
    ASSERT_EQ(cube.setDimensions(2, format("RGBA8"), 0), PE_OK);
    CapturingSink sink;
    PTextureCubeMap::PMappedLevels faces;
    // Mapped once at the old size, so that its processor copy exists.
    ASSERT_EQ(cube.mapNextBuffer(faces), PE_OK);
    ASSERT_EQ(cube.commitNextBuffer(), PE_OK);
    // The processor copy made for 2x2 faces holds 6 x 16 = 96 bytes, while faces of 8x8 need 6 x
    // 256 = 1536. Writing the new faces through the old copy would run past its end.
    ASSERT_EQ(cube.setDimensions(8, format("RGBA8"), 0), PE_OK);
    EXPECT_TRUE(cube.isCreated());
    EXPECT_EQ(cube.m_d3dDesc.Width, 8u);
    ASSERT_EQ(cube.mapNextBuffer(faces), PE_OK);
    const std::vector<uint8_t> cubeBytes = pattern(6 * 8 * 8 * 4, 33);
    // Each face has its own pointer while the row pitch is common to the level.
    for (uint32_t face = 0; face < 6; ++face)
        copyRows(faces.m_levels[0].m_faces[face], faces.m_levels[0].m_rowPitch, cubeBytes.data() + face * 256, 32,
                 32, 8);
    ASSERT_EQ(cube.commitNextBuffer(), PE_OK);
    for (uint32_t face = 0; face < 6; ++face) {
        // With a single level the subresource number is simply the face.
        ASSERT_EQ(readSubresource(cube.m_platformEntries[0].m_texture, face, 32, 8, read), PE_OK);
        EXPECT_EQ(read, slice(cubeBytes, face * 256, 256)) << face;
    }
}

// What was written stays wherever the objects are kept.
TEST_F(TextureD3D11Test, OnlyAChangeOfAnExistingTexturesDimensionsMakesItsObjectsAgain)
{
    PTexture2D texture;
    texture.m_textureFlags &= ~PTextureCommonBase::kFullMipChain;
    ASSERT_EQ(texture.setDimensions(4, 4, format("RGBA8"), 0), PE_OK);
    ASSERT_EQ(texture.ensureCreated(), PE_OK);
    // Puts known bytes on the device. Rebuilt objects would not hold them, which is how the checks
    // below tell kept from rebuilt.
    writeAndReadBack(texture, 4, 4, 1, 7);
    std::vector<uint8_t> before;
    ASSERT_EQ(readSubresource(texture.m_platformEntries[0].m_texture, 0, 16, 4, before), PE_OK);
    // A 4x4 texture has at most two levels below the top, 2x2 and 1x1, so three are out of range.
    // The refusal must leave the existing objects and their content alone.
    const struct {
        const char* name;
        uint32_t mipCount;
        PResult result;
    } kept[] = {{"the same dimensions", 0, PE_OK}, {"a refused mip count", 3, PE_OUT_OF_RANGE}};
    for (const auto& c : kept) {
        EXPECT_EQ(texture.setDimensions(4, 4, format("RGBA8"), c.mipCount), c.result) << c.name;
        std::vector<uint8_t> read;
        ASSERT_EQ(readSubresource(texture.m_platformEntries[0].m_texture, 0, 16, 4, read), PE_OK) << c.name;
        EXPECT_EQ(read, before) << c.name;
    }
    // A texture without objects only takes the new values.
    PTexture2D uncreated;
    ASSERT_EQ(uncreated.setDimensions(8, 8, format("RGBA8"), 0), PE_OK);
    EXPECT_FALSE(uncreated.isCreated());
    EXPECT_EQ(uncreated.m_platformEntries[0].m_texture, nullptr);
}

TEST_F(TextureD3D11Test, MappingNeedsAFormatAndMapsOnlyLevelZeroOfADeviceMadeChain)
{
    PTexture2D unknown;
    PTexture2D::PMappedLevels mapped;
    // Mapping tries to create the texture first; when that fails, the texture stays uncreated and
    // is not marked as mapped.
    EXPECT_EQ(unknown.mapNextBuffer(mapped), PE_INSUFFICIENT_INFORMATION);
    EXPECT_FALSE(unknown.isCreated());
    EXPECT_EQ(unknown.m_mapped, 0);

    PTexture2D chain;
    // kFullMipChain stays set here, whereas the tests that write level by level clear it.
    ASSERT_EQ(chain.setDimensions(8, 8, format("RGBA8"), 3), PE_OK);
    ASSERT_EQ(chain.ensureCreated(), PE_OK);
    ASSERT_GT(chain.m_d3dDesc.MipLevels, 1u);
    CapturingSink sink;
    ASSERT_EQ(chain.mapNextBuffer(mapped), PE_OK);
    EXPECT_NE(mapped.m_levels[0].m_data, nullptr);
    // The chain has more levels, but the map offers none below the top for writing.
    EXPECT_EQ(mapped.m_levels[1].m_data, nullptr);
    EXPECT_EQ(chain.commitNextBuffer(), PE_OK);
    // Nothing to upload from an entry that was never mapped through a copy.
    PTexture2D fresh;
    ASSERT_EQ(fresh.setDimensions(8, 8, format("RGBA8"), 3), PE_OK);
    ASSERT_EQ(fresh.ensureCreated(), PE_OK);
    // Being created is not enough: unmapping needs a map before it.
    EXPECT_EQ(fresh.unmapWrite(0), PE_NOT_INITIALISED);
}

TEST_F(TextureD3D11Test, ADefaultTextureIsReadThroughOneStagingTextureFilledOnEveryRead)
{
    PTexture2D texture;
    texture.m_textureFlags &= ~PTextureCommonBase::kFullMipChain;
    ASSERT_EQ(texture.setDimensions(4, 4, format("RGBA8"), 1), PE_OK);
    // 4x4 and 2x2.
    const std::vector<uint8_t> data = pattern(64 + 16, 9);
    ASSERT_EQ(texture.createPlatformData(data.data(), true, false, false), PE_OK);
    // Refused, because no read map is open yet.
    EXPECT_EQ(texture.unmapRead(0), PE_NOT_INITIALISED);

    PTexture2D::PMappedLevels mapped;
    ASSERT_EQ(texture.mapRead(0, mapped), PE_OK);
    // The first read makes this texture. Direct3D cannot map a texture of default usage for
    // reading, so its content is copied to a staging texture and read there.
    ID3D11Texture2D* staging = texture.m_platformEntries[0].m_stagingTexture;
    ASSERT_NE(staging, nullptr);
    std::vector<uint8_t> level1(16);
    // Rows of the staging texture may be padded, so the two rows of 8 bytes are packed before they
    // are compared.
    copyRows(level1.data(), 8, mapped.m_levels[1].m_data, mapped.m_levels[1].m_rowPitch, 8, 2);
    EXPECT_EQ(level1, slice(data, 64, 16));
    EXPECT_EQ(mapped.m_levels[2].m_data, nullptr);
    ASSERT_EQ(texture.unmapRead(0), PE_OK);

    // A write in between shows in the next read, through the same staging texture.
    ASSERT_EQ(texture.mapWrite(0, mapped), PE_OK);
    // Just this byte is written, and just this byte is compared after the next read.
    mapped.m_levels[0].m_data[0] = 0xee;
    ASSERT_EQ(texture.unmapWrite(0), PE_OK);
    ASSERT_EQ(texture.mapRead(0, mapped), PE_OK);
    // The staging texture is reused but filled anew; without the new copy the old byte would still
    // show.
    EXPECT_EQ(texture.m_platformEntries[0].m_stagingTexture, staging);
    EXPECT_EQ(mapped.m_levels[0].m_data[0], 0xee);
    EXPECT_EQ(texture.unmapRead(0), PE_OK);
}

TEST_F(TextureD3D11Test, VolumesAndCubeMapsAreRewrittenThroughTheirProcessorCopiesLevelByLevel)
{
    PTexture3D volume;
    volume.m_textureFlags &= ~PTextureCommonBase::kFullMipChain;
    ASSERT_EQ(volume.setDimensions(4, 2, 4, format("RGBA8"), 1), PE_OK);
    PTexture3D::PMappedLevels levels;
    ASSERT_EQ(volume.mapNextBuffer(levels), PE_OK);
    EXPECT_EQ(volume.m_mapped, 2);
    // 4x2x4 (rows of 16 bytes, slices of 32), then 2x1x2 right after it in the copy.
    EXPECT_EQ(levels.m_levels[0].m_rowPitch, 16u);
    EXPECT_EQ(levels.m_levels[0].m_slicePitch, 32u);
    // Four slices of 32 bytes fill level 0, so level 1 starts 128 bytes in.
    EXPECT_EQ(levels.m_levels[1].m_data, levels.m_levels[0].m_data + 128);
    const std::vector<uint8_t> data = pattern(128 + 16, 3);
    // One memcpy of 144 bytes covers both levels. That works because the processor copy has no
    // padding between rows, slices or levels; memory mapped from the device need not be laid out
    // like this.
    memcpy(levels.m_levels[0].m_data, data.data(), data.size());
    ASSERT_EQ(volume.commitNextBuffer(), PE_OK);
    std::vector<uint8_t> read;
    ASSERT_EQ(readSubresource(volume.m_platformEntries[0].m_texture, 1, 8, 1, 2, read), PE_OK);
    EXPECT_EQ(read, slice(data, 128, 16));

    // Six faces of 2x2 then 1x1 each, face after face; subresources are face-major on the device.
    PTextureCubeMap cube;
    cube.m_textureFlags &= ~PTextureCommonBase::kFullMipChain;
    ASSERT_EQ(cube.setDimensions(2, format("RGBA8"), 1), PE_OK);
    ASSERT_EQ(cube.setBufferCount(2), PE_OK);
    CapturingSink sink;
    PTextureCubeMap::PMappedLevels faces;
    ASSERT_EQ(cube.mapNextBuffer(faces), PE_OK);
    // Cube maps go through their copy without the performance warning that 2D textures give.
    EXPECT_TRUE(sink.m_lines.empty());
    EXPECT_EQ(faces.m_levels[1].m_rowPitch, 4u);
    // The distance from face to face is 16 + 4 = 20 bytes, as the small level of a face lies
    // between its large one and the next face.
    EXPECT_EQ(faces.m_levels[0].m_faces[1], faces.m_levels[0].m_faces[0] + 20);
    const std::vector<uint8_t> bytes = pattern(6 * 20, 11);
    memcpy(faces.m_levels[0].m_faces[0], bytes.data(), bytes.size());
    ASSERT_EQ(cube.commitNextBuffer(), PE_OK);
    EXPECT_EQ(cube.m_bufferIndex, 1u);
    // Subresource 11 is the 1x1 level of the last face, filled from bytes 116 to 119, the last
    // four of the data. A wrong face or level order would show here.
    ASSERT_EQ(readSubresource(cube.m_platformEntries[1].m_texture, 5 * 2 + 1, 4, 1, read), PE_OK);
    EXPECT_EQ(read, slice(bytes, 5 * 20 + 16, 4));
    // The map went to entry 1; entry 0 was never mapped, so it has nothing to unmap.
    EXPECT_EQ(cube.unmapWrite(0), PE_NOT_INITIALISED);
}

// Textures made for processor reads (staging copies of textures filled at creation): each kind reads
// its levels in place, and a read-write map of its one entry is a single map whose writes stay.
TEST_F(TextureD3D11Test, ReadableTexturesAreReadInPlaceAndMappedOnceForReadingAndWriting)
{
    // 4x4 then 2x2.
    PTexture2D plain;
    ASSERT_EQ(plain.setDimensions(4, 4, format("RGBA8"), 1), PE_OK);
    const std::vector<uint8_t> plainData = pattern(64 + 16, 5);
    ASSERT_EQ(plain.createPlatformData(plainData.data(), false, false, false), PE_OK);
    PTexture2D texture;
    texture.m_textureFlags &= ~PTextureCommonBase::kFullMipChain;
    // The source was filled at creation and has no processor access; its copy has, and becomes the
    // texture under test.
    ASSERT_EQ(texture.adoptTexture(makeProcessorCopy(plain.m_platformEntries[0].m_texture), format("RGBA8"), false, false),
              PE_OK);
    PTexture2D::PMappedLevels read;
    PTexture2D::PMappedLevels written;
    // A value that must be gone after the call, to show that mapReadWrite resets the write side
    // even though it maps the entry once.
    written.m_reserved = 7;
    ASSERT_EQ(texture.mapReadWrite(0, read, 0, written), PE_OK);
    EXPECT_EQ(written.m_reserved, 0u);
    std::vector<uint8_t> level1(16);
    copyRows(level1.data(), 8, read.m_levels[1].m_data, read.m_levels[1].m_rowPitch, 8, 2);
    EXPECT_EQ(level1, slice(plainData, 64, 16));
    // Reading and writing name the same entry, so the pointers on the read side serve for writing
    // too.
    read.m_levels[1].m_data[0] = 0xee;
    ASSERT_EQ(texture.unmapReadWrite(0, 0), PE_OK);
    ASSERT_EQ(texture.mapRead(0, read), PE_OK);
    EXPECT_EQ(read.m_levels[1].m_data[0], 0xee);
    // The texture can be read itself, so no staging texture was made for the read.
    EXPECT_EQ(texture.m_platformEntries[0].m_stagingTexture, nullptr);
    ASSERT_EQ(texture.unmapRead(0), PE_OK);

    // 4x2x4 then 2x1x2: level 1's second slice starts 8 bytes in.
    PTexture3D plainVolume;
    ASSERT_EQ(plainVolume.setDimensions(4, 2, 4, format("RGBA8"), 1), PE_OK);
    const std::vector<uint8_t> volumeData = pattern(128 + 16, 9);
    ASSERT_EQ(plainVolume.createPlatformData(volumeData.data(), false, false, false), PE_OK);
    PTexture3D volume;
    volume.m_textureFlags &= ~PTextureCommonBase::kFullMipChain;
    ASSERT_EQ(volume.adoptTexture(makeProcessorCopy(plainVolume.m_platformEntries[0].m_texture), format("RGBA8"), false,
                                  false),
              PE_OK);
    PTexture3D::PMappedLevels slices;
    ASSERT_EQ(volume.mapRead(0, slices), PE_OK);
    const PTexture3D::PLevel& small = slices.m_levels[1];
    // The second slice is found through the slice pitch, which may exceed its 8 bytes of texels.
    // In the packed source it lies at 128 + 8 = 136.
    EXPECT_EQ(std::vector<uint8_t>(small.m_data + small.m_slicePitch, small.m_data + small.m_slicePitch + 8),
              slice(volumeData, 136, 8));
    ASSERT_EQ(volume.unmapRead(0), PE_OK);
    PTexture3D::PMappedLevels unused;
    ASSERT_EQ(volume.mapReadWrite(0, slices, 0, unused), PE_OK);
    slices.m_levels[1].m_data[slices.m_levels[1].m_slicePitch] = 0xdd;
    ASSERT_EQ(volume.unmapReadWrite(0, 0), PE_OK);
    std::vector<uint8_t> back;
    ASSERT_EQ(readSubresource(volume.m_platformEntries[0].m_texture, 1, 8, 1, 2, back), PE_OK);
    // Read back packed, the second slice starts at byte 8, where the write through the slice pitch
    // must have landed.
    EXPECT_EQ(back[8], 0xdd);

    // Six faces of 2x2 then 1x1, face after face; each level records its six faces.
    PTextureCubeMap plainCube;
    ASSERT_EQ(plainCube.setDimensions(2, format("RGBA8"), 1), PE_OK);
    const std::vector<uint8_t> cubeData = pattern(6 * 20, 11);
    ASSERT_EQ(plainCube.createPlatformData(cubeData.data(), false, false, false), PE_OK);
    PTextureCubeMap cube;
    cube.m_textureFlags &= ~PTextureCommonBase::kFullMipChain;
    ID3D11Texture2D* faces = makeProcessorCopy(plainCube.m_platformEntries[0].m_texture);
    ASSERT_NE(faces, nullptr);
    // The cube is put together by hand, texture and description, where the other two kinds went
    // through adoptTexture.
    cube.m_platformEntries[0].m_texture = faces;
    cube.m_d3dDesc = describeTexture(faces);
    PTextureCubeMap::PMappedLevels mapped;
    ASSERT_EQ(cube.mapRead(0, mapped), PE_OK);
    for (uint32_t face = 0; face < 6; ++face) {
        // Compares the first row of the face, 8 bytes; the second may start further on because of
        // the pitch.
        EXPECT_EQ(std::vector<uint8_t>(mapped.m_levels[0].m_faces[face], mapped.m_levels[0].m_faces[face] + 8),
                  slice(cubeData, face * 20, 8))
            << face;
        EXPECT_EQ(std::vector<uint8_t>(mapped.m_levels[1].m_faces[face], mapped.m_levels[1].m_faces[face] + 4),
                  slice(cubeData, face * 20 + 16, 4))
            << face;
    }
    EXPECT_EQ(mapped.m_levels[2].m_faces[0], nullptr);
    ASSERT_EQ(cube.unmapRead(0), PE_OK);
    PTextureCubeMap::PMappedLevels none;
    ASSERT_EQ(cube.mapReadWrite(0, mapped, 0, none), PE_OK);
    mapped.m_levels[1].m_faces[4][0] = 0xcc;
    ASSERT_EQ(cube.unmapReadWrite(0, 0), PE_OK);
    // Face 4 at level 1 is subresource 4 x 2 + 1 = 9, so the write went to that face and level
    // alone if its byte shows here.
    ASSERT_EQ(readSubresource(faces, 4 * 2 + 1, 4, 1, back), PE_OK);
    EXPECT_EQ(back[0], 0xcc);
}

// Without processor read access only a 2D texture reads (through its staging texture); no kind maps
// for reading and writing at once. Entries are checked first.
TEST_F(TextureD3D11Test, ReadsWithoutProcessorReadAccessAreRefused)
{
    PTexture2D texture;
    ASSERT_EQ(texture.setDimensions(4, 4, format("RGBA8"), 0), PE_OK);
    ASSERT_EQ(texture.createPlatformData(nullptr, true, false, false), PE_OK);
    PTexture3D volume;
    ASSERT_EQ(volume.setDimensions(4, 2, 4, format("RGBA8"), 0), PE_OK);
    ASSERT_EQ(volume.createPlatformData(nullptr, true, false, false), PE_OK);
    PTextureCubeMap cube;
    ASSERT_EQ(cube.setDimensions(2, format("RGBA8"), 0), PE_OK);
    // The second entry allows a read-write map over two different entries, and makes 2 the first
    // index out of range.
    ASSERT_EQ(cube.setBufferCount(2), PE_OK);
    ASSERT_EQ(cube.createPlatformData(nullptr, true, false, false), PE_OK);
    PTexture3D uncreated;
    PStructuredBuffer buffer;
    ASSERT_EQ(buffer.createPlatformData(6, 16, PStructuredBuffer::kCpuWritable, nullptr), PE_OK);

    PTexture2D::PMappedLevels flat[2];
    PTexture3D::PMappedLevels deep[2];
    PTextureCubeMap::PMappedLevels faces[2];
    void* pointers[2] = {};
    // The order of the checks shows in the codes. The cube could not be read anyway, yet write
    // entry 2 gives the range error; an entry without a texture is reported as not initialised,
    // and missing read access comes after both.
    const struct {
        const char* what;
        std::function<PResult()> call;
        PResult result;
    } cases[] = {
        {"2D read-write", [&] { return texture.mapReadWrite(0, flat[0], 0, flat[1]); }, PE_UNKNOWN_ERROR},
        {"3D read", [&] { return volume.mapRead(0, deep[0]); }, PE_UNKNOWN_ERROR},
        {"3D read unmap", [&] { return volume.unmapRead(0); }, PE_NOT_INITIALISED},
        {"3D read-write", [&] { return volume.mapReadWrite(0, deep[0], 0, deep[1]); }, PE_UNKNOWN_ERROR},
        {"cube read", [&] { return cube.mapRead(1, faces[0]); }, PE_UNKNOWN_ERROR},
        {"cube read unmap", [&] { return cube.unmapRead(0); }, PE_NOT_INITIALISED},
        {"cube read-write of two entries", [&] { return cube.mapReadWrite(0, faces[0], 1, faces[1]); },
         PE_UNKNOWN_ERROR},
        {"buffer read-write", [&] { return buffer.mapReadWrite(0, &pointers[0], 0, &pointers[1]); }, PE_UNKNOWN_ERROR},
        {"write entry past the entries", [&] { return cube.mapReadWrite(0, faces[0], 2, faces[1]); }, PE_OUT_OF_RANGE},
        {"read entry past the entries", [&] { return buffer.mapReadWrite(1, &pointers[0], 0, &pointers[1]); },
         PE_OUT_OF_RANGE},
        {"an entry without texture", [&] { return uncreated.mapReadWrite(0, deep[0], 0, deep[1]); }, PE_NOT_INITIALISED},
    };
    // The lambdas hold references to the objects above and run here, in the order of the table.
    for (const auto& c : cases)
        EXPECT_EQ(c.call(), c.result) << c.what;
    // A refused call hands out no pointer, neither on the read side nor on the write side.
    EXPECT_EQ(flat[0].m_levels[0].m_data, nullptr);
    EXPECT_EQ(pointers[1], nullptr);
}

TEST_F(TextureD3D11Test, TheNoiseTextureHoldsTheSameBytesWhateverItsSize)
{
    // The first bytes, from counters 1 to 8, and the last four of a 4x4 texture (counters 61 to 64).
    const std::vector<uint8_t> first = {0x23, 0x6f, 0x10, 0xcb, 0xa6, 0x5a, 0x0e, 0xfb};
    // Each texel byte takes the next counter value, so the 64 bytes of a 4x4 texture end with
    // counter 64.
    const std::vector<uint8_t> last = {0x0a, 0xa9, 0x20, 0x99};
    PTexture2D texture;
    ASSERT_EQ(Plinth::PLOD::fillNoiseTexture(texture, 4), PE_OK);
    EXPECT_STREQ(texture.getFormatName(), "ARGB8");
    // The texture gets a single level and is marked for updates by the processor.
    EXPECT_EQ(texture.m_textureFlags & PTextureCommonBase::kFullMipChain, 0);
    EXPECT_NE(texture.m_textureFlags & PTextureCommonBase::kCpuUpdate, 0);
    EXPECT_EQ(texture.m_d3dDesc.MipLevels, 1u);
    std::vector<uint8_t> read;
    ASSERT_EQ(readSubresource(texture.m_platformEntries[0].m_texture, 0, 16, 4, read), PE_OK);
    EXPECT_EQ(slice(read, 0, 8), first);
    EXPECT_EQ(slice(read, 60, 4), last);

    // A larger size remakes the texture on the device; the rows only break later.
    ASSERT_EQ(Plinth::PLOD::fillNoiseTexture(texture, 8), PE_OK);
    EXPECT_EQ(texture.m_d3dDesc.Width, 8u);
    ASSERT_EQ(readSubresource(texture.m_platformEntries[0].m_texture, 0, 32, 8, read), PE_OK);
    EXPECT_EQ(slice(read, 0, 8), first);
    // Byte 60 was in the last row of the 4x4 texture, 3 x 16 + 12; with rows of 32 bytes it is in
    // the second one, 32 + 28. The value is the same because the counter runs on across rows and
    // does not depend on the width.
    EXPECT_EQ(slice(read, 60, 4), last);
}

} // namespace
} // namespace Plinth::Testing
