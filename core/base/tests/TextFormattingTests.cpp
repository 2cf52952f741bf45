/*
 * Checks the text helpers for ordinals, grouped integers and averages, along with the
 * PString::format they are compared with. The tables cover the values themselves; the later tests
 * cover the result string, whose old text must be released, which ends up empty when memory runs
 * out, and which is cut at a fixed length.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/testsupport/FailingAllocations.h"
#include "engine/testsupport/FreedBlocks.h"
#include "base/TextFormatting.h"

using namespace Vornak;
using Plinth::PString;
using Plinth::Testing::FailingAllocations;
using Plinth::Testing::FreedBlocks;

namespace {

struct OrdinalCase {
    uint32_t n;
    const char* text;
};

// The last two digits decide before the last one does: 11, 12 and 13 take "th", also in 111 and
// 211, while 21, 101 and 1001 follow their last digit.
const OrdinalCase kOrdinals[] = {
    {0, "0th"},     {1, "1st"},     {2, "2nd"},     {3, "3rd"},     {4, "4th"},     {10, "10th"},
    {11, "11th"},   {12, "12th"},   {13, "13th"},   {14, "14th"},   {21, "21st"},   {22, "22nd"},
    {23, "23rd"},   {101, "101st"}, {102, "102nd"}, {111, "111th"}, {112, "112th"}, {113, "113th"},
    {211, "211th"}, {1001, "1001st"},
};

struct SeparatorCase {
    int64_t value;
    const char* text;
};

// The smallest value matters because its magnitude does not fit in int64_t, so simply negating it
// would overflow. The value -1000 checks that the sign does not count towards a group.
const SeparatorCase kSeparated[] = {
    {0, "0"},
    {-5, "-5"},
    {999, "999"},
    {1000, "1,000"},
    {1001, "1,001"},
    {-1000, "-1,000"},
    {999999, "999,999"},
    {1234567, "1,234,567"},
    {1000000000000, "1,000,000,000,000"},
    {INT64_MAX, "9,223,372,036,854,775,807"},
    {INT64_MIN, "-9,223,372,036,854,775,808"},
};

} // namespace

TEST(TextFormatting, OrdinalsTakeTheirEnglishSuffix)
{
    for (const OrdinalCase& c : kOrdinals) {
        PString text;
        EXPECT_STREQ(formatOrdinal(text, c.n).getText(), c.text) << c.n;
    }
}

TEST(TextFormatting, IntegersAreGroupedByThousands)
{
    for (const SeparatorCase& c : kSeparated) {
        PString text;
        EXPECT_STREQ(formatIntegerWithSeparators(text, c.value).getText(), c.text) << c.value;
        EXPECT_FALSE(text.isBorrowed());
    }
}

TEST(TextFormatting, AveragesShowThousandthsAfterThePointBelowOne)
{
    // Rounding comes before the leading zero is dropped: 0.9996 becomes 1.000 and keeps its digit.
    // The exact tie 0.0625 goes up to .063.
    const struct {
        double average;
        const char* text;
    } cases[] = {{0.25, ".250"},   {0.0, ".000"},    {0.0625, ".063"}, {0.999, ".999"},  {0.3336, ".334"},
                 {0.2866, ".287"}, {0.05, ".050"},   {0.9996, "1.000"}, {0.99951, "1.000"}, {1.0, "1.000"},
                 {1.5, "1.500"},   {12.0, "12.000"}};
    for (const auto& c : cases) {
        PString text;
        EXPECT_STREQ(formatAverage(text, c.average).getText(), c.text) << c.average;
    }
}

TEST(TextFormatting, TheOldTextOfTheResultIsReleased)
{
    PString text;
    text.set("previous text");
    const void* previous = text.getText();
    {
        FreedBlocks freed;
        formatOrdinal(text, 2);
        EXPECT_TRUE(freed.contains(previous));
    }
    EXPECT_STREQ(text.getText(), "2nd");

    previous = text.getText();
    {
        FreedBlocks freed;
        formatIntegerWithSeparators(text, 4096);
        EXPECT_TRUE(freed.contains(previous));
    }
    EXPECT_STREQ(text.getText(), "4,096");

    previous = text.getText();
    {
        FreedBlocks freed;
        // The result is also an argument, so its old text has to stay readable until the new text
        // is complete, and be released after that.
        PString::format(text, "%s and %d", text.getText(), 7);
        EXPECT_TRUE(freed.contains(previous));
    }
    EXPECT_STREQ(text.getText(), "4,096 and 7");
}

TEST(TextFormatting, OutOfMemoryLeavesTheResultEmpty)
{
    PString text;
    text.set("previous");
    FailingAllocations failing;
    // The previous text is not kept on failure; the result reads as null.
    EXPECT_EQ(formatOrdinal(text, 3).getText(), nullptr);
    EXPECT_EQ(formatIntegerWithSeparators(text, 12345).getText(), nullptr);
    EXPECT_EQ(PString::format(text, "%d", 1).getText(), nullptr);
}

TEST(TextFormatting, FormattingKeepsTheFirst16383Characters)
{
    const std::string longText(20000, 'y');
    PString text;
    // 20001 characters go in; the x and the first 16382 of the y's remain.
    PString::format(text, "x%s", longText.c_str());
    ASSERT_NE(text.getText(), nullptr);
    const std::string result = text.getText();
    EXPECT_EQ(result.size(), 16383u);
    EXPECT_EQ(result.front(), 'x');
    EXPECT_EQ(result.back(), 'y');
}
