/*
 * Checks the storage rules of PArray and PSharray: who owns the elements, when they move, and what
 * survives a failed allocation. Element addresses are compared alongside values, since a needless
 * move or a shared block would leave the values looking right. Numeric lists hold 7, 8, 9 and so
 * on, so the expected element i is 7 + i.
 */
#include <gtest/gtest.h>

#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PSharray.h"
#include "engine/core/containers/PString.h"
#include "engine/testsupport/FailingAllocations.h"

using namespace Plinth;

namespace {

PString textOf(const char* text)
{
    PString string;
    string.set(text);
    return string;
}

// `count` elements 7, 8, 9 ...: borrowed from `lent` (which holds them), or in the array's own storage.
void fillCountingFromSeven(PSharray<uint32_t>& list, uint32_t count, uint32_t* lent)
{
    if (lent) {
        ASSERT_EQ(list.setBorrowedStorage(lent, int32_t(count)), PE_OK);
        return;
    }
    // A fatal assertion in a helper leaves just the helper, so the tests wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_EQ(list.resize(count), PE_OK);
    for (uint32_t i = 0; i < count; ++i)
        list[i] = 7 + i;
}

} // namespace

TEST(PArray, AppendGrowsToExactlyOneMoreOwnedCopy)
{
    PArray<PString> strings;
    ASSERT_EQ(strings.append(textOf("first")), PE_OK);
    ASSERT_EQ(strings.append(textOf("second")), PE_OK);
    // An element of the array itself is copied before the old storage goes.
    ASSERT_EQ(strings.append(strings[0]), PE_OK);
    ASSERT_EQ(strings.getCount(), 3u);
    EXPECT_FALSE(strings.isBorrowed());
    EXPECT_STREQ(strings[0].getText(), "first");
    EXPECT_STREQ(strings[1].getText(), "second");
    EXPECT_STREQ(strings[2].getText(), "first");
    // Equal texts at different addresses show that the copy has its own characters.
    EXPECT_NE(strings[2].getText(), strings[0].getText());

    PArray<PString> copy;
    // Gives the target an element beforehand, so the assignment has to replace content and not
    // merely fill an empty array.
    copy.append(textOf("old"));
    copy = strings;
    ASSERT_EQ(copy.getCount(), 3u);
    EXPECT_STREQ(copy[1].getText(), "second");
    EXPECT_NE(copy[1].getText(), strings[1].getText());
}

TEST(PArray, AppendToBorrowedStorageLeavesItAlone)
{
    uint32_t borrowed[2] = {4, 5};
    PArray<uint32_t> numbers;
    numbers.setBorrowedStorage(borrowed, 2);
    ASSERT_EQ(numbers.append(6u), PE_OK);
    EXPECT_FALSE(numbers.isBorrowed());
    ASSERT_EQ(numbers.getCount(), 3u);
    // Growing moves the elements to an owned block and leaves the lender's two values as they
    // were.
    EXPECT_NE(numbers.getElements(), borrowed);
    EXPECT_EQ(numbers[0], 4u);
    EXPECT_EQ(numbers[2], 6u);
    EXPECT_EQ(borrowed[1], 5u);
}

TEST(PSharray, RemoveLastKeepsTheOthersInTheirStorage)
{
    uint32_t lent[] = {7, 8, 9};
    struct Case {
        uint32_t m_count;
        bool m_borrowed;
    };
    // Starting counts of 3, 2 and 1 leave 2, 1 and 0 elements. The borrowed case goes from 3 to 2
    // and must still point into lent.
    for (const Case& c : {Case{3, false}, Case{2, false}, Case{1, false}, Case{3, true}}) {
        PSharray<uint32_t> list;
        ASSERT_NO_FATAL_FAILURE(fillCountingFromSeven(list, c.m_count, c.m_borrowed ? lent : nullptr));
        const uint32_t* block = list.getElements();
        list.removeLast();
        ASSERT_EQ(list.getCount(), c.m_count - 1) << c.m_count;
        EXPECT_EQ(list.isBorrowed(), c.m_borrowed && c.m_count > 2);
        for (uint32_t i = 0; i + 1 < c.m_count; ++i)
            EXPECT_EQ(list[i], 7 + i);
        // Above two elements the block stays; two come down to the slot.
        if (c.m_count > 2) {
            EXPECT_EQ(list.getElements(), block);
        } else if (c.m_count == 2) {
            EXPECT_NE(list.getElements(), block);
        }
    }
    // The removed element was the lender's third value, which must not be overwritten.
    EXPECT_EQ(lent[2], 9u);
}

TEST(PSharray, OutOfMemoryAnOwnedArrayStillShrinksInItsBlockAndAnythingElseStaysWhole)
{
    uint32_t lent[] = {7, 8, 9};
    struct Case {
        uint32_t m_from;
        uint32_t m_to;
        bool m_borrowed;
        PResult m_result;
    } const cases[] = {
        {5, 3, false, PE_OK},
        {3, 2, false, PE_OK},
        {2, 1, false, PE_OK},
        {3, 0, false, PE_OK},
        // A borrowed array is resized into a block of its own.
        {3, 2, true, PE_OUT_OF_MEMORY},
        {2, 3, false, PE_OUT_OF_MEMORY},
        {1, 2, false, PE_OUT_OF_MEMORY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_from << " to " << c.m_to << (c.m_borrowed ? " borrowed" : ""));
        PSharray<uint32_t> list;
        ASSERT_NO_FATAL_FAILURE(fillCountingFromSeven(list, c.m_from, c.m_borrowed ? lent : nullptr));
        const uint32_t* block = list.getElements();
        PResult result;
        {
            // Allocations fail for the resize alone; filling the list beforehand and reporting
            // afterwards still need memory.
            Testing::FailingAllocations failing;
            result = list.resize(c.m_to);
        }
        EXPECT_EQ(result, c.m_result);
        // A failed resize must keep the old count: 2 to 3 leaves 7 and 8 in place, while 5 to 3
        // succeeds and leaves 7, 8, 9.
        const uint32_t count = result == PE_OK ? c.m_to : c.m_from;
        ASSERT_EQ(list.getCount(), count);
        EXPECT_EQ(list.isBorrowed(), c.m_borrowed);
        for (uint32_t i = 0; i < count; ++i)
            EXPECT_EQ(list[i], 7 + i) << i;
        // The address is checked for two or more elements; for one or none the test makes no
        // demand on where they lie.
        if (count > 1) {
            EXPECT_EQ(list.getElements(), block);
        }
    }
}
