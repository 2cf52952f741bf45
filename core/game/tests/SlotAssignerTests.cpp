/*
 * Checks how live objects of a reflected class are gathered from clusters into runs, and how slot
 * numbers are dealt out to them. A small family of classes is registered for each test: a base
 * with a slot, a descendant whose slot is fixed, and an unrelated companion. The assigner reaches
 * the slots only through a pair of access functions, and the tests read the results straight from
 * the objects they created.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/world/PCluster.h"
#include "game/SlotAssigner.h"
#include "game/testsupport/FrameworkTestSupport.h"

using namespace Vornak;
using namespace Vornak::Game;
using Plinth::getClassDescriptorFor;
using Plinth::PE_OK;

namespace {

// The slot starts at -1, a value that is never dealt out, so an object that was passed over can be
// told apart.
class Sliced : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(Sliced);
    static void reflectRegister();
    int32_t mSlot = -1;
    bool mFixed = false;
};

class FixedSliced : public Sliced {
public:
    PLINTH_REFLECTED_CLASS(FixedSliced);
    static void reflectRegister();
    // Slot 7 lies outside the 0 to 2 dealt out below, so overwriting a fixed slot would show.
    FixedSliced() { mFixed = true, mSlot = 7; }
};

class Companion : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(Companion);
    static void reflectRegister();
    int32_t mValue = 0;
};

PLINTH_CLASS_DESCRIPTOR(gSlicedClass, Plinth::PCompiledClassDescriptor<Sliced>("Sliced"));
// Naming Sliced as the base is what brings these objects into a search for gSlicedClass; the
// companion's descriptor names no such base and stays out.
Plinth::PCompiledClassDescriptor<FixedSliced, Sliced> gFixedSlicedClass("FixedSliced");
Plinth::PCompiledClassDescriptor<Companion> gCompanionClass("Companion");
void Sliced::reflectRegister() {}
void FixedSliced::reflectRegister() {}
void Companion::reflectRegister() {}

// The casts are unchecked, so these functions may only be given objects of Sliced or its
// descendants, which is what a search by gSlicedClass yields.
const SlotAssigner::SlotAccess kSlicedAccess = {
    [](const Plinth::PBase& object) { return static_cast<const Sliced&>(object).mFixed; },
    [](Plinth::PBase& object, uint32_t slot) { static_cast<Sliced&>(object).mSlot = int32_t(slot); },
};

class SlotAssignerTest : public Vornak::Game::Testing::FrameworkTest {
protected:
    void SetUp() override
    {
        // The base fixture has to run first, as it sets up the reflection that the three classes
        // are then registered in.
        FrameworkTest::SetUp();
        registerAndInitialise({&gSlicedClass, &gFixedSlicedClass, &gCompanionClass});
    }

    // The objects lie side by side, so the returned pointer can be indexed up to count - 1.
    Sliced* createSliced(Plinth::PCluster& cluster, uint32_t count)
    {
        return static_cast<Sliced*>(static_cast<Plinth::PBase*>(cluster.create(count, gSlicedClass)));
    }
};

TEST_F(SlotAssignerTest, BatchesAreRunsOfLiveObjectsOfTheClassAndItsDescendants)
{
    Plinth::PCluster cluster;
    Sliced* five = createSliced(cluster, 5);
    ASSERT_NE(five, nullptr);
    ASSERT_EQ(cluster.deleteObjectFromInstanceList(static_cast<Plinth::PBase*>(&five[2])), PE_OK);
    ASSERT_NE(cluster.create(2, gFixedSlicedClass), nullptr);
    ASSERT_NE(cluster.create(1, gCompanionClass), nullptr);

    ObjectBatchList batches(gSlicedClass);
    Plinth::PCluster empty;
    ASSERT_EQ(batches.append(empty), PE_OK);
    EXPECT_TRUE(batches.getEntries().empty());
    ASSERT_EQ(batches.append(cluster), PE_OK);
    // Four of the five base objects are left, plus two derived ones; the companion is not counted.
    EXPECT_EQ(batches.getTotal(), 6u);
    // The freed slot splits the first list in two; the derived class's list is a run of its own.
    std::vector<uint32_t> counts;
    uint32_t derivedRuns = 0;
    for (const ObjectBatchList::Entry& entry : batches.getEntries()) {
        counts.push_back(entry.mCount);
        derivedRuns += entry.mClass == &gFixedSlicedClass;
    }
    // Sorted because the order in which a cluster's lists are visited is not part of what is
    // tested.
    std::sort(counts.begin(), counts.end());
    EXPECT_EQ(counts, (std::vector<uint32_t>{2, 2, 2}));
    EXPECT_EQ(derivedRuns, 1u);
    batches.clear();
    EXPECT_EQ(batches.getTotal(), 0u);
    EXPECT_TRUE(batches.getEntries().empty());
}

TEST_F(SlotAssignerTest, ObjectsWithoutAFixedSlotTakeTheSlotsInTurn)
{
    Plinth::PCluster first, second;
    Sliced* three = createSliced(first, 3);
    auto* fixed = static_cast<FixedSliced*>(static_cast<Plinth::PBase*>(second.create(1, gFixedSlicedClass)));
    Sliced* two = createSliced(second, 2);
    ASSERT_NE(second.create(4, gCompanionClass), nullptr);

    SlotAssigner assigner(gSlicedClass, gCompanionClass, kSlicedAccess, 3);
    // The null entry checks that a missing cluster is skipped without failing the rebuild.
    Plinth::PCluster* const clusters[] = {&first, nullptr, &second};
    ASSERT_EQ(assigner.rebuild(clusters), PE_OK);
    EXPECT_FALSE(assigner.isDirty());
    // The object with the fixed slot is gathered too: 3 + 1 + 2 = 6. It is only left out of the
    // dealing.
    EXPECT_EQ(assigner.getSlotted().getTotal(), 6u);
    EXPECT_EQ(assigner.getCompanions().getTotal(), 4u);
    std::vector<int32_t> slots;
    for (Sliced* run : {three, two})
        for (int32_t i = 0; i < (run == three ? 3 : 2); ++i)
            slots.push_back(run[i].mSlot);
    // The second cluster's lists are walked in its own order, so only the set of its slots is fixed.
    EXPECT_EQ(std::vector<int32_t>(slots.begin(), slots.begin() + 3), (std::vector<int32_t>{0, 1, 2}));
    std::vector<int32_t> rest(slots.begin() + 3, slots.end());
    std::sort(rest.begin(), rest.end());
    // The first three objects use up 0, 1 and 2, so the counter is back at 0. The fixed object
    // takes no turn wherever it is met, which leaves 0 and 1 for these two.
    EXPECT_EQ(rest, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(fixed->mSlot, 7);

    // Not dirty: a rebuild leaves the slots; a new count restarts the counter.
    three[0].mSlot = -1;
    ASSERT_EQ(assigner.rebuild(clusters), PE_OK);
    EXPECT_EQ(three[0].mSlot, -1);
    // Works on the objects gathered by the last rebuild and needs no clusters. With two slots the
    // three objects get 0, 1, 0.
    assigner.assignSlots(2);
    EXPECT_EQ(three[0].mSlot, 0);
    EXPECT_EQ(three[1].mSlot, 1);
    EXPECT_EQ(three[2].mSlot, 0);

    // A dirty rebuild deals the slots out from the first again, whatever the counter reached.
    assigner.markDirty();
    // Five objects dealt over two slots left the counter at 1, yet the first object gets 0 again.
    // The count of 2 is kept as well, or the third object would get 2.
    ASSERT_EQ(assigner.rebuild(clusters), PE_OK);
    EXPECT_EQ(three[0].mSlot, 0);
    EXPECT_EQ(three[1].mSlot, 1);
    EXPECT_EQ(three[2].mSlot, 0);
}

} // namespace
