/*
 * Checks the storage that cloning is built on, from single lists up to whole sets. Appends go to
 * lists that keep elements in place, on borrowed memory or in an arena, and the tests then look at
 * contents, at where the elements lie and at what gets freed. A set draws on the arena it was
 * given, so the arena is declared before the set and outlives it. The last tests turn to
 * histories, which decide whether a second clone of one world matrix reuses the first.
 */
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "engine/cloning/PCloneHistoryOf.h"
#include "engine/cloning/PCloneLists.h"
#include "engine/cloning/PCloneRecords.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/testsupport/FailingAllocations.h"
#include "engine/testsupport/FreedBlocks.h"
#include "engine/testsupport/ReflectionTestSupport.h"

using namespace Plinth;
using namespace Plinth::PCloning;

namespace {

// Distinct addresses to put in lists: the tests compare the pointers and do not look at the
// objects behind them.
PBase g_objects[3];

TEST(CloneLists, SharedArraysKeepOneElementInPlaceAndGrowExactlyAfterwards)
{
    PSharray<PBase*> list;
    ASSERT_EQ(appendToList(list, &g_objects[0]), PE_OK);
    EXPECT_EQ(list.getCount(), 1u);
    // The single element lies in the array's own m_u member, so the list has no separate block
    // yet.
    EXPECT_EQ(list.getElements(), reinterpret_cast<PBase**>(list.m_u));
    ASSERT_EQ(appendToList(list, &g_objects[1]), PE_OK);
    EXPECT_EQ(list.getCount(), 2u);
    // The second append moves both elements out of the array object, so a pointer taken from
    // getElements before it no longer leads to the list's elements.
    EXPECT_NE(list.getElements(), reinterpret_cast<PBase**>(list.m_u));
    EXPECT_EQ(list[0], &g_objects[0]);
    EXPECT_EQ(list[1], &g_objects[1]);
    // The last argument is the index to start from, while the result counts from the list's
    // beginning: the match is reported as 1. Starting at 1 misses the element at 0, and a start of
    // 5 in a list of 2 finds nothing instead of reading past the end.
    EXPECT_EQ(findInList(list, &g_objects[1], 0), 1);
    EXPECT_EQ(findInList(list, &g_objects[0], 1), -1);
    EXPECT_EQ(findInList(list, &g_objects[0], 5), -1);
}

TEST(CloneLists, AppendingToBorrowedStorageLeavesItAlone)
{
    PBase* borrowed[2] = {&g_objects[0], &g_objects[1]};
    PArray<PBase*> list;
    // The list now refers to the caller's array of two. The third element has no room there, so
    // the append has to move the list to storage of its own and may not write to or release the
    // array.
    ASSERT_EQ(list.setBorrowedStorage(borrowed, 2), PE_OK);
    ASSERT_EQ(appendToList(list, &g_objects[2]), PE_OK);
    EXPECT_FALSE(list.isBorrowed());
    EXPECT_NE(list.getElements(), borrowed);
    EXPECT_EQ(list.getCount(), 3u);
    EXPECT_EQ(list[2], &g_objects[2]);
    EXPECT_EQ(borrowed[0], &g_objects[0]);
    EXPECT_EQ(borrowed[1], &g_objects[1]);
}

// Lists of a set with an arena, filled in turn so that their blocks interleave, past the first
// chunk into heap chunks: each keeps exactly what was appended, in order.
TEST(CloneArena, InterleavedListsOfSeveralLengthsKeepTheirContents)
{
    alignas(16) unsigned char space[256];
    PCloneArena arena(space, sizeof space);
    // Declared after the arena and so destroyed before it, while the storage of its lists still
    // exists.
    PCloneSet set(&arena);
    // One list starts with storage of its own and one with borrowed storage, as a caller's may.
    ASSERT_EQ(appendToList(set.m_callerLists[0], &g_objects[2]), PE_OK);
    PBase* borrowed[1] = {&g_objects[1]};
    ASSERT_EQ(set.m_callerLists[1].setBorrowedStorage(borrowed, 1), PE_OK);
    struct Case {
        PArray<PBase*>* m_list;
        uint32_t m_length;
        uint32_t m_start;
    };
    // m_length is how many values the loop below appends and m_start how many the list held
    // before: the two caller lists already have one element each.
    const Case cases[] = {
        {&set.sourcesOf(PSmallCloneClass::Locator), 1, 0}, {&set.m_sourceMeshInstances, 2, 0},
        {&set.m_sourceLODGroups, 5, 0},
        {&set.sourcesOf(PSmallCloneClass::Light), 9, 0}, {&set.sourcesOf(PSmallCloneClass::Trigger), 40, 0},
        {&set.m_callerLists[0], 6, 1}, {&set.m_callerLists[1], 3, 1},
    };
    // Neighbouring lists get different objects at the same index, so an element written into the
    // wrong list shows. List 3 at index 2, for example, gets object (3 + 2) % 3 = 2.
    const auto valueAt = [](uint32_t list, uint32_t index) { return &g_objects[(list + index) % 3]; };
    // One element per list and round, so that other lists take arena storage between two growths
    // of the same list. From round 9 on, only the list of 40 and the created objects still grow.
    for (uint32_t index = 0; index < 40; ++index) {
        for (uint32_t c = 0; c < std::size(cases); ++c) {
            if (index >= cases[c].m_length)
                continue;
            ASSERT_EQ(set.append(*cases[c].m_list, valueAt(c, index)), PE_OK);
            const PTypedObject pair(valueAt(c, index), nullptr);
            ASSERT_EQ(set.append(set.m_createdObjects, pair), PE_OK);
        }
    }
    for (uint32_t c = 0; c < std::size(cases); ++c) {
        const PArray<PBase*>& list = *cases[c].m_list;
        SCOPED_TRACE(c);
        ASSERT_EQ(list.getCount(), cases[c].m_start + cases[c].m_length);
        // Holds for the caller lists too: growing through the set moved them from their own or
        // borrowed storage into the arena.
        EXPECT_TRUE(arena.holds(list.getElements()));
        for (uint32_t index = 0; index < cases[c].m_length; ++index)
            EXPECT_EQ(list[cases[c].m_start + index], valueAt(c, index)) << index;
    }
    EXPECT_EQ(set.m_callerLists[0][0], &g_objects[2]);
    EXPECT_EQ(set.m_callerLists[1][0], &g_objects[1]);
    EXPECT_EQ(borrowed[0], &g_objects[1]);
    // One pair went in for each value: 1 + 2 + 5 + 9 + 40 + 6 + 3 = 66. Even at 8 bytes a pair,
    // that is 528 bytes and more than the 256 given, so heap chunks must count as held by the
    // arena.
    ASSERT_EQ(set.m_createdObjects.getCount(), 66u);
    EXPECT_TRUE(arena.holds(set.m_createdObjects.getElements()));
}

// Two elements fill the first chunk exactly: the third needs a chunk that cannot be had.
TEST(CloneArena, AnAppendWithoutMemoryLeavesTheListAsItWas)
{
    alignas(16) unsigned char space[3 * sizeof(PTypedObject)];
    PCloneArena arena(space, sizeof space);
    PArray<PTypedObject> list;
    for (uint32_t i = 0; i < 2; ++i)
        ASSERT_EQ(appendToList(list, PTypedObject(&g_objects[i], nullptr), &arena), PE_OK);
    PTypedObject* elements = list.getElements();
    // Starts only here, so that the two appends above get their memory; from now on the first
    // request is refused.
    Testing::FailingAllocations failing;
    EXPECT_EQ(appendToList(list, PTypedObject(&g_objects[2], nullptr), &arena), PE_OUT_OF_MEMORY);
    EXPECT_EQ(list.getCount(), 2u);
    // The old block may be given up only once the new one exists, or a failed append would lose
    // the elements.
    EXPECT_EQ(list.getElements(), elements);
    EXPECT_EQ(list[1].m_object, &g_objects[1]);
    EXPECT_EQ(failing.getRefused(), 1);
}

TEST(CloneArena, ALocalArenaServesFromWithinItselfUntilFull)
{
    // 48 bytes fit into the 64, but 32 more would make 80, so the second block comes from
    // elsewhere. The arena still answers for both, which is why holds cannot be replaced by a
    // plain address range check like the one below.
    PLocalArena<64> arena;
    const auto* start = reinterpret_cast<const unsigned char*>(&arena);
    const auto within = [&](const void* address) {
        const auto* at = static_cast<const unsigned char*>(address);
        return at >= start && at < start + sizeof arena;
    };
    void* first = arena.take(48, 16);
    void* second = arena.take(32, 16);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(within(first));
    EXPECT_FALSE(within(second));
    EXPECT_TRUE(arena.holds(first));
    EXPECT_TRUE(arena.holds(second));
}

// Records own their lists: copies left behind as the list grows, and the last ones when the set
// goes, are destroyed although the arena keeps their storage.
TEST(CloneArena, RecordsInTheArenaReleaseTheirOwnLists)
{
    alignas(16) unsigned char space[1024];
    PCloneArena arena(space, sizeof space);
    std::vector<const void*> occluderBlocks;
    // Watches from before the set exists until after it is gone; the inner scope ends the set's
    // life while the arena's space is still there.
    Testing::FreedBlocks freed;
    {
        PCloneSet set(&arena);
        PCloneMap record;
        // Two occluders, because a single one would stay in place inside the record and leave no
        // block whose release could be seen.
        appendToList(record.m_occluders, &g_objects[1]);
        appendToList(record.m_occluders, &g_objects[2]);
        for (uint32_t i = 0; i < 3; ++i) {
            record.m_clone = &g_objects[i];
            ASSERT_EQ(set.append(set.m_meshInstanceRecords, record), PE_OK);
        }
        ASSERT_TRUE(arena.holds(set.m_meshInstanceRecords.getElements()));
        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(set.m_meshInstanceRecords[i].m_clone, &g_objects[i]);
            ASSERT_EQ(set.m_meshInstanceRecords[i].m_occluders.getCount(), 2u);
            EXPECT_EQ(set.m_meshInstanceRecords[i].m_occluders[1], &g_objects[2]);
            // Noted while the set is alive; after the scope the addresses are only compared, not
            // followed.
            occluderBlocks.push_back(set.m_meshInstanceRecords[i].m_occluders.getElements());
        }
    }
    for (const void* block : occluderBlocks)
        EXPECT_TRUE(freed.contains(block));
}

// Whoever keeps a set in its own memory may skip destroying it only when that would free nothing.
TEST(CloneArena, ASetTellsWhetherDestroyingItWouldFreeAnything)
{
    PBase* borrowed[2] = {&g_objects[0], &g_objects[1]};
    // Each fill puts a fresh set into one state, and freesNothing is the answer expected for it.
    // The fills are plain function pointers, so the lambdas cannot capture and get the borrowed
    // array as a parameter.
    const struct {
        const char* what;
        void (*fill)(PCloneSet& set, PBase** borrowed);
        bool freesNothing;
    } cases[] = {
        {"empty", [](PCloneSet&, PBase**) {}, true},
        {"lists in the arena",
         [](PCloneSet& set, PBase**) {
             for (PBase& object : g_objects) {
                 ASSERT_EQ(set.append(set.m_cloneNodes, static_cast<PScene::PNode*>(nullptr)), PE_OK);
                 ASSERT_EQ(set.append(set.m_createdObjects, PTypedObject(&object, nullptr)), PE_OK);
                 ASSERT_EQ(set.append(set.recordsOf(PSmallCloneClass::Light), PSmallCloneRecord()), PE_OK);
             }
         },
         true},
        {"a list on borrowed storage",
         [](PCloneSet& set, PBase** borrowed) { ASSERT_EQ(set.m_callerLists[2].setBorrowedStorage(borrowed, 2), PE_OK); },
         true},
        {"a list with storage of its own",
         [](PCloneSet& set, PBase**) { ASSERT_EQ(appendToList(set.m_callerLists[2], &g_objects[0]), PE_OK); }, false},
        {"a record keeping one occluder in place",
         [](PCloneSet& set, PBase**) {
             PCloneMap record;
             appendToList(record.m_occluders, &g_objects[0]);
             ASSERT_EQ(set.append(set.m_meshInstanceRecords, record), PE_OK);
         },
         true},
        {"a record with a block of dynamic instances",
         [](PCloneSet& set, PBase**) {
             PCloneMap record;
             // One more element than fits in place: the record now owns a heap block that only its
             // destructor releases, although the record itself lies in the arena.
             appendToList(record.m_dynamicInstances, &g_objects[0]);
             appendToList(record.m_dynamicInstances, &g_objects[1]);
             ASSERT_EQ(set.append(set.m_meshInstanceRecords, record), PE_OK);
         },
         false},
        {"a group record with a block of attach points",
         [](PCloneSet& set, PBase**) {
             PLODCloneRecord record;
             appendToList(record.m_attachPoints, &g_objects[1]);
             appendToList(record.m_attachPoints, &g_objects[2]);
             ASSERT_EQ(set.append(set.m_lodRecords, record), PE_OK);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        alignas(16) unsigned char space[1024];
        PCloneArena arena(space, sizeof space);
        PCloneSet set(&arena);
        c.fill(set, borrowed);
        EXPECT_EQ(set.freesNothingWhenDestroyed(), c.freesNothing);
        // The 1024 bytes were enough in every case, so an answer of false comes from a list's or
        // record's own block and not from a heap chunk of the arena.
        EXPECT_FALSE(arena.usesHeap());
    }
    alignas(16) unsigned char space[64];
    PCloneArena arena(space, sizeof space);
    ASSERT_NE(arena.take(48, 16), nullptr);
    EXPECT_FALSE(arena.usesHeap());
    // 48 + 32 = 80 bytes exceed the 64, so this request is what turns usesHeap to true.
    ASSERT_NE(arena.take(32, 16), nullptr);
    EXPECT_TRUE(arena.usesHeap());
}

TEST(CloneRecords, CopiesOfRecordsOwnTheirListsAndSetsStartEmpty)
{
    PCloneMap record;
    record.m_clone = &g_objects[0];
    appendToList(record.m_occluders, &g_objects[1]);
    appendToList(record.m_occluders, &g_objects[2]);
    // The copy must get a block of its own: if both records shared one, destroying them would
    // release it twice.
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
    // Filled by position: the fourth member is m_clone, as the last check confirms, so reordering
    // the record's members would break this line.
    const PSmallCloneRecord trigger = {0, nullptr, nullptr, &g_objects[1]};
    ASSERT_EQ(appendToList(set.recordsOf(PSmallCloneClass::Trigger), trigger), PE_OK);
    EXPECT_EQ(set.m_meshInstanceRecords[0].m_occluders.getCount(), 2u);
    EXPECT_EQ(set.recordsOf(PSmallCloneClass::Trigger)[0].m_clone, &g_objects[1]);
}

// The null history lets callers pass a history object even when nothing is to be remembered:
// adding a pair is accepted and has no effect on later lookups.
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
    // The first call finds nothing for the source, makes a matrix in the cluster and records the
    // pair; the same call further down then returns that matrix instead of making another.
    PWorldMatrix* first = cloneWorldMatrixFromHistory(history, &source, cluster);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, &source);
    EXPECT_EQ(findCloneOf(history, &source), first);
    EXPECT_EQ(cloneWorldMatrixFromHistory(history, &source, cluster), first);

    // Without a history to remember it, every clone gets its own matrix.
    PCloneHistoryNull& nothing = PCloneHistoryNull::instance();
    PWorldMatrix* fresh = cloneWorldMatrixFromHistory(nothing, &source, cluster);
    ASSERT_NE(fresh, nullptr);
    // The earlier matrix is still alive in the cluster, so a different address proves that a new
    // one was made.
    EXPECT_NE(fresh, cloneWorldMatrixFromHistory(nothing, &source, cluster));
    // A null source is no error: the caller still receives a matrix.
    EXPECT_NE(cloneWorldMatrixFromHistory(history, nullptr, cluster), nullptr);
}

} // namespace
