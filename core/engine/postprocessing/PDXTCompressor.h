#pragma once
// The CPU encoder of the two block formats "DXT1" and "DXT5": every 4 x 4 block of four-byte pixels
// becomes one 8- or 16-byte block. The media tools compress texture chains with the walkers; the
// texture calls compress a whole "ARGB8" texture into a block-format texture of its size.
//
// Channel order: the encoder puts a pixel's first byte where the block layout reads red. The walkers
// and compressBlock take that as given (the media tools' pixels are red first); the texture calls
// read "ARGB8" texels, which lie blue first in memory, with the first and third bytes exchanged, so
// that the compressed texture keeps the source's colours.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "engine/rendering/resources/PTexture.h"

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

// Three channels in 0..1 as 5:6:5 (the first channel in the top bits), the two bytes exchanged: the
// high byte in the low 8 bits.
uint16_t packColour565(const float (&colour)[3]);

// Encodes a width x height image (rows `sourcePitch` bytes apart) block row by block row, each row
// left to right, the blocks one after the other. PE_INVALID_ARGUMENT, encoding nothing, unless the
// format is "DXT1" or "DXT5", both sides are non-zero multiples of 4 and both memories are given.
PResult compressBlocks2D(uint8_t* destination, const uint8_t* source, uint32_t width, uint32_t height,
                         uint32_t sourcePitch, const PRendering::PTextureFormatBase* format, float alphaThreshold,
                         bool fitColours);
// A tightly packed volume, slice after slice, by groups of four slices from the front: in each group
// block row by block row, each row left to right, and at each place the group's four blocks in slice
// order. The checks of compressBlocks2D, the depth too.
PResult compressBlocks3D(uint8_t* destination, const uint8_t* source, uint32_t width, uint32_t height, uint32_t depth,
                         const PRendering::PTextureFormatBase* format, float alphaThreshold, bool fitColours);
// The six faces of an "ARGB8" cube level into the block-format faces, in face order, each tightly
// packed: PE_NOT_INITIALISED at the first face without data on either side (the faces before it
// are encoded), else the first walker error.
PResult compressCubeFaces(const PRendering::PTextureCubeMapBase::PLevel& destination,
                          const PRendering::PTextureCubeMapBase::PLevel& source, uint32_t edge,
                          const PRendering::PTextureFormatBase* format, float alphaThreshold, bool fitColours);

// The source must be "ARGB8" and as large as the destination (PE_INVALID_ARGUMENT). Maps the
// source's buffer in use for reading and the destination's next buffer for writing, encodes, and
// unmaps both, which makes the written buffer the destination's one in use. A map error is
// answered; a map without data encodes nothing and answers PE_OK. Once the source's map gave data,
// the source is unmapped on every path.
PResult compressTextureToDXT(PRendering::PTexture2D& destination, PRendering::PTexture2D& source,
                             float alphaThreshold, bool fitColours);
PResult compressTextureToDXT(PRendering::PTexture3D& destination, PRendering::PTexture3D& source,
                             float alphaThreshold, bool fitColours);
PResult compressTextureToDXT(PRendering::PTextureCubeMap& destination, PRendering::PTextureCubeMap& source,
                             float alphaThreshold, bool fitColours);

// PE_INVALID_ARGUMENT unless the destination is "DXT1" or "DXT5"; else with an alpha threshold of
// one half and fitted colours.
PResult compressToDXT(PRendering::PTexture2D& destination, PRendering::PTexture2D& source);
PResult compressToDXT(PRendering::PTexture3D& destination, PRendering::PTexture3D& source);
PResult compressToDXT(PRendering::PTextureCubeMap& destination, PRendering::PTextureCubeMap& source);

} // namespace Plinth::PPostProcessing
