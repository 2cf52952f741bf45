// Cluster load and save of many small objects in several shapes, against memcpy of the same bytes.
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/serialization/PClusterReader.h"
#include "engine/serialization/PClusterWriter.h"
#include "engine/serialization/PStreamMemory.h"
#include "engine/serialization/PUtilitySerialization.h"
#include "engine/testsupport/PBenchmark.h"

using namespace Plinth;
using namespace Plinth::PSerialization;

namespace {

constexpr uint32_t Repetitions = 7;

// 32 bytes with two pointers: the shape of most small assets' parts.
struct BenchLink : PBase {
    BenchLink* m_next = nullptr;
    BenchLink* m_other = nullptr;
    int32_t m_value = 0;
    float m_weight = 0.0f;
    uint64_t m_tag = 0;
};
static_assert(sizeof(BenchLink) == 32);

// The same size, with its second pointer into a list of small shared objects: a mesh's parts
// and their materials.
struct BenchLeaf : PBase {
    int32_t m_value = 0;
    float m_weight = 0.0f;
    uint64_t m_tag = 0;
};
struct BenchNode : PBase {
    BenchNode* m_next = nullptr;
    BenchLeaf* m_leaf = nullptr;
    int32_t m_value = 0;
    float m_weight = 0.0f;
    uint64_t m_tag = 0;
};
static_assert(sizeof(BenchNode) == 32);

// Two pointers into its own list besides the shared one: a doubly linked sequence of keys.
struct BenchItem : PBase {
    BenchItem* m_next = nullptr;
    BenchItem* m_previous = nullptr;
    BenchLeaf* m_leaf = nullptr;
    int32_t m_value = 0;
    float m_weight = 0.0f;
    uint64_t m_tag = 0;
};

// One class per list of a cluster of many lists, each pointing into its own list and the next.
constexpr uint32_t PartListCount = 50;
template <uint32_t N>
struct BenchPart : PBase {
    BenchPart* m_next = nullptr;
    BenchPart<(N + 1) % PartListCount>* m_other = nullptr;
    int32_t m_value = 0;
    float m_weight = 0.0f;
    uint64_t m_tag = 0;
};

template <class T>
PClassDescriptorConcrete<T> describe(const char* name)
{
    return {&PNamespace::GetGlobalNamespace(), name, sizeof(T), alignof(T), &getClassDescriptorFor<PBase>(),
            parentOffsetOf<T, PBase>()};
}

PClassDescriptorConcrete<BenchLink> g_linkClass = describe<BenchLink>("BenchLink");
PClassDescriptorConcrete<BenchLeaf> g_leafClass = describe<BenchLeaf>("BenchLeaf");
PClassDescriptorConcrete<BenchNode> g_nodeClass = describe<BenchNode>("BenchNode");
PClassDescriptorConcrete<BenchItem> g_itemClass = describe<BenchItem>("BenchItem");

char g_partNames[PartListCount][16];
const char* partName(uint32_t n)
{
    snprintf(g_partNames[n], sizeof g_partNames[n], "BenchPart%u", n);
    return g_partNames[n];
}
template <uint32_t N>
PClassDescriptorConcrete<BenchPart<N>> g_partClass = describe<BenchPart<N>>(partName(N));

// The three values every bench class ends with.
template <class T>
void addValues(PClassDescriptor& owner)
{
    bindMember<"m_value", &T::m_value>(owner);
    bindMember<"m_weight", &T::m_weight>(owner);
    bindMember<"m_tag", &T::m_tag>(owner, 0, getTypeFor<unsigned long long>());
}

template <uint32_t N>
void registerPart()
{
    using Part = BenchPart<N>;
    bindMember<"m_next", &Part::m_next>(g_partClass<N>, 0, &g_partClass<N>);
    bindMember<"m_other", &Part::m_other>(g_partClass<N>, 0, &g_partClass<(N + 1) % PartListCount>);
    addValues<Part>(g_partClass<N>);
    registerWithoutMembers(g_partClass<N>);
}

template <uint32_t... N>
void registerParts(std::integer_sequence<uint32_t, N...>)
{
    (registerPart<N>(), ...);
}

void registerClasses()
{
    bindMember<"m_next", &BenchLink::m_next>(g_linkClass, 0, &g_linkClass);
    bindMember<"m_other", &BenchLink::m_other>(g_linkClass, 0, &g_linkClass);
    addValues<BenchLink>(g_linkClass);
    addValues<BenchLeaf>(g_leafClass);
    bindMember<"m_next", &BenchNode::m_next>(g_nodeClass, 0, &g_nodeClass);
    bindMember<"m_leaf", &BenchNode::m_leaf>(g_nodeClass, 0, &g_leafClass);
    addValues<BenchNode>(g_nodeClass);
    bindMember<"m_next", &BenchItem::m_next>(g_itemClass, 0, &g_itemClass);
    bindMember<"m_previous", &BenchItem::m_previous>(g_itemClass, 0, &g_itemClass);
    bindMember<"m_leaf", &BenchItem::m_leaf>(g_itemClass, 0, &g_leafClass);
    addValues<BenchItem>(g_itemClass);
    for (PClassDescriptor* descriptor : {static_cast<PClassDescriptor*>(&g_linkClass), static_cast<PClassDescriptor*>(&g_leafClass),
                                         static_cast<PClassDescriptor*>(&g_nodeClass), static_cast<PClassDescriptor*>(&g_itemClass)})
        registerWithoutMembers(*descriptor);
    registerParts(std::make_integer_sequence<uint32_t, PartListCount>());
}

template <class T>
void fillValues(T& object, uint32_t i)
{
    object.m_value = int32_t(i);
    object.m_weight = float(i) * 0.5f;
    object.m_tag = uint64_t(i) << 20;
}

// A spread of 0..count-1 that lands far from its neighbours.
uint32_t scattered(uint32_t i, uint32_t count) { return uint32_t(uint64_t(i) * 7919 % count); }
uint32_t hashed(uint32_t i, uint32_t count) { return (i * 2654435761u >> 12) % count; }

BenchLeaf* makeLeaves(PCluster& cluster, uint32_t count)
{
    auto* leaves = static_cast<BenchLeaf*>(cluster.create(count, g_leafClass));
    for (uint32_t i = 0; i < count; ++i)
        fillValues(leaves[i], i);
    return leaves;
}

// Every object points at its successor and at one far away.
void fillOneList(PCluster& cluster)
{
    constexpr uint32_t count = 100000;
    auto* links = static_cast<BenchLink*>(cluster.create(count, g_linkClass));
    for (uint32_t i = 0; i < count; ++i) {
        links[i].m_next = &links[(i + 1) % count];
        links[i].m_other = &links[scattered(i, count)];
        fillValues(links[i], i);
    }
}

// Every object points at one far away in its own list and at a shared leaf picked by a hash, so
// that each leaf is shared by objects scattered over the list.
void fillTwoLists(PCluster& cluster)
{
    constexpr uint32_t count = 100000;
    BenchLeaf* leaves = makeLeaves(cluster, 1000);
    auto* nodes = static_cast<BenchNode*>(cluster.create(count, g_nodeClass));
    for (uint32_t i = 0; i < count; ++i) {
        nodes[i].m_next = &nodes[scattered(i, count)];
        nodes[i].m_leaf = &leaves[hashed(i, 1000)];
        fillValues(nodes[i], i);
    }
}

// A doubly linked sequence whose runs of neighbours share a leaf: every target in order.
void fillSequence(PCluster& cluster)
{
    constexpr uint32_t count = 100000;
    BenchLeaf* leaves = makeLeaves(cluster, 1000);
    auto* items = static_cast<BenchItem*>(cluster.create(count, g_itemClass));
    for (uint32_t i = 0; i < count; ++i) {
        items[i].m_next = i + 1 < count ? &items[i + 1] : nullptr;
        items[i].m_previous = i ? &items[i - 1] : nullptr;
        items[i].m_leaf = &leaves[i / (count / 1000)];
        fillValues(items[i], i);
    }
}

// Every object has a leaf of its own, the leaves in no order.
void fillOwnLeaves(PCluster& cluster)
{
    constexpr uint32_t count = 20000;
    BenchLeaf* leaves = makeLeaves(cluster, count);
    auto* nodes = static_cast<BenchNode*>(cluster.create(count, g_nodeClass));
    for (uint32_t i = 0; i < count; ++i) {
        nodes[i].m_next = &nodes[scattered(i, count)];
        nodes[i].m_leaf = &leaves[scattered(i + 1, count)];
        fillValues(nodes[i], i);
    }
}

// One long chain whose links share a handful of leaves.
void fillChain(PCluster& cluster)
{
    constexpr uint32_t count = 300000;
    BenchLeaf* leaves = makeLeaves(cluster, 4);
    auto* nodes = static_cast<BenchNode*>(cluster.create(count, g_nodeClass));
    for (uint32_t i = 0; i < count; ++i) {
        nodes[i].m_next = i + 1 < count ? &nodes[i + 1] : nullptr;
        nodes[i].m_leaf = &leaves[hashed(i, 4)];
        fillValues(nodes[i], i);
    }
}

constexpr uint32_t PartCount = 2000;

template <uint32_t N>
void fillPart(void* const (&lists)[PartListCount])
{
    auto* parts = static_cast<BenchPart<N>*>(lists[N]);
    auto* others = static_cast<BenchPart<(N + 1) % PartListCount>*>(lists[(N + 1) % PartListCount]);
    for (uint32_t i = 0; i < PartCount; ++i) {
        parts[i].m_next = &parts[(i + 1) % PartCount];
        parts[i].m_other = &others[scattered(i, PartCount)];
        fillValues(parts[i], i);
    }
}

template <uint32_t... N>
void fillParts(PCluster& cluster, std::integer_sequence<uint32_t, N...>)
{
    void* const lists[PartListCount] = {cluster.create(PartCount, g_partClass<N>)...};
    (fillPart<N>(lists), ...);
}

// Many lists of one class each, every one pointing into the next.
void fillManyLists(PCluster& cluster) { fillParts(cluster, std::make_integer_sequence<uint32_t, PartListCount>()); }

uint32_t save(const PCluster& cluster, std::vector<unsigned char>& bytes)
{
    PStreamWriterMemory stream(bytes.data(), uint32_t(bytes.size()));
    if (PBinary::writeCluster(cluster, stream, PBinary::PSaveOptions()) != PE_OK)
        return 0;
    return stream.getPosition();
}

double timeMemcpy(const std::vector<unsigned char>& source, uint32_t byteCount)
{
    std::vector<unsigned char> target(byteCount);
    return PBench::bestOf(Repetitions * 3, [&] {
        memcpy(target.data(), source.data(), byteCount);
        // Keeps the copy from being dropped.
        __asm__ __volatile__("" : : "r"(target.data()) : "memory");
    });
}

struct Shape {
    const char* m_title;
    void (*m_fill)(PCluster&);
};

constexpr Shape Shapes[] = {
    {"100000 objects of 32 bytes, two pointers into their own list", fillOneList},
    {"100000 objects of 32 bytes, one pointer into their own list and one into 1000 shared leaves", fillTwoLists},
    {"100000 items, two pointers to their neighbours and one into 1000 leaves, all in order", fillSequence},
    {"20000 objects, each pointing at a leaf of its own, scattered", fillOwnLeaves},
    {"300000 objects in one chain over 4 shared leaves", fillChain},
    {"50 lists of 2000 objects, each pointing into its own list and the next", fillManyLists},
};

// Saves and loads the cluster the shape makes, against memcpy of its stored bytes.
bool benchShape(const Shape& shape)
{
    PCluster sample;
    shape.m_fill(sample);
    std::vector<unsigned char> bytes(64u << 20);
    const uint32_t size = save(sample, bytes);
    if (!size) {
        fprintf(stderr, "The sample cluster could not be saved\n");
        return false;
    }
    bytes.resize(size);
    char title[192];
    snprintf(title, sizeof title, "Clusters: %s, %u bytes stored", shape.m_title, size);
    PBench::printTitle(title);

    std::vector<unsigned char> saved(size + (1u << 20));
    PBench::printFiveRuns("save", "memcpy", PBench::PRatio::ShareOfSpeed, [&] {
        const double copy = timeMemcpy(bytes, size);
        return PBench::PTimedPair{PBench::bestOf(Repetitions, [&] { save(sample, saved); }), copy};
    });

    bool failed = false;
    PBench::printFiveRuns("load", "memcpy", PBench::PRatio::ShareOfSpeed, [&] {
        const double copy = timeMemcpy(bytes, size);
        PCluster* loaded = nullptr;
        const double loading = PBench::bestOf(
            Repetitions,
            [&] {
                loaded = new PCluster;
                PStreamReaderMemory stream(bytes.data(), size);
                failed |= PBinary::readCluster(stream, *loaded) != PE_OK;
            },
            [&] { delete loaded; });
        return PBench::PTimedPair{loading, copy};
    });
    if (failed) {
        fprintf(stderr, "The sample cluster could not be loaded\n");
        return false;
    }
    return true;
}

} // namespace

int main()
{
    PType::registerCoreTypes();
    PInternal::registerBaseClass();
    PUtilitySerialization::instance().initialize();
    registerClasses();
    PNamespace::initialiseClasses();
    PAssetReference::initialiseLock();

    bool done = true;
    for (const Shape& shape : Shapes)
        done = done && benchShape(shape);

    PAssetReference::terminateLock();
    PUtilitySerialization::instance().terminate();
    return done ? 0 : 1;
}
