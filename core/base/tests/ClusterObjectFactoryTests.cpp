/*
 * Exercises the factory that places reflected objects into fixed-capacity instance lists owned by
 * a cluster. The fixture registers the class descriptors and binds the factory to a real cluster;
 * the tests then create objects and read the cluster's lists back, by class or by the address of
 * an object. What is checked is when a list is reused, when a new one is opened, and what is left
 * behind when an allocation fails or the factory lets go of the cluster.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/ClusterObjectFactory.h"
#include "base/Interval.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "base/TimedParam.h"
#include "engine/testsupport/FailingAllocations.h"
#include "engine/testsupport/ClusterTestSupport.h"

using namespace Vornak;
using Plinth::getClassDescriptorFor;
using Plinth::PClassDescriptor;
using Plinth::PE_OK;
using Plinth::PInstanceList;

namespace {

class ClusterObjectFactoryTest : public Plinth::Testing::ReflectionTest {
protected:
    void SetUp() override
    {
        ReflectionTest::SetUp();
        // Descriptors are registered after the base set-up and before the cluster is bound, so
        // every test body starts with a factory that can create all three classes.
        registerAndInitialise({&getClassDescriptorFor<Interval>(), &getClassDescriptorFor<TimedParam>(),
                               &getClassDescriptorFor<TimedLinearFloatParam>()});
        ASSERT_EQ(mFactory.setCluster(&mCluster), PE_OK);
    }
    void TearDown() override
    {
        // Runs while the cluster and the registered descriptors still exist. One test has already
        // terminated the factory by this point, so a second call has to be harmless.
        mFactory.terminate();
        ReflectionTest::TearDown();
    }

    // The cluster's lists of exactly this class, in the cluster's order.
    std::vector<const PInstanceList*> listsOf(const PClassDescriptor& descriptor) const
    {
        std::vector<const PInstanceList*> lists;
        for (const PInstanceList* list : Plinth::Testing::instanceLists(mCluster)) {
            // Compares descriptor addresses, so a list of a derived class does not count as a list
            // of its base.
            if (list->m_classDescriptor == &descriptor)
                lists.push_back(list);
        }
        return lists;
    }

    // The list whose slots hold the object.
    const PInstanceList* listHolding(const void* object) const
    {
        for (const PInstanceList* list : Plinth::Testing::instanceLists(mCluster)) {
            // Finds a list by address range rather than by class, which is how the tests tell
            // apart two lists of the same class.
            if (list->holdsSlotAddress(object))
                return list;
        }
        return nullptr;
    }

    Plinth::PCluster mCluster;
    // Declared after the cluster, so it is destroyed first and never outlives what it was bound
    // to.
    ClusterObjectFactory mFactory;
};

TEST_F(ClusterObjectFactoryTest, AFullListIsLeftInTheClusterAndANewOneOpened)
{
    const PClassDescriptor& interval = getClassDescriptorFor<Interval>();
    std::vector<Interval*> objects;
    // Fills one list exactly. The loop uses the constant while the checks below use the literal
    // 200, so changing the default size makes this test fail until both agree.
    for (uint32_t i = 0; i < ClusterObjectFactory::kDefaultInstanceListSize; ++i)
        objects.push_back(mFactory.create<Interval>());
    ASSERT_EQ(listsOf(interval).size(), 1u);
    const PInstanceList* first = listsOf(interval)[0];
    EXPECT_EQ(first->m_capacity, 200u);
    EXPECT_EQ(first->m_liveCount, 200u);
    for (Interval* object : objects) {
        ASSERT_EQ(listHolding(object), first);
        // Slots hold constructed objects, not raw memory: the end already has its default of 1.
        EXPECT_EQ(object->mEnd, 1.0f);
    }
    EXPECT_NE(objects[0], objects[1]);

    // Creation 201 finds no free slot. The full list must stay in the cluster, because the earlier
    // objects live in it, so the class now has two lists.
    Interval* next = mFactory.create<Interval>();
    ASSERT_NE(next, nullptr);
    const auto lists = listsOf(interval);
    ASSERT_EQ(lists.size(), 2u);
    const PInstanceList* second = listHolding(next);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->m_capacity, 200u);
    EXPECT_EQ(second->m_liveCount, 1u);
}

TEST_F(ClusterObjectFactoryTest, AClassOwnSizeIsSetOnceAndSizesItsLists)
{
    const PClassDescriptor& interval = getClassDescriptorFor<Interval>();
    EXPECT_EQ(mFactory.setInstanceListSize(&interval, 3), PE_OK);
    // The first size wins: the second call reports a duplicate and 3 stays in force.
    EXPECT_EQ(mFactory.setInstanceListSize(&interval, 5), Plinth::PE_DUPLICATE_NAME);
    EXPECT_EQ(mFactory.getInstanceListSize(&interval), 3u);
    // Four objects at three per list need two lists, filled 3 and 1. The sum is checked below, so
    // the test does not depend on which list comes first.
    for (int i = 0; i < 4; ++i)
        ASSERT_NE(mFactory.create<Interval>(), nullptr);
    const auto lists = listsOf(interval);
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0]->m_capacity, 3u);
    EXPECT_EQ(lists[1]->m_capacity, 3u);
    EXPECT_EQ(lists[0]->m_liveCount + lists[1]->m_liveCount, 4u);

    // Another class keeps the default, and never shares a list.
    auto* fade = mFactory.create<TimedLinearFloatParam>();
    ASSERT_NE(fade, nullptr);
    const PInstanceList* fadeList = listHolding(fade);
    EXPECT_EQ(fadeList->m_classDescriptor, &getClassDescriptorFor<TimedLinearFloatParam>());
    EXPECT_EQ(fadeList->m_capacity, 200u);
    EXPECT_EQ(fade->mEnabled, true);
}

TEST_F(ClusterObjectFactoryTest, ASizeThatCannotBeStoredIsRefused)
{
    // Created after the fixture's set-up, so the failure hits the storing of the size and not the
    // registration or binding.
    Plinth::Testing::FailingAllocations failing;
    EXPECT_EQ(mFactory.setInstanceListSize(&getClassDescriptorFor<Interval>(), 3), Plinth::PE_RESOURCE_UNAVAILABLE);
}

TEST_F(ClusterObjectFactoryTest, DetachingOpensNewListsAndTerminatingUnbindsTheCluster)
{
    const PClassDescriptor& interval = getClassDescriptorFor<Interval>();
    Interval* before = mFactory.create<Interval>();
    // The first list still has 199 free slots, yet the next creation must not use them: detaching
    // makes the factory forget its open lists while the cluster keeps them.
    mFactory.detachInstanceLists();
    Interval* after = mFactory.create<Interval>();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(listHolding(after), listHolding(before));
    EXPECT_EQ(listsOf(interval).size(), 2u);

    EXPECT_EQ(mFactory.terminate(), PE_OK);
    EXPECT_EQ(mFactory.getCluster(), nullptr);
    EXPECT_EQ(mFactory.create<Interval>(), nullptr);
    // Neither terminating nor the refused creation changes the cluster: both lists are still
    // there.
    EXPECT_EQ(listsOf(interval).size(), 2u);
}

TEST_F(ClusterObjectFactoryTest, AListThatCannotBeOpenedGivesNullAndTheNextCreationStartsAfresh)
{
    {
        // The inner scope ends the simulated failure, so the creation after it runs with working
        // allocations and shows that no half-opened list was remembered.
        Plinth::Testing::FailingAllocations failing;
        EXPECT_EQ(mFactory.create<Interval>(), nullptr);
    }
    Interval* object = mFactory.create<Interval>();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(listHolding(object)->m_capacity, 200u);
}

} // namespace
