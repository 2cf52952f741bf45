/*
 * Pins how PStringBuilder's text, length and capacity change with each kind of append, copy and
 * assignment. Length includes the terminator, so "abc" counts 4, while a builder without text
 * counts 0. Most cases compare exact capacities, so a change to the growth rule shows up here. The
 * last ones cover failing allocations and storage owned by the caller.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/containers/PStringBuilder.h"
#include "engine/testsupport/FailingAllocations.h"

using namespace Plinth;

TEST(PStringBuilder, TextStartsWithSlackAndAppendsInPlace)
{
    PStringBuilder builder("abc");
    // Four bytes of text plus 128 of slack. The append below needs only 6, so the storage pointer
    // must not move.
    EXPECT_EQ(builder.getCapacity(), 132u);
    EXPECT_EQ(builder.getLength(), 4u);
    const char* storage = builder.getText();
    builder.append("de");
    EXPECT_STREQ(builder.getText(), "abcde");
    EXPECT_EQ(builder.getLength(), 6u);
    EXPECT_EQ(builder.getText(), storage);

    builder.appendBytes("", 0);
    EXPECT_EQ(builder.getLength(), 6u);


    PStringBuilder growing("abc");
    // 204 bytes do not fit into 132, so the builder grows to 204 + 128 = 332.
    growing.append(std::string(200, 'z').c_str());
    EXPECT_EQ(growing.getCapacity(), 332u);
    EXPECT_EQ(growing.getLength(), 204u);
    EXPECT_EQ(std::string(growing.getText()), "abc" + std::string(200, 'z'));
}

TEST(PStringBuilder, EmptyBuffersNullTextsAndEmbeddedNuls)
{
    PStringBuilder empty;
    EXPECT_EQ(empty.getText(), nullptr);
    EXPECT_EQ(empty.getLength(), 0u);
    // Appending nothing to a builder without storage still yields a terminated empty text, so the
    // length goes from 0 to 1.
    empty.appendBytes("", 0);
    EXPECT_STREQ(empty.getText(), "");
    EXPECT_EQ(empty.getLength(), 1u);

    // A null given to the constructor adds nothing, whereas a null given to append adds a
    // 12-character placeholder.
    PStringBuilder nulled(nullptr);
    nulled.append(nullptr);
    EXPECT_STREQ(nulled.getText(), "NULL Pointer");
    EXPECT_EQ(nulled.getLength(), 13u);

    PStringBuilder cut;
    // The text ends at the embedded null although three bytes were passed: "a" and its terminator
    // make 2.
    cut.appendBytes("a\0b", 3);
    EXPECT_STREQ(cut.getText(), "a");
    EXPECT_EQ(cut.getLength(), 2u);
}

TEST(PStringBuilder, CopiesTakeTheSourceCapacityAndAssignmentsReplaceTheStorage)
{
    PStringBuilder source("abc");
    source.append("def");
    PStringBuilder copy(source);
    EXPECT_STREQ(copy.getText(), "abcdef");
    // Taken over from the source; sizing afresh would give 7 + 128 = 135.
    EXPECT_EQ(copy.getCapacity(), 132u);
    EXPECT_NE(copy.getText(), source.getText());

    PStringBuilder empty;
    copy = empty;
    EXPECT_EQ(copy.getText(), nullptr);
    EXPECT_EQ(copy.getCapacity(), 132u); // the old storage stays
    EXPECT_STREQ(copy.assign("xy"), "xy");
    // Assigning text sizes the storage anew, 3 + 128 = 131, even though the old block was large
    // enough.
    EXPECT_EQ(copy.getCapacity(), 131u);
    EXPECT_EQ(copy.assign(nullptr), nullptr);
    EXPECT_EQ(copy.getLength(), 0u);
    EXPECT_EQ(copy.getCapacity(), 131u);
}

TEST(PStringBuilder, RangesAndNumbersAppendAsText)
{
    const char text[] = "hello world";
    PStringBuilder builder;
    builder.appendRange(text, text + 5);
    // A range whose end lies before its start, or whose start is null, appends nothing.
    builder.appendRange(text + 5, text);
    builder.appendRange(nullptr, text);
    builder.appendInt(-12);
    // Above the signed 32-bit range, so a signed conversion would print a negative number.
    builder.appendUnsigned(4000000000u);
    builder.appendFloat(0.5f);
    builder.appendDouble(-2.25);
    EXPECT_STREQ(builder.getText(), "hello-1240000000000.500000-2.250000");
}

// Output past the stack scratch takes a block of its own; without one nothing is appended.
TEST(PStringBuilder, FormattedTextOfAnyLengthAppendsWhole)
{
    const std::string longName(300, 'n');
    PStringBuilder builder("select");
    EXPECT_EQ(builder.appendFormatted(" %s as [%s], :%d", longName.c_str(), "x", 12), PE_OK);
    EXPECT_EQ(std::string(builder.getText()), "select " + longName + " as [x], :12");
    {
        Testing::FailingAllocations dry;
        EXPECT_EQ(builder.appendFormatted("%s", longName.c_str()), PE_OUT_OF_MEMORY);
    }
    EXPECT_EQ(std::string(builder.getText()), "select " + longName + " as [x], :12");
}

TEST(PStringBuilder, CapacityChangesAndBorrowedStorage)
{
    PStringBuilder builder("abcdef");
    ASSERT_EQ(builder.reserve(4), PE_OK);
    EXPECT_STREQ(builder.getText(), "abc"); // cut to what fits, still terminated
    EXPECT_EQ(builder.getLength(), 4u);
    // Unlike reserve, setCapacity discards the text.
    ASSERT_EQ(builder.setCapacity(64), PE_OK);
    EXPECT_EQ(builder.getText(), nullptr);
    EXPECT_EQ(builder.getCapacity(), 64u);

    char storage[16] = "kept";
    {
        PStringBuilder borrowed;
        // The flag travels in the same argument as the size. The old contents are not taken as
        // text, so the append starts at the first byte.
        borrowed.adoptStorage(storage, sizeof storage | PStringBuilder::kBorrowed);
        borrowed.append("xyz");
        EXPECT_EQ(borrowed.getText(), storage);
        // The duplicate is a block of its own that the caller must deallocate.
        char* duplicate = borrowed.duplicateText();
        ASSERT_NE(duplicate, nullptr);
        EXPECT_STREQ(duplicate, "xyz");
        deallocate(duplicate);
    }
    // The array outlives the builder, whose destructor must leave borrowed storage alone.
    EXPECT_STREQ(storage, "xyz");
    EXPECT_EQ(PStringBuilder().duplicateText(), nullptr);
}
