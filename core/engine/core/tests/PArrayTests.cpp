#include <gtest/gtest.h>

#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PSharray.h"
#include "engine/core/containers/PString.h"

using namespace Plinth;

namespace {

PString textOf(const char* text)
{
    PString string;
    string.set(text);
    return string;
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
    EXPECT_NE(strings[2].getText(), strings[0].getText());

    PArray<PString> copy;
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
    for (const Case& c : {Case{3, false}, Case{2, false}, Case{1, false}, Case{3, true}}) {
        PSharray<uint32_t> list;
        if (c.m_borrowed) {
            ASSERT_EQ(list.setBorrowedStorage(lent, int32_t(c.m_count)), PE_OK);
        } else {
            ASSERT_EQ(list.resize(c.m_count), PE_OK);
            for (uint32_t i = 0; i < c.m_count; ++i)
                list[i] = 7 + i;
        }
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
    EXPECT_EQ(lent[2], 9u);
}
