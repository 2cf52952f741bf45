#pragma once
// The noise texture that LOD blends dither against: the same bytes on every call, so that two
// levels blending across a threshold show complementary texels.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"

namespace Plinth::PRendering {
class PTexture2D;
}

namespace Plinth::PLOD {

// Makes `texture` size x size texels of "ARGB8" (else "RGBA8"; PE_NOT_FOUND with neither), one
// level, rewritten from the processor, and fills it through its write cycle. Failures of the texture
// operations are answered unchanged; after the resize the texture keeps its new size.
PResult fillNoiseTexture(PRendering::PTexture2D& texture, uint32_t size);

} // namespace Plinth::PLOD
