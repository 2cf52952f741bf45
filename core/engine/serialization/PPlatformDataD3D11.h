#pragma once
// The Direct3D 11 data at the end of a cluster file: one block of index data, one block of vertex
// data and the mip chains of the cluster's textures, read through one buffer of twice the largest
// chain. The blocks are read and checked here; the GPU resources are made from them by the
// Direct3D 11 back end.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"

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

// Reads the index and vertex blocks: PE_UNKNOWN_ERROR for a short read, PE_OUT_OF_MEMORY.
PResult readPlatformData(PStreamReader& stream, const PPlatformDataSizes& sizes);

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

} // namespace Plinth::PSerialization::PBinary
