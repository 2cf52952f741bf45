#pragma once
// Small texture and name utilities of the graphics layer: texel addresses in Morton-ordered data,
// one texel read back on the processor, a render texture given a new size, and the left/right
// partners of a list of bone-like names.
#include <cstdint>
#include <span>

#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/Vectormath.h"

namespace Plinth::PRendering {
class PRenderTargetBase;
class PTexture2D;
} // namespace Plinth::PRendering

namespace Vornak::Graphics {

// The byte offset of texel (x, y, z) in swizzled data: the coordinates' bits interleaved lowest
// first in the order x, y, z, an axis dropping out once its size is used up. 0, reported, for a
// bit depth other than 8, 16 or 32.
uint32_t TexCoordToSwizzledIndex(uint32_t x, uint32_t y, uint32_t z, uint32_t width, uint32_t height, uint32_t depth,
                                 uint32_t bitsPerTexel);

// The red, green and blue of texel (x, y), rows counted from the bottom, each in 0 to 1.
// PE_NOT_FOUND for a texel outside the texture or a format other than "RGBA8" and "ARGB8",
// PE_INSUFFICIENT_INFORMATION for the "UNKNOWN" format, else the creation's or the map's failure.
Plinth::PResult GetTexelColor(Plinth::PRendering::PTexture2D& texture, uint32_t x, uint32_t y,
                              Vectormath::Scalar::Aos::Vector3& colour);
// The same for the 2D texture published under `name`; PE_NOT_FOUND without one.
Plinth::PResult GetTexelColorByName(const char* name, uint32_t x, uint32_t y, Vectormath::Scalar::Aos::Vector3& colour);

// The 2D render target's texture at the new size, its format and mip count kept; its device objects
// go and are made again on next use. PE_NULL_POINTER for no target, a target of another kind or
// without texture.
Plinth::PResult ResizeRenderTexture(Plinth::PRendering::PRenderTargetBase* target, uint32_t width, uint32_t height);

// Entry i of `partners` is the index of the name whose letter after the first "_" is swapped
// between "L" and "R" (any other letter reads as "L"), or i itself when there is none; entry
// count + partners[i] is i (the last such i; k itself when no name takes k as its partner). A
// name without "_", or ending in it, is its own partner.
void BuildMirrorTable(std::span<const char* const> names, Plinth::PArray<uint32_t>& partners);

} // namespace Vornak::Graphics
