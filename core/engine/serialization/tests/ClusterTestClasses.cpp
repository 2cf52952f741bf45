/*
 * Builds the objects that cluster save and load tests work on, and checks what comes back.
 * Descriptors for a handful of plain structs are static and outlive each test; the fixture's
 * set-up puts them into the namespace again every time, and tear-down undoes its steps in reverse.
 * The cluster constructors then fill a cluster with values, pointers, strings, arrays, classes
 * made at run time and assets named in a second cluster. Save and load go through byte strings,
 * and the expect functions compare a loaded object with its original. No cluster can be built
 * before the set-up has registered the classes.
 */
#include "engine/serialization/tests/ClusterTestClasses.h"

#include <cstring>
#include <new>
#include <utility>

#include "engine/core/reflection/PClassDataMemberDynamic.h"
#include "engine/core/reflection/PClassDescriptorDynamic.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PTypeDefault.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/serialization/PClusterWriter.h"
#include "engine/serialization/PRecordTransfer.h"
#include "engine/serialization/PUtilitySerialization.h"
#include "engine/testsupport/ClusterBytes.h"
#include "engine/testsupport/ClusterFile.h"

namespace Plinth::Testing {

namespace {

// Rounds up by division, so the alignment need not be a power of two but must not be zero. A
// multiple stays as it is: with alignment 8, 16 gives 23 / 8 * 8 = 16, and 13 gives 20 / 8 * 8 =
// 16.
uintptr_t alignUp(uintptr_t value, uintptr_t alignment) { return (value + alignment - 1) / alignment * alignment; }

// Declared ahead because the three layers need one another: the hooks call these functions, the
// descriptors are made from the hooks, and the function bodies bind members to the descriptors.
void registerLeaf();
void registerValues();
void registerNode();
void registerTagged();
void registerLinked();
void registerPacketItem();
void registerPacket();
void registerShared();

// Each hooks struct adds a static reflectRegister to its plain struct and no data, so the
// descriptor made from it describes the plain struct's own layout, and the plain struct stays free
// of reflection code.
struct LeafHooks : SaveLeaf {
    static void reflectRegister() { registerLeaf(); }
};
struct ValuesHooks : SaveValues {
    static void reflectRegister() { registerValues(); }
};
struct NodeHooks : SaveNode {
    static void reflectRegister() { registerNode(); }
};
struct TaggedHooks : SaveTagged {
    static void reflectRegister() { registerTagged(); }
};
struct LinkedHooks : SaveLinked {
    static void reflectRegister() { registerLinked(); }
};
struct PacketItemHooks : SavePacketItem {
    static void reflectRegister() { registerPacketItem(); }
};
struct PacketHooks : SavePacket {
    static void reflectRegister() { registerPacket(); }
};
struct SharedHooks : SaveShared {
    static void reflectRegister() { registerShared(); }
};

// Has to be known before g_packetClass, whose constructor takes it.
void visitPacketChildren(PacketHooks& packet, PIChildClassVisitor& visitor);

PCompiledClassDescriptor<LeafHooks> g_leafClass("SaveLeaf");
PCompiledClassDescriptor<ValuesHooks> g_valuesClass("SaveValues");
PCompiledClassDescriptor<NodeHooks> g_nodeClass("SaveNode");
PCompiledClassDescriptor<TaggedHooks> g_taggedClass("SaveTagged");
PCompiledClassDescriptor<LinkedHooks> g_linkedClass("SaveLinked");
PCompiledClassDescriptor<PacketItemHooks> g_packetItemClass("SavePacketItem");
// The one class here with a child visitor. A packet's arrays lie behind the struct in the same
// block and are not members, so they can be reached only by a function that works out where they
// start.
PCompiledClassDescriptor<PacketHooks, PBase, PClassDescriptorHeader> g_packetClass("SavePacket", visitPacketChildren);
PCompiledClassDescriptor<SharedHooks> g_sharedClass("SaveShared");

// Members are made once; later registrations only rejoin the namespace.
template <class Build>
void registerOnce(bool& built, Build build)
{
    // The flag belongs to the caller, one static per class, and is set after build returns.
    // Without it a second test would bind the same members to the same static descriptor again.
    if (!built) {
        build();
        built = true;
    }
}

void registerLeaf()
{
    static bool built = false;
    registerOnce(built, [] {
        bindMember<"m_value", &SaveLeaf::m_value>(g_leafClass);
        bindMember<"m_weight", &SaveLeaf::m_weight>(g_leafClass);
    });
}

void registerValues()
{
    static bool built = false;
    registerOnce(built, [] {
        using V = SaveValues;
        bindMember<"m_char", &V::m_char>(g_valuesClass);
        bindMember<"m_byte", &V::m_byte>(g_valuesClass);
        bindMember<"m_short", &V::m_short>(g_valuesClass);
        bindMember<"m_ushort", &V::m_ushort>(g_valuesClass);
        bindMember<"m_int", &V::m_int>(g_valuesClass);
        bindMember<"m_uint", &V::m_uint>(g_valuesClass);
        bindMember<"m_float", &V::m_float>(g_valuesClass);
        bindMember<"m_double", &V::m_double>(g_valuesClass);
        // The stored 64-bit types are long long, which int64_t need not be.
        bindMember<"m_long", &V::m_long>(g_valuesClass, 0, getTypeFor<long long>());
        bindMember<"m_ulong", &V::m_ulong>(g_valuesClass, 0, getTypeFor<unsigned long long>());
        bindMember<"m_flag", &V::m_flag>(g_valuesClass);
        bindMember<"m_quad", &V::m_quad>(g_valuesClass);
        bindMember<"m_fixed", &V::m_fixed>(g_valuesClass);
        bindMember<"m_leaf", &V::m_leaf>(g_valuesClass);
        bindMember<"m_leaves", &V::m_leaves>(g_valuesClass);
        bindMember<"m_name", &V::m_name>(g_valuesClass);
    });
}

// Registration of the members and the fixture's set-up both come through these functions, so an
// array type is asked for under one spelling of its name wherever it is needed first.
PClassDescriptor& numbersClass() { return getClassDescriptorFor<PArray<int32_t>>("PArray<PInt32>"); }
PClassDescriptor& doublesClass() { return getClassDescriptorFor<PArray<double>>("PArray<double>"); }
PClassDescriptor& leafPointersClass() { return getClassDescriptorFor<PArray<SaveLeaf*>>("PArray<SaveLeaf *>"); }
PClassDescriptor& ownedLeavesClass() { return getClassDescriptorFor<PArray<SaveLeaf>>("PArray<SaveLeaf>"); }
PClassDescriptor& shortsClass() { return getClassDescriptorFor<PSharray<uint16_t>>("PSharray<PUInt16>"); }

void registerNode()
{
    static bool built = false;
    registerOnce(built, [] {
        using N = SaveNode;
        bindMember<"m_leaf", &N::m_leaf>(g_nodeClass);
        // A pointer to the struct's own class is given the descriptor explicitly; the SaveLeaf
        // members are bound without one.
        bindMember<"m_next", &N::m_next>(g_nodeClass, 0, &g_nodeClass);
        bindMember<"m_pair", &N::m_pair>(g_nodeClass);
        // The engine arrays are named where the members are made.
        bindMember<"m_numbers", &N::m_numbers>(g_nodeClass, 0, &numbersClass());
        bindMember<"m_doubles", &N::m_doubles>(g_nodeClass, 0, &doublesClass());
        bindMember<"m_leafPointers", &N::m_leafPointers>(g_nodeClass, 0, &leafPointersClass());
        bindMember<"m_ownedLeaves", &N::m_ownedLeaves>(g_nodeClass, 0, &ownedLeavesClass());
        bindMember<"m_shorts", &N::m_shorts>(g_nodeClass, 0, &shortsClass());
        bindMember<"m_class", &N::m_class>(g_nodeClass);
        bindMember<"m_inner", &N::m_inner>(g_nodeClass);
        bindMember<"m_label", &N::m_label>(g_nodeClass);
    });
}

void registerTagged()
{
    static bool built = false;
    registerOnce(built, [] {
        bindMember<"m_value", &SaveTagged::m_value>(g_taggedClass);
        bindMember<"m_self", &SaveTagged::m_self>(g_taggedClass, 0, &g_taggedClass);
    });
}

void registerLinked()
{
    static bool built = false;
    registerOnce(built, [] {
        using L = SaveLinked;
        bindMember<"m_next", &L::m_next>(g_linkedClass, 0, &g_linkedClass);
        bindMember<"m_leaf", &L::m_leaf>(g_linkedClass);
        bindMember<"m_value", &L::m_value>(g_linkedClass);
    });
}

void registerPacketItem()
{
    static bool built = false;
    registerOnce(built, [] {
        using I = SavePacketItem;
        bindMember<"m_id", &I::m_id>(g_packetItemClass);
        bindMember<"m_weight", &I::m_weight>(g_packetItemClass);
        bindMember<"m_target", &I::m_target>(g_packetItemClass);
        // Put on the descriptor in the same one-time step as the members, so it stays set for
        // later tests.
        g_packetItemClass.addFlags(PClassDescriptor::SerializeUnpacked);
    });
}

void registerPacket()
{
    static bool built = false;
    registerOnce(built, [] {
        using P = SavePacket;
        // The three counts are the packet's only bound members. They say how long the trailing
        // arrays are, and visitPacketChildren hands out the arrays themselves.
        bindMember<"m_itemCount", &P::m_itemCount>(g_packetClass);
        bindMember<"m_valueCount", &P::m_valueCount>(g_packetClass);
        bindMember<"m_linkCount", &P::m_linkCount>(g_packetClass);
    });
}

PClassDescriptor& idsClass() { return getClassDescriptorFor<PSharray<uint32_t>>("PSharray<PUInt32>"); }
PClassDescriptor& namesClass() { return getClassDescriptorFor<PSharray<PString>>("PSharray<PString>"); }
PClassDescriptor& linksClass() { return getClassDescriptorFor<PSharray<SaveLeaf*>>("PSharray<SaveLeaf *>"); }

void registerShared()
{
    static bool built = false;
    registerOnce(built, [] {
        bindMember<"m_ids", &SaveShared::m_ids>(g_sharedClass, 0, &idsClass());
        bindMember<"m_names", &SaveShared::m_names>(g_sharedClass, 0, &namesClass());
        bindMember<"m_links", &SaveShared::m_links>(g_sharedClass, 0, &linksClass());
    });
}

void visitPacketChildren(PacketHooks& packet, PIChildClassVisitor& visitor)
{
    // The arrays are visited in the order they lie in memory. Their addresses come from the
    // counts, so the counts must be right before the packet is visited.
    visitor.visitChild(packet.items(), packet.m_itemCount, &g_packetItemClass, 0);
    visitor.visitChild(packet.values(), packet.m_valueCount, getTypeFor<unsigned short>(), 0);
    // The entries are SaveLeaf pointers and not leaves, which the flag says; the class given is
    // that of the target.
    visitor.visitChild(packet.links(), packet.m_linkCount, &g_leafClass, PIChildClassVisitor::EntryIsPointer);
}

} // namespace

// The first item sits at the first suitably aligned address after the struct. This is valid only
// for a packet at the start of a block of at least sizeWith bytes; a packet on the stack or in an
// ordinary array has nothing behind it.
SavePacketItem* SavePacket::items()
{
    return reinterpret_cast<SavePacketItem*>(alignUp(reinterpret_cast<uintptr_t>(this) + sizeof(SavePacket), alignof(SavePacketItem)));
}

// Starts right where the items end, so m_itemCount must be set before the call. No rounding is
// needed: the end of an item array is aligned for an item, which is stricter than two bytes.
uint16_t* SavePacket::values() { return reinterpret_cast<uint16_t*>(items() + m_itemCount); }

// Depends on both earlier counts. An odd number of values leaves a gap: with 8-byte pointers,
// three values take 6 bytes and 2 bytes of padding follow before the first link.
SaveLeaf** SavePacket::links()
{
    return reinterpret_cast<SaveLeaf**>(alignUp(reinterpret_cast<uintptr_t>(values() + m_valueCount), alignof(SaveLeaf*)));
}

// Repeats the steps of items(), values() and links() on offsets from zero, so a change to one
// layout must be made in the other. The two agree when the block itself is aligned for the items
// and the pointers. For 2 items, 3 values and 2 links with 8-byte pointers, the part after the
// items is 6 + 2 + 16 = 24 bytes.
uint32_t SavePacket::sizeWith(uint32_t items, uint32_t values, uint32_t links)
{
    uintptr_t at = alignUp(sizeof(SavePacket), alignof(SavePacketItem)) + items * sizeof(SavePacketItem);
    at = alignUp(at + values * sizeof(uint16_t), alignof(SaveLeaf*));
    return uint32_t(at + links * sizeof(SaveLeaf*));
}

// Lets code that knows only the type find the descriptor, by overload on the tag. It returns the
// same object as leafClass().
PClassDescriptor& getStaticClassDescriptor(PClassTag<SaveLeaf>) { return g_leafClass; }
PClassDescriptor& leafClass() { return g_leafClass; }
PClassDescriptor& valuesClass() { return g_valuesClass; }
PClassDescriptor& nodeClass() { return g_nodeClass; }
PClassDescriptor& taggedClass() { return g_taggedClass; }
PClassDescriptor& linkedClass() { return g_linkedClass; }
PClassDescriptor& packetItemClass() { return g_packetItemClass; }
PClassDescriptor& packetClass() { return g_packetClass; }
PClassDescriptor& sharedClass() { return g_sharedClass; }

// Lists are made in the order leaves, values, nodes, tagged, packet, and later ones point into
// earlier ones. Objects of a list get different values, such as 100 to 103 for the leaves, so one
// loaded in another's place shows.
SampleCluster::SampleCluster()
{
    m_leaves = static_cast<SaveLeaf*>(m_cluster.create(4, leafClass()));
    for (int32_t i = 0; i < 4; ++i) {
        m_leaves[i].m_value = 100 + i;
        m_leaves[i].m_weight = 0.25f * float(i);
    }

    m_values = static_cast<SaveValues*>(m_cluster.create(2, valuesClass()));
    for (int32_t i = 0; i < 2; ++i) {
        SaveValues& v = m_values[i];
        v.m_char = char(-5 - i);
        v.m_byte = uint8_t(200 + i);
        v.m_short = int16_t(-3000 - i);
        // Above the largest signed 16-bit value: 60000 read as signed would come back as -5536, so
        // a mix-up of the two types shows.
        v.m_ushort = uint16_t(60000 + i);
        v.m_int = -123456789 + i;
        v.m_uint = 0xDEADBEEFu + uint32_t(i);
        v.m_float = 1.5f + float(i);
        v.m_double = -2.0e100 + i;
        // Needs more than 32 bits, so a value cut to its low half does not compare equal.
        v.m_long = -0x123456789ABLL - i;
        v.m_ulong = 0xFEDCBA9876543210ull + uint64_t(i);
        v.m_flag = i == 0;
        // The eight bytes of each half differ from one another, so reversed bytes or swapped
        // halves change the value.
        v.m_quad = {0x0102030405060708ull + uint64_t(i), 0x1112131415161718ull};
        v.m_fixed[0] = 1.0f;
        v.m_fixed[1] = -2.0f;
        v.m_fixed[2] = 3.5f + float(i);
        v.m_leaf.m_value = 7 + i;
        v.m_leaf.m_weight = 0.5f;
        v.m_leaves[0].m_value = 8 + i;
        v.m_leaves[1].m_value = 9 + i;
        v.m_leaves[1].m_weight = -1.0f;
        v.m_name.set(i == 0 ? "values zero" : "x");
    }

    m_nodes = static_cast<SaveNode*>(m_cluster.create(3, nodeClass()));
    // The nodes form a ring, 0 to 1 to 2 and back to 0, so whatever follows m_next has to cope
    // with a cycle. The first node fills nearly all its members, the last sets nothing but its
    // link.
    SaveNode& first = m_nodes[0];
    first.m_leaf = &m_leaves[1];
    first.m_next = &m_nodes[1];
    first.m_pair[0] = &m_leaves[0];
    // An array has to be sized before its elements are written. These become -5, 6 and 17.
    first.m_numbers.resize(3);
    for (int32_t i = 0; i < 3; ++i)
        first.m_numbers[uint32_t(i)] = i * 11 - 5;
    first.m_doubles.resize(2);
    first.m_doubles[0] = 0.5;
    first.m_doubles[1] = -2.25;
    first.m_leafPointers.resize(3);
    // Entry 1 is left unassigned between two that point at leaves, and the targets are in
    // descending order.
    first.m_leafPointers[0] = &m_leaves[3];
    first.m_leafPointers[2] = &m_leaves[2];
    first.m_ownedLeaves.resize(2);
    first.m_ownedLeaves[0].m_value = 10;
    first.m_ownedLeaves[1].m_value = 11;
    first.m_shorts.resize(1);
    first.m_shorts[0] = 7;
    // Points at a static descriptor, which is not an object of this cluster.
    first.m_class = &leafClass();
    // Points into the middle of an object: the second element of an array member inside the second
    // SaveValues, not the start of anything that has a list entry of its own.
    first.m_inner = &m_values[1].m_leaves[1];
    first.m_label.set("first node");

    SaveNode& second = m_nodes[1];
    // The same leaf as the first node's, so two pointers share one target and must still do so
    // after a load.
    second.m_leaf = &m_leaves[1];
    second.m_next = &m_nodes[2];
    second.m_shorts.resize(3);
    for (uint16_t i = 0; i < 3; ++i)
        second.m_shorts[i] = uint16_t(1000 + i);
    second.m_label.set("");
    m_nodes[2].m_next = &m_nodes[0];

    // The untyped result is taken as the address of the PBase part first. The cast from there to
    // SaveTagged applies the offset between the two, which a direct cast from void* would leave
    // out.
    m_tagged = static_cast<SaveTagged*>(static_cast<PBase*>(m_cluster.create(2, taggedClass())));
    m_tagged[0].m_value = 41;
    m_tagged[1].m_value = 42;
    // Despite the name, each object points at the other one, so the first pointer refers to an
    // object later in the same list.
    m_tagged[0].m_self = &m_tagged[1];
    m_tagged[1].m_self = &m_tagged[0];

    // The block is sized by hand because the class's own size does not count the trailing arrays.
    // What comes back is storage, so the packet is constructed in place.
    PInstanceList* packetList =
        m_cluster.allocateInstanceList(SavePacket::sizeWith(2, 3, 2), 1, packetClass(), 0);
    m_packet = new (packetList->m_storage) SavePacket;
    // The counts come before any use of items(), values() or links(), which compute their
    // addresses from them. Setting one later would move the arrays behind it.
    m_packet->m_itemCount = 2;
    m_packet->m_valueCount = 3;
    m_packet->m_linkCount = 2;
    SavePacketItem* items = m_packet->items();
    for (uint32_t i = 0; i < 2; ++i) {
        // The items also lie in raw storage and are constructed one by one. The values and links
        // are plain numbers and pointers, and each of them is assigned below.
        new (items + i) SavePacketItem;
        items[i].m_id = 50 + i;
        items[i].m_weight = 2.0f * float(i);
    }
    items[0].m_target = &m_leaves[0];
    for (uint16_t i = 0; i < 3; ++i)
        m_packet->values()[i] = uint16_t(0xA000 + i);
    m_packet->links()[0] = &m_leaves[2];
    // A null entry written explicitly, since nothing else has initialised this storage.
    m_packet->links()[1] = nullptr;
}

// Adds shared arrays and objects of a run-time class to a cluster that already holds the sample
// leaves, since both kinds point at them.
PointerHolderCluster::PointerHolderCluster()
{
    // The third object is left without contents of its own, next to one with single elements and
    // one with several.
    m_shared = static_cast<SaveShared*>(m_cluster.create(3, sharedClass()));
    m_shared[0].m_ids.resize(1);
    // A value that would be a wild address if it were ever taken for one.
    m_shared[0].m_ids[0] = 0x44332208u;
    m_shared[0].m_names.resize(1);
    m_shared[0].m_names[0].set("alone");
    m_shared[1].m_ids.resize(3);
    // Gives 0xFFFFFFF0, 0xFFFFFFF1 and 0xFFFFFFF2.
    for (uint32_t i = 0; i < 3; ++i)
        m_shared[1].m_ids[i] = 0xFFFFFFF0u + i;
    m_shared[1].m_names.resize(2);
    m_shared[1].m_names[0].set("first");
    m_shared[1].m_names[1].set("second");
    m_shared[0].m_links.resize(1);
    m_shared[0].m_links[0] = &m_leaves[3];
    m_shared[1].m_links.resize(2);
    m_shared[1].m_links[0] = &m_leaves[2];
    m_shared[1].m_links[1] = &m_leaves[1];

    // The class is derived from SaveLeaf and lives in the cluster. Its members are added before
    // any object is made, because the objects' size and the members' places come from it.
    m_holderClass = m_cluster.createDynamicClass("SaveHolder", &leafClass());
    m_holderClass->addMember(m_cluster, "m_link", &leafClass(), PClassDataMember::IsPointer);
    m_holderClass->addMember(m_cluster, "m_count", getTypeFor<int>(), 0);
    auto* holders = static_cast<uint8_t*>(m_cluster.create(2, *m_holderClass));
    for (uint32_t i = 0; i < 2; ++i) {
        // No C++ type matches the run-time class, so objects are stepped through by the size the
        // class reports and members are found by name.
        void* holder = holders + size_t(i) * m_holderClass->getSize();
        *static_cast<SaveLeaf**>(m_holderClass->findDataMember("m_link")->getAddress(holder)) = &m_leaves[i];
        *static_cast<int32_t*>(m_holderClass->findDataMember("m_count")->getAddress(holder)) = int32_t(90 + i);
    }
}

// Covers both directions of naming: a leaf in this cluster that has a name of its own, and a node
// here whose leaf belongs to the publisher cluster and is known by name.
DefinedClassCluster::DefinedClassCluster()
{
    PClassDescriptorDynamic* defined = m_cluster.createDynamicClass("SaveDynamic", &leafClass());
    m_defined = defined;
    defined->addMember(m_cluster, "m_extra", getTypeFor<float>(), 0);
    defined->addMember(m_cluster, "m_count", getTypeFor<int>(), 0);
    m_objects = static_cast<uint8_t*>(m_cluster.create(2, *defined));
    for (uint32_t i = 0; i < 2; ++i) {
        void* object = m_objects + i * defined->getSize();
        *static_cast<float*>(defined->findDataMember("m_extra")->getAddress(object)) = 1.5f + float(i);
        *static_cast<int32_t*>(defined->findDataMember("m_count")->getAddress(object)) = int32_t(30 + i);
    }

    // Named without running the fix-up, unlike the leaf that publishLeaf makes below.
    addNamedLeaf(m_cluster, "levels/a.qz#leaf", 808);

    m_node = static_cast<SaveNode*>(m_cluster.create(1, nodeClass()));
    m_node->m_leaf = publishLeaf(m_publisher, "levels/b.qz#leaf", 909);
}

// Makes a leaf and an asset reference that ties the id to it. The list of references is returned
// with the leaf because the fix-up works on the whole list, and whether to run it is left to the
// caller.
NamedLeaf addNamedLeaf(PCluster& cluster, const char* id, int32_t value)
{
    auto* leaf = static_cast<SaveLeaf*>(cluster.create(1, leafClass()));
    leaf->m_value = value;
    PClassDescriptor& references = getClassDescriptorFor<PAssetReference>();
    PInstanceList* list = cluster.allocateInstanceList(1, references, 0);
    // The list gives storage only, so the reference is constructed before its fields are set. The
    // detour through PBase adjusts the address as it does for the tagged objects.
    auto* reference = static_cast<PAssetReference*>(static_cast<PBase*>(references.constructFromDefault(list->m_firstObject)));
    reference->m_id.set(id);
    reference->m_asset = static_cast<PBase*>(leaf);
    reference->m_assetType = &leafClass();
    return {leaf, list};
}

// A failed fix-up is recorded by EXPECT and the leaf is still returned; an ASSERT cannot be used
// in a function that returns a value.
SaveLeaf* publishLeaf(PCluster& cluster, const char* id, int32_t value)
{
    const NamedLeaf named = addNamedLeaf(cluster, id, value);
    EXPECT_EQ(PAssetReference::reflectFixupInstance(*named.m_references), PE_OK);
    return named.m_leaf;
}

// The publisher cluster owns a run-time class and an object of it, and publishes both. The second
// cluster then uses the class for its own objects and points at the object, so it depends on the
// publisher in two ways.
ImportedClassCluster::ImportedClassCluster(bool classImportFirst)
{
    m_class = m_publisher.createDynamicClass("SaveImported", &leafClass());
    m_class->addMember(m_publisher, "m_extra", getTypeFor<float>(), 0);
    m_published = static_cast<SaveLeaf*>(m_publisher.create(1, *m_class));
    m_published->m_value = 606;
    PClassDescriptor& references = getClassDescriptorFor<PAssetReference>();
    PInstanceList* list = m_publisher.allocateInstanceList(2, references, 0);
    // The class is itself an asset, published next to its own object. This array and the types
    // below are parallel: the class has the type of dynamic descriptors, the object has the class
    // as its type.
    const std::pair<const char*, PBase*> published[] = {{"SaveImported", static_cast<PClassDescriptor*>(m_class)},
                                                        {"levels/p.qz#imported", m_published}};
    const PClassDescriptor* types[] = {&getClassDescriptorFor<PClassDescriptorDynamic>(), m_class};
    for (uint32_t i = 0; i < 2; ++i) {
        // The second reference lies one references.getSize() after the first.
        auto* reference = static_cast<PAssetReference*>(static_cast<PBase*>(
            references.constructFromDefault(static_cast<uint8_t*>(list->m_firstObject) + i * references.getSize())));
        reference->m_id.set(published[i].first);
        reference->m_asset = published[i].second;
        reference->m_assetType = types[i];
    }
    // One call covers both references, so both have to be filled in before it.
    EXPECT_EQ(PAssetReference::reflectFixupInstance(*list), PE_OK);
    m_leaf = publishLeaf(m_publisher, "levels/p.qz#leaf", 707);

    // The lists are saved in the order made: the first met asset gets the first import.
    if (classImportFirst)
        m_objects = static_cast<uint8_t*>(m_cluster.create(2, *m_class));
    // Brings in two published leaves. Without classImportFirst this list is made before the one
    // that needs the published class, so the published object is met first.
    m_node = static_cast<SaveNode*>(m_cluster.create(1, nodeClass()));
    m_node->m_leaf = m_published;
    m_node->m_pair[0] = m_leaf;
    if (!classImportFirst)
        m_objects = static_cast<uint8_t*>(m_cluster.create(2, *m_class));
    for (uint32_t i = 0; i < 2; ++i) {
        auto* object = reinterpret_cast<SaveLeaf*>(m_objects + i * m_class->getSize());
        object->m_value = int32_t(50 + i);
        *static_cast<float*>(m_class->findDataMember("m_extra")->getAddress(object)) = 2.5f + float(i);
    }
}

// The pointer member comes before an integer and a leaf held by value, so members with known
// contents lie on both sides of it: the base's value 10 or 11, then 40 or 41 and 60 or 61.
NarrowClassCluster::NarrowClassCluster()
{
    m_class = m_cluster.createDynamicClass("SaveNarrow", &leafClass());
    m_class->addMember(m_cluster, "m_link", &leafClass(), PClassDataMember::IsPointer);
    m_class->addMember(m_cluster, "m_count", getTypeFor<int>(), 0);
    m_class->addMember(m_cluster, "m_inner", &leafClass(), 0);
    m_leaf = static_cast<SaveLeaf*>(m_cluster.create(1, leafClass()));
    m_leaf->m_value = 77;
    m_objects = static_cast<uint8_t*>(m_cluster.create(2, *m_class));
    for (uint32_t i = 0; i < 2; ++i) {
        static_cast<SaveLeaf*>(object(i))->m_value = int32_t(10 + i);
        linkOf(*m_class, object(i)) = m_leaf;
        countOf(*m_class, object(i)) = int32_t(40 + i);
        innerOf(*m_class, object(i)).m_value = int32_t(60 + i);
    }
}

void* NarrowClassCluster::object(uint32_t index) const { return m_objects + size_t(index) * m_class->getSize(); }

// The class is a parameter and not m_class, so the same lookup serves a class whose members lie at
// other offsets. The class must have the member, as the result of the search is used unchecked;
// the same goes for the two functions below.
int32_t& NarrowClassCluster::countOf(const PClassDescriptor& objectClass, void* base)
{
    return *static_cast<int32_t*>(objectClass.findDataMember("m_count")->getAddress(base));
}

SaveLeaf& NarrowClassCluster::innerOf(const PClassDescriptor& objectClass, void* base)
{
    return *static_cast<SaveLeaf*>(objectClass.findDataMember("m_inner")->getAddress(base));
}

SaveLeaf*& NarrowClassCluster::linkOf(const PClassDescriptor& objectClass, void* base)
{
    return *static_cast<SaveLeaf**>(objectClass.findDataMember("m_link")->getAddress(base));
}

// Links to the packet's second item, which is inside the packet's block and has no instance list
// of its own.
ItemLinkCluster::ItemLinkCluster()
{
    PClassDescriptorDynamic* linkClass = m_cluster.createDynamicClass("SaveItemLink", &leafClass());
    linkClass->addMember(m_cluster, "m_item", &packetItemClass(), PClassDataMember::IsPointer);
    void* link = m_cluster.create(1, *linkClass);
    *static_cast<SavePacketItem**>(linkClass->findDataMember("m_item")->getAddress(link)) = &m_packet->items()[1];
}

// The ASSERTs end the check before a null class or an empty list would be used.
void ItemLinkCluster::expectLinkedToSecondItem(PCluster& loaded)
{
    const PClassDescriptor* linkClass = loaded.getNamespace().getClassDescriptor("SaveItemLink");
    ASSERT_NE(linkClass, nullptr);
    const std::vector<uint8_t*> links = objectsOf<uint8_t>(loaded, *linkClass);
    const std::vector<SavePacket*> packets = objectsOf<SavePacket>(loaded, packetClass());
    ASSERT_EQ(links.size(), 1u);
    ASSERT_EQ(packets.size(), 1u);
    // The object found is the start of its allocated block, while member addresses count from the
    // base, so the offset between them is added first.
    void* link = links[0] + linkClass->getOffsetToBaseInAllocatedBlock();
    const SavePacketItem* item = *static_cast<SavePacketItem**>(linkClass->findDataMember("m_item")->getAddress(link));
    EXPECT_EQ(item, &packets[0]->items()[1]);
    EXPECT_EQ(packets[0]->items()[1].m_id, 51u);
    // The items must have come back as part of the packet, not as a list of their own.
    EXPECT_TRUE(objectsOf<SavePacketItem>(loaded, packetItemClass()).empty());
}

// Returns just the namespace part of a saved sample cluster, with one word changed in the entries
// of four SaveNode pointer members; its other members are left alone.
std::string ClusterTest::narrowPointerNamespace(uint8_t byteOrder)
{
    SampleCluster sample;
    ClusterFile file(save(sample.m_cluster));
    // The words are changed while the block is still in the order it was saved in. Swapping first
    // would leave these four in the wrong order.
    for (const char* pointer : {"m_leaf", "m_next", "m_class", "m_inner"})
        file.setWord(file.memberEntryOf("SaveNode", pointer) + 12, 4);
    // A copy, so the swap below works on it in place and the file's bytes stay as they were.
    std::string block = file.m_bytes.substr(file.namespaceAt(), file.namespaceSize());
    if (byteOrder != 1) {
        EXPECT_EQ(PSerialization::PBinary::swapPackedNamespace(block.data(), uint32_t(block.size()), false), PE_OK);
    }
    return block;
}

// The order matters: core types and the base class first, then the classes built on them, and
// initialiseClasses once all are in the namespace.
void ClusterTest::SetUp()
{
    ReflectionTest::SetUp();
    PType::registerCoreTypes();
    PInternal::registerBaseClass();
    PSerialization::PUtilitySerialization::instance().initialize();
    getClassDescriptorFor<PString>().registerClass();
    getClassDescriptorFor<PClassDescriptor>().registerClass();
    // Engine arrays register once, when first named; they rejoin the namespace here.
    for (PClassDescriptor* container :
         {&numbersClass(), &doublesClass(), &leafPointersClass(), &ownedLeavesClass(), &shortsClass(), &idsClass(),
          &namesClass(), &linksClass()})
        container->addToNamespace();
    getClassDescriptorFor<PClassDescriptorDynamic::Storage>().addToNamespace();
    for (PClassDescriptor* descriptor :
         {&leafClass(), &valuesClass(), &nodeClass(), &taggedClass(), &linkedClass(), &packetItemClass(), &packetClass(),
          &sharedClass(), &getClassDescriptorFor<PClassMember>(), &getClassDescriptorFor<PClassDataMemberDynamic>(),
          &getClassDescriptorFor<PClassDescriptorDynamic>(), &getClassDescriptorFor<PAssetReference>(),
          &getClassDescriptorFor<PAssetReferenceImport>()})
        descriptor->registerClass();
    PNamespace::initialiseClasses();
    PAssetReference::initialiseLock();
}

// Undoes the set-up from its last step to its first.
void ClusterTest::TearDown()
{
    PAssetReference::terminateLock();
    PSerialization::PUtilitySerialization::instance().terminate();
    ReflectionTest::TearDown();
}

std::string ClusterTest::save(const PCluster& cluster, uint8_t byteOrder)
{
    PSerialization::PBinary::PSaveOptions options;
    options.m_byteOrder = byteOrder;
    return saveToBytes(cluster, options);
}

PResult ClusterTest::load(const std::string& bytes, PCluster& cluster) { return loadFromBytes(bytes, cluster); }

// Compares the floats exactly, with no tolerance: storing and loading must not change a bit of
// these values.
void expectSameLeaf(const SaveLeaf& loaded, const SaveLeaf& original)
{
    EXPECT_EQ(loaded.m_value, original.m_value);
    EXPECT_EQ(loaded.m_weight, original.m_weight);
}

// The arguments are not interchangeable, as the borrowed text is demanded of the loaded object
// alone. The ASSERT on a null name leaves this function only; the caller goes on.
void expectSameValues(const SaveValues& loaded, const SaveValues& original)
{
    EXPECT_EQ(loaded.m_char, original.m_char);
    EXPECT_EQ(loaded.m_byte, original.m_byte);
    EXPECT_EQ(loaded.m_short, original.m_short);
    EXPECT_EQ(loaded.m_ushort, original.m_ushort);
    EXPECT_EQ(loaded.m_int, original.m_int);
    EXPECT_EQ(loaded.m_uint, original.m_uint);
    EXPECT_EQ(loaded.m_float, original.m_float);
    EXPECT_EQ(loaded.m_double, original.m_double);
    EXPECT_EQ(loaded.m_long, original.m_long);
    EXPECT_EQ(loaded.m_ulong, original.m_ulong);
    EXPECT_EQ(loaded.m_flag, original.m_flag);
    EXPECT_EQ(loaded.m_quad.m_low, original.m_quad.m_low);
    EXPECT_EQ(loaded.m_quad.m_high, original.m_quad.m_high);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(loaded.m_fixed[i], original.m_fixed[i]);
    expectSameLeaf(loaded.m_leaf, original.m_leaf);
    expectSameLeaf(loaded.m_leaves[0], original.m_leaves[0]);
    expectSameLeaf(loaded.m_leaves[1], original.m_leaves[1]);
    ASSERT_NE(loaded.m_name.getText(), nullptr);
    EXPECT_STREQ(loaded.m_name.getText(), original.m_name.getText());
    EXPECT_TRUE(loaded.m_name.isBorrowed());
}

} // namespace Plinth::Testing
