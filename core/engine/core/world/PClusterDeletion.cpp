#include "engine/core/world/PClusterDeletion.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "engine/core/memory/PMemory.h"
#include "engine/core/world/PCluster.h"

namespace Plinth {

namespace {

// Pools are blocks of tens of kilobytes and more: the objects of one 64 KiB stretch share a set.
uint32_t recentSetOf(const void* address, uint32_t setCount) { return uint32_t((uintptr_t(address) >> 16) % setCount); }

} // namespace

PClusterDeletion::~PClusterDeletion()
{
    finish();
    deallocate(m_emptied);
}

// Inline: deletion asks for every object, and the build does not inline exported functions.
inline PClusterDeletion::Recent* PClusterDeletion::findRecent(const void* address)
{
    // Pools whose stretches share a set take turns in it instead of evicting each other.
    Recent* set = m_recent + recentSetOf(address, kRecentSets) * 2;
    const auto* byte = static_cast<const unsigned char*>(address);
    const std::less<const unsigned char*> before;
    if (!before(byte, set[0].m_start) && before(byte, set[0].m_end))
        return set;
    if (!before(byte, set[1].m_start) && before(byte, set[1].m_end)) {
        std::swap(set[0], set[1]);
        return set;
    }
    PInstanceList* list = m_cluster.findListHoldingSlot(address);
    if (!list)
        return nullptr;
    const uint32_t spacing = list->getClassSize();
    set[1] = set[0];
    set[0] = {list->m_storage, list->m_storage + size_t(list->m_capacity) * spacing, list,
              spacing >= PInstanceList::kFreeLinkSize ? ~uint64_t(0) / spacing + 1 : 0,
              list->m_classDescriptor->getOffsetToBaseInAllocatedBlock()};
    return set;
}

bool PClusterDeletion::noteEmptied(PInstanceList& list)
{
    if (m_emptiedCount == m_emptiedCapacity) {
        const uint32_t capacity = std::max(m_emptiedCapacity * 2, 64u);
        auto* grown = static_cast<PInstanceList**>(allocateAligned(sizeof(PInstanceList*) * size_t(capacity),
                                                                   alignof(PInstanceList*)));
        if (!grown)
            return false;
        if (m_emptiedCount)
            memcpy(grown, m_emptied, sizeof(PInstanceList*) * size_t(m_emptiedCount));
        deallocate(m_emptied);
        m_emptied = grown;
        m_emptiedCapacity = capacity;
    }
    m_emptied[m_emptiedCount++] = &list;
    return true;
}

PResult PClusterDeletion::deleteObject(PBase* object)
{
    if (!object)
        return PE_NULL_POINTER;
    const Recent* recent = findRecent(object);
    PInstanceList* list = recent ? recent->m_list : nullptr;
    if (!list || (list->m_liveCount == 0 && m_cluster.isRemovedWhenEmpty(*list)))
        return PE_NOT_FOUND;
    // Storage never passes 4 GiB: the offset fits 32 bits. An address the test refuses goes to
    // the list, which answers why.
    auto* slot = reinterpret_cast<unsigned char*>(object) - recent->m_baseOffset;
    const uint64_t multiplier = recent->m_boundaryMultiplier;
    const bool placed = !std::less<const unsigned char*>()(slot, recent->m_start) &&
                        uint64_t(uint32_t(slot - recent->m_start)) * multiplier < multiplier;
    if (const PResult result = placed ? list->deleteObjectInSlot(object, slot) : list->deleteObject(object))
        return result;
    if (list->m_liveCount != 0 || !m_cluster.isRemovedWhenEmpty(*list))
        return PE_OK;
    // Without room to wait, the list goes now.
    if (!noteEmptied(*list)) {
        for (Recent& recent : m_recent)
            if (recent.m_list == list)
                recent = {};
        m_cluster.removeInstanceList(*list);
    }
    return PE_OK;
}

void PClusterDeletion::finish()
{
    std::fill(m_recent, m_recent + kRecentCount, Recent());
    if (!m_emptiedCount)
        return;
    std::sort(m_emptied, m_emptied + m_emptiedCount, [](const PInstanceList* a, const PInstanceList* b) {
        return std::less<const unsigned char*>()(a->m_storage, b->m_storage);
    });
    m_cluster.removeInstanceLists(m_emptied, m_emptiedCount);
    m_emptiedCount = 0;
}

} // namespace Plinth
