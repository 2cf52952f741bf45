#pragma once
// Reflected classes for the cluster reader and writer tests: every member kind (basic values,
// fixed arrays, embedded objects, strings, pointers within and across lists, engine arrays of
// values, pointers and objects, shared arrays, class descriptors stored by name), a class with a
// virtual table before its PBase part, and a header class with children of a class, of a plain
// type and of pointers. ClusterTest registers them and starts the serialization module.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/testsupport/ReflectionTestSupport.h"
#include "engine/core/containers/PArray.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/maths/PQWord.h"
#include "engine/core/containers/PSharray.h"
#include "engine/core/containers/PString.h"

namespace Plinth {
class PClassDescriptorDynamic;
}

namespace Plinth::Testing {

struct SaveLeaf : PBase {
    // Engine arrays of leaves find their element class through this.
    PLINTH_REFLECTED_CLASS(SaveLeaf);

    int32_t m_value = 0;
    float m_weight = 0.0f;
};

struct SaveValues : PBase {
    char m_char = 0;
    uint8_t m_byte = 0;
    int16_t m_short = 0;
    uint16_t m_ushort = 0;
    int32_t m_int = 0;
    uint32_t m_uint = 0;
    float m_float = 0.0f;
    double m_double = 0.0;
    int64_t m_long = 0;
    uint64_t m_ulong = 0;
    bool m_flag = false;
    PQWord m_quad = {0, 0};
    float m_fixed[3] = {};
    SaveLeaf m_leaf;
    SaveLeaf m_leaves[2];
    PString m_name;
};

struct SaveNode : PBase {
    SaveLeaf* m_leaf = nullptr;
    SaveNode* m_next = nullptr;
    SaveLeaf* m_pair[2] = {};
    PArray<int32_t> m_numbers;
    PArray<double> m_doubles;
    PArray<SaveLeaf*> m_leafPointers;
    PArray<SaveLeaf> m_ownedLeaves;
    PSharray<uint16_t> m_shorts;
    const PClassDescriptor* m_class = nullptr;
    // Points at an object embedded in another object.
    SaveLeaf* m_inner = nullptr;
    PString m_label;
};

struct SaveTaggedBase : PMemoryBase {
    virtual ~SaveTaggedBase() = default;
    virtual int32_t kind() const { return 7; }
};
// Its virtual table pointer lies before its PBase part.
struct SaveTagged : SaveTaggedBase, PBase {
    int32_t m_value = 0;
    SaveTagged* m_self = nullptr;
};

// Plain values and two pointers, each into a list of its own class.
struct SaveLinked : PBase {
    SaveLinked* m_next = nullptr;
    SaveLeaf* m_leaf = nullptr;
    int32_t m_value = 0;
};

struct SavePacketItem : PBase {
    uint32_t m_id = 0;
    float m_weight = 0.0f;
    SaveLeaf* m_target = nullptr;
};

// Shared arrays keep a single element in the array's own second word.
struct SaveShared : PBase {
    PSharray<uint32_t> m_ids;
    PSharray<PString> m_names;
    PSharray<SaveLeaf*> m_links;
};

// A header class: behind the object lie its items, its values and its link slots.
struct SavePacket : PBase {
    uint32_t m_itemCount = 0;
    uint32_t m_valueCount = 0;
    uint32_t m_linkCount = 0;

    SavePacketItem* items();
    uint16_t* values();
    SaveLeaf** links();
    // The bytes of a packet with its children.
    static uint32_t sizeWith(uint32_t items, uint32_t values, uint32_t links);
};

PClassDescriptor& leafClass();
PClassDescriptor& valuesClass();
PClassDescriptor& nodeClass();
PClassDescriptor& taggedClass();
PClassDescriptor& linkedClass();
PClassDescriptor& packetItemClass();
PClassDescriptor& packetClass();
PClassDescriptor& sharedClass();

// The objects of a cluster's lists of one class, in list order.
template <class T>
std::vector<T*> objectsOf(const PCluster& cluster, const PClassDescriptor& objectClass)
{
    std::vector<T*> objects;
    for (const PInstanceList* list : PSimpleDoubleListRange<PInstanceList>(cluster.getInstanceLists())) {
        if (list->m_classDescriptor != &objectClass)
            continue;
        list->forEachLiveSlot([&](unsigned char* slot) { objects.push_back(reinterpret_cast<T*>(slot)); });
    }
    return objects;
}

// A cluster holding objects of every test class, pointing at each other.
struct SampleCluster {
    PCluster m_cluster;
    SaveLeaf* m_leaves;
    SaveValues* m_values;
    SaveNode* m_nodes;
    SaveTagged* m_tagged;
    SavePacket* m_packet;

    SampleCluster();
};

// The sample cluster with, besides, objects holding shared arrays of values, of strings and of
// leaf pointers (none, one in place, several behind the address) and a run-time class ("SaveHolder", derived from
// SaveLeaf) whose objects point at a leaf: every kind of word a loaded object holds an address in.
struct PointerHolderCluster : SampleCluster {
    SaveShared* m_shared;
    PClassDescriptorDynamic* m_holderClass;

    PointerHolderCluster();
};

// A leaf of `cluster` and, in a list of its own, the asset reference that names it `id`; the
// reference is not in the asset table.
struct NamedLeaf {
    SaveLeaf* m_leaf;
    PInstanceList* m_references;
};
NamedLeaf addNamedLeaf(PCluster& cluster, const char* id, int32_t value);

// A leaf of `cluster` published under `id`: its reference enters the asset table as a loaded one
// would. The reference leaves the table with its cluster.
SaveLeaf* publishLeaf(PCluster& cluster, const char* id, int32_t value);

// A cluster that defines a class of its own (derived from SaveLeaf, with members m_extra and
// m_count) with two objects, holds a reference for its first leaf as "levels/a.qz#leaf", and
// whose node points at the leaf another cluster publishes as "levels/b.qz#leaf".
struct DefinedClassCluster {
    PCluster m_publisher;
    PCluster m_cluster;
    PClassDescriptor* m_defined;
    uint8_t* m_objects;
    SaveNode* m_node;

    DefinedClassCluster();
};

// A cluster holding two objects of a run-time class that another cluster publishes
// ("SaveImported", derived from SaveLeaf, published under its own name) and a node that points, as
// leaves, at that cluster's published object of the class and at a leaf it publishes. The class's
// import is stored first or last among the imports.
struct ImportedClassCluster {
    PCluster m_publisher;
    PClassDescriptorDynamic* m_class;
    SaveLeaf* m_published;
    SaveLeaf* m_leaf;
    PCluster m_cluster;
    uint8_t* m_objects;
    SaveNode* m_node;

    explicit ImportedClassCluster(bool classImportFirst);
};

// A cluster that defines "SaveNarrow" (derived from SaveLeaf: a leaf pointer m_link, an integer
// m_count and an embedded leaf m_inner) with two objects whose links point at the cluster's one
// leaf.
struct NarrowClassCluster {
    PCluster m_cluster;
    PClassDescriptorDynamic* m_class;
    uint8_t* m_objects;
    SaveLeaf* m_leaf;

    NarrowClassCluster();
    void* object(uint32_t index) const;
    static int32_t& countOf(const PClassDescriptor& objectClass, void* base);
    static SaveLeaf*& linkOf(const PClassDescriptor& objectClass, void* base);
    static SaveLeaf& innerOf(const PClassDescriptor& objectClass, void* base);
};

// The sample cluster with, besides, a run-time class ("SaveItemLink", derived from SaveLeaf) whose
// one object points through m_item at the second item among the packet's children.
struct ItemLinkCluster : SampleCluster {
    ItemLinkCluster();
    // In a loaded copy: the link must point at the second item of the one packet, and no item may be
    // stored apart from it.
    static void expectLinkedToSecondItem(PCluster& loaded);
};

class ClusterTest : public ReflectionTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Saves a cluster into bytes: PE_OK expected.
    static std::string save(const PCluster& cluster, uint8_t byteOrder = 1);
    // The packed namespace of the sample classes as a platform with 4-byte pointers describes
    // them, in the given byte order.
    static std::string narrowPointerNamespace(uint8_t byteOrder = 1);
    static PResult load(const std::string& bytes, PCluster& cluster);
};

// Field-by-field comparisons of loaded objects with their originals.
void expectSameValues(const SaveValues& loaded, const SaveValues& original);
void expectSameLeaf(const SaveLeaf& loaded, const SaveLeaf& original);

} // namespace Plinth::Testing
