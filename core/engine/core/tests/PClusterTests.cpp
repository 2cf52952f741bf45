/*
 * Exercises a cluster, which keeps its objects in instance lists of one class each, strung on a
 * ring. Lists come from a reserved storage block while it has room and from the heap after that;
 * freed slots form a chain that later allocations draw on. The tests follow this memory through
 * creation, pooling, sized slots, deletion one by one or batched by PClusterDeletion, absorption
 * and teardown. Destructors log into g_destroyed, which the fixture clears before each test, so
 * the order and number of destructions can be compared. Many of the byte counts rest on
 * ClusterWide being 16 bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <list>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/reflection/PTypeDefault.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PClusterDeletion.h"
#include "engine/core/world/PClusterDependencyList.h"
#include "engine/core/world/PWorld.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ClusterTestSupport.h"
#include "engine/testsupport/FailingAllocations.h"

using namespace Plinth;
using namespace Plinth::Testing;

namespace {

std::vector<std::string> g_destroyed;

struct ClusterWide : PBase {
    PLINTH_REFLECTED_CLASS(ClusterWide);

    // Logs m_a, so a test that numbers its objects can read off which ones went and in what order.
    // A ClusterWideChild logs here too, when its base part is destroyed.
    ~ClusterWide() { g_destroyed.push_back("ClusterWide " + std::to_string(m_a)); }
    int32_t m_a = 7;
    int32_t m_b = 8;
    int32_t m_c = 9;
    int32_t m_d = 10;
    static void reflectRegister();
};
struct ClusterWideChild : ClusterWide {
    int32_t m_e = 11;
    static void reflectRegister();
};
// Its PBase part follows a polymorphic part.
struct ClusterTagged : PMemoryBase {
    virtual ~ClusterTagged() = default;
    virtual int32_t value() const { return m_tag; }
    int32_t m_tag = 3;
};
// PBase is the second base, so an object's base address lies past the start of its slot. The tests
// of address arithmetic use this class for that gap.
struct ClusterVirtual : ClusterTagged, PBase {
    int32_t m_value = 5;
    static void reflectRegister();
};
// Its alignment of 16 forces a gap when its list follows one that ends at an offset not divisible
// by 16.
struct alignas(16) ClusterAligned : PBase {
    float m_values[4] = {1, 2, 3, 4};
    static void reflectRegister();
};
// One byte, which cannot hold the link that a free slot stores in itself.
struct ClusterTiny : PBase {
    char m_flag = 1;
    static void reflectRegister();
};
// Declaring a constructor with a parameter removes the implicit default one, so the class has no
// default object to make others from.
struct ClusterNoDefault : PBase {
    explicit ClusterNoDefault(int32_t value) : m_value(value) {}
    int32_t m_value;
    static void reflectRegister();
};
struct ClusterAbstract : PBase {
    virtual ~ClusterAbstract() = default;
    virtual void run() = 0;
    static void reflectRegister();
};
// Its descriptor is a PClassDescriptorHeader: a list of this class takes one object, unless the
// objects are given sized slots with room for extra bytes.
struct ClusterHeader : PBase {
    int32_t m_size = 0;
    static void reflectRegister();
};
// Records the cluster that holds it, as asset references do.
struct ClusterOwned : PBase {
    int32_t m_id = 0;
    PCluster* m_owner = nullptr;
    static void reflectRegister();
};
// Standard containers whose empty state owns heap nodes or points into itself.
struct ClusterNodeHolder : PBase {
    std::deque<int32_t> m_deque;
    std::list<int32_t> m_list;
    std::map<int32_t, int32_t> m_map;
    static void reflectRegister();
};
// The classes of run-time classes' own objects, which a cluster removes last.
struct ClusterDescribing : PBase {
    explicit ClusterDescribing(const char* name) : m_name(name) {}
    ~ClusterDescribing() { g_destroyed.push_back(m_name); }
    const char* m_name;
};

PLINTH_CLASS_DESCRIPTOR(g_wideClass, PCompiledClassDescriptor<ClusterWide>("ClusterWide"));
PCompiledClassDescriptor<ClusterWideChild, ClusterWide> g_wideChildClass("ClusterWideChild");
PCompiledClassDescriptor<ClusterVirtual> g_virtualClass("ClusterVirtual");
PCompiledClassDescriptor<ClusterAligned> g_alignedClass("ClusterAligned");
PCompiledClassDescriptor<ClusterTiny> g_tinyClass("ClusterTiny");
PCompiledClassDescriptor<ClusterNoDefault, PBase, PClassDescriptorWithoutDefaultConstructor> g_noDefaultClass(
    "ClusterNoDefault");
PCompiledClassDescriptor<ClusterAbstract, PBase, PClassDescriptorAbstract> g_abstractClass("ClusterAbstract");
PCompiledClassDescriptor<ClusterHeader, PBase, PClassDescriptorHeader> g_headerClass("ClusterHeader", nullptr);
PCompiledClassDescriptor<ClusterOwned> g_ownedClass("ClusterOwned");
PCompiledClassDescriptor<ClusterNodeHolder> g_nodeHolderClass("ClusterNodeHolder");
// Never registered: only their names matter to the cluster.
PClassDescriptorWithoutDefaultConstructor<ClusterDescribing> g_describingMembers(
    nullptr, "PClassDataMemberDynamic", sizeof(ClusterDescribing), alignof(ClusterDescribing), baseClass(), 0);
PClassDescriptorWithoutDefaultConstructor<ClusterDescribing> g_describingClasses(
    nullptr, "PClassDescriptorDynamic", sizeof(ClusterDescribing), alignof(ClusterDescribing), baseClass(), 0);

void ClusterWide::reflectRegister()
{
    bindMember<"m_a", &ClusterWide::m_a>(g_wideClass);
}

void ClusterWideChild::reflectRegister() {}
void ClusterVirtual::reflectRegister() {}
void ClusterAligned::reflectRegister() {}
void ClusterTiny::reflectRegister() {}
void ClusterNoDefault::reflectRegister() {}
void ClusterAbstract::reflectRegister() {}
void ClusterHeader::reflectRegister() {}
void ClusterOwned::reflectRegister() {}
void ClusterNodeHolder::reflectRegister() {}

class PClusterTest : public ReflectionTest {
protected:
    void SetUp() override
    {
        ReflectionTest::SetUp();
        registerAndInitialise({&g_wideClass, &g_wideChildClass, &g_virtualClass, &g_alignedClass, &g_tinyClass,
                               &g_noDefaultClass, &g_abstractClass, &g_headerClass, &g_ownedClass,
                               &g_nodeHolderClass});
        g_destroyed.clear();
    }

    // Follows the links from m_freeHead to null, so the result shows the order of the chain and
    // not just which slots are free.
    static std::vector<void*> freeSlots(const PInstanceList& list)
    {
        std::vector<void*> result;
        for (unsigned char* slot = list.m_freeHead; slot; slot = list.getNextFreeSlot(slot))
            result.push_back(slot);
        return result;
    }
    static ClusterWide* wideAt(const PInstanceList& list, uint32_t index)
    {
        return static_cast<ClusterWide*>(list.m_firstObject) + index;
    }
};

TEST_F(PClusterTest, StartsEmptyWithBothPassesDone)
{
    PCluster cluster;
    EXPECT_TRUE(cluster.getInstanceLists().isEmpty());
    // 3 is kImportsResolved and kFinished together: a cluster that was not loaded has no pass
    // outstanding.
    EXPECT_EQ(cluster.getFlags(), 3u);
    EXPECT_EQ(cluster.getWorld(), nullptr);
    EXPECT_EQ(cluster.getNextCluster(), nullptr);
    EXPECT_EQ(cluster.getStorageBase(), nullptr);
    EXPECT_STREQ(cluster.getHeaderPool().getName(), "PInstanceList");
    EXPECT_EQ(cluster.getHeaderPool().getElementsPerBlock(), 20);
    EXPECT_EQ(getClassDescriptorFor<PCluster>().getAlignment(), 16u);
}

TEST_F(PClusterTest, ReserveStorageChecksItsArguments)
{
    struct Case {
        uint32_t dataSize, capacity, headers;
        PResult expected;
    };
    // An empty block is refused, and so is a capacity above the data size, 16 of 8. A capacity
    // below it, 48 of 64, is accepted.
    const Case cases[] = {
        {0, 0, 1, PE_INVALID_ARGUMENT},
        {8, 16, 1, PE_INVALID_ARGUMENT},
        {64, 48, 2, PE_OK},
    };
    for (const Case& c : cases) {
        PCluster cluster;
        EXPECT_EQ(cluster.reserveStorage(c.dataSize, c.capacity, c.headers), c.expected) << c.dataSize;
    }
    PCluster cluster;
    ASSERT_EQ(cluster.reserveStorage(64, 64, 1), PE_OK);
    // A cluster takes one reservation; the second call is refused even with the same arguments.
    EXPECT_EQ(cluster.reserveStorage(64, 64, 1), PE_ALREADY_SET);
}

TEST_F(PClusterTest, ListsAreCarvedFromTheReservedBlockWithItsHeaders)
{
    PCluster cluster;
    // 64 bytes of data, of which lists may fill 48, followed by room for two headers.
    ASSERT_EQ(cluster.reserveStorage(64, 48, 2), PE_OK);
    const unsigned char* storage = cluster.getStorageBase();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(storage) % 32, 0u);

    PInstanceList* first = cluster.allocateInstanceList(1, g_wideClass, 4);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_storage, storage);
    EXPECT_FALSE(first->m_ownsStorage);
    EXPECT_EQ(first->m_trailingBytes, 4u);
    // 16 bytes for the object and 4 trailing bytes.
    EXPECT_EQ(cluster.getStorageUsed(), 20u);
    // Rounded up to the class alignment.
    PInstanceList* aligned = cluster.allocateInstanceList(1, g_alignedClass, 0);
    ASSERT_NE(aligned, nullptr);
    EXPECT_EQ(aligned->m_storage, storage + 32);
    // 20 rounds up to 32, and the object's 16 bytes bring the total to 48, exactly the capacity.
    // The next list therefore finds no room.
    EXPECT_EQ(cluster.getStorageUsed(), 48u);
    // Beyond the capacity: heap storage the list owns.
    PInstanceList* heap = cluster.allocateInstanceList(1, g_wideClass, 0);
    ASSERT_NE(heap, nullptr);
    EXPECT_TRUE(heap->m_ownsStorage);
    EXPECT_EQ(cluster.getStorageUsed(), 48u);

    // The two reserved headers lie behind the data area; the third grew the pool.
    const unsigned char* headers = storage + 64;
    EXPECT_EQ(reinterpret_cast<unsigned char*>(first), headers);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(aligned), headers + cluster.getHeaderPool().getElementSize());
    // The pool counts the blocks it allocated itself. The two reserved headers belong to the
    // storage block, so the one block counted here was made for the third header.
    EXPECT_EQ(cluster.getHeaderPool().countBlocks(), 1u);
    EXPECT_EQ(instanceLists(cluster), (std::vector<PInstanceList*>{first, aligned, heap}));
}

TEST_F(PClusterTest, AllocatedListsHoldUnconstructedObjects)
{
    PCluster cluster;
    PInstanceList* list = cluster.allocateInstanceList(3, g_virtualClass, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_cluster, &cluster);
    EXPECT_EQ(list->m_classDescriptor, &g_virtualClass);
    EXPECT_EQ(list->m_capacity, 3u);
    // The slots count as live from the start although no constructor has run in them; filling them
    // is left to the caller.
    EXPECT_EQ(list->m_liveCount, 3u);
    EXPECT_EQ(list->m_freeHead, nullptr);
    EXPECT_TRUE(list->m_destroyObjects);
    EXPECT_GT(g_virtualClass.getOffsetToBaseInAllocatedBlock(), 0);
    // The first object is given by its PBase part, which for this class lies behind the start of
    // slot 0.
    EXPECT_EQ(list->m_firstObject, list->m_storage + g_virtualClass.getOffsetToBaseInAllocatedBlock());
    // Nothing was built in the slots. With the flag left set, the cluster's teardown would run
    // destructors on raw memory.
    list->m_destroyObjects = false;
}

TEST_F(PClusterTest, RefusedListsReportAndGiveTheirHeaderBack)
{
    PCluster cluster;
    // One overload is refused for a count of 0, the other for a size of 0 bytes.
    EXPECT_EQ(cluster.allocateInstanceList(0u, g_wideClass, 0), nullptr);
    EXPECT_EQ(cluster.allocateInstanceList(0u, 1u, g_wideClass, 0), nullptr);

    CapturingSink sink;
    // Two objects of 16 bytes need 32, so the 31 offered below are one byte short.
    const uint32_t required = 2 * sizeof(ClusterWide);
    EXPECT_EQ(cluster.allocateInstanceList(required - 1, 2u, g_wideClass, 0), nullptr);
    EXPECT_EQ(cluster.allocateInstanceList(1u, g_abstractClass, 0), nullptr);
    ASSERT_EQ(sink.m_lines.size(), 2u);
    EXPECT_EQ(sink.m_lines[0].channel, PChannel::Warning);
    EXPECT_EQ(sink.m_lines[0].text, "Trying to allocate list of 2 'ClusterWide' instances in 31 bytes when 32 bytes are required\n");
    EXPECT_EQ(sink.m_lines[1].text, "Class 'ClusterAbstract' is abstract and an instance list cannot be allocated\n");

    // A header class takes one object per list.
    PInstanceList* single = cluster.allocateInstanceList(1, g_headerClass, 0);
    ASSERT_NE(single, nullptr);
    // Noted after the first list was made. Finding the same head after the refusal shows that no
    // header was lost to the list that was not made.
    const void* freeHeader = cluster.getHeaderPool().getFreeHead();
    EXPECT_EQ(cluster.allocateInstanceList(2, g_headerClass, 0), nullptr);
    EXPECT_EQ(cluster.getHeaderPool().getFreeHead(), freeHeader);
    EXPECT_EQ(instanceLists(cluster).size(), 1u);
}

TEST_F(PClusterTest, CreateMakesObjectsFromTheDefaultInAddressOrder)
{
    PCluster cluster;
    auto* objects = static_cast<ClusterWide*>(cluster.create(3, g_wideClass));
    ASSERT_NE(objects, nullptr);
    // 7 and 10 are the member initialisers of the first and last field, so they show that the
    // objects were built in full.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(objects[i].m_a, 7);
        EXPECT_EQ(objects[i].m_d, 10);
    }
    PInstanceList* list = instanceLists(cluster).at(0);
    EXPECT_EQ(list->m_firstObject, objects);
    EXPECT_EQ(list->m_liveCount, 3u);

    // Objects are handed out by their base address; the virtual table comes from the default.
    auto* virtualObject = static_cast<PBase*>(cluster.create(1, g_virtualClass));
    ASSERT_NE(virtualObject, nullptr);
    // The void pointer holds the address of the PBase part, so it goes to PBase first. Casting it
    // straight to ClusterVirtual would skip the step back over the polymorphic part, and the
    // virtual call would read the wrong memory.
    EXPECT_EQ(static_cast<ClusterVirtual*>(virtualObject)->value(), 3);
    EXPECT_EQ(static_cast<ClusterVirtual*>(virtualObject)->m_value, 5);
}

// The class's two constructions differ (a deque owns a node from the start, a list and a map
// point into themselves): each object is made by the constructor, never copied from the image,
// and gives back only what it owns, alone and when the cluster goes.
TEST_F(PClusterTest, ObjectsWithStandardContainersOwnThemFromCreationToTeardown)
{
    CapturingSink sink;
    PCluster cluster;
    auto* holders = static_cast<ClusterNodeHolder*>(cluster.create(3, g_nodeHolderClass));
    ASSERT_NE(holders, nullptr);
    // Pushing to the front leaves the first value, h * 1000, at the back. The thousands tell the
    // holders apart, so a node shared between two of them would show up in the checks.
    for (int32_t h = 0; h < 3; ++h) {
        for (int32_t i = 0; i < 300; ++i) {
            holders[h].m_deque.push_front(h * 1000 + i);
            holders[h].m_list.push_back(h * 1000 + i);
            holders[h].m_map[i] = h;
        }
    }
    for (int32_t h = 0; h < 3; ++h) {
        EXPECT_EQ(holders[h].m_deque.size(), 300u);
        EXPECT_EQ(holders[h].m_deque.back(), h * 1000);
        EXPECT_EQ(holders[h].m_list.size(), 300u);
        EXPECT_EQ(holders[h].m_map.size(), 300u);
        EXPECT_EQ(holders[h].m_map.at(299), h);
    }
    // Deleting the middle object frees one slot. The next allocation lands there and must find an
    // empty deque, not the 300 old entries.
    EXPECT_EQ(cluster.deleteObject(&holders[1]), PE_OK);
    auto* again = static_cast<ClusterNodeHolder*>(cluster.allocateObject(g_nodeHolderClass, 1));
    ASSERT_EQ(again, &holders[1]);
    EXPECT_TRUE(again->m_deque.empty());
    // Leaves an entry inside, so the cluster's teardown has a reused object with contents to
    // destroy.
    again->m_deque.push_back(1);
}

TEST_F(PClusterTest, CreateRefusesClassesItCannotMake)
{
    PCluster cluster;
    CapturingSink sink;
    EXPECT_EQ(cluster.create(1, g_noDefaultClass), nullptr);
    EXPECT_EQ(cluster.create(0, g_wideClass), nullptr);
    EXPECT_EQ(cluster.create(1, g_abstractClass), nullptr);
    // Three refusals but two messages: a count of 0 fails without a report.
    ASSERT_EQ(sink.m_lines.size(), 2u);
    EXPECT_EQ(sink.m_lines[0].channel, PChannel::Warning);
    EXPECT_EQ(sink.m_lines[0].text,
              "Class 'ClusterNoDefault' has no default constructor and cannot be allocated with PCluster::create()\n");
    EXPECT_EQ(sink.m_lines[1].text, "Class 'ClusterAbstract' is abstract and an instance list cannot be allocated\n");
    EXPECT_TRUE(cluster.getInstanceLists().isEmpty());

    // The script's create always hands the class back.
    const PTypedObject refused = cluster.create(g_noDefaultClass);
    EXPECT_EQ(refused.m_object, nullptr);
    EXPECT_EQ(refused.m_classDescriptor, &g_noDefaultClass);
    const PTypedObject made = cluster.create(g_wideClass);
    ASSERT_NE(made.m_object, nullptr);
    EXPECT_EQ(static_cast<ClusterWide*>(made.m_object)->m_b, 8);
    EXPECT_EQ(made.m_classDescriptor, &g_wideClass);
}

TEST_F(PClusterTest, PooledListsStartWithEverySlotFreeInAddressOrder)
{
    PCluster cluster;
    EXPECT_EQ(cluster.allocatePooledInstanceList(0, g_wideClass), nullptr);
    // Refused because a pool links its free slots through their own bytes, and one byte cannot
    // take the link.
    EXPECT_EQ(cluster.allocatePooledInstanceList(3, g_tinyClass), nullptr);

    PInstanceList* list = cluster.allocatePooledInstanceList(3, g_wideClass);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_liveCount, 0u);
    const uint32_t size = sizeof(ClusterWide);
    // No slot is live yet, and the chain runs over offsets 0, 16 and 32.
    EXPECT_EQ(freeSlots(*list), (std::vector<void*>{list->m_storage, list->m_storage + size, list->m_storage + 2 * size}));
}

TEST_F(PClusterTest, AllocateObjectFillsFreeSlotsBeforeGrowing)
{
    PCluster cluster;
    // The second argument is the number of slots a new pooled list gets; with 0 there is nothing
    // to take an object from.
    EXPECT_EQ(cluster.allocateObject(g_wideClass, 0), nullptr);
    EXPECT_EQ(cluster.allocateObject(g_tinyClass, 4), nullptr);

    auto* first = static_cast<ClusterWide*>(cluster.allocateObject(g_wideClass, 2));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_c, 9);
    auto* second = static_cast<ClusterWide*>(cluster.allocateObject(g_wideClass, 2));
    // The second object takes the next slot of the same list, so no new list is needed until both
    // slots are full.
    EXPECT_EQ(second, first + 1);
    PInstanceList* pooled = instanceLists(cluster).at(0);
    EXPECT_EQ(pooled->m_liveCount, 2u);

    // A full list makes the next object start a new pooled list.
    auto* third = static_cast<ClusterWide*>(cluster.allocateObject(g_wideClass, 2));
    ASSERT_NE(third, nullptr);
    ASSERT_EQ(instanceLists(cluster).size(), 2u);
    EXPECT_EQ(instanceLists(cluster)[1]->m_firstObject, third);

    // The first list with a free slot serves; a base class's list never serves a derived class.
    ASSERT_EQ(cluster.deleteObjectFromInstanceList(first), PE_OK);
    // The list of the third object has a slot to spare as well, so getting the first address back
    // shows that the earlier list wins.
    EXPECT_EQ(cluster.allocateObject(g_wideClass, 2), first);
    // Frees a slot for a ClusterWide. The child needs 20 bytes where the slot has 16, and it gets
    // a list of its own class instead.
    ASSERT_EQ(cluster.deleteObjectFromInstanceList(second), PE_OK);
    auto* child = static_cast<ClusterWideChild*>(cluster.allocateObject(g_wideChildClass, 1));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->m_e, 11);
    ASSERT_EQ(instanceLists(cluster).size(), 3u);
    EXPECT_EQ(instanceLists(cluster)[2]->m_classDescriptor, &g_wideChildClass);
}

TEST_F(PClusterTest, SizedSlotsArePooledBySizeAndSpaceTheirObjects)
{
    PCluster cluster;
    // Header objects owning 40 bytes each: slots round up to the class's storage alignment.
    const uint32_t slotSize = 48;
    // The object takes 4 bytes. With 40 more it needs 44, which rounds up to 48; with 20 more it
    // needs 24, which rounds up to 32.
    ASSERT_LT(g_headerClass.getSize(), slotSize - 16);
    EXPECT_EQ(cluster.takeSizedSlot(g_headerClass, 40, 0), nullptr);
    EXPECT_EQ(cluster.takeSizedSlot(g_abstractClass, 40, 3), nullptr);
    std::vector<ClusterHeader*> objects;
    // A pool has three slots here, so the fourth object opens a second list of the same slot size.
    for (int i = 0; i < 4; ++i) {
        void* slot = cluster.takeSizedSlot(g_headerClass, 40, 3);
        ASSERT_NE(slot, nullptr);
        objects.push_back(new (slot) ClusterHeader);
        objects.back()->m_size = 40 + i;
    }
    // A different slot size means a different pool, although the second list still has two free
    // slots of 48 bytes.
    ClusterHeader* other = new (cluster.takeSizedSlot(g_headerClass, 20, 3)) ClusterHeader;
    ASSERT_EQ(instanceLists(cluster).size(), 3u);
    PInstanceList& pool = *instanceLists(cluster)[0];
    unsigned char* storage = pool.m_storage;
    EXPECT_EQ(pool.getClassSize(), slotSize);
    EXPECT_EQ(pool.m_liveCount, 3u);
    EXPECT_EQ(objects[2], reinterpret_cast<ClusterHeader*>(storage + 2 * slotSize));
    EXPECT_EQ(instanceLists(cluster)[1]->m_firstObject, objects[3]);
    EXPECT_EQ(instanceLists(cluster)[2]->getClassSize(), 32u);
    EXPECT_EQ(instanceLists(cluster)[2]->m_firstObject, other);

    // The pool's first and last slot and its last byte are its own; the byte past it is not.
    const struct {
        const char* what;
        const unsigned char* address;
        bool held;
    } lookups[] = {
        {"first slot", storage, true},
        {"last slot", storage + 2 * slotSize, true},
        {"last byte", storage + 3 * slotSize - 1, true},
        {"past the end", storage + 3 * slotSize, false},
    };
    for (const auto& lookup : lookups)
        EXPECT_EQ(cluster.findListHoldingSlot(lookup.address) == &pool, lookup.held) << lookup.what;

    // Objects are deleted and visited at the slots' spacing, not the class's.
    EXPECT_EQ(cluster.deleteObjectFromInstanceList(storage + g_headerClass.getSize()), PE_WRONG_TYPE);
    // Slot 1 starts at byte 48. The address refused above lies one class size into the storage,
    // where a plainly packed list would have its second object, but here it is still inside slot
    // 0.
    EXPECT_EQ(cluster.deleteObjectFromInstanceList(objects[1]), PE_OK);
    std::vector<int32_t> sizes;
    for (PCluster::ObjectIteratorBase object(cluster, g_headerClass); object.getObject(); object.next())
        sizes.push_back(static_cast<ClusterHeader*>(static_cast<PBase*>(object.getObject()))->m_size);
    // 41 is missing because that object was deleted. The 0 at the end belongs to the object in the
    // 32-byte pool, whose m_size was left at its initial value.
    EXPECT_EQ(sizes, (std::vector<int32_t>{40, 42, 43, 0}));

    // The freed slot serves the next object of that size; plain pooling never takes sized lists.
    EXPECT_EQ(cluster.findListWithFreeSlot(g_headerClass), nullptr);
    // 33 bytes need 37, which rounds up to 48. The request matches the first pool by its slot
    // size, although the byte count is not the 40 it was made for.
    EXPECT_EQ(cluster.takeSizedSlot(g_headerClass, 33, 3), objects[1]);
}

TEST_F(PClusterTest, ListDeletionChecksTheAddress)
{
    PCluster cluster;
    ASSERT_NE(cluster.create(3, g_wideClass), nullptr);
    PInstanceList& list = *instanceLists(cluster).at(0);
    auto* storage = list.m_storage;
    const uint32_t size = sizeof(ClusterWide);
    // Slot 1 is freed up front so that the table can ask for it again. The cases after it must
    // leave the live count at 2 and the log at one destruction.
    ASSERT_EQ(list.deleteObject(storage + size), PE_OK);

    struct Case {
        const char* what;
        void* address;
        PResult expected;
    };
    // Slots start at offsets 0, 16 and 32. Offset 4 falls inside slot 0, and offset 48 is the
    // first one past the list.
    const Case cases[] = {
        {"null", nullptr, PE_NULL_POINTER},
        {"before the storage", storage - size, PE_INVALID_ARGUMENT},
        {"inside an object", storage + 4, PE_WRONG_TYPE},
        {"past the last slot", storage + 3 * size, PE_INVALID_ARGUMENT},
        {"a free slot", storage + size, PE_DUPLICATE_NAME},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list.deleteObject(c.address), c.expected) << c.what;
    EXPECT_EQ(list.m_liveCount, 2u);
    EXPECT_EQ(g_destroyed, (std::vector<std::string>{"ClusterWide 7"}));
    EXPECT_TRUE(list.isSlotFree(storage + size));
    EXPECT_FALSE(list.isSlotFree(storage));
}

TEST_F(PClusterTest, FreeChainStaysInAddressOrder)
{
    PCluster cluster;
    auto* objects = static_cast<ClusterWide*>(cluster.create(4, g_wideClass));
    PInstanceList& list = *instanceLists(cluster).at(0);
    // Freed in the order 3, 0, 2, yet the chain reads 0, 2, 3. Allocation takes the head, so slot
    // 0 comes back first and slot 2 next.
    for (int index : {3, 0, 2})
        ASSERT_EQ(list.deleteObject(objects + index), PE_OK);
    EXPECT_EQ(freeSlots(list), (std::vector<void*>{objects, objects + 2, objects + 3}));
    EXPECT_EQ(list.allocateObject(), objects);
    EXPECT_EQ(list.allocateObject(), objects + 2);
}

TEST_F(PClusterTest, ClassesTooSmallForTheFreeLinkKeepTheirSlots)
{
    PCluster cluster;
    auto* tiny = static_cast<ClusterTiny*>(cluster.create(2, g_tinyClass));
    ASSERT_NE(tiny, nullptr);
    // Refused before the object is touched: a freed slot would have to hold the link to the next
    // one. The flags still read 1, so neither object was overwritten.
    EXPECT_EQ(cluster.deleteObjectFromInstanceList(tiny + 1), PE_UNSUPPORTED);
    EXPECT_EQ(tiny[1].m_flag, 1);
    EXPECT_EQ(tiny[0].m_flag, 1);
}

TEST_F(PClusterTest, ClusterDeletionFindsTheList)
{
    PCluster cluster;
    ASSERT_EQ(cluster.reserveStorage(64, 64, 2), PE_OK);
    // This object takes 16 of the 64 reserved bytes. The four after it need 64 while 48 remain, so
    // their list goes to the heap.
    auto* carved = static_cast<ClusterWide*>(cluster.create(1, g_wideClass));
    auto* heap = static_cast<ClusterWide*>(cluster.create(4, g_wideClass));
    ASSERT_NE(carved, nullptr);
    ASSERT_NE(heap, nullptr);
    ClusterWide outsider;
    // An object outside the cluster and a null pointer get the same answer here, because neither
    // address lies in a list. deleteObject tells null apart with a code of its own.
    EXPECT_EQ(cluster.deleteObjectFromInstanceList(&outsider), PE_NOT_FOUND);
    EXPECT_EQ(cluster.deleteObjectFromInstanceList(nullptr), PE_NOT_FOUND);
    EXPECT_EQ(cluster.deleteObject(nullptr), PE_NULL_POINTER);
    EXPECT_EQ(cluster.deleteObjectFromInstanceList(reinterpret_cast<unsigned char*>(heap) + 4), PE_WRONG_TYPE);
    EXPECT_EQ(instanceLists(cluster).size(), 2u);
    EXPECT_TRUE(g_destroyed.empty());

    // A list carved from a storage block stays when emptied; a heap list goes.
    EXPECT_EQ(cluster.deleteObject(carved), PE_OK);
    EXPECT_EQ(instanceLists(cluster).size(), 2u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(cluster.deleteObjectFromInstanceList(heap + i), PE_OK);
    EXPECT_EQ(instanceLists(cluster).size(), 1u);
    // One carved object and four from the heap; the outsider is still alive at this point and has
    // not logged.
    EXPECT_EQ(g_destroyed.size(), 5u);
}

// A storage block holding one list of one; on the heap a pool of two objects with room for two
// more, a list of one and a list of three.
struct DeletionFixture {
    explicit DeletionFixture(PCluster& cluster)
    {
        // Room for exactly one object, so the carved list fills the block and the lists made after
        // it go to the heap.
        EXPECT_EQ(cluster.reserveStorage(g_wideClass.getSize(), g_wideClass.getSize(), 2), PE_OK);
        carved = static_cast<ClusterWide*>(cluster.create(1, g_wideClass));
        // The carved list is full, so this call starts a pool of four slots, and the next one
        // takes the pool's second slot.
        pooled[0] = static_cast<ClusterWide*>(cluster.allocateObject(g_wideClass, 4));
        pooled[1] = static_cast<ClusterWide*>(cluster.allocateObject(g_wideClass, 4));
        // create makes a new list with exactly the number of slots asked for and leaves the pool's
        // two free slots alone.
        single = static_cast<ClusterWide*>(cluster.create(1, g_wideClass));
        three = static_cast<ClusterWide*>(cluster.create(3, g_wideClass));
        EXPECT_TRUE(carved && pooled[0] && pooled[1] && single && three);
        // Different numbers for the objects that will be deleted, so the log identifies each of
        // them: 100, 101, 200, 301 and 400.
        for (int i = 0; i < 2; ++i)
            pooled[i]->m_a = 100 + i;
        single->m_a = 200;
        three[1].m_a = 301;
        carved->m_a = 400;
    }
    // What deleting them all but two of the three leaves: the block's list, emptied, and the three.
    template <class Delete>
    void deleteMost(Delete deleteObject) const
    {
        // The order jumps between lists. The pool loses one object first and is emptied three
        // deletions later, so a batch has to keep track of it while it works on others.
        for (ClusterWide* object : {pooled[1], single, three + 1, pooled[0], carved})
            EXPECT_EQ(deleteObject(object), PE_OK);
    }
    ClusterWide* carved;
    ClusterWide* pooled[2];
    ClusterWide* single;
    ClusterWide* three;
};

// Describes a list without its address, so that the lists of two different clusters can be
// compared.
struct ListState {
    uint32_t m_capacity;
    uint32_t m_live;
    bool operator==(const ListState&) const = default;
};

std::vector<ListState> listStates(const PCluster& cluster)
{
    std::vector<ListState> states;
    for (PInstanceList* list : instanceLists(cluster)) {
        states.push_back({list->m_capacity, list->m_liveCount});
        // The address index still finds every list that stays.
        EXPECT_EQ(cluster.findListHoldingSlot(list->m_storage), list);
    }
    return states;
}

TEST_F(PClusterTest, AClusterDeletionEndsAsDeletionOneByOneWithTheEmptiedListsRemovedTogether)
{
    PCluster oneByOne;
    const DeletionFixture reference(oneByOne);
    // Taken after the fixture is built, so that the difference covers the deletions alone.
    const uint32_t referenceStart = oneByOne.getObjectChangeCount();
    reference.deleteMost([&](ClusterWide* object) { return oneByOne.deleteObject(object); });
    // Kept aside before the log is cleared for the second cluster, whose destructions are compared
    // with it.
    const std::vector<std::string> referenceDestroyed = g_destroyed;
    g_destroyed.clear();

    PCluster cluster;
    const DeletionFixture fixture(cluster);
    const uint32_t start = cluster.getObjectChangeCount();
    {
        // The inner scope sets when the batch ends: the emptied lists are removed as the deletion
        // object is destroyed, before the checks below it.
        PClusterDeletion deletion(cluster);
        fixture.deleteMost([&](ClusterWide* object) { return deletion.deleteObject(object); });
        // Each object went at once; the emptied heap lists wait, answering as if gone.
        EXPECT_EQ(g_destroyed, referenceDestroyed);
        // The carved list, the pool, the single list and the three. The pool and the single list
        // are empty but stay in the ring until the batch ends.
        EXPECT_EQ(instanceLists(cluster).size(), 4u);
        EXPECT_EQ(deletion.deleteObject(fixture.single), PE_NOT_FOUND);
        EXPECT_EQ(deletion.deleteObject(fixture.pooled[0]), PE_NOT_FOUND);
        // This list still has live objects, and the carved one stays with its block. A repeated
        // deletion therefore meets a free slot in them and not a missing list.
        EXPECT_EQ(deletion.deleteObject(fixture.three + 1), PE_DUPLICATE_NAME);
        EXPECT_EQ(deletion.deleteObject(fixture.carved), PE_DUPLICATE_NAME);
        EXPECT_EQ(deletion.deleteObject(nullptr), PE_NULL_POINTER);
        EXPECT_EQ(deletion.deleteObject(reinterpret_cast<PBase*>(reinterpret_cast<unsigned char*>(fixture.three) + 4)),
                  PE_WRONG_TYPE);
    }
    EXPECT_EQ(listStates(cluster), listStates(oneByOne));
    // One slot with none live is the carved list; three slots with two live is the list that lost
    // its middle object.
    EXPECT_EQ(listStates(cluster), (std::vector<ListState>{{1, 0}, {3, 2}}));
    EXPECT_EQ(cluster.getObjectChangeCount() - start, oneByOne.getObjectChangeCount() - referenceStart);
    EXPECT_EQ(cluster.deleteObject(fixture.single), PE_NOT_FOUND);
}

// Deferred, nothing goes until the deletion finishes; then each object goes once, list by list in
// address order, and the cluster ends as deleting one by one leaves it.
TEST_F(PClusterTest, ADeferredClusterDeletionEndsAsDeletionOneByOne)
{
    PCluster oneByOne;
    const DeletionFixture reference(oneByOne);
    const uint32_t referenceStart = oneByOne.getObjectChangeCount();
    reference.deleteMost([&](ClusterWide* object) { return oneByOne.deleteObject(object); });
    g_destroyed.clear();

    PCluster cluster;
    const DeletionFixture fixture(cluster);
    const uint32_t start = cluster.getObjectChangeCount();
    // Ordered by address, which gives the destruction order expected below. The name is built when
    // the object is handed over, since its fields cannot be read once it is destroyed.
    std::map<ClusterWide*, std::string> going;
    {
        PClusterDeletion deletion(cluster, PClusterDeletion::Timing::Deferred);
        fixture.deleteMost([&](ClusterWide* object) {
            going[object] = "ClusterWide " + std::to_string(object->m_a);
            return deletion.deleteObject(object);
        });
        // Handing over an object twice is accepted here, where an immediate deletion answers
        // PE_DUPLICATE_NAME. Null and an address inside an object are still refused on the spot.
        EXPECT_EQ(deletion.deleteObject(fixture.three + 1), PE_OK);
        EXPECT_EQ(deletion.deleteObject(nullptr), PE_NULL_POINTER);
        EXPECT_EQ(deletion.deleteObject(reinterpret_cast<PBase*>(reinterpret_cast<unsigned char*>(fixture.three) + 4)),
                  PE_WRONG_TYPE);
        EXPECT_TRUE(g_destroyed.empty());
        // The change count has not moved either: to the rest of the cluster the objects are still
        // there.
        EXPECT_EQ(cluster.getObjectChangeCount(), start);
    }
    std::vector<std::string> inAddressOrder;
    for (const auto& [object, name] : going)
        inAddressOrder.push_back(name);
    EXPECT_EQ(g_destroyed, inAddressOrder);
    EXPECT_EQ(listStates(cluster), listStates(oneByOne));
    EXPECT_EQ(cluster.getObjectChangeCount() - start, oneByOne.getObjectChangeCount() - referenceStart);
    EXPECT_EQ(cluster.deleteObject(fixture.single), PE_NOT_FOUND);
    // The emptied block list stays, its one slot free.
    EXPECT_EQ(freeSlots(*cluster.findListHoldingSlot(fixture.carved)), std::vector<void*>{fixture.carved});
}

// A whole list given at once goes as the list deleted newest first, one by one, in either timing.
TEST_F(PClusterTest, AClusterDeletionOfAListEndsAsDeletingItNewestFirst)
{
    for (const PClusterDeletion::Timing timing : {PClusterDeletion::Timing::Immediate, PClusterDeletion::Timing::Deferred}) {
        PCluster oneByOne;
        const DeletionFixture reference(oneByOne);
        std::vector<PBase*> objects;
        // Collects the objects instead of deleting them. Each goes to the front, so the vector
        // holds deleteMost's order reversed, and walking it from the back restores that order.
        // Returning PE_OK satisfies the check inside deleteMost.
        reference.deleteMost([&](ClusterWide* object) {
            objects.insert(objects.begin(), object);
            return PE_OK;
        });
        g_destroyed.clear();
        {
            PClusterDeletion deletion(oneByOne, timing);
            for (size_t i = objects.size(); i-- > 0;)
                deletion.deleteObject(objects[i]);
        }
        std::vector<std::string> referenceDestroyed = g_destroyed;

        PCluster cluster;
        const DeletionFixture fixture(cluster);
        // The pointers gathered so far belong to the first cluster, so the list is collected
        // afresh from the second.
        objects.clear();
        fixture.deleteMost([&](ClusterWide* object) {
            objects.insert(objects.begin(), object);
            return PE_OK;
        });
        // Met again last, and a null: refused, as one by one.
        objects.insert(objects.begin(), {nullptr, fixture.three + 1});
        g_destroyed.clear();
        // The deletion object is a temporary, destroyed at the end of this statement. A deferred
        // batch has therefore run by the time the log is compared.
        PClusterDeletion(cluster, timing).deleteObjects(objects);
        // Deferred, the order is each cluster's address order, which the two clusters need not share.
        if (timing == PClusterDeletion::Timing::Deferred) {
            std::sort(referenceDestroyed.begin(), referenceDestroyed.end());
            std::sort(g_destroyed.begin(), g_destroyed.end());
        }
        EXPECT_EQ(g_destroyed, referenceDestroyed);
        EXPECT_EQ(listStates(cluster), listStates(oneByOne));
        // The repeated middle object was freed once: a second entry for it in the chain would show
        // here.
        EXPECT_EQ(freeSlots(*cluster.findListHoldingSlot(fixture.three)), std::vector<void*>{fixture.three + 1});
    }
}

// A list that keeps live objects gets the freed slots threaded among those free before, in
// address order; a slot already free, or noted twice, is freed once and its object destroyed once.
TEST_F(PClusterTest, ADeferredClusterDeletionMergesTheFreedSlotsIntoTheFreeChain)
{
    PCluster cluster;
    auto* wide = static_cast<ClusterWide*>(cluster.create(7, g_wideClass));
    ASSERT_NE(wide, nullptr);
    PInstanceList& list = *cluster.findListHoldingSlot(wide);
    for (int32_t i = 0; i < 7; ++i)
        wide[i].m_a = i;
    // Slots 2 and 5 are free before the batch starts, and the batch has to thread its own slots
    // around them.
    ASSERT_EQ(cluster.deleteObject(wide + 5), PE_OK);
    ASSERT_EQ(cluster.deleteObject(wide + 2), PE_OK);
    g_destroyed.clear();
    {
        PClusterDeletion deletion(cluster, PClusterDeletion::Timing::Deferred);
        for (int32_t i : {6, 3, 0, 3, 2})
            EXPECT_EQ(deletion.deleteObject(wide + i), PE_OK);
    }
    // Handed over were 6, 3, 0, 3 and 2. The second 3 is a repeat and slot 2 was already free, so
    // three objects go. With 2 and 5 from before, the chain becomes 0, 2, 3, 5, 6, and objects 1
    // and 4 stay live.
    EXPECT_EQ(g_destroyed, (std::vector<std::string>{"ClusterWide 0", "ClusterWide 3", "ClusterWide 6"}));
    EXPECT_EQ(list.m_liveCount, 2u);
    EXPECT_EQ(freeSlots(list), (std::vector<void*>{wide, wide + 2, wide + 3, wide + 5, wide + 6}));
    // The rest goes too, and the list with it.
    {
        PClusterDeletion deletion(cluster, PClusterDeletion::Timing::Deferred);
        EXPECT_EQ(deletion.deleteObject(wide + 4), PE_OK);
        EXPECT_EQ(deletion.deleteObject(wide + 1), PE_OK);
        // The last two objects are noted but not yet destroyed, so the list is still in the ring
        // until the scope ends.
        EXPECT_EQ(instanceLists(cluster).size(), 1u);
    }
    EXPECT_TRUE(instanceLists(cluster).empty());
}

// A cluster deletion places an object in its slot by what it remembers of the list: the slots'
// spacing (the class's size, or a sized pool's) and the base's offset in a slot.
TEST_F(PClusterTest, AClusterDeletionPlacesObjectsAsTheirListDoes)
{
    PCluster cluster;
    auto* wide = static_cast<unsigned char*>(cluster.create(3, g_wideClass));
    auto* tagged = static_cast<unsigned char*>(cluster.create(3, g_virtualClass));
    const uint32_t sizedSpacing = 48;
    unsigned char* sized[3];
    for (unsigned char*& slot : sized) {
        slot = static_cast<unsigned char*>(cluster.takeSizedSlot(g_headerClass, 40, 3));
        ASSERT_NE(slot, nullptr);
        new (slot) ClusterHeader;
    }
    // The gap between the start of a slot and the PBase part in it. It must be above 0 for the
    // last check of this test to mean anything.
    const int32_t taggedOffset = g_virtualClass.getOffsetToBaseInAllocatedBlock();
    ASSERT_GT(taggedOffset, 0);
    const struct {
        const char* what;
        unsigned char* first;
        uint32_t spacing;
    } lists[] = {
        {"plain", wide, uint32_t(sizeof(ClusterWide))},
        {"base after a polymorphic part", tagged, g_virtualClass.getSize()},
        {"sized slots", sized[0], sizedSpacing},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.what);
        PInstanceList* owner = cluster.findListHoldingSlot(list.first);
        ASSERT_NE(owner, nullptr);
        // The spacing is 16 for the plain list and 48 for the sized one. Dividing by the class's
        // own 4 bytes there would give index 48 / 4 = 12 for this address instead of 1.
        unsigned char* second = list.first + list.spacing;
        PClusterDeletion deletion(cluster);
        EXPECT_EQ(deletion.deleteObject(reinterpret_cast<PBase*>(list.first + 4)), PE_WRONG_TYPE);
        EXPECT_EQ(deletion.deleteObject(reinterpret_cast<PBase*>(second)), PE_OK);
        EXPECT_EQ(deletion.deleteObject(reinterpret_cast<PBase*>(second)), PE_DUPLICATE_NAME);
        EXPECT_EQ(owner->m_liveCount, 2u);
        // The chain links the starts of slots, not base addresses. In the tagged list the head
        // lies taggedOffset bytes before the address that was deleted.
        EXPECT_EQ(owner->m_freeHead, owner->m_storage + list.spacing);
    }
    // An address in the list's range but before its first object's base is outside every slot.
    PClusterDeletion deletion(cluster);
    // Taking the offset off the first base address gives the start of the storage, which is inside
    // the list's bytes but before the base of slot 0.
    EXPECT_EQ(deletion.deleteObject(reinterpret_cast<PBase*>(tagged - taggedOffset)), PE_INVALID_ARGUMENT);
}

// A list spanning several 64 KiB stretches is remembered once per stretch met: emptied through
// one, it answers as gone through every other.
TEST_F(PClusterTest, AListEmptiedByAClusterDeletionIsGoneThroughEveryStretchOfIt)
{
    PCluster cluster;
    // 256 KiB at 16 bytes each makes 16384 objects, enough to reach over at least four stretches
    // wherever the storage begins.
    const uint32_t count = (256u << 10) / g_wideClass.getSize();
    auto* wide = static_cast<ClusterWide*>(cluster.create(count, g_wideClass));
    ASSERT_NE(wide, nullptr);
    PClusterDeletion deletion(cluster);
    // From the end, so that each freed slot heads the free chain.
    for (uint32_t i = count; i-- > 0;)
        ASSERT_EQ(deletion.deleteObject(wide + i), PE_OK);
    // Empty by now, but it is still in the ring until finish() is called.
    EXPECT_EQ(instanceLists(cluster).size(), 1u);
    // The last, the middle and the first object lie in different stretches, and each must answer
    // that the list is gone.
    for (uint32_t i : {count - 1, count / 2, 0u})
        EXPECT_EQ(deletion.deleteObject(wide + i), PE_NOT_FOUND) << i;
    deletion.finish();
    EXPECT_TRUE(instanceLists(cluster).empty());
}

TEST_F(PClusterTest, AClusterDeletionWithoutMemoryRemovesEmptiedListsAtOnce)
{
    PCluster cluster;
    const DeletionFixture fixture(cluster);
    PClusterDeletion deletion(cluster);
    {
        // Allocations fail inside this scope. The emptied list cannot be noted for later, so it is
        // removed straight away and four lists become three.
        FailingAllocations failing;
        EXPECT_EQ(deletion.deleteObject(fixture.single), PE_OK);
    }
    EXPECT_EQ(instanceLists(cluster).size(), 3u);
    EXPECT_EQ(deletion.deleteObject(fixture.single), PE_NOT_FOUND);
    // Memory is available again. These two deletions empty the pool, which waits in the ring as
    // usual, and finish() takes the count from 3 to 2.
    EXPECT_EQ(deletion.deleteObject(fixture.pooled[0]), PE_OK);
    EXPECT_EQ(deletion.deleteObject(fixture.pooled[1]), PE_OK);
    EXPECT_EQ(instanceLists(cluster).size(), 3u);
    deletion.finish();
    EXPECT_EQ(instanceLists(cluster).size(), 2u);
}

TEST_F(PClusterTest, ADeferredClusterDeletionWithoutMemoryDeletesAtOnce)
{
    PCluster cluster;
    auto* wide = static_cast<ClusterWide*>(cluster.create(2, g_wideClass));
    ASSERT_NE(wide, nullptr);
    PClusterDeletion deletion(cluster, PClusterDeletion::Timing::Deferred);
    {
        // The object cannot be noted without memory, so it is destroyed within the call. The next
        // one, after this scope, is deferred again, and the log stays at 1 until finish() brings
        // it to 2.
        FailingAllocations failing;
        EXPECT_EQ(deletion.deleteObject(wide), PE_OK);
    }
    EXPECT_EQ(g_destroyed.size(), 1u);
    EXPECT_EQ(deletion.deleteObject(wide + 1), PE_OK);
    EXPECT_EQ(g_destroyed.size(), 1u);
    deletion.finish();
    EXPECT_EQ(g_destroyed.size(), 2u);
    EXPECT_TRUE(instanceLists(cluster).empty());
}

TEST_F(PClusterTest, EmptiedListsOfRunTimeClassesGoEvenFromAStorageBlock)
{
    PCluster cluster;
    ASSERT_EQ(cluster.reserveStorage(64, 64, 1), PE_OK);
    auto* object = static_cast<ClusterWide*>(cluster.create(1, g_wideClass));
    // The descriptor is shared with the other tests, so the flag is set for the one call and taken
    // off again before the results are checked.
    g_wideClass.addFlags(PClassDescriptor::RuntimeClass);
    const PResult result = cluster.deleteObjectFromInstanceList(object);
    g_wideClass.removeFlags(PClassDescriptor::RuntimeClass);
    EXPECT_EQ(result, PE_OK);
    // Without the flag this list would stay in the ring, empty, as lists carved from a block
    // otherwise do.
    EXPECT_TRUE(cluster.getInstanceLists().isEmpty());
}

TEST_F(PClusterTest, DeleteInstancesOfTypeLeavesDerivedClasses)
{
    PCluster cluster;
    cluster.create(1, g_wideClass);
    auto* child = static_cast<ClusterWideChild*>(cluster.create(1, g_wideChildClass));
    // Lists of the class now stand on both sides of the child's list, so the deletion has to go on
    // past a list it leaves in place.
    cluster.create(2, g_wideClass);
    cluster.deleteInstancesOfType(g_wideClass);
    ASSERT_EQ(instanceLists(cluster).size(), 1u);
    EXPECT_EQ(instanceLists(cluster)[0]->m_firstObject, child);
    // One object and two objects; the child would have logged a fourth entry through its base
    // destructor.
    EXPECT_EQ(g_destroyed.size(), 3u);
}

TEST_F(PClusterTest, DeleteAllInstancesRemovesTheDescribingListsLast)
{
    PCluster cluster;
    ASSERT_EQ(cluster.reserveStorage(128, 128, 4), PE_OK);
    // Both describing lists are made first, so ring order alone would destroy their objects first.
    // The log must show them after the ClusterWide instead.
    auto* classes = cluster.allocateInstanceList(1, g_describingClasses, 0);
    auto* members = cluster.allocateInstanceList(1, g_describingMembers, 0);
    // allocateInstanceList leaves the slots raw, so the objects are built by hand before the
    // teardown runs their destructors.
    new (classes->m_storage) ClusterDescribing("classes");
    new (members->m_storage) ClusterDescribing("members");
    cluster.create(1, g_wideClass);
    cluster.create(1, g_virtualClass);
    cluster.deleteAllInstances();
    EXPECT_EQ(g_destroyed, (std::vector<std::string>{"ClusterWide 7", "classes", "members"}));
    EXPECT_TRUE(cluster.getInstanceLists().isEmpty());
    // The storage block and the headers are given back as well, not just the objects.
    EXPECT_EQ(cluster.getStorageBase(), nullptr);
    EXPECT_EQ(cluster.getHeaderPool().countBlocks(), 0u);
    EXPECT_EQ(cluster.getHeaderPool().getFreeHead(), nullptr);
    // Still usable.
    EXPECT_NE(cluster.create(1, g_wideClass), nullptr);
}

TEST_F(PClusterTest, DestructionEmptiesTheWholeChain)
{
    auto* first = new PCluster;
    auto* second = new PCluster;
    auto* third = new PCluster;
    first->appendToChain(*second);
    // Called on the first cluster again, yet the third ends up behind the second: appending goes
    // to the end of the chain.
    first->appendToChain(*third);
    EXPECT_EQ(first->getNextCluster(), second);
    EXPECT_EQ(second->getNextCluster(), third);
    static_cast<ClusterWide*>(first->create(1, g_wideClass))->m_a = 1;
    static_cast<ClusterWide*>(second->create(1, g_wideClass))->m_a = 2;
    static_cast<ClusterWide*>(third->create(1, g_wideClass))->m_a = 3;
    // Starts at the second cluster and works forward, so the object of the first survives this
    // call.
    second->deleteAllInstancesInChain();
    EXPECT_EQ(g_destroyed, (std::vector<std::string>{"ClusterWide 2", "ClusterWide 3"}));
    delete first;
    EXPECT_EQ(g_destroyed.back(), "ClusterWide 1");
}

TEST_F(PClusterTest, AbsorbMovesListsStorageAndHeaders)
{
    PCluster cluster;
    PCluster other;
    // Three headers for two lists leave one spare, which passes to the absorbing cluster along
    // with the block.
    ASSERT_EQ(other.reserveStorage(64, 64, 3), PE_OK);
    const unsigned char* otherStorage = other.getStorageBase();
    auto* wide = static_cast<ClusterWide*>(other.create(1, g_wideClass));
    auto* owned = static_cast<ClusterOwned*>(other.create(2, g_ownedClass));
    ASSERT_NE(owned, nullptr);
    cluster.create(1, g_virtualClass);
    // Tells absorb where in a ClusterOwned the pointer to its cluster lies. The setting is static
    // and so shared between clusters; it is cleared before the first assertion that could end the
    // test early.
    PCluster::setOwnerRecordingClass(&g_ownedClass, memberOffsetOf(&ClusterOwned::m_owner));
    cluster.absorb(other);
    PCluster::setOwnerRecordingClass(nullptr, 0);

    const std::vector<PInstanceList*> moved = instanceLists(cluster);
    ASSERT_EQ(moved.size(), 3u);
    EXPECT_EQ(moved[1]->m_firstObject, wide);
    EXPECT_EQ(moved[2]->m_firstObject, owned);
    for (PInstanceList* list : moved)
        EXPECT_EQ(list->m_cluster, &cluster);
    // The test never sets these pointers. They start as null, so the new owner can have been
    // written by absorb alone, in both objects of the list.
    EXPECT_EQ(owned[0].m_owner, &cluster);
    EXPECT_EQ(owned[1].m_owner, &cluster);
    EXPECT_TRUE(other.getInstanceLists().isEmpty());
    EXPECT_EQ(other.getStorageBase(), nullptr);
    EXPECT_EQ(other.getHeaderPool().getFreeHead(), nullptr);
    // The other's block is now this cluster's first, and its spare header serves the next list.
    EXPECT_EQ(cluster.getStorageBase(), otherStorage);
    const void* spareHeader = cluster.getHeaderPool().getFreeHead();
    EXPECT_EQ(cluster.allocateInstanceList(1, g_wideClass, 0), spareHeader);
}

// Lookups by class and by address follow the ring: lists absorbed from another cluster come after
// this cluster's own, and a list switched to a class joins that class's lists in ring order.
TEST_F(PClusterTest, ClassAndAddressLookupsFollowTheRingThroughAbsorbAndSwitch)
{
    PCluster cluster;
    PCluster other;
    // Lists carved from a block stay when emptied.
    ASSERT_EQ(cluster.reserveStorage(1024, 1024, 4), PE_OK);
    ASSERT_EQ(other.reserveStorage(1024, 1024, 4), PE_OK);
    // After the absorb the ring reads: own, child, virtualOwn, absorbed, virtualAbsorbed. The
    // child and absorbed lists have two slots each and one object, so each keeps a free slot.
    auto* own = static_cast<ClusterWide*>(cluster.allocateObject(g_wideClass, 1));
    auto* child = static_cast<ClusterWideChild*>(cluster.allocateObject(g_wideChildClass, 2));
    auto* absorbed = static_cast<ClusterWide*>(other.allocateObject(g_wideClass, 2));
    // Base addresses: the class's PBase part follows its polymorphic part.
    void* virtualOwn = cluster.create(1, g_virtualClass);
    void* virtualAbsorbed = other.create(1, g_virtualClass);
    ASSERT_TRUE(own && child && absorbed && virtualOwn && virtualAbsorbed);
    cluster.absorb(other);
    const std::vector<PInstanceList*> lists = instanceLists(cluster);
    ASSERT_EQ(lists.size(), 5u);

    std::vector<void*> visited;
    for (PCluster::ObjectIteratorBase object(cluster, g_virtualClass); object.getObject(); object.next())
        visited.push_back(object.getObject());
    EXPECT_EQ(visited, (std::vector<void*>{virtualOwn, virtualAbsorbed}));

    // Freed in both lists of the class: the first in the ring serves first.
    ASSERT_EQ(cluster.deleteObjectFromInstanceList(absorbed), PE_OK);
    ASSERT_EQ(cluster.deleteObjectFromInstanceList(own), PE_OK);
    EXPECT_EQ(cluster.allocateObject(g_wideClass, 1), own);
    // The absorbed list has both slots free at this point, and the lower address is taken first.
    EXPECT_EQ(cluster.allocateObject(g_wideClass, 1), absorbed);
    EXPECT_EQ(cluster.deleteObjectFromInstanceList(reinterpret_cast<unsigned char*>(own) + 1), PE_WRONG_TYPE);
    int32_t outside = 0;
    EXPECT_EQ(cluster.deleteObjectFromInstanceList(&outside), PE_NOT_FOUND);

    // The child list, second in the ring, now holds the free slot the class's next object takes.
    cluster.switchInstanceListClass(g_wideChildClass, g_wideClass);
    // The absorbed list has a free slot for this class too, but it stands fourth in the ring and
    // the switched list second.
    void* switched = cluster.allocateObject(g_wideClass, 1);
    EXPECT_TRUE(lists[1]->holdsSlotAddress(switched));
    EXPECT_EQ(lists[1]->m_liveCount, 2u);
    for (PCluster::ObjectIteratorBase object(cluster, g_wideChildClass); object.getObject(); object.next())
        ADD_FAILURE() << "no list is of the switched-away class";

    cluster.deleteInstancesOfType(g_wideClass);
    // The own, switched and absorbed lists were all of the class and are gone, although they were
    // carved from blocks. The two ClusterVirtual lists remain.
    EXPECT_EQ(instanceLists(cluster).size(), 2u);
    EXPECT_EQ(cluster.deleteObjectFromInstanceList(absorbed), PE_NOT_FOUND);
    EXPECT_EQ(cluster.deleteObject(static_cast<PBase*>(virtualAbsorbed)), PE_OK);
}

TEST_F(PClusterTest, IterationVisitsLiveObjectsOfTheClassAndItsSubclasses)
{
    PCluster cluster;
    auto* wide = static_cast<ClusterWide*>(cluster.create(3, g_wideClass));
    cluster.create(1, g_virtualClass);
    auto* child = static_cast<ClusterWideChild*>(cluster.create(2, g_wideChildClass));
    // The earlier list of the class is full at this point, so this makes a fourth list with a
    // single slot.
    auto* emptied = static_cast<ClusterWide*>(cluster.allocateObject(g_wideClass, 1));
    ASSERT_EQ(instanceLists(cluster).size(), 4u);
    ASSERT_EQ(cluster.deleteObjectFromInstanceList(wide + 1), PE_OK);
    // A pooled heap list: emptying it removes it, so keep it but with no live object.
    ASSERT_EQ(instanceLists(cluster)[3]->deleteObject(emptied), PE_OK);

    std::vector<void*> visited;
    std::vector<const PClassDescriptor*> classes;
    for (PCluster::ObjectIteratorBase object(cluster, g_wideClass); object.getObject(); object.next()) {
        visited.push_back(object.getObject());
        classes.push_back(object.getInstanceList()->m_classDescriptor);
    }
    // Lists follow in ring order and objects in address order within a list. The freed wide + 1,
    // the list of the unrelated class and the emptied fourth list are passed over.
    EXPECT_EQ(visited, (std::vector<void*>{wide, wide + 2, static_cast<PBase*>(child), static_cast<PBase*>(child + 1)}));
    EXPECT_EQ(classes, (std::vector<const PClassDescriptor*>{&g_wideClass, &g_wideClass, &g_wideChildClass,
                                                            &g_wideChildClass}));
    PCluster::ObjectIteratorBase none(cluster, g_alignedClass);
    // With no list of the class to visit, the iterator is at its end from the start.
    EXPECT_EQ(none.getObject(), nullptr);
}

} // namespace

namespace {

TEST_F(PClusterTest, ClusterClassesAreReflectedWithTheirBindings)
{
    struct Case {
        const PClassDescriptor* descriptor;
        const char* name;
        uint32_t kind;
        std::vector<const char*> methods;
    };
    const Case cases[] = {
        {&getClassDescriptorFor<PCluster>(), "PCluster", PClassDescriptor::Abstract,
         {"create", "deleteObject", "deleteInstancesOfType", "absorb"}},
        {&getClassDescriptorFor<PClusterDependencyList>(), "PClusterDependencyList", 0, {}},
        {&getClassDescriptorFor<PWorld>(), "PWorld", PClassDescriptor::NoDefaultConstructor, {"getInstanceCount"}},
    };
    for (const Case& c : cases) {
        // registerClass changes the descriptor. The cast is allowed because the descriptors in the
        // table are not const objects; the table just points to them as const.
        PClassDescriptor& descriptor = const_cast<PClassDescriptor&>(*c.descriptor);
        descriptor.registerClass();
        EXPECT_STREQ(descriptor.getName(), c.name);
        EXPECT_EQ(descriptor.getParent(), baseClass()) << c.name;
        // The mask leaves only the kind bits, so other flags do not disturb the comparison. 0
        // stands for a class that is neither abstract nor without a default constructor.
        EXPECT_EQ(descriptor.getFlags() & PClassDescriptor::KindMask, c.kind) << c.name;
        EXPECT_EQ(PType::findType(c.name), &descriptor);
        std::vector<const char*> methods;
        for (const PClassMember* method : PSimpleDoubleListRange<PClassMember>(descriptor.getMethods()))
            methods.push_back(method->m_name);
        // Stops the test when the counts differ, so the loop below cannot index past the shorter
        // list. Names are then compared place by place, so their order matters as well.
        ASSERT_EQ(methods.size(), c.methods.size()) << c.name;
        for (size_t i = 0; i < methods.size(); ++i)
            EXPECT_STREQ(methods[i], c.methods[i]);
    }
}

TEST_F(PClusterTest, DependencyListsFindNamesIgnoringCaseFromTheEnd)
{
    PClassDescriptor& descriptor = getClassDescriptorFor<PClusterDependencyList>();
    descriptor.registerClass();
    const PClassDataMember* member = descriptor.findDataMember("m_dependencyList");
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->m_flags & PClassDataMember::HiddenFromScripts, PClassDataMember::HiddenFromScripts);
    EXPECT_STREQ(member->m_type->getName(), "PSharray<PString>");

    PClusterDependencyList dependencies;
    ASSERT_EQ(dependencies.m_dependencyList.resize(3), PE_OK);
    // Entries 0 and 2 differ in case alone, so a search from the end must give entry 2. The whole
    // name has to match: without its extension, "levels/park" finds nothing.
    const char* names[] = {"levels/Park.cluster", "common/ui.cluster", "LEVELS/park.cluster"};
    for (uint32_t i = 0; i < 3; ++i)
        ASSERT_EQ(dependencies.m_dependencyList[i].set(names[i]), PE_OK);
    EXPECT_EQ(dependencies.findDependency("levels/park.CLUSTER"), &dependencies.m_dependencyList[2]);
    EXPECT_EQ(dependencies.findDependency("Common/UI.cluster"), &dependencies.m_dependencyList[1]);
    EXPECT_EQ(dependencies.findDependency("levels/park"), nullptr);
    EXPECT_EQ(dependencies.findDependency(nullptr), nullptr);

    // Copies own their strings.
    const PClusterDependencyList copy(dependencies);
    EXPECT_NE(copy.m_dependencyList[0].getText(), dependencies.m_dependencyList[0].getText());
    EXPECT_STREQ(copy.m_dependencyList[1].getText(), "common/ui.cluster");
}

} // namespace
