#include <gtest/gtest.h>

#include <vector>

#include "game/season/teams/UserScoreRecord.h"

using namespace Vornak::dov;

TEST(UserScoreRecord, AUserIsFoundByHisWholeControllerWordAndANewOneIsAppendedWithZeroTotals)
{
    std::vector<UserScoreRecord> records;
    const UserSlot first{0x00010001u, {10, 20, 30, 40}};
    UserScoreRecord& made = findOrAddEntry(records, first);
    EXPECT_EQ(made.mSlot.mUser, first.mUser);
    EXPECT_EQ(made.mSlot.mEgos, first.mEgos);
    EXPECT_EQ(made.mPoints, 0u);
    EXPECT_EQ(made.mScoredPoints, 0u);
    made.mPoints = 7;

    // The same user with other egos is the same record, and the list keeps its size.
    EXPECT_EQ(findOrAddEntry(records, UserSlot{first.mUser, {99, 99, 99, 99}}).mPoints, 7u);
    EXPECT_EQ(records.size(), 1u);

    // Words that agree in their low half are still two users.
    const UserSlot second{0x00020001u, {15, 15, 15, 15}};
    EXPECT_EQ(findOrAddEntry(records, second).mPoints, 0u);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].mSlot.mUser, second.mUser);
    EXPECT_EQ(&findOrAddEntry(records, first), &records[0]);
}
