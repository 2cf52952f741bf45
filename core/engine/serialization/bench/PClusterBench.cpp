// Cluster load and save of many small objects, against memcpy of the same bytes.
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/bench/PBenchmark.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PCluster.h"
#include "engine/serialization/PClusterReader.h"
#include "engine/serialization/PClusterWriter.h"
#include "engine/core/reflection/PNamespace.h"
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

void registerLink();

struct LinkHooks : BenchLink {
    static void reflectRegister() { registerLink(); }
};

PClassDescriptorConcrete<LinkHooks> g_linkClass(&PNamespace::GetGlobalNamespace(), "BenchLink", sizeof(BenchLink),
                                                alignof(BenchLink), &getClassDescriptorFor<PBase>(),
                                                parentOffsetOf<BenchLink, PBase>());

void registerLink()
{
    PType::registerType(&g_linkClass);
    constexpr uint32_t pointer = PClassDataMember::IsPointer;
    static PClassDataMember next(&g_linkClass, &g_linkClass, "m_next", memberOffsetOf(&BenchLink::m_next), pointer);
    static PClassDataMember other(&g_linkClass, &g_linkClass, "m_other", memberOffsetOf(&BenchLink::m_other), pointer);
    static PClassDataMember value(&g_linkClass, getTypeFor<int>(), "m_value", memberOffsetOf(&BenchLink::m_value), 0);
    static PClassDataMember weight(&g_linkClass, getTypeFor<float>(), "m_weight", memberOffsetOf(&BenchLink::m_weight), 0);
    static PClassDataMember tag(&g_linkClass, getTypeFor<unsigned long long>(), "m_tag", memberOffsetOf(&BenchLink::m_tag), 0);
    g_linkClass.addToNamespace();
}

// Every object points at its successor and at one far away.
void fillSample(PCluster& cluster)
{
    auto* links = static_cast<BenchLink*>(cluster.create(ObjectCount, g_linkClass));
    for (uint32_t i = 0; i < ObjectCount; ++i) {
        links[i].m_next = &links[(i + 1) % ObjectCount];
        links[i].m_other = &links[uint64_t(i) * 7919 % ObjectCount];
        links[i].m_value = int32_t(i);
        links[i].m_weight = float(i) * 0.5f;
        links[i].m_tag = uint64_t(i) << 20;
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

} // namespace

int main()
{
    PType::registerCoreTypes();
    PInternal::registerBaseClass();
    PUtilitySerialization::instance().initialize();
    g_linkClass.registerClass();
    PNamespace::initialiseClasses();
    PAssetReference::initialiseLock();

    PCluster sample;
    fillSample(sample);
    std::vector<unsigned char> bytes(size_t(ObjectCount) * 64 + (1u << 20));
    const uint32_t size = save(sample, bytes);
    if (!size) {
        fprintf(stderr, "The sample cluster could not be saved\n");
        return 1;
    }
    char title[96];
    snprintf(title, sizeof title, "Clusters: %u objects of 32 bytes with two pointers, %u bytes stored", ObjectCount, size);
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
        return 1;
    }
    PBench::printFigure("load", loading, "memcpy", copy, PBench::PRatio::ShareOfSpeed);

    PAssetReference::terminateLock();
    PUtilitySerialization::instance().terminate();
    return 0;
}
