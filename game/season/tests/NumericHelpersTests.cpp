/*
 * These tests fix the exact results of small numeric functions: swapping bytes, marking clip
 * planes, drawing repeatable points and naming levels. The random functions keep no state of their
 * own, as the caller passes the counter, so equal counters give equal points.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "game/season/NumericHelpers.h"

using namespace Vornak::dov;

TEST(NumericHelpers, ByteSwapReversesAllEightBytes)
{
    EXPECT_EQ(byteSwap64(0x0102030405060708ull), 0x0807060504030201ull);
    EXPECT_EQ(byteSwap64(byteSwap64(0xDEADBEEF00C0FFEEull)), 0xDEADBEEF00C0FFEEull);
}

TEST(NumericHelpers, ClipOutcodeMarksEachPlaneItLiesOutside)
{
    // The bits are 1, 2 and 4 for x, y and z above w, and 8, 16 and 32 for each below -w. The
    // point (-2, 2, 2) sets 8 + 2 + 4 = 14.
    const struct {
        std::array<float, 4> point;
        uint32_t code;
    } cases[] = {
        {{0, 0, 0, 1}, 0},       {{2, 0, 0, 1}, 1},   {{0, 2, 0, 1}, 2},  {{0, 0, 2, 1}, 4},
        {{-2, 0, 0, 1}, 8},      {{0, -2, 0, 1}, 16}, {{0, 0, -2, 1}, 32}, {{-2, 2, 2, 1}, 14},
        {{1, 1, 1, 1}, 0}, // on the planes is inside
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(clipOutcode(c.point[0], c.point[1], c.point[2], c.point[3]), c.code);
    }
}

TEST(NumericHelpers, PointInBoxTakesThreeCounterValuesFromTheCallersCounter)
{
    uint32_t counter = 0;
    // The z range is empty, from 10 to 10, so z is 10 whatever its hash, but it still uses up a
    // counter value.
    const std::array<float, 3> point = randomPointInBox(counter, {0, -1, 10}, {1, 3, 10});
    EXPECT_EQ(counter, 3u);
    // The hashes of 0, 1 and 2 scaled by 2^-32.
    EXPECT_FLOAT_EQ(point[0], 0.036202747f);
    EXPECT_FLOAT_EQ(point[1], -1.0f + 4.0f * 0.12771167f);
    EXPECT_FLOAT_EQ(point[2], 10.0f);
    uint32_t again = 0;
    EXPECT_EQ(randomPointInBox(again, {0, -1, 10}, {1, 3, 10}), point);
    // 0xFFFFFFA2 is within 128 of 2^32: the float rounds up and u reaches 1.
    EXPECT_EQ(hashRange(26244664, 0.0f, 10.0f), 10.0f);
}

TEST(NumericHelpers, LevelWordsChangeAtEachBound)
{
    // A bound belongs to the higher word: 0.399 is low and 0.4 is already medium.
    const struct {
        float value;
        const char* word;
    } cases[] = {{0.0f, "low"},     {0.399f, "low"},  {0.4f, "medium"},   {0.599f, "medium"},
                 {0.6f, "high"},    {0.799f, "high"}, {0.8f, "extreme"}, {1.0f, "extreme"}};
    for (const auto& c : cases)
        EXPECT_STREQ(levelWord(c.value), c.word) << c.value;
}
