#pragma once
// Small routines on texel memory that the caller owns: the reductions that compute the next smaller
// mip level on the processor (each destination texel the rounded average of the source texels it
// covers), the float-to-half conversion they use, and the checkerboard of the placeholder textures.
// They allocate nothing, keep no state and take no locks.
#include <cstdint>

#include "engine/core/maths/PHalfFloat.h"

namespace Plinth::PRendering {

// The texel formats of the reductions. Packed fields and channels are stored lowest bit, or
// channel 0, first.
enum class PTexelFormat : uint8_t {
    Packed4444, // four 4-bit fields
    Packed5551, // a 1-bit field, then three 5-bit fields
    Packed565,  // 5, 6 and 5 bits
    Half1,
    Half2,
    Half4,
    Float1,
    Float2,
    Float4,
    UInt16x1,
    UInt16x2,
    UInt16x4,
    UInt8x1,
    UInt8x2,
    UInt8x4,
    Count,
};

// Sizes are the destination's; the source is twice as large in each reduced dimension and may be
// the destination itself, the new level written over the start of the old one. A source dimension
// of 1 cannot be reduced. A size of 0 writes nothing.
// Two dimensions: destination texel (x, y) from source texels (2x..2x+1, 2y..2y+1).
using PReduce2D = void (*)(uint8_t* destination, uint32_t destinationPitch, const uint8_t* source,
                           uint32_t sourcePitch, uint32_t width, uint32_t height);
// Runs of texels: destination texel i from source texels 4i to 4i + 3.
using PReduceBlock = void (*)(uint8_t* destination, const uint8_t* source, uint32_t count);
// Three dimensions: destination texel (x, y, z) from the eight source texels around (2x, 2y, 2z).
using PReduce3D = void (*)(uint8_t* destination, uint32_t destinationRowPitch, uint32_t destinationSlicePitch,
                           const uint8_t* source, uint32_t sourceRowPitch, uint32_t sourceSlicePitch, uint32_t width,
                           uint32_t height, uint32_t depth);

// The reduction of each format and layout; null for Count.
PReduce2D getReduce2D(PTexelFormat format);
PReduceBlock getReduceBlock(PTexelFormat format);
PReduce3D getReduce3D(PTexelFormat format);

// Truncating, with every value too large for a half becoming infinity.
inline uint16_t convertFloatToHalf(float value) { return floatToHalf(value); }

// The two texels of the checkerboard: green where x xor y is even, magenta where it is odd.
inline constexpr uint32_t kCheckerGreen = 0xFF00FF00;
inline constexpr uint32_t kCheckerMagenta = 0xFFFF00FF;

// Writes width x height 32-bit texels, each row `rowPitch` bytes after the previous; nothing for null.
void fillCheckerboard(void* texels, uint32_t width, uint32_t height, uint32_t rowPitch);

} // namespace Plinth::PRendering
