/*
 * Tests the codes that describe vertex-style data and the conversions between one stored component
 * and a float or int, along with the half-float routines. Tables give the expected bits or values
 * for each component kind. Conversions accept single-component codes and report a wrong type for
 * the others, leaving the output untouched. Writes truncate and drop high bits instead of
 * clamping.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/core/maths/PHalfFloat.h"
#include "engine/core/vocabulary/PRenderDataType.h"

using namespace Plinth;
using namespace Plinth::PGeometry;

namespace {

struct CodeCase {
    uint32_t code;
    uint32_t size;
    uint32_t count;
    uint32_t componentType;
};

// Up to 47 the lower two bits hold the count minus one and the rest the kind: 22 is 20 + 2, so
// three components of kind 20 at 2 bytes each, 6 in all. Codes 48 and 49 are 12 and 16 floats, and
// 255 gives the same results as 51.
const CodeCase kCodes[] = {
    {0, 4, 1, 0},   {3, 16, 4, 0},  {5, 4, 2, 4},   {7, 8, 4, 4},     {11, 16, 4, 8},  {13, 4, 2, 12},
    {18, 3, 3, 16}, {22, 6, 3, 20}, {27, 4, 4, 24}, {29, 8, 2, 28},   {34, 6, 3, 32},  {39, 4, 4, 36},
    {42, 6, 3, 40}, {47, 4, 4, 44}, {48, 48, 12, 0}, {49, 64, 16, 0}, {50, 4, 1, 51}, {51, 0, 1, 0},
    {255, 0, 1, 0},
};

// The expected bits are given in the component's own width.
struct FloatWriteCase {
    uint32_t componentType;
    float value;
    uint32_t stored;
};

// No saturation: values out of range keep their low bits.
const FloatWriteCase kFloatWrites[] = {
    {24, 1.0f, 255},          {24, 0.5f, 127},        {24, 1.5f, 126},          {20, 1.0f, 0xFFFF},
    {16, 300.7f, 44},         {16, -1.0f, 0xFF},      {12, 70000.9f, 4464},     {8, 4294967295.0f, 0},
    {8, 3000000000.5f, 3000000000u}, {28, -2.9f, 0xFFFFFFFEu}, {32, -1.0f, 0xFFFF},  {36, -128.0f, 0x80},
    {40, -1.0f, 0x8001},      {44, 0.5f, 63},         {4, 65504.0f, 0x7BFF},    {4, 65536.0f, 0x7C00},
    {4, 1.0f, 0x3C00},        {4, 1.0009f, 0x3C00},   {4, -2.0f, 0xC000},
};

struct FloatReadCase {
    uint32_t componentType;
    uint32_t stored;
    float value;
};

// Kind 44 reads 0x81 as -127 and divides by 127, which gives exactly -1.
const FloatReadCase kFloatReads[] = {
    {20, 0xFFFF, 1.0f},    {12, 0xFFFF, 65535.0f}, {32, 0xFFFF, -1.0f},    {24, 0xFF, 1.0f},
    {36, 0x80, -128.0f},   {8, 0xFFFFFFFFu, 4294967295.0f}, {28, 0xFFFFFFFFu, -1.0f},
    {40, 0x8000, -32768.0f / 32767.0f}, {44, 0x81, -1.0f}, {4, 0x3C00, 1.0f}, {4, 0x0001, 5.9604645e-8f},
    {4, 0xFC00, -INFINITY},
};

uint32_t bytesOf(uint32_t componentType) { return getRenderDataTypeSize(componentType); }

} // namespace

TEST(PRenderDataType, CodesGiveSizeCountAndComponentType)
{
    for (const CodeCase& c : kCodes) {
        EXPECT_EQ(getRenderDataTypeSize(c.code), c.size) << c.code;
        EXPECT_EQ(getRenderDataTypeComponentCount(c.code), c.count) << c.code;
        EXPECT_EQ(getRenderDataTypeComponentType(c.code), c.componentType) << c.code;
    }
}

TEST(PRenderDataType, FloatWritesTruncateAndKeepTheLowBits)
{
    // For kind 24, 1.5 times 255 is 382.5, cut to 382, whose low byte is 126. For kind 12, 70000
    // minus 65536 leaves 4464. For kind 8, 4294967295.0f is really 2^32, whose low 32 bits are 0.
    for (const FloatWriteCase& c : kFloatWrites) {
        // The filled pattern reveals a write that goes beyond the component.
        uint32_t stored = 0xA5A5A5A5u;
        ASSERT_EQ(writeRenderDataComponentFromFloat(c.componentType, c.value, &stored), PE_OK) << c.componentType;
        // Four bytes are handled apart because shifting a 32-bit value by 32 is undefined. The
        // mask takes the component to be in the low bits, which holds on little-endian machines.
        const uint32_t mask = bytesOf(c.componentType) == 4 ? 0xFFFFFFFFu : (1u << (8 * bytesOf(c.componentType))) - 1;
        EXPECT_EQ(stored & mask, c.stored) << c.componentType << " " << c.value;
        // Nothing beyond the component is touched.
        EXPECT_EQ(stored & ~mask, 0xA5A5A5A5u & ~mask) << c.componentType;
    }
    float stored = 0.0f;
    ASSERT_EQ(writeRenderDataComponentFromFloat(0, 2.5f, &stored), PE_OK);
    EXPECT_EQ(stored, 2.5f);
}

TEST(PRenderDataType, FloatReadsScaleNormalisedKinds)
{
    for (const FloatReadCase& c : kFloatReads) {
        float value = 0.0f;
        ASSERT_EQ(readRenderDataComponentAsFloat(c.componentType, &c.stored, value), PE_OK) << c.componentType;
        EXPECT_FLOAT_EQ(value, c.value) << c.componentType << " " << c.stored;
    }
    // -32768 divided by 32767 lies just below -1, and the read does not clamp it.
    const uint32_t signedMinimum = 0x8000;
    float value = 0.0f;
    readRenderDataComponentAsFloat(40, &signedMinimum, value);
    EXPECT_LT(value, -1.0f);
    // All exponent bits set with a nonzero mantissa. NaN equals nothing, not even itself, so it
    // cannot be a row of the table.
    const uint16_t nan = 0x7C01;
    readRenderDataComponentAsFloat(4, &nan, value);
    EXPECT_TRUE(std::isnan(value));
}

TEST(PRenderDataType, IntegerConversionsCoverTheIntegerKindsOnly)
{
    struct Case {
        uint32_t componentType;
        uint32_t stored;
        int32_t value;
    };
    // Kinds 12 and 16 are widened with zeros, kinds 28, 32 and 36 with the sign: 0xFFFF reads as
    // 65535 for 12 but as -1 for 32.
    const Case cases[] = {{12, 0xFFFF, 65535}, {16, 0xFF, 255}, {28, 0xFFFFFFFFu, -1}, {32, 0xFFFF, -1}, {36, 0xFF, -1}};
    for (const Case& c : cases) {
        int32_t value = 0;
        ASSERT_EQ(readRenderDataComponentAsInt(c.componentType, &c.stored, value), PE_OK) << c.componentType;
        EXPECT_EQ(value, c.value) << c.componentType;
        uint32_t stored = 0;
        ASSERT_EQ(writeRenderDataComponentFromInt(c.componentType, c.value, &stored), PE_OK) << c.componentType;
        // Since stored began as 0, this also shows that the bytes above the component stay
        // unwritten.
        EXPECT_EQ(stored, c.stored) << c.componentType;
    }
    uint32_t stored = 0;
    writeRenderDataComponentFromInt(16, 0x1234, &stored);
    EXPECT_EQ(stored, 0x34u);

    // Kind 8 is refused too: it holds unsigned values up to 4294967295, more than an int32_t can
    // represent.
    for (uint32_t componentType : {0u, 4u, 8u, 20u, 24u, 40u, 44u, 13u, 50u}) {
        int32_t value = 7;
        EXPECT_EQ(readRenderDataComponentAsInt(componentType, &stored, value), PE_WRONG_TYPE) << componentType;
        EXPECT_EQ(value, 7);
        EXPECT_EQ(writeRenderDataComponentFromInt(componentType, 1, &stored), PE_WRONG_TYPE) << componentType;
    }
}

TEST(PRenderDataType, MultiComponentAndUntypedCodesConvertNothing)
{
    for (uint32_t code : {1u, 2u, 5u, 23u, 48u, 49u, 50u, 51u, 200u}) {
        uint32_t stored = 0x12345678u;
        float value = 9.0f;
        EXPECT_EQ(readRenderDataComponentAsFloat(code, &stored, value), PE_WRONG_TYPE) << code;
        EXPECT_EQ(value, 9.0f);
        EXPECT_EQ(writeRenderDataComponentFromFloat(code, 1.0f, &stored), PE_WRONG_TYPE) << code;
        EXPECT_EQ(stored, 0x12345678u);
    }
}

TEST(PHalfFloat, FloatToHalfTruncatesByExponentRange)
{
    struct Case {
        float value;
        uint16_t half;
    };
    // Values are cut, not rounded: 65535 stays at the largest finite half, and 8.9e-8, about 1.5
    // times the smallest denormal, becomes 0x0001. Below that denormal only a signed zero remains,
    // and NaN keeps its sign.
    const Case cases[] = {
        {0.0f, 0x0000},           {-0.0f, 0x8000},         {1.0f, 0x3C00},           {-2.0f, 0xC000},
        {65504.0f, 0x7BFF},       {65535.0f, 0x7BFF},      {1e10f, 0x7C00},          {-INFINITY, 0xFC00},
        {NAN, 0x7C01},            {-NAN, 0xFC01},          {6.1035156e-5f, 0x0400},  {3.0517578e-5f, 0x0200},
        {5.9604645e-8f, 0x0001},  {8.9e-8f, 0x0001},       {2.9802322e-8f, 0x0000},  {-1e-9f, 0x8000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(floatToHalf(c.value), c.half) << c.value;
}

TEST(PHalfFloat, HalfToFloatCoversZerosDenormalsAndSpecials)
{
    EXPECT_EQ(halfToFloat(0x0000), 0.0f);
    // Negative zero compares equal to zero, so the sign has to be tested separately.
    EXPECT_TRUE(std::signbit(halfToFloat(0x8000)));
    EXPECT_EQ(halfToFloat(0x0001), std::ldexp(1.0f, -24));
    // Without exponent bits the value is the mantissa times 2^-24, here 1023 with the sign set.
    EXPECT_EQ(halfToFloat(0x83FF), -std::ldexp(1023.0f, -24));
    EXPECT_EQ(halfToFloat(0x7BFF), 65504.0f);
    EXPECT_EQ(halfToFloat(0x7C00), INFINITY);
    EXPECT_EQ(halfToFloat(0xFC00), -INFINITY);
    EXPECT_TRUE(std::isnan(halfToFloat(0x7E00)));
    // Every finite half survives the trip through float.
    for (uint32_t half = 0; half < 0x10000; ++half) {
        // Skips infinities and NaNs, as a NaN does not keep its mantissa: NAN always becomes
        // 0x7C01. That leaves 63488 finite values, both zeros among them.
        if ((half & 0x7C00) != 0x7C00) {
            ASSERT_EQ(floatToHalf(halfToFloat(uint16_t(half))), half) << half;
        }
    }
}
