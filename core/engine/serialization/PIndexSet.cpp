#include "engine/serialization/PIndexSet.h"

#include <algorithm>
#include <cstring>

#include "engine/core/memory/PMemory.h"
#include "engine/serialization/PVarint.h"

namespace Plinth::PSerialization::PBinary {

uint64_t varintSizesBelow(uint32_t count)
{
    uint64_t total = 0;
    uint64_t start = 0;
    for (uint32_t bytes = 1; bytes <= kMaxVarintSize && start < count; ++bytes) {
        const uint64_t limit = std::min<uint64_t>(uint64_t(1) << (7 * bytes), count);
        total += (limit - start) * bytes;
        start = limit;
    }
    return total;
}

uint64_t missingIndexBytes(const PIndexSetShape& shape)
{
    // Without repeats the indices' own bytes are those of every distinct index.
    const uint32_t objects = shape.m_objectCount;
    if (objects < 256)
        return objects - shape.m_recordCount;
    return varintSizesBelow(objects) - shape.m_shortIndexBytes;
}

PIndexSet::PIndexSet()
    : m_first(0), m_step(0), m_length(0), m_objectCount(0), m_recordCount(0), m_repeat(false), m_sorted(true),
      m_shortIndexBytes(0), m_indices(nullptr), m_indexCount(0), m_bitmap(nullptr), m_storage(nullptr), m_storageSize(0)
{
}

PIndexSet::~PIndexSet() { freeBytes(m_storage); }

PResult PIndexSet::reset(uint32_t objectCount, uint32_t recordCount)
{
    const uint64_t bitmapBytes = (uint64_t(objectCount) + 7) / 8;
    // The bitmap is kept at the start, rounded so that the indices behind it stay aligned.
    const uint64_t bitmapRoom = (bitmapBytes + 3) & ~uint64_t(3);
    const uint64_t size = bitmapRoom + uint64_t(recordCount) * sizeof(uint32_t);
    if (size > m_storageSize) {
        void* storage = allocateBytes(size);
        if (!storage)
            return PE_OUT_OF_MEMORY;
        freeBytes(m_storage);
        m_storage = storage;
        m_storageSize = size;
        if (size)
            memset(m_storage, 0, bitmapBytes);
    } else if (m_bitmap && m_indexCount < getBitmapSize() / 8) {
        // Runs of a few indices in long lists: only the bits set go.
        for (uint32_t i = 0; i < m_indexCount; ++i)
            m_bitmap[m_indices[i] >> 3] = 0;
        if (bitmapBytes > getBitmapSize())
            memset(m_bitmap + getBitmapSize(), 0, size_t(bitmapBytes - getBitmapSize()));
    } else if (size) {
        memset(m_storage, 0, bitmapBytes);
    }
    m_bitmap = static_cast<uint8_t*>(m_storage);
    m_indices = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(m_storage) + bitmapRoom);
    m_objectCount = objectCount;
    m_recordCount = 0;
    m_indexCount = 0;
    m_repeat = false;
    m_sorted = true;
    m_shortIndexBytes = 0;
    m_first = m_step = m_length = 0;
    return PE_OK;
}

void PIndexSet::addOutOfOrder(uint32_t index)
{
    if (contains(index)) {
        m_repeat = true;
        return;
    }
    m_bitmap[index >> 3] |= uint8_t(1u << (index & 7));
    m_sorted = false;
    m_indices[m_indexCount++] = index;
}

void PIndexSet::add(std::span<const uint32_t> indices)
{
    // Stores into the bitmap may alias any field: the ascending stretch works on copies.
    const uint32_t objects = m_objectCount;
    uint8_t* const bitmap = m_bitmap;
    uint32_t* const stored = m_indices;
    uint32_t count = m_indexCount;
    uint64_t shortBytes = 0;
    size_t i = 0;
    if (m_sorted) {
        // Ascending indices take the same short-index bytes up to the next power of 128.
        uint32_t size = 0;
        uint64_t sizeLimit = 0;
        for (uint32_t last = count ? stored[count - 1] : 0; i < indices.size(); ++i) {
            const uint32_t index = indices[i];
            if (count && index <= last)
                break;
            if (index >= sizeLimit) {
                size = shortIndexSize(index, objects);
                sizeLimit = objects < 256 ? UINT64_MAX : uint64_t(1) << (7 * size);
            }
            shortBytes += size;
            bitmap[index >> 3] |= uint8_t(1u << (index & 7));
            stored[count++] = index;
            last = index;
        }
    }
    m_indexCount = count;
    m_recordCount += uint32_t(i);
    m_shortIndexBytes += shortBytes;
    for (; i < indices.size(); ++i)
        add(indices[i]);
}

void PIndexSet::finish()
{
    if (!m_sorted)
        std::sort(m_indices, m_indices + m_indexCount);
    m_sorted = true;
}

PPackingKind choosePacking(PIndexSet& set, uint64_t bound, uint64_t payloadSize)
{
    set.finish();
    const uint32_t* indices = set.getIndices();
    if (set.getIndexCount() >= 2) {
        set.m_first = indices[0];
        set.m_step = indices[1] - indices[0];
        set.m_length = 2;
        while (set.m_length < set.getIndexCount() &&
               indices[set.m_length] == set.m_first + uint64_t(set.m_length) * set.m_step)
            ++set.m_length;
    }
    return choosePacking({set.getObjectCount(), set.getRecordCount(), set.hasRepeat(), set.getShortIndexBytes(), set.m_first,
                          set.m_step, set.m_length},
                         bound, payloadSize);
}

PPackingKind choosePacking(const PIndexSetShape& shape, uint64_t bound, uint64_t payloadSize, uint64_t* chosenCost)
{
    const uint32_t objects = shape.m_objectCount;
    const uint32_t records = shape.m_recordCount;
    PPackingKind kind = PPackingKind::Explicit;
    uint64_t best = bound;
    if (!shape.m_repeat) {
        const uint64_t candidates[][2] = {
            {uint32_t(PPackingKind::Bitmap), (uint64_t(objects) + 7) / 8 + payloadSize},
            {uint32_t(PPackingKind::IndexList), varintSize(records) + shape.m_shortIndexBytes + payloadSize},
            {uint32_t(PPackingKind::MissingList), varintSize(objects - records) + missingIndexBytes(shape) + payloadSize},
        };
        for (const auto& [candidate, cost] : candidates) {
            if (cost < best) {
                kind = PPackingKind(candidate);
                best = cost;
            }
        }
    }
    const uint64_t cost = varintSize(shape.m_first) + varintSize(shape.m_step) + varintSize(records) + payloadSize;
    if (shape.m_length >= 2 && shape.m_length == records && cost < best) {
        kind = PPackingKind::Progression;
        best = cost;
    }
    if (chosenCost)
        *chosenCost = best;
    return kind;
}

} // namespace Plinth::PSerialization::PBinary
