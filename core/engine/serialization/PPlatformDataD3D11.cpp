/*
 * Loads the platform part of a cluster from a stream: index block, vertex block, then texture
 * chains. The stream position carries that order, so the blocks are read first and the installed
 * back end pulls the chains through the PTextureChainReader while createResources runs. A chain's
 * size is computed from its format and dimensions and checked against the shared buffer before its
 * bytes are read. The buffers are freed when readPlatformData returns, so a back end must copy or
 * upload what it keeps.
 */
#include "engine/serialization/PPlatformDataD3D11.h"

#include <algorithm>
#include <iterator>

#include "engine/serialization/PClusterHeader.h"
#include "engine/core/memory/PMemory.h"
#include "engine/serialization/PStream.h"

namespace Plinth::PSerialization::PBinary {

namespace {

// Bits per pixel of the texture format codes 0 to 49; codes above the table name no format.
constexpr uint8_t FormatBits[] = {
    8,  8,  16, 16, 16, 16, 32, 32, 16, 16, // 0-9
    16, 32, 32, 32, 64, 4,  8,  8,  4,  8,  // 10-19
    4,  8,  8,  0,  0,  0,  0,  4,  64, 128, // 20-29
    16, 16, 32, 32, 32, 32, 64, 64, 16, 32, // 30-39
    32, 32, 32, 32, 12, 32, 32, 40, 0,  0,  // 40-49
};

// These codes have 4 or 8 bits per pixel in FormatBits, so a block of 4 by 4 pixels takes 8 or 16
// bytes.
constexpr bool isBlockCompressed(uint32_t code) { return (code >= 15 && code <= 22) || code == 27; }

constexpr uint32_t MaximumLevels = 32;

uint32_t roundUp4(uint32_t value) { return (value + 3) & ~3u; }

// One block of `size` bytes, 16-byte aligned, in `out` (null for none); the caller frees it.
PResult readDataBlock(PStreamReader& stream, uint32_t size, uint8_t*& out)
{
    out = nullptr;
    if (!size)
        return PE_OK;
    // Checked before allocating, so a corrupt size does not first claim a huge buffer. The sum is
    // made in 64 bits and cannot wrap. A negative stream size skips the check and leaves a short
    // read to be caught by the last line.
    if (stream.getSize() >= 0 && uint64_t(stream.getPosition()) + size > uint64_t(uint32_t(stream.getSize())))
        return PE_UNKNOWN_ERROR;
    if (!(out = static_cast<uint8_t*>(allocateAligned(size, 16))))
        return PE_OUT_OF_MEMORY;
    // After a short read the block stays in `out`, still owned by the caller.
    return stream.readBlock(out, size) == size ? PE_OK : PE_UNKNOWN_ERROR;
}

// Borrowed, not owned: nothing here deletes it, so the back end has to outlive its installation.
PPlatformResources* s_platformResources = nullptr;

// The shared blocks of one cluster's step, freed when it ends.
struct PSharedBlocks {
    // Runs on each return path of readPlatformData, also with members that are still null.
    ~PSharedBlocks()
    {
        deallocate(m_index);
        deallocate(m_vertex);
        deallocate(m_textures);
    }
    uint8_t* m_index = nullptr;
    uint8_t* m_vertex = nullptr;
    uint8_t* m_textures = nullptr;
};

} // namespace

PPlatformDataSizes takePlatformDataSizes(const PClusterHeader& header)
{
    return {header.m_indexBufferSize, header.m_vertexBufferSize, header.m_maxTextureBufferSize};
}

void setPlatformResources(PPlatformResources* resources) { s_platformResources = resources; }

PPlatformResources* getPlatformResources() { return s_platformResources; }

PResult readPlatformData(PStreamReader& stream, PCluster& cluster, const PPlatformDataSizes& sizes)
{
    PSharedBlocks blocks;
    if (const PResult result = readDataBlock(stream, sizes.m_indexBytes, blocks.m_index))
        return result;
    if (const PResult result = readDataBlock(stream, sizes.m_vertexBytes, blocks.m_vertex))
        return result;
    // Both blocks have been consumed by now, but the texture data has not: the stream is left at
    // its start.
    if (!s_platformResources)
        return PE_OK;
    // Twice the largest chain, as the file's writer promises; a larger chain is refused when read.
    const uint64_t textureBytes = uint64_t(sizes.m_maxTextureBytes) * 2;
    if (textureBytes && !(blocks.m_textures = static_cast<uint8_t*>(allocateAligned(textureBytes, 16))))
        return PE_OUT_OF_MEMORY;
    PTextureChainReader chains(stream, blocks.m_textures, textureBytes);
    if (const PResult result =
            s_platformResources->createResources(cluster, {blocks.m_index, blocks.m_index ? sizes.m_indexBytes : 0},
                                                 {blocks.m_vertex, blocks.m_vertex ? sizes.m_vertexBytes : 0},
                                                 textureBytes ? &chains : nullptr))
        return result;
    return s_platformResources->createDeviceObjects(cluster);
}

bool lookUpTextureFormat(uint32_t formatCode, uint32_t& bitsPerPixel, bool& blockCompressed)
{
    // A zero entry, as for codes 23 to 26, counts as unknown too. The outputs are written only on
    // success.
    if (formatCode >= std::size(FormatBits) || FormatBits[formatCode] == 0)
        return false;
    bitsPerPixel = FormatBits[formatCode];
    blockCompressed = isBlockCompressed(formatCode);
    return true;
}

uint64_t textureLevelSize(uint32_t bitsPerPixel, bool blockCompressed, uint32_t width, uint32_t height, uint32_t depth)
{
    // A 1 by 1 level at 4 bits still stores a whole block: 4 * 4 * 4 / 8 = 8 bytes, where the
    // unrounded size would come to 0.
    if (blockCompressed) {
        width = roundUp4(width);
        height = roundUp4(height);
    }
    return uint64_t(width) * bitsPerPixel * height / 8 * depth;
}

PResult textureChainSize(const PTextureChainDescription& texture, uint64_t& size)
{
    uint32_t bits;
    bool compressed;
    if (!lookUpTextureFormat(texture.m_formatCode, bits, compressed))
        return PE_INSUFFICIENT_INFORMATION;
    // m_mipCountValue is the index of the last level, not a count, so 31 is the highest accepted
    // value and gives 32 levels.
    if (texture.m_mipCountValue >= MaximumLevels || !texture.m_width || !texture.m_height || !texture.m_depth ||
        !texture.m_faces)
        return PE_CORRUPT_DATA;
    uint64_t chain = 0;
    uint32_t width = texture.m_width;
    uint32_t height = texture.m_height;
    uint32_t depth = texture.m_depth;
    for (uint32_t level = 0; level <= texture.m_mipCountValue; ++level) {
        // For format code 15, 8 by 8 by 1 with m_mipCountValue 3, the levels take 32 + 8 + 8 + 8 =
        // 56 bytes; six faces make 336.
        chain += textureLevelSize(bits, compressed, width, height, depth);
        width = std::max(width / 2, 1u);
        height = std::max(height / 2, 1u);
        depth = std::max(depth / 2, 1u);
    }
    size = chain * texture.m_faces;
    return PE_OK;
}

PResult readTextureChain(PStreamReader& stream, const PTextureChainDescription& texture, uint8_t* buffer,
                         uint64_t bufferSize)
{
    uint64_t size = 0;
    if (const PResult result = textureChainSize(texture, size))
        return result;
    if (size > bufferSize)
        return PE_CORRUPT_DATA;
    return stream.readBlock(buffer, uint32_t(size)) == size ? PE_OK : PE_UNKNOWN_ERROR;
}

} // namespace Plinth::PSerialization::PBinary
