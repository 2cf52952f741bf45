/*
 * Checks the texel reducers, the float to half conversion and the checkerboard fill against values
 * worked out by hand. reductionCases holds four source texels and their average for each listed
 * layout as raw bytes, so one loop can drive reducers of different channel types and compare
 * memory. That loop sends each case through the 2D, block and 3D reducers looked up by format. The
 * next test numbers texels by position to show which sources feed which destination. Several
 * buffers have padded rows prefilled with marker bytes, so that a wrong pitch or a write past a
 * row shows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

#include "engine/rendering/resources/PTexelUtilities.h"

namespace Plinth::Testing {
namespace {

using namespace PRendering;

// A texel of up to 16 bytes, as it lies in memory.
struct Bytes {
    // Zeroed, so the bytes past a short texel are defined. Comparisons still use the texel's own
    // size, never all 16 bytes.
    uint8_t m_bytes[16] = {};
};

// Takes the array by reference, so sizeof covers all N channels and not a pointer. N * sizeof(T)
// must not exceed 16; four floats fill the texel exactly. For an array argument this overload is
// more specialised than the one by value and wins.
template <class T, size_t N>
Bytes texelOf(const T (&channels)[N])
{
    Bytes texel;
    memcpy(texel.m_bytes, channels, sizeof channels);
    return texel;
}

// The type of the value sets how many bytes are copied, which is why the integer cases name it:
// texelOf<uint16_t>(1) writes two bytes, while a plain 1 would write an int.
template <class T>
Bytes texelOf(T value)
{
    Bytes texel;
    memcpy(texel.m_bytes, &value, sizeof value);
    return texel;
}

// One layout with four covered texels and their rounded mean. texelSize must match the format,
// since the test sizes its buffers, pitches and comparisons by it.
struct ReductionCase {
    const char* name;
    PTexelFormat format;
    uint32_t texelSize;
    Bytes sources[4];
    Bytes expected;
};

// Integer fields are averaged one by one as (sum + 2) >> 2, so a half rounds up and no field may
// spill into its neighbour. Example for 16-bit x2: the low halves give 3 * 65535 + 1 + 2 = 196608,
// shifted to 0xC000, and the high halves give (2 + 2) >> 2 = 1, together 0x0001C000. Four full
// 16-bit values sum to 262140, which needs more than 16 bits on the way.
std::vector<ReductionCase> reductionCases()
{
    const float one[] = {1.0f}, two[] = {2.0f}, three[] = {3.0f}, four[] = {4.0f};
    // Used in the order a, b, a, b, so each mean is that of one pair: (1 + 3) / 2 = 2, (-8 + 8) /
    // 2 = 0, 0.5 and (100 + 0) / 2 = 50. All are exact in binary, so comparing bytes is fair.
    const float a4[] = {1.0f, -8.0f, 0.5f, 100.0f}, b4[] = {3.0f, 8.0f, 0.5f, 0.0f};
    const float mean4[] = {2.0f, 0.0f, 0.5f, 50.0f};
    // 1 to 4 and their mean 2.5 are exact as halves, so no rounding of the conversion enters the
    // expected bytes.
    const uint16_t h1 = floatToHalf(1.0f), h2 = floatToHalf(2.0f), h3 = floatToHalf(3.0f), h4 = floatToHalf(4.0f);
    const uint16_t halfA[] = {h1, h4}, halfB[] = {h3, h4};
    const uint16_t halfMean[] = {floatToHalf(2.0f), h4};
    return {
        {"4-4-4-4 rounds each field", PTexelFormat::Packed4444, 2,
         {texelOf<uint16_t>(0x0000), texelOf<uint16_t>(0x0001), texelOf<uint16_t>(0x0001), texelOf<uint16_t>(0x0000)},
         texelOf<uint16_t>(0x0001)},
        {"4-4-4-4 full fields stay full", PTexelFormat::Packed4444, 2,
         {texelOf<uint16_t>(0xFFFF), texelOf<uint16_t>(0xFFFF), texelOf<uint16_t>(0xFFFF), texelOf<uint16_t>(0xFFFF)},
         texelOf<uint16_t>(0xFFFF)},
        {"5-5-5-1 with two one-bits sets the bit", PTexelFormat::Packed5551, 2,
         {texelOf<uint16_t>(0x0001), texelOf<uint16_t>(0x0001), texelOf<uint16_t>(0x0000), texelOf<uint16_t>(0x0000)},
         texelOf<uint16_t>(0x0001)},
        {"5-5-5-1 with one one-bit clears it", PTexelFormat::Packed5551, 2,
         {texelOf<uint16_t>(0x0001), texelOf<uint16_t>(0x0000), texelOf<uint16_t>(0x0000), texelOf<uint16_t>(0x0000)},
         texelOf<uint16_t>(0x0000)},
        // Fields 31 | 0 | 31 | 0 at bits 1, 6, 11 against all zero: (62 + 2) >> 2 = 16 each.
        {"5-5-5-1 five-bit fields", PTexelFormat::Packed5551, 2,
         {texelOf<uint16_t>(0xF83E), texelOf<uint16_t>(0xF83E), texelOf<uint16_t>(0x0000), texelOf<uint16_t>(0x0000)},
         texelOf<uint16_t>(0x8020)},
        // 5-bit 31,31,0,0 -> 16; 6-bit 63,0,0,0 -> 16; 5-bit 1,1,1,0 -> 1.
        {"5-6-5 fields", PTexelFormat::Packed565, 2,
         {texelOf<uint16_t>(31 | (63 << 5) | (1 << 11)), texelOf<uint16_t>(31 | (1 << 11)),
          texelOf<uint16_t>(1 << 11), texelOf<uint16_t>(0)},
         texelOf<uint16_t>(16 | (16 << 5) | (1 << 11))},
        {"8-bit x4 never carries", PTexelFormat::UInt8x4, 4,
         {texelOf<uint32_t>(0xFFFFFFFF), texelOf<uint32_t>(0xFFFFFFFF), texelOf<uint32_t>(0xFFFFFFFF),
          texelOf<uint32_t>(0xFFFFFFFF)},
         texelOf<uint32_t>(0xFFFFFFFF)},
        {"8-bit x4 rounds half up", PTexelFormat::UInt8x4, 4,
         {texelOf<uint32_t>(0x000000FF), texelOf<uint32_t>(0), texelOf<uint32_t>(0), texelOf<uint32_t>(0)},
         texelOf<uint32_t>(0x00000040)},
        {"8-bit x2", PTexelFormat::UInt8x2, 2,
         {texelOf<uint16_t>(0x0102), texelOf<uint16_t>(0x0304), texelOf<uint16_t>(0x0506), texelOf<uint16_t>(0x0708)},
         texelOf<uint16_t>(0x0405)},
        {"8-bit x1", PTexelFormat::UInt8x1, 1,
         {texelOf<uint8_t>(1), texelOf<uint8_t>(0), texelOf<uint8_t>(0), texelOf<uint8_t>(0)}, texelOf<uint8_t>(0)},
        {"16-bit x1 never carries", PTexelFormat::UInt16x1, 2,
         {texelOf<uint16_t>(0xFFFF), texelOf<uint16_t>(0xFFFF), texelOf<uint16_t>(0xFFFF), texelOf<uint16_t>(0xFFFF)},
         texelOf<uint16_t>(0xFFFF)},
        {"16-bit x2", PTexelFormat::UInt16x2, 4,
         {texelOf<uint32_t>(0x0002FFFF), texelOf<uint32_t>(0x0000FFFF), texelOf<uint32_t>(0x0000FFFF),
          texelOf<uint32_t>(0x00000001)},
         texelOf<uint32_t>(0x0001C000)},
        {"16-bit x4", PTexelFormat::UInt16x4, 8,
         {texelOf<uint64_t>(0xFFFF000100020003), texelOf<uint64_t>(0xFFFF000100020003),
          texelOf<uint64_t>(0xFFFF000100020003), texelOf<uint64_t>(0xFFFF000000000000)},
         texelOf<uint64_t>(0xFFFF000100020002)},
        {"float x1", PTexelFormat::Float1, 4, {texelOf(one), texelOf(two), texelOf(three), texelOf(four)},
         texelOf(2.5f)},
        {"float x4", PTexelFormat::Float4, 16, {texelOf(a4), texelOf(b4), texelOf(a4), texelOf(b4)}, texelOf(mean4)},
        {"half x1", PTexelFormat::Half1, 2, {texelOf(h1), texelOf(h2), texelOf(h3), texelOf(h4)},
         texelOf(floatToHalf(2.5f))},
        {"half x2", PTexelFormat::Half2, 4, {texelOf(halfA), texelOf(halfB), texelOf(halfA), texelOf(halfB)},
         texelOf(halfMean)},
    };
}

// Runs each case through the three reducers of its format. The sources are laid out anew for each
// shape, but the expected bytes stay the same.
TEST(TexelReductions, EveryLayoutAveragesItsCoveredTexels)
{
    for (const ReductionCase& c : reductionCases()) {
        SCOPED_TRACE(c.name);
        const uint32_t size = c.texelSize;
        // Two dimensions: a 2 x 2 source with padded rows.
        const uint32_t pitch = 2 * size + 3;
        // The three padding bytes of each row hold 0xCD. A reducer that stepped by 2 * size
        // instead of the pitch would average them in and miss the expected value.
        std::vector<uint8_t> source(2 * pitch, 0xCD);
        // i / 2 is the row and i % 2 the column. With size 2 the pitch is 7, so texel 3 starts at
        // byte 7 + 2 = 9.
        for (uint32_t i = 0; i < 4; ++i)
            memcpy(&source[(i / 2) * pitch + (i % 2) * size], c.sources[i].m_bytes, size);
        // One byte more than the texel, as a guard: it must still be 0xEE after the call.
        std::vector<uint8_t> out(size + 1, 0xEE);
        // The last two arguments count destination texels: 1 x 1 here reads 2 x 2 source texels.
        getReduce2D(c.format)(out.data(), size, source.data(), pitch, 1, 1);
        EXPECT_EQ(memcmp(out.data(), c.expected.m_bytes, size), 0) << "2D";
        EXPECT_EQ(out[size], 0xEE);

        // A run of four texels.
        std::vector<uint8_t> run(4 * size);
        for (uint32_t i = 0; i < 4; ++i)
            memcpy(&run[i * size], c.sources[i].m_bytes, size);
        // Clears the 2D result first, so that a reducer that writes nothing cannot pass on old
        // bytes. The guard byte goes as well.
        out.assign(size, 0);
        // The count is again in destination texels: 1 consumes a run of four, packed without gaps.
        getReduceBlock(c.format)(out.data(), run.data(), 1);
        EXPECT_EQ(memcmp(out.data(), c.expected.m_bytes, size), 0) << "block";

        // Three dimensions: the same four texels in both slices average alike.
        const uint32_t slice = 2 * pitch + 5;
        // Each slice is five bytes longer than its two rows, and the copies below leave that gap
        // at 0xCD, so the slice pitch is tested apart from the row pitch.
        std::vector<uint8_t> volume(2 * slice, 0xCD);
        memcpy(volume.data(), source.data(), source.size());
        memcpy(volume.data() + slice, source.data(), source.size());
        out.assign(size, 0);
        // Eight texels are averaged now. With each one present twice, (2 * sum + 4) >> 3 equals
        // (sum + 2) >> 2, so the 2D expectation still holds.
        getReduce3D(c.format)(out.data(), size, size, volume.data(), pitch, slice, 1, 1, 1);
        EXPECT_EQ(memcmp(out.data(), c.expected.m_bytes, size), 0) << "3D";
    }
    // Count is no layout, and the lookup answers with null instead of a function.
    EXPECT_EQ(getReduce2D(PTexelFormat::Count), nullptr);
}

TEST(TexelReductions, DestinationTexelsCoverTheirOwnSourceTexels)
{
    // 8-bit texels numbered by position: row y, column x holds 4y + x.
    std::vector<uint8_t> source(4 * 4);
    std::iota(source.begin(), source.end(), uint8_t(0));
    // The destination pitch is 3 for two texels, so the second row starts at out[3] and out[2] is
    // padding.
    uint8_t out[2 * 3] = {};
    getReduce2D(PTexelFormat::UInt8x1)(out, 3, source.data(), 4, 2, 2);
    // (0 + 1 + 4 + 5 + 2) / 4 = 3, then 5, 11, 13.
    EXPECT_EQ((std::vector<int>{out[0], out[1], out[3], out[4]}), (std::vector<int>{3, 5, 11, 13}));

    // The same reduction in place leaves the same level at the start of the block.
    getReduce2D(PTexelFormat::UInt8x1)(source.data(), 2, source.data(), 4, 2, 2);
    // This works in place because, row by row, a texel is written only where the source has been
    // read: byte 1 is written after bytes 2, 3, 6 and 7 were needed, and byte 0 after 0, 1, 4 and
    // 5. A reducer that wrote ahead of its reads would break it.
    EXPECT_EQ((std::vector<int>{source[0], source[1], source[2], source[3]}), (std::vector<int>{3, 5, 11, 13}));

    // Three dimensions, 2 x 2 x 4 to 1 x 1 x 2: slices 0-1 and 2-3 apart.
    std::vector<uint8_t> volume(16);
    std::iota(volume.begin(), volume.end(), uint8_t(0));
    uint8_t deep[2] = {};
    getReduce3D(PTexelFormat::UInt8x1)(deep, 1, 1, volume.data(), 2, 4, 1, 1, 2);
    // Eight sources round with 4: (28 + 4) / 8 = 4 here, and (92 + 4) / 8 = 12 for the second pair
    // of slices.
    EXPECT_EQ(deep[0], (0 + 1 + 2 + 3 + 4 + 5 + 6 + 7 + 4) / 8);
    EXPECT_EQ(deep[1], (8 + 9 + 10 + 11 + 12 + 13 + 14 + 15 + 4) / 8);

    // A size of 0 writes nothing.
    uint8_t untouched = 0x5A;
    // The zero stands in a different argument each time: width, count, then height with width and
    // depth at 1. Each alone must stop the write.
    getReduce2D(PTexelFormat::UInt8x1)(&untouched, 1, source.data(), 4, 0, 1);
    getReduceBlock(PTexelFormat::UInt8x1)(&untouched, source.data(), 0);
    getReduce3D(PTexelFormat::UInt8x1)(&untouched, 1, 1, source.data(), 2, 4, 1, 0, 1);
    EXPECT_EQ(untouched, 0x5A);
}

// 65520 is where rounding to nearest would already give infinity; truncation keeps the largest
// half, 0x7BFF, until 65536. At the small end 2^-24 is the last value that survives, and 2^-25
// becomes zero.
TEST(TexelUtilities, FloatToHalfTruncates)
{
    const struct {
        float value;
        uint16_t half;
    } cases[] = {
        {65504.0f, 0x7BFF}, {65520.0f, 0x7BFF}, {65536.0f, 0x7C00}, {1.0f, 0x3C00},    {std::ldexp(1.0f, -24), 0x0001},
        {std::ldexp(1.0f, -25), 0x0000},      {-0.0f, 0x8000},       {NAN, 0x7C01}, {-NAN, 0xFC01},
    };
    // The bits are compared and not the values: -0 equals 0 as a float, and a NaN equals nothing,
    // so a comparison of values could not check those rows.
    for (const auto& c : cases)
        EXPECT_EQ(convertFloatToHalf(c.value), c.half) << c.value;
}

TEST(TexelUtilities, CheckerboardStartsGreenAndAlternates)
{
    // Sixteen bytes of texels and four of padding per row.
    const uint32_t pitch = 4 * 4 + 4;
    std::vector<uint8_t> texels(4 * pitch, 0x77);
    fillCheckerboard(texels.data(), 4, 4, pitch);
    // Copies the texel out instead of casting the byte pointer, so neither alignment nor aliasing
    // matters.
    const auto at = [&](uint32_t x, uint32_t y) {
        uint32_t texel;
        memcpy(&texel, &texels[y * pitch + x * 4], 4);
        return texel;
    };
    // Green where x + y is even: (0, 0), (1, 1) and (3, 3), the last texel of the fill.
    EXPECT_EQ(at(0, 0), kCheckerGreen);
    EXPECT_EQ(at(1, 0), kCheckerMagenta);
    EXPECT_EQ(at(0, 1), kCheckerMagenta);
    EXPECT_EQ(at(1, 1), kCheckerGreen);
    EXPECT_EQ(at(3, 3), kCheckerGreen);
    // Magenta lies in memory as FF 00 FF FF; the bytes past each row are left alone.
    EXPECT_EQ((std::vector<int>{texels[4], texels[5], texels[6], texels[7]}), (std::vector<int>{0xFF, 0, 0xFF, 0xFF}));
    // Byte 16 is the first one behind the four texels of row 0.
    EXPECT_EQ(texels[16], 0x77);
    // A null destination must be accepted. Nothing is compared; the test passes if the call
    // returns.
    fillCheckerboard(nullptr, 4, 4, pitch);
}

} // namespace
} // namespace Plinth::Testing
