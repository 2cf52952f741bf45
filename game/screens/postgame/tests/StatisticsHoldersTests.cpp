// The post-game's per-user statistics holders over two users of the test host: each holder keeps
// its user's block, a holder done drops only its user's block (the later ones moving down), and
// clearing drops the holders.
#include <gtest/gtest.h>

#include <vector>

#include "game/menus/testsupport/MenuTestHost.h"
#include "game/screens/postgame/StatisticsHolders.h"
#include "game/screens/shared/session/SlotUsers.h"

namespace Vornak::dov {
namespace {

StatisticsHolderList::Counters block(uint32_t hits)
{
    StatisticsHolderList::Counters counters{};
    counters[PerPlayerStatsGatherUtility::kHits - 1] = hits;
    return counters;
}

std::vector<uint32_t> keys(const StatisticsHolderList& list)
{
    std::vector<uint32_t> found;
    for (const StatisticsHolderList::Entry& entry : list.getEntries())
        found.push_back(entry.mKey);
    return found;
}

struct HoldersRig {
    Testing::MenuTestHost host;
    Input::InputOwner* first = &host.addUser(0);
    Input::InputOwner* second = &host.addUser(1);
    Input::InputOwner* third = &host.addUser(2);
    StatisticsHolderList list;
};

TEST(StatisticsHolders, AHolderKeepsItsUsersBlockUntilItIsDoneAndThenOnlyThatBlockGoes)
{
    HoldersRig rig;
    StatisticsHolderList::Holder& first = rig.list.addStatisticsHolder(block(3), rig.first);
    rig.list.addStatisticsHolder(block(5), rig.second);
    rig.list.addStatisticsHolder(block(7), rig.third);
    EXPECT_TRUE(rig.list.mPending);
    ASSERT_EQ(rig.list.getHolders().size(), 3u);
    EXPECT_EQ(first.mUser, rig.first);
    EXPECT_EQ(first.mState, StatisticsHolderList::kRunning);
    EXPECT_EQ(first.mPrevious, block(3));
    EXPECT_EQ(first.mCurrent, block(0));
    EXPECT_EQ(rig.list.getEntries()[1].mBlock, block(5));

    // The first user's holder is done: his block goes, the others move down.
    first.mDone.raise(slotUserWord(rig.first));
    EXPECT_EQ(keys(rig.list), (std::vector<uint32_t>{slotUserWord(rig.second), slotUserWord(rig.third)}));
    EXPECT_EQ(rig.list.getEntries()[0].mBlock, block(5));
    // Removal answers the position searched: where the key stood, or the count.
    EXPECT_EQ(rig.list.removeByKey(slotUserWord(rig.third)), 1u);
    EXPECT_EQ(rig.list.removeByKey(slotUserWord(rig.first)), 1u);
    EXPECT_EQ(keys(rig.list), (std::vector<uint32_t>{slotUserWord(rig.second)}));
}

TEST(StatisticsHolders, ClearingDropsEveryHolderAndThePendingMark)
{
    HoldersRig rig;
    rig.list.addStatisticsHolder(block(1), rig.first);
    rig.list.addStatisticsHolder(block(2), rig.second);
    rig.list.clearStatisticsHolders();
    EXPECT_TRUE(rig.list.getHolders().empty());
    EXPECT_FALSE(rig.list.mPending);
    // The blocks stay for whatever carries them on.
    EXPECT_EQ(rig.list.getEntries().size(), 2u);
}

} // namespace
} // namespace Vornak::dov
