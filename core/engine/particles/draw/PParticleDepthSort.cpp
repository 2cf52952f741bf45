/*
 * Orders particles by depth for drawing. Each particle's key and index go into a scratch array
 * owned by the calling thread, the entries are sorted by key, and the indices are then packed to
 * the front of the same memory. The returned pointer refers to that scratch, so the caller does
 * not free it.
 */
#include "engine/particles/draw/PParticleDepthSort.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "engine/particles/types/PParticleContexts.h"

namespace Plinth::PParticle {

namespace {

struct SortEntry {
    float m_key;
    uint32_t m_index;
};
static_assert(sizeof(SortEntry) == 8, "the packed indices fit over the entries");

struct SortScratch {
    std::unique_ptr<SortEntry[]> m_entries;
    uint32_t m_capacity = 0;

    // Room for `count` entries; a smaller array is replaced by one of exactly that size.
    SortEntry* reserve(uint32_t count)
    {
        if (count > m_capacity) {
            // The old entries are not copied, since each sort rewrites them. If the allocation
            // fails, the smaller array and its capacity stay valid for later sorts.
            std::unique_ptr<SortEntry[]> grown(new (std::nothrow) SortEntry[count]);
            if (!grown)
                return nullptr;
            m_entries = std::move(grown);
            m_capacity = count;
        }
        return m_entries.get();
    }
};

thread_local SortScratch t_scratch;

} // namespace

const uint32_t* sortParticlesBackToFront(const PParticleGeomGenContext& record, uint32_t positionOffset)
{
    const uint32_t count = record.m_count;
    SortEntry* entries = count ? t_scratch.reserve(count) : nullptr;
    if (!entries)
        return nullptr;
    const Vectormath::Scalar::Aos::Vector3 towardsViewer = cross(record.m_cameraRight, record.m_cameraUp);
    const float ax = towardsViewer.getX(), ay = towardsViewer.getY(), az = towardsViewer.getZ();
    const uint8_t* position = record.m_particleData + positionOffset;
    for (uint32_t i = 0; i < count; ++i, position += record.m_stride) {
        const auto* p = reinterpret_cast<const float*>(position);
        entries[i] = {p[0] * ax + p[1] * ay + p[2] * az, i};
    }
    std::sort(entries, entries + count, [](const SortEntry& a, const SortEntry& b) { return a.m_key < b.m_key; });
    // Index i lands in the bytes of entry i / 2, which has been read already.
    auto* packed = reinterpret_cast<unsigned char*>(entries);
    // The ascending order matters: i = 1 writes bytes 4 to 7, the index of entry 0, which the
    // previous pass has already moved.
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t index = entries[i].m_index;
        std::memcpy(packed + sizeof(uint32_t) * i, &index, sizeof(index));
    }
    return reinterpret_cast<const uint32_t*>(packed);
}

} // namespace Plinth::PParticle
