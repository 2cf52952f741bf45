#pragma once
// The Direct3D 11 data at the end of a cluster file: one block of index data, one block of vertex
// data and the mip chains of the cluster's textures, read through one buffer of twice the largest
// chain. The blocks are read and checked here; the GPU resources are made from them by the
// Direct3D 11 back end, which installs itself for it.
#include <cstdint>
#include <span>

#include "engine/core/diagnostics/PResult.h"

namespace Plinth {
class PCluster;
}

namespace Plinth::PSerialization {
class PStreamReader;
}

namespace Plinth::PSerialization::PBinary {

class PClusterHeader;

struct PPlatformDataSizes {
    uint32_t m_indexBytes;
    uint32_t m_vertexBytes;
    uint32_t m_maxTextureBytes;
};

PPlatformDataSizes takePlatformDataSizes(const PClusterHeader& header);

class PTextureChainReader;

// What the running back end makes of a loaded cluster's platform data.
class PPlatformResources {
public:
    virtual ~PPlatformResources() = default;
    // The cluster's buffers from the index and vertex data (empty where the cluster has none), then
    // its textures from the chains read in the order asked for (null when it has no texture data).
    virtual PResult createResources(PCluster& cluster, std::span<const uint8_t> indexData,
                                    std::span<const uint8_t> vertexData, PTextureChainReader* chains) = 0;
    // The objects that need nothing of the file, whatever the cluster carries.
    virtual PResult createDeviceObjects(PCluster& cluster) = 0;
};

// Installed once by the back end; without one the data is read and nothing is made.
void setPlatformResources(PPlatformResources* resources);
// The installed back end, or null.
PPlatformResources* getPlatformResources();

// Reads the index and vertex blocks and hands them, with the texture data behind them, to the
// installed back end, then has it make the cluster's other device objects; the first failure
// ends the step with its code. PE_UNKNOWN_ERROR for a short read, PE_OUT_OF_MEMORY.
PResult readPlatformData(PStreamReader& stream, PCluster& cluster, const PPlatformDataSizes& sizes);

// A texture as its chain is stored: levels 0 to m_mipCountValue, each dimension halving and never
// below 1, `m_faces` chains one after another (6 for a cube map).
struct PTextureChainDescription {
    uint32_t m_formatCode;
    uint32_t m_width;
    uint32_t m_height;
    // 1 for a 2D texture.
    uint32_t m_depth;
    uint32_t m_mipCountValue;
    uint32_t m_faces;
};

// Bits per pixel and the block-compressed flag of a texture format code; false for a code the
// format table does not hold or whose pixels take no bits.
bool lookUpTextureFormat(uint32_t formatCode, uint32_t& bitsPerPixel, bool& blockCompressed);
// The bytes of one level; block-compressed levels round width and height up to multiples of 4.
uint64_t textureLevelSize(uint32_t bitsPerPixel, bool blockCompressed, uint32_t width, uint32_t height, uint32_t depth);
// The bytes of the whole chain: PE_INSUFFICIENT_INFORMATION for an unknown format,
// PE_CORRUPT_DATA for a chain of more than 32 levels or empty dimensions.
PResult textureChainSize(const PTextureChainDescription& texture, uint64_t& size);
// Reads one texture's chain into the buffer: the chain's result, PE_CORRUPT_DATA when the chain is
// larger than the buffer, PE_UNKNOWN_ERROR for a short read.
PResult readTextureChain(PStreamReader& stream, const PTextureChainDescription& texture, uint8_t* buffer,
                         uint64_t bufferSize);

// The cluster's texture chains, read one after another from the stream into one reused buffer.
class PTextureChainReader {
public:
    PTextureChainReader(PStreamReader& stream, uint8_t* buffer, uint64_t bufferSize)
        : m_stream(stream), m_buffer(buffer), m_bufferSize(bufferSize)
    {
    }

    // The next chain, which the texture describes, at `data` until the next read; the results of
    // readTextureChain.
    PResult read(const PTextureChainDescription& texture, const uint8_t** data)
    {
        *data = m_buffer;
        return readTextureChain(m_stream, texture, m_buffer, m_bufferSize);
    }

private:
    PStreamReader& m_stream;
    uint8_t* m_buffer;
    uint64_t m_bufferSize;
};

} // namespace Plinth::PSerialization::PBinary
