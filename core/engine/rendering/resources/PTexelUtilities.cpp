/*
 * Averages texels into smaller mip levels on the processor and paints a checkerboard, all in
 * memory the caller passes in. The averaging has two layers of templates: an element type averages
 * one channel or one word of packed fields, and Texel applies it to every channel while walking
 * rows, slices or runs of texels. The walks for a fixed set of formats sit as function pointers in
 * a constant table, and the getters look them up there, so the format is chosen once per lookup
 * and not per texel. Nothing is kept between calls, so their order does not matter.
 */
#include "engine/rendering/resources/PTexelUtilities.h"

#include <cstring>
#include <iterator>

namespace Plinth::PRendering {

namespace {

// An element of a texel whose fields lie side by side from bit 0, each averaged on its own with
// rounding; no sum reaches a neighbouring field.
template <class E, uint32_t... Widths>
struct PackedElement {
    using Type = E;

    // Reaches each field by shifting past the widths already handled, so Widths run from the
    // lowest bit and may not add up to more bits than E holds. Sums are kept in 32 bits, which
    // eight 16-bit values plus the bias come nowhere near filling.
    template <uint32_t Count>
    static E average(const E (&values)[Count])
    {
        constexpr uint32_t widths[] = {Widths...};
        uint32_t result = 0;
        uint32_t shift = 0;
        for (const uint32_t width : widths) {
            const uint32_t mask = (1u << width) - 1;
            // Starting from half the count makes the integer division round to nearest, with
            // halves going up: the 5-bit values 3, 4, 4, 4 give (2 + 15) / 4 = 4, where 15 / 4
            // would give 3. A 1-bit field set in two of four texels comes out set.
            uint32_t sum = Count / 2;
            for (const E value : values)
                sum += (uint32_t(value) >> shift) & mask;
            result |= (sum / Count) << shift;
            shift += width;
        }
        return E(result);
    }
};

struct FloatElement {
    using Type = float;

    template <uint32_t Count>
    static float average(const float (&values)[Count])
    {
        float sum = 0.0f;
        for (const float value : values)
            sum += value;
        // The walks below average 4 or 8 texels, so the reciprocal is an exact float.
        return sum * (1.0f / Count);
    }
};

struct HalfElement {
    using Type = uint16_t;

    template <uint32_t Count>
    static uint16_t average(const uint16_t (&values)[Count])
    {
        // Adding in float lets the sum leave the range of a half: four values of 65504 add up to
        // 262016 and still average to 65504.
        float sum = 0.0f;
        for (const uint16_t value : values)
            sum += halfToFloat(value);
        return floatToHalf(sum * (1.0f / Count));
    }
};

// A texel of Channels elements; texel memory carries no alignment, so elements are copied.
template <class Element, uint32_t Channels>
struct Texel {
    using E = typename Element::Type;
    static constexpr uint32_t kSize = uint32_t(sizeof(E)) * Channels;

    // Averages the Count texels at `sources` into `destination`; every source is read before the
    // destination is written, which may be one of them.
    template <uint32_t Count>
    static void average(uint8_t* destination, const uint8_t* const (&sources)[Count])
    {
        E result[Channels];
        for (uint32_t channel = 0; channel < Channels; ++channel) {
            E values[Count];
            for (uint32_t i = 0; i < Count; ++i)
                memcpy(&values[i], sources[i] + channel * sizeof(E), sizeof(E));
            result[channel] = Element::average(values);
        }
        memcpy(destination, result, kSize);
    }

    // Walks forward so that both sides may start at the same address: a texel is written below
    // everything still to be read, provided the destination pitch does not exceed the source
    // pitch. An odd last row or column of the source is left out: two destination texels read
    // columns 0 to 3 of a source 5 wide.
    static void reduce2D(uint8_t* destination, uint32_t destinationPitch, const uint8_t* source, uint32_t sourcePitch,
                         uint32_t width, uint32_t height)
    {
        for (uint32_t y = 0; y < height; ++y) {
            const uint8_t* top = source + size_t(2 * y) * sourcePitch;
            const uint8_t* bottom = top + sourcePitch;
            uint8_t* row = destination + size_t(y) * destinationPitch;
            for (uint32_t x = 0; x < width; ++x) {
                const size_t left = size_t(2 * x) * kSize;
                const uint8_t* const sources[4] = {top + left, top + left + kSize, bottom + left,
                                                   bottom + left + kSize};
                average(row + size_t(x) * kSize, sources);
            }
        }
    }

    // Needs no pitch, since four neighbours in memory make one texel. The output keeps the order
    // of the input, so one pass can feed the next: 16 texels become 4, then 1.
    static void reduceBlock(uint8_t* destination, const uint8_t* source, uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* first = source + size_t(4 * i) * kSize;
            const uint8_t* const sources[4] = {first, first + kSize, first + 2 * kSize, first + 3 * kSize};
            average(destination + size_t(i) * kSize, sources);
        }
    }

    // The forward walk of reduce2D over pairs of slices. Working in place also needs a destination
    // slice pitch no larger than the source's.
    static void reduce3D(uint8_t* destination, uint32_t destinationRowPitch, uint32_t destinationSlicePitch,
                         const uint8_t* source, uint32_t sourceRowPitch, uint32_t sourceSlicePitch, uint32_t width,
                         uint32_t height, uint32_t depth)
    {
        for (uint32_t z = 0; z < depth; ++z) {
            const uint8_t* front = source + size_t(2 * z) * sourceSlicePitch;
            const uint8_t* back = front + sourceSlicePitch;
            for (uint32_t y = 0; y < height; ++y) {
                const size_t top = size_t(2 * y) * sourceRowPitch;
                const size_t bottom = top + sourceRowPitch;
                uint8_t* row = destination + size_t(z) * destinationSlicePitch + size_t(y) * destinationRowPitch;
                for (uint32_t x = 0; x < width; ++x) {
                    const size_t left = size_t(2 * x) * kSize;
                    const size_t right = left + kSize;
                    const uint8_t* const sources[8] = {
                        front + top + left,   front + top + right,   front + bottom + left,  front + bottom + right,
                        back + top + left,    back + top + right,    back + bottom + left,   back + bottom + right,
                    };
                    average(row + size_t(x) * kSize, sources);
                }
            }
        }
    }
};

// The three walks of one texel layout, kept together so that a table row cannot mix layouts.
struct Reductions {
    PReduce2D reduce2D;
    PReduceBlock reduceBlock;
    PReduce3D reduce3D;
};

template <class Element, uint32_t Channels>
constexpr Reductions reductionsOf()
{
    using T = Texel<Element, Channels>;
    return {&T::reduce2D, &T::reduceBlock, &T::reduce3D};
}

using UInt16 = PackedElement<uint16_t, 16>;
using UInt8 = PackedElement<uint8_t, 8>;

// Indexed by PTexelFormat.
constexpr Reductions ReductionTable[] = {
    reductionsOf<PackedElement<uint16_t, 4, 4, 4, 4>, 1>(),
    reductionsOf<PackedElement<uint16_t, 1, 5, 5, 5>, 1>(),
    reductionsOf<PackedElement<uint16_t, 5, 6, 5>, 1>(),
    reductionsOf<HalfElement, 1>(),
    reductionsOf<HalfElement, 2>(),
    reductionsOf<HalfElement, 4>(),
    reductionsOf<FloatElement, 1>(),
    reductionsOf<FloatElement, 2>(),
    reductionsOf<FloatElement, 4>(),
    reductionsOf<UInt16, 1>(),
    reductionsOf<UInt16, 2>(),
    reductionsOf<UInt16, 4>(),
    reductionsOf<UInt8, 1>(),
    reductionsOf<UInt8, 2>(),
    reductionsOf<UInt8, 4>(),
};
// Compares the number of rows, not their order: two swapped rows would still compile and average
// with the wrong layout, so the table has to follow the enumeration.
static_assert(std::size(ReductionTable) == size_t(PTexelFormat::Count));

const Reductions* reductionsFor(PTexelFormat format)
{
    // Guards the index: Count, or a larger value cast from a byte, gives null, which the getters
    // hand on in place of a function.
    return format < PTexelFormat::Count ? &ReductionTable[size_t(format)] : nullptr;
}

} // namespace

PReduce2D getReduce2D(PTexelFormat format)
{
    const Reductions* reductions = reductionsFor(format);
    return reductions ? reductions->reduce2D : nullptr;
}

PReduceBlock getReduceBlock(PTexelFormat format)
{
    const Reductions* reductions = reductionsFor(format);
    return reductions ? reductions->reduceBlock : nullptr;
}

PReduce3D getReduce3D(PTexelFormat format)
{
    const Reductions* reductions = reductionsFor(format);
    return reductions ? reductions->reduce3D : nullptr;
}

// The pitch is in bytes and has to be at least 4 x `width`, or a row would overwrite the end of
// the one before.
void fillCheckerboard(void* texels, uint32_t width, uint32_t height, uint32_t rowPitch)
{
    if (!texels)
        return;
    auto* row = static_cast<uint8_t*>(texels);
    for (uint32_t y = 0; y < height; ++y, row += rowPitch) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t texel = ((x ^ y) & 1) ? kCheckerMagenta : kCheckerGreen;
            // Copied as bytes because neither the address nor the pitch has to be a multiple of 4.
            memcpy(row + size_t(x) * sizeof texel, &texel, sizeof texel);
        }
    }
}

} // namespace Plinth::PRendering
