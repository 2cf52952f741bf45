/*
 * Checks that the base classes register with the reflection system, and how two of them behave
 * afterwards: the descriptor list that scripts can fill, and the marker pass over a cluster. The
 * fixture runs the registration before each test and adds a marker class of its own, whose objects
 * append their fixup calls to one static list. Tests place such markers in real clusters, run the
 * pass and read the list for order and early exit. The list outlives a test, so SetUp empties it;
 * otherwise calls from an earlier test would be counted in the next.
 */
#include <gtest/gtest.h>

#include <vector>

#include <lua.h>

#include "base/BaseClassRegistration.h"
#include "base/ClassDescriptorCollection.h"
#include "base/ClusterFixupMarker.h"
#include "base/Interval.h"
#include "base/TimedParam.h"
#include "engine/core/scripting/PScriptAccessors.h"
#include "engine/core/world/PCluster.h"
#include "engine/testsupport/FailingAllocations.h"
#include "engine/testsupport/ScriptTestSupport.h"

using namespace Vornak;
using Plinth::getClassDescriptorFor;
using Plinth::PClassDescriptor;
using Plinth::PE_OK;
using Plinth::PResult;

namespace {

// A marker that records its fixups and answers a result chosen by the test.
struct TestMarker : ClusterFixupMarker {
    PResult fixup(Plinth::PCluster* cluster) override
    {
        // The call is recorded before the result is returned, so a marker that answers with a
        // failure still shows up in the list.
        sCalls.push_back({mId, cluster});
        return mResult;
    }
    static void reflectRegister();

    int32_t mId = 0;
    PResult mResult = PE_OK;

    struct Call {
        int32_t id;
        Plinth::PCluster* cluster;
    };
    static inline std::vector<Call> sCalls;
};

Plinth::PCompiledClassDescriptor<TestMarker, ClusterFixupMarker> sTestMarkerClass("TestMarker");

// Nothing is reflected: the tests set mId and mResult directly in C++, so the descriptor needs no
// members.
void TestMarker::reflectRegister() {}

class BaseClassRegistrationTest : public Plinth::Testing::ScriptTest {
protected:
    void SetUp() override
    {
        // Parents go in before the classes derived from them: the engine's base class, then the
        // base classes, then the marker derived from one of them. initialiseClasses follows once
        // they are all registered. The result of registerBaseClasses is kept, so that a test can
        // assert it.
        ScriptTest::SetUp();
        Plinth::PInternal::registerBaseClass();
        mRegistered = registerBaseClasses();
        sTestMarkerClass.registerClass();
        Plinth::PNamespace::initialiseClasses();
        TestMarker::sCalls.clear();
    }

    // Markers in a list of their own in the cluster, with ids first, first + 1, ...; the base
    // address of the first.
    static unsigned char* addMarkers(Plinth::PCluster& cluster, int32_t first, std::vector<PResult> results)
    {
        void* base = cluster.create(uint32_t(results.size()), sTestMarkerClass);
        EXPECT_NE(base, nullptr);
        if (!base)
            return nullptr;
        // create hands back the address of the first object's base part, so the offset to that
        // part is subtracted to reach the TestMarker itself. Stepping the typed pointer then
        // relies on the objects of one list lying back to back.
        auto* marker = reinterpret_cast<TestMarker*>(static_cast<unsigned char*>(base) -
                                                     sTestMarkerClass.getOffsetToBase());
        for (PResult result : results) {
            marker->mId = first++;
            marker->mResult = result;
            ++marker;
        }
        return static_cast<unsigned char*>(base);
    }

    bool mRegistered = false;
};

TEST_F(BaseClassRegistrationTest, RegistrationEntersTheBaseClassesInTheGlobalNamespace)
{
    EXPECT_TRUE(mRegistered);
    const Plinth::PNamespace& global = Plinth::PNamespace::GetGlobalNamespace();
    for (const char* name : {"BoolParam", "FloatParam", "Vector3Param", "Ray3Param", "TimedParam", "TimedBoolParam",
                             "TimedLinearFloatParam", "TimedSineFloatParam", "Interval", "ClusterFixupMarker",
                             "ClassDescriptorCollection"})
        EXPECT_NE(global.getClassDescriptor(name), nullptr) << name;
    // Point3Param has a descriptor but is not entered by this registration, so a lookup by name
    // gives null.
    EXPECT_EQ(global.getClassDescriptor("Point3Param"), nullptr);

    const PClassDescriptor& collection = getClassDescriptorFor<ClassDescriptorCollection>();
    EXPECT_NE(collection.findMethod("addCD"), nullptr);
    EXPECT_EQ(collection.getFlags() & PClassDescriptor::Abstract, 0u);
    const PClassDescriptor& marker = getClassDescriptorFor<ClusterFixupMarker>();
    // The marker class is abstract and holds no data besides its virtual table pointer, hence the
    // size of one pointer.
    EXPECT_NE(marker.getFlags() & PClassDescriptor::Abstract, 0u);
    EXPECT_EQ(marker.getSize(), sizeof(void*));

    // A second registration reuses the member and method descriptors.
    EXPECT_TRUE(registerBaseClasses());
    uint32_t methods = 0;
    // The method list is circular with getMethods() as its sentinel, so the walk starts behind it
    // and ends on coming back to it. A count of 2 would mean that the second registration had
    // added addCD again.
    for (auto* method = collection.getMethods().m_next; method != &collection.getMethods(); method = method->m_next)
        ++methods;
    EXPECT_EQ(methods, 1u);
}

TEST_F(BaseClassRegistrationTest, ScriptsAddDescriptorsInOrderAndTwiceIfAsked)
{
    ClassDescriptorCollection collection;
    setGlobal("list", &collection, getClassDescriptorFor<ClassDescriptorCollection>());
    // A descriptor is itself an object with a descriptor, which is how a script can be handed a
    // class as an argument.
    setGlobal("interval", &getClassDescriptorFor<Interval>(), getClassDescriptorFor<PClassDescriptor>());
    setGlobal("timed", &getClassDescriptorFor<TimedParam>(), getClassDescriptorFor<PClassDescriptor>());
    ASSERT_EQ(run("list:addCD(interval) list:addCD(timed) list:addCD(interval)"), std::nullopt);
    ASSERT_EQ(collection.getCount(), 3u);
    EXPECT_EQ(collection.getDescriptor(0), &getClassDescriptorFor<Interval>());
    EXPECT_EQ(collection.getDescriptor(1), &getClassDescriptorFor<TimedParam>());
    EXPECT_EQ(collection.getDescriptor(2), &getClassDescriptorFor<Interval>());
    EXPECT_FALSE(collection.mDescriptors.isBorrowed());
}

TEST_F(BaseClassRegistrationTest, AFailedAllocationLeavesTheCollectionAsItWas)
{
    ClassDescriptorCollection collection;
    collection.addCD(getClassDescriptorFor<Interval>());
    // The address is kept to tell storage that was left alone from storage that was replaced by an
    // equal copy.
    const PClassDescriptor* const* storage = collection.mDescriptors.getElements();
    {
        // Allocations fail within this scope alone. The second entry needs room that the storage
        // does not have, so addCD runs into the failure.
        Plinth::Testing::FailingAllocations failing;
        collection.addCD(getClassDescriptorFor<TimedParam>());
    }
    EXPECT_EQ(collection.getCount(), 1u);
    EXPECT_EQ(collection.mDescriptors.getElements(), storage);
}

TEST_F(BaseClassRegistrationTest, ScriptValuesCopyTheEntriesIntoStorageOfTheirOwn)
{
    const PClassDescriptor& type = getClassDescriptorFor<ClassDescriptorCollection>();
    ClassDescriptorCollection filled;
    filled.addCD(getClassDescriptorFor<Interval>());
    filled.addCD(getClassDescriptorFor<Interval>());
    ClassDescriptorCollection copy;
    Plinth::PScripting::PScriptAccessors::pushObject(m_state, &filled, type);
    type.getValueFromScriptContext(m_state, &copy);
    ASSERT_EQ(copy.getCount(), 2u);
    // Different addresses show that the array was copied, while its entries still point to the
    // same descriptors.
    EXPECT_NE(copy.mDescriptors.getElements(), filled.mDescriptors.getElements());
    EXPECT_EQ(copy.getDescriptor(1), &getClassDescriptorFor<Interval>());

    // An empty list assigned over a filled one has to clear it, down to a null element pointer,
    // and not leave the two old entries.
    const ClassDescriptorCollection empty;
    Plinth::PScripting::PScriptAccessors::pushObject(m_state, &empty, type);
    type.getValueFromScriptContext(m_state, &copy);
    EXPECT_EQ(copy.getCount(), 0u);
    EXPECT_EQ(copy.mDescriptors.getElements(), nullptr);
    lua_settop(m_state, 0);
}

TEST_F(BaseClassRegistrationTest, FixupVisitsEveryLiveMarkerOfTheCluster)
{
    Plinth::PCluster cluster;
    ASSERT_NE(cluster.create(2, getClassDescriptorFor<Interval>()), nullptr);
    // These three get the ids 1, 2 and 3. Their list follows one of Intervals, which the pass has
    // to step over. Marker 2 is freed below, one sizeof(TestMarker) behind the first, so the calls
    // expected are 1, 3 and then 10 from the second marker list.
    unsigned char* first = addMarkers(cluster, 1, {PE_OK, PE_OK, PE_OK});
    addMarkers(cluster, 10, {PE_OK});
    // A freed slot is skipped.
    ASSERT_EQ(cluster.deleteObjectFromInstanceList(first + sizeof(TestMarker)), PE_OK);
    EXPECT_EQ(ClusterFixupMarker::fixupCluster(cluster), PE_OK);
    std::vector<int32_t> ids;
    for (const auto& call : TestMarker::sCalls) {
        ids.push_back(call.id);
        EXPECT_EQ(call.cluster, &cluster);
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 3, 10}));
}

TEST_F(BaseClassRegistrationTest, AClusterWithoutMarkersIsNotFixedUp)
{
    Plinth::PCluster cluster;
    ASSERT_NE(cluster.create(3, getClassDescriptorFor<Interval>()), nullptr);
    EXPECT_EQ(ClusterFixupMarker::fixupCluster(cluster), PE_OK);
    EXPECT_TRUE(TestMarker::sCalls.empty());
}

TEST_F(BaseClassRegistrationTest, TheFirstFailingFixupEndsThePass)
{
    Plinth::PCluster cluster;
    // Marker 1 fails, so neither marker 2 in the same list nor marker 3 in the next may be called,
    // and the pass answers with the marker's own result.
    addMarkers(cluster, 1, {Plinth::PE_CORRUPT_DATA, PE_OK});
    addMarkers(cluster, 3, {PE_OK});
    EXPECT_EQ(ClusterFixupMarker::fixupCluster(cluster), Plinth::PE_CORRUPT_DATA);
    ASSERT_EQ(TestMarker::sCalls.size(), 1u);
    EXPECT_EQ(TestMarker::sCalls[0].id, 1);
}

} // namespace
