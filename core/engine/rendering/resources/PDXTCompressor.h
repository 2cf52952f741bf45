#pragma once
// The CPU encoder of the two block formats "DXT1" and "DXT5": every 4 x 4 block of four-byte pixels
// becomes one 8- or 16-byte block. The media tools compress texture chains with it.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"

namespace Plinth::PRendering {
class PTextureFormatBase;
}

namespace Plinth::PPostProcessing {

// Encodes the 16 pixels (row order, four bytes each, the first byte read as red) into one block
// at `destination`: 16 bytes for "DXT5", else 8. With alpha testing (not for "DXT5") a pixel whose
// alpha lies below the threshold becomes transparent; `fitColours` fits the endpoints along the
// colours' principal axis.
void compressBlock(uint8_t* destination, const uint8_t* pixels, bool alphaTest, bool isDXT5, float alphaThreshold,
                   bool fitColours);

// Encodes a width x height image (rows `sourcePitch` bytes apart) block row by block row, each row
// left to right, the blocks one after the other. PE_INVALID_ARGUMENT, encoding nothing, unless the
// format is "DXT1" or "DXT5", both sides are non-zero multiples of 4 and both memories are given.
PResult compressBlocks2D(uint8_t* destination, const uint8_t* source, uint32_t width, uint32_t height,
                         uint32_t sourcePitch, const PRendering::PTextureFormatBase* format, float alphaThreshold,
                         bool fitColours);

} // namespace Plinth::PPostProcessing
