#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/framework/PApplication.h"
#include "engine/framework/PScreenshot_local.h"

using namespace Plinth;
using namespace Plinth::PFramework;

namespace {

// The read-back image placed behind the header space, as the context delivers it.
std::vector<uint8_t> readBackInto(const std::vector<uint8_t>& rgbRows, uint32_t width, uint32_t height)
{
    std::vector<uint8_t> buffer(getBitmapFileBytes(width, height), 0xEE);
    std::copy(rgbRows.begin(), rgbRows.end(), buffer.begin() + kBitmapHeaderBytes);
    return buffer;
}

} // namespace

TEST(PScreenshot, TwoByTwoImageBecomesTheExactBitmapFile)
{
    // Bottom row first: red, green; then the top row: blue, white.
    const std::vector<uint8_t> rgb = {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFE};
    std::vector<uint8_t> file = readBackInto(rgb, 2, 2);
    convertToBitmapFile(file.data(), 2, 2);

    const std::vector<uint8_t> expected = {
        'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,          // file header
        40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0,        // size, width, height, planes, bits
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0, 0,                // bottom row, blue green red, padded
        0xFF, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0, 0,                // top row
    };
    EXPECT_EQ(file, expected);
}

TEST(PScreenshot, RowsArePaddedToFourBytes)
{
    struct Case {
        uint32_t width;
        uint32_t rowBytes;
    };
    const Case cases[] = {{1, 4}, {3, 12}, {5, 16}, {1280, 3840}, {1366, 4100}};
    for (const Case& c : cases) {
        EXPECT_EQ(getBitmapRowBytes(c.width), c.rowBytes) << c.width;
        EXPECT_EQ(getBitmapFileBytes(c.width, 3), 54u + 3 * c.rowBytes) << c.width;
    }
}

TEST(PScreenshot, EveryRowOfAPaddedImageKeepsItsPixels)
{
    // Five pixels a row (15 bytes, padded to 16), three rows: each pixel's bytes name its place.
    const uint32_t width = 5;
    const uint32_t height = 3;
    std::vector<uint8_t> rgb;
    for (uint32_t row = 0; row < height; ++row)
        for (uint32_t column = 0; column < width; ++column)
            rgb.insert(rgb.end(), {uint8_t(row), uint8_t(column), uint8_t(0x80 | row)});
    std::vector<uint8_t> file = readBackInto(rgb, width, height);
    convertToBitmapFile(file.data(), width, height);

    ASSERT_EQ(file.size(), 54u + 3 * 16);
    for (uint32_t row = 0; row < height; ++row) {
        const uint8_t* line = file.data() + 54 + row * 16;
        for (uint32_t column = 0; column < width; ++column) {
            const uint8_t* pixel = line + column * 3;
            EXPECT_EQ(pixel[0], 0x80 | row);
            EXPECT_EQ(pixel[1], column);
            EXPECT_EQ(pixel[2], row);
        }
        EXPECT_EQ(line[15], 0) << row;
    }
}

TEST(PScreenshot, WithoutANameNothingIsRead)
{
    PApplication application;
    EXPECT_EQ(application.screenshot(nullptr), PE_NULL_POINTER);
}
