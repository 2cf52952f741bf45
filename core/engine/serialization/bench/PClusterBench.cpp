// Cluster load and save of many small objects, against memcpy of the same bytes.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "engine/core/bench/PBenchmark.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/serialization/PClusterReader.h"
#include "engine/serialization/PClusterWriter.h"
#include "engine/serialization/PStreamMemory.h"
#include "engine/serialization/PUtilitySerialization.h"

using namespace Plinth;
using namespace Plinth::PSerialization;

namespace {

constexpr uint32_t ObjectCount = 100000;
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

// The same size, with its second pointer into a short list of small shared objects: a mesh's parts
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

constexpr uint32_t LeafCount = 1000;

template <class T>
PClassDescriptorConcrete<T> describe(const char* name)
{
    return {&PNamespace::GetGlobalNamespace(), name, sizeof(T), alignof(T), &getClassDescriptorFor<PBase>(),
            parentOffsetOf<T, PBase>()};
}

PClassDescriptorConcrete<BenchLink> g_linkClass = describe<BenchLink>("BenchLink");
PClassDescriptorConcrete<BenchLeaf> g_leafClass = describe<BenchLeaf>("BenchLeaf");
PClassDescriptorConcrete<BenchNode> g_nodeClass = describe<BenchNode>("BenchNode");

// The three values every bench class ends with.
template <class T>
void addValues(PClassDescriptor& owner)
{
    bindMember<"m_value", &T::m_value>(owner);
    bindMember<"m_weight", &T::m_weight>(owner);
    bindMember<"m_tag", &T::m_tag>(owner, 0, getTypeFor<unsigned long long>());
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
    for (PClassDescriptor* descriptor : std::initializer_list<PClassDescriptor*>{&g_linkClass, &g_leafClass, &g_nodeClass})
        registerWithoutMembers(*descriptor);
}

template <class T>
void fillValues(T& object, uint32_t i)
{
    object.m_value = int32_t(i);
    object.m_weight = float(i) * 0.5f;
    object.m_tag = uint64_t(i) << 20;
}

// Every object points at its successor and at one far away.
void fillOneList(PCluster& cluster)
{
    auto* links = static_cast<BenchLink*>(cluster.create(ObjectCount, g_linkClass));
    for (uint32_t i = 0; i < ObjectCount; ++i) {
        links[i].m_next = &links[(i + 1) % ObjectCount];
        links[i].m_other = &links[uint64_t(i) * 7919 % ObjectCount];
        fillValues(links[i], i);
    }
}

// Every object points at one far away in its own list and at a shared leaf picked by a hash, so
// that each leaf is shared by objects scattered over the list.
void fillTwoLists(PCluster& cluster)
{
    auto* leaves = static_cast<BenchLeaf*>(cluster.create(LeafCount, g_leafClass));
    for (uint32_t i = 0; i < LeafCount; ++i)
        fillValues(leaves[i], i);
    auto* nodes = static_cast<BenchNode*>(cluster.create(ObjectCount, g_nodeClass));
    for (uint32_t i = 0; i < ObjectCount; ++i) {
        nodes[i].m_next = &nodes[uint64_t(i) * 7919 % ObjectCount];
        nodes[i].m_leaf = &leaves[(i * 2654435761u >> 12) % LeafCount];
        fillValues(nodes[i], i);
    }
}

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

// Saves and loads the cluster `fill` makes, against memcpy of its stored bytes.
bool benchShape(const char* shape, void (*fill)(PCluster&))
{
    PCluster sample;
    fill(sample);
    std::vector<unsigned char> bytes(size_t(ObjectCount) * 64 + (1u << 20));
    const uint32_t size = save(sample, bytes);
    if (!size) {
        fprintf(stderr, "The sample cluster could not be saved\n");
        return false;
    }
    char title[128];
    snprintf(title, sizeof title, "Clusters: %u objects of 32 bytes with two pointers %s, %u bytes stored", ObjectCount,
             shape, size);
    PBench::printTitle(title);
    const double copy = timeMemcpy(bytes, size);

    std::vector<unsigned char> saved(bytes.size());
    const double saving = PBench::bestOf(Repetitions, [&] { save(sample, saved); });
    PBench::printFigure("save", saving, "memcpy", copy, PBench::PRatio::ShareOfSpeed);

    PCluster* loaded = nullptr;
    bool failed = false;
    const double loading = PBench::bestOf(
        Repetitions,
        [&] {
            loaded = new PCluster;
            PStreamReaderMemory stream(bytes.data(), size);
            failed |= PBinary::readCluster(stream, *loaded) != PE_OK;
        },
        [&] { delete loaded; });
    if (failed) {
        fprintf(stderr, "The sample cluster could not be loaded\n");
        return false;
    }
    PBench::printFigure("load", loading, "memcpy", copy, PBench::PRatio::ShareOfSpeed);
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

    const bool done = benchShape("into one list", fillOneList) &&
                      benchShape("into two lists (one of 1000 shared objects)", fillTwoLists);

    PAssetReference::terminateLock();
    PUtilitySerialization::instance().terminate();
    return done ? 0 : 1;
}
