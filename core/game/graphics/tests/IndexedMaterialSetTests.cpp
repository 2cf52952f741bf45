/*
 * Tests a list of material sets that is published as a named asset and used to switch the material
 * set of a mesh instance. The fixture creates such lists in a cluster and registers them by name;
 * the functions under test then find a list by that name, pick an entry by index and point the
 * instance at it. Failed lookups are checked through their result and through the text they send
 * to a capturing sink. The asset lock has to exist before a list is published and is ended after
 * the cluster's instances are gone.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ReflectionTestSupport.h"
#include "game/graphics/IndexedMaterialSet.h"

using namespace Vornak::Graphics;
using Plinth::PAssetReference;
using Plinth::PGeometry::PMaterialSet;
using Plinth::getClassDescriptorFor;

namespace {

class IndexedMaterialSetTest : public Plinth::Testing::ReflectionTest {
protected:
    void SetUp() override
    {
        ReflectionTest::SetUp();
        registerAndInitialise({&getClassDescriptorFor<PMaterialSet>(), &getClassDescriptorFor<IndexedMaterialSet>()});
        PAssetReference::initialiseLock();
    }
    void TearDown() override
    {
        mCluster.deleteAllInstances();
        PAssetReference::terminateLock();
        ReflectionTest::TearDown();
    }

    // A published list whose entries are mEntries, the one at `hole` left null.
    IndexedMaterialSet& publish(const char* name, uint32_t count, uint32_t hole)
    {
        auto* list = static_cast<IndexedMaterialSet*>(
            static_cast<Plinth::PBase*>(mCluster.create(1, getClassDescriptorFor<IndexedMaterialSet>())));
        // The count comes first because setMaterialSet refuses an index at or past it.
        list->setMaterialSetCount(count);
        for (uint32_t i = 0; i < count; ++i)
            EXPECT_EQ(list->setMaterialSet(i, i == hole ? nullptr : &mEntries[i]), Plinth::PE_OK);
        EXPECT_NE(PAssetReference::create(name, list, getClassDescriptorFor<IndexedMaterialSet>(), mCluster), nullptr);
        return *list;
    }

    Plinth::PCluster mCluster;
    // Published lists point at these entries and do not copy them, which is why tests can compare
    // addresses. TearDown deletes the lists before the entries are destroyed.
    PMaterialSet mEntries[5];
};

TEST_F(IndexedMaterialSetTest, TheListKeepsItsEntriesAcrossACountChangeAndRefusesIndicesPastIt)
{
    IndexedMaterialSet list;
    list.setMaterialSetCount(5);
    for (uint32_t i = 0; i < 5; ++i)
        ASSERT_EQ(list.setMaterialSet(i, &mEntries[i]), Plinth::PE_OK);
    EXPECT_EQ(list.getMaterialSet(5), nullptr);
    EXPECT_EQ(list.setMaterialSet(5, &mEntries[0]), Plinth::PE_OUT_OF_RANGE);
    // Shrinking to 3 drops entries 3 and 4 for good: growing back to 5 yields null in those
    // places, not the old pointers. An index past the end reads as null but is an error when
    // written.
    list.setMaterialSetCount(3);
    list.setMaterialSetCount(5);
    const PMaterialSet* expected[] = {&mEntries[0], &mEntries[1], &mEntries[2], nullptr, nullptr};
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(list.getMaterialSet(i), expected[i]) << i;
}

// An entry is applied by pointing the mesh instance at it; a null entry, an index past the list or a
// missing list answers 19 and leaves the instance as it was.
TEST_F(IndexedMaterialSetTest, AnEntryIsAppliedToAMeshInstanceOnlyWhenItExists)
{
    publish("sets.ags#Hair", 3, 1);
    PMaterialSet own;
    Plinth::PGeometry::PMesh mesh;
    Plinth::PRendering::PMeshInstance instance(mesh);
    instance.m_materialSet = &own;
    struct Case {
        const char* name;
        uint32_t index;
        Plinth::PResult result;
        const PMaterialSet* after;
    };
    // The rows share one instance and depend on their order. The first two leave it at its own
    // set, the third moves it to entry 2, and the last must then find entry 2 still in place.
    // Index 1 is the hole, and index 3 is one past the end of the list.
    const Case cases[] = {
        {"sets.ags#Hair", 1, Plinth::PE_NOT_FOUND, &own},
        {"sets.ags#Hair", 3, Plinth::PE_NOT_FOUND, &own},
        {"sets.ags#Hair", 2, Plinth::PE_OK, &mEntries[2]},
        {"sets.ags#Nothing", 0, Plinth::PE_NOT_FOUND, &mEntries[2]},
    };
    for (const Case& c : cases) {
        Plinth::Testing::CapturingSink sink;
        EXPECT_EQ(ApplyIndexedMaterialSet(c.name, c.index, instance), c.result) << c.index;
        EXPECT_EQ(instance.m_materialSet, c.after) << c.index;
    }
}

TEST_F(IndexedMaterialSetTest, AMissingOrForeignAssetIsReportedAndFindsNothing)
{
    // This asset does exist under its name but has another class, so the lookup by name succeeds
    // and the check of the type is what must refuse it.
    void* foreign = mCluster.create(1, getClassDescriptorFor<PMaterialSet>());
    ASSERT_NE(PAssetReference::create("sets.ags#NotAList", foreign, getClassDescriptorFor<PMaterialSet>(), mCluster),
              nullptr);
    struct Case {
        const char* name;
        std::string report;
    };
    const Case cases[] = {
        {"sets.ags#Nothing", "Failed to obtain Graphics::IndexedMaterialSet sets.ags#Nothing! \n"},
        {"sets.ags#NotAList",
         "Asset referenced by sets.ags#NotAList is not a Graphics::IndexedMaterialSet! Can not provide material.\n"},
    };
    for (const Case& c : cases) {
        // A fresh sink for each row keeps the line count exact. Two lines are expected because
        // both calls below report the same failure, once each. The text is compared in full,
        // including the space before the newline in the first report.
        Plinth::Testing::CapturingSink sink;
        EXPECT_EQ(FindIndexedMaterialSet(c.name), nullptr) << c.name;
        EXPECT_EQ(GetIndexedMaterialSetEntry(c.name, 0), nullptr) << c.name;
        ASSERT_EQ(sink.m_lines.size(), 2u) << c.name;
        EXPECT_EQ(sink.m_lines[0].channel, 3);
        EXPECT_EQ(sink.m_lines[0].text, c.report);
    }
}

} // namespace
