#include <gtest/gtest.h>

#include "engine/cloning/PCloneHistoryOf.h"
#include "engine/cloning/PCloneLists.h"
#include "engine/cloning/PCloneRecords.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/testsupport/ReflectionTestSupport.h"

using namespace Plinth;
using namespace Plinth::PCloning;

namespace {

PBase g_objects[3];

TEST(CloneLists, SharedArraysKeepOneElementInPlaceAndGrowExactlyAfterwards)
{
    PSharray<PBase*> list;
    ASSERT_EQ(appendToList(list, &g_objects[0]), PE_OK);
    EXPECT_EQ(list.getCount(), 1u);
    EXPECT_EQ(list.getElements(), reinterpret_cast<PBase**>(list.m_u));
    ASSERT_EQ(appendToList(list, &g_objects[1]), PE_OK);
    EXPECT_EQ(list.getCount(), 2u);
    EXPECT_NE(list.getElements(), reinterpret_cast<PBase**>(list.m_u));
    EXPECT_EQ(list[0], &g_objects[0]);
    EXPECT_EQ(list[1], &g_objects[1]);
    EXPECT_EQ(findInList(list, &g_objects[1], 0), 1);
    EXPECT_EQ(findInList(list, &g_objects[0], 1), -1);
    EXPECT_EQ(findInList(list, &g_objects[0], 5), -1);
}

TEST(CloneLists, AppendingToBorrowedStorageLeavesItAlone)
{
    PBase* borrowed[2] = {&g_objects[0], &g_objects[1]};
    PArray<PBase*> list;
    ASSERT_EQ(list.setBorrowedStorage(borrowed, 2), PE_OK);
    ASSERT_EQ(appendToList(list, &g_objects[2]), PE_OK);
    EXPECT_FALSE(list.isBorrowed());
    EXPECT_NE(list.getElements(), borrowed);
    EXPECT_EQ(list.getCount(), 3u);
    EXPECT_EQ(list[2], &g_objects[2]);
    EXPECT_EQ(borrowed[0], &g_objects[0]);
    EXPECT_EQ(borrowed[1], &g_objects[1]);
}

TEST(CloneRecords, CopiesOfRecordsOwnTheirListsAndSetsStartEmpty)
{
    PCloneMap record;
    record.m_clone = &g_objects[0];
    appendToList(record.m_occluders, &g_objects[1]);
    appendToList(record.m_occluders, &g_objects[2]);
    PCloneMap copy(record);
    EXPECT_EQ(copy.m_clone, &g_objects[0]);
    ASSERT_EQ(copy.m_occluders.getCount(), 2u);
    EXPECT_NE(copy.m_occluders.getElements(), record.m_occluders.getElements());
    EXPECT_EQ(copy.m_occluders[1], &g_objects[2]);

    PCloneSet set;
    EXPECT_EQ(set.m_sourcePairs.getCount(), 0u);
    EXPECT_EQ(set.m_meshInstanceRecords.getCount(), 0u);
    for (uint32_t kind = 0; kind < PCloneSet::kSmallClassCount; ++kind) {
        EXPECT_EQ(set.sourcesOf(PSmallCloneClass(kind)).getCount(), 0u);
        EXPECT_EQ(set.recordsOf(PSmallCloneClass(kind)).getCount(), 0u);
    }
    ASSERT_EQ(appendToList(set.m_meshInstanceRecords, record), PE_OK);
    const PSmallCloneRecord trigger = {0, nullptr, nullptr, &g_objects[1]};
    ASSERT_EQ(appendToList(set.recordsOf(PSmallCloneClass::Trigger), trigger), PE_OK);
    EXPECT_EQ(set.m_meshInstanceRecords[0].m_occluders.getCount(), 2u);
    EXPECT_EQ(set.recordsOf(PSmallCloneClass::Trigger)[0].m_clone, &g_objects[1]);
}

TEST(CloneHistories, TheNullHistoryRemembersNothing)
{
    PCloneHistoryNull& history = PCloneHistoryNull::instance();
    EXPECT_EQ(&history, &PCloneHistoryNull::instance());
    history.addClone(&g_objects[0], &g_objects[1], nullptr);
    EXPECT_EQ(history.findClone(&g_objects[0]), nullptr);
}

class WorldMatrixClones : public Testing::ReflectionTest {};

TEST_F(WorldMatrixClones, AHistoryLetsClonesShareTheirWorldMatrices)
{
    registerAndInitialise({&getClassDescriptorFor<PWorldMatrix>()});
    PCluster cluster;
    PWorldMatrix source;
    PCloneHistory history;
    PWorldMatrix* first = cloneWorldMatrixFromHistory(history, &source, cluster);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, &source);
    EXPECT_EQ(findCloneOf(history, &source), first);
    EXPECT_EQ(cloneWorldMatrixFromHistory(history, &source, cluster), first);

    // Without a history to remember it, every clone gets its own matrix.
    PCloneHistoryNull& nothing = PCloneHistoryNull::instance();
    PWorldMatrix* fresh = cloneWorldMatrixFromHistory(nothing, &source, cluster);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, cloneWorldMatrixFromHistory(nothing, &source, cluster));
    EXPECT_NE(cloneWorldMatrixFromHistory(history, nullptr, cluster), nullptr);
}

} // namespace
