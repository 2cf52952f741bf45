// Vertex elements of every element data type family turned into float triples.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/core/maths/PHalfFloat.h"
#include "engine/geometry/PVertexElementConversion.h"

using namespace Plinth;
using namespace Plinth::PGeometry;

namespace {

// Copies the values in the machine's own byte order, which is how the converter is given its
// elements.
template <class T>
std::vector<uint8_t> bytesOf(std::initializer_list<T> values)
{
    std::vector<uint8_t> bytes(values.size() * sizeof(T));
    memcpy(bytes.data(), std::data(values), bytes.size());
    return bytes;
}

// Converts `count` elements into a buffer primed with a marker, which must survive past the end.
std::vector<float> convert(const std::vector<uint8_t>& in, uint32_t code, uint32_t count)
{
    // One float more than the conversion may write: for 2 elements that is 7 floats, with the
    // marker in the last.
    std::vector<float> out(3 * count + 1, -99.0f);
    const float* end = convertElementsToFloat3(out.data(), in.data(), code, count);
    // The converter returns the position just past its last float, so a caller can continue
    // writing from there.
    EXPECT_EQ(end, out.data() + 3 * count);
    EXPECT_EQ(out.back(), -99.0f);
    out.pop_back();
    return out;
}

TEST(VertexElementConversion, EachFamilyConvertsItsFirstThreeComponents)
{
    struct Case {
        const char* what;
        uint32_t code;
        uint32_t count;
        std::vector<uint8_t> in;
        std::vector<float> out;
    };
    // In the packed cases x and y take 11 bits and z takes 10. 0x400 is -1024, which over 1023
    // falls slightly below -1 and is not clamped; 0x401 is -1023 and gives exactly -1; 0x1FF is
    // 511, the largest z, and gives 1. Components that an element lacks read as 0.
    const Case cases[] = {
        {"two floats leave z zero", 1, 1, bytesOf<float>({1.5f, -2.0f}), {1.5f, -2.0f, 0.0f}},
        {"four floats drop w", 3, 1, bytesOf<float>({1, 2, 3, 4}), {1, 2, 3}},
        {"three halves step six bytes", 6, 2, bytesOf<uint16_t>({0x3C00, 0x4000, 0xC200, 0x3800, 0, 0x8000}),
         {1.0f, 2.0f, -3.0f, 0.5f, 0.0f, -0.0f}},
        {"unsigned 32-bit", 10, 1, bytesOf<uint32_t>({7, 0xFFFFFFFFu, 3}), {7.0f, 4294967295.0f, 3.0f}},
        {"unsigned 16-bit", 13, 1, bytesOf<uint16_t>({65535, 1}), {65535.0f, 1.0f, 0.0f}},
        {"unsigned bytes", 18, 1, bytesOf<uint8_t>({200, 1, 2}), {200.0f, 1.0f, 2.0f}},
        {"unsigned normalised 16-bit", 21, 1, bytesOf<uint16_t>({65535, 0}), {1.0f, 0.0f, 0.0f}},
        {"four unsigned normalised bytes step four", 27, 2, bytesOf<uint8_t>({255, 0, 255, 7, 0, 255, 0, 9}),
         {1, 0, 1, 0, 1, 0}},
        {"signed 32-bit", 30, 1, bytesOf<int32_t>({-5, 6, -7}), {-5, 6, -7}},
        {"signed 16-bit", 33, 1, bytesOf<int16_t>({-300, 300}), {-300, 300, 0}},
        {"signed bytes", 38, 1, bytesOf<int8_t>({-128, 127, 0}), {-128, 127, 0}},
        {"signed normalised 16-bit", 42, 1, bytesOf<int16_t>({-32767, 32767, 0}), {-1, 1, 0}},
        {"signed normalised bytes", 44, 1, bytesOf<int8_t>({-127}), {-1, 0, 0}},
        {"a 3x4 block gives its first three floats", 48, 1,
         bytesOf<float>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), {1, 2, 3}},
        {"packed x of 0x3FF is one", 50, 1, bytesOf<uint32_t>({0x3FF}), {1, 0, 0}},
        {"packed fields are signed", 50, 1, bytesOf<uint32_t>({0x400u | (0x401u << 11) | (0x1FFu << 22)}),
         {-1024.0f / 1023.0f, -1023.0f / 1023.0f, 1.0f}},
        {"no data stays zero", 52, 2, {}, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<float> out = convert(c.in, c.code, c.count);
        // Stops the test on a size mismatch, because the loop below indexes the expected values by
        // the size of the result.
        ASSERT_EQ(out.size(), c.out.size());
        // Compares bit patterns, because == treats 0.0 and -0.0 as equal. The half 0x8000 must
        // come out as -0.0, while a missing component must be +0.0.
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_EQ(std::bit_cast<uint32_t>(out[i]), std::bit_cast<uint32_t>(c.out[i])) << i;
    }
}

TEST(VertexElementConversion, NullOutputWritesNothing)
{
    const float in[3] = {1, 2, 3};
    // The answer is null itself, not a pointer advanced by three floats.
    EXPECT_EQ(convertElementsToFloat3(nullptr, in, 2, 1), nullptr);
}

TEST(VertexElementConversion, HalvesKeepTheirSpecialValues)
{
    EXPECT_EQ(halfToFloat(0x7C00), std::numeric_limits<float>::infinity());
    EXPECT_EQ(halfToFloat(0xFC00), -std::numeric_limits<float>::infinity());
    // 0x0001 is the smallest subnormal half, 2^-24. It has no implicit leading one, so the
    // conversion must treat it apart from normal values.
    EXPECT_EQ(halfToFloat(0x0001), std::ldexp(1.0f, -24));
    // A NaN never equals anything, itself included, so it cannot be checked with EXPECT_EQ.
    EXPECT_TRUE(std::isnan(halfToFloat(0x7E00)));
}

} // namespace
