/*
 * Maps non-null addresses to numbers in an open-addressed hash table with a power-of-two capacity.
 * Lookup and insertion probe linearly from the same home slot, and a null key marks a free slot,
 * which ends the probe. Growth keeps at least half the slots free, so probes terminate.
 */
#include "engine/serialization/PPointerNumbers.h"

#include <cstring>

#include "engine/core/memory/PMemory.h"

namespace Plinth::PSerialization {

PPointerNumbers::~PPointerNumbers() { deallocate(m_slots); }

uint32_t PPointerNumbers::slotOf(const void* key, uint32_t capacity) const
{
    // Descriptors lie a few hundred bytes apart: the multiply spreads every address bit over the
    // top ones, which pick the slot.
    const uint64_t spread = uint64_t(reinterpret_cast<uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
    return uint32_t(spread >> 32) & (capacity - 1);
}

// The result points into the slot array, so it is valid only until an insert grows the table.
const uint32_t* PPointerNumbers::find(const void* key) const
{
    if (!m_count || !key)
        return nullptr;
    for (uint32_t at = slotOf(key, m_capacity);; at = (at + 1) & (m_capacity - 1)) {
        const Slot& slot = m_slots[at];
        if (slot.m_key == key)
            return &slot.m_number;
        if (!slot.m_key)
            return nullptr;
    }
}

bool PPointerNumbers::insert(const void* key, uint32_t number)
{
    // At capacity 64 the 33rd key triggers growth, since 2 * 33 = 66.
    if (!key || find(key) || (2 * (m_count + 1) > m_capacity && !grow()))
        return false;
    uint32_t at = slotOf(key, m_capacity);
    while (m_slots[at].m_key)
        at = (at + 1) & (m_capacity - 1);
    m_slots[at] = {key, number};
    ++m_count;
    return true;
}

bool PPointerNumbers::grow()
{
    const uint32_t capacity = m_capacity ? m_capacity * 2 : 64;
    auto* slots = capacity <= (1u << 26)
                      ? static_cast<Slot*>(allocateAligned(sizeof(Slot) * capacity, alignof(Slot)))
                      : nullptr;
    if (!slots)
        return false;
    // Zeroed keys mark the slots as free.
    memset(static_cast<void*>(slots), 0, sizeof(Slot) * capacity);
    for (uint32_t i = 0; i < m_capacity; ++i) {
        if (!m_slots[i].m_key)
            continue;
        // The home slot depends on the capacity, so entries are placed anew, not copied across.
        uint32_t at = slotOf(m_slots[i].m_key, capacity);
        while (slots[at].m_key)
            at = (at + 1) & (capacity - 1);
        slots[at] = m_slots[i];
    }
    deallocate(m_slots);
    m_slots = slots;
    m_capacity = capacity;
    return true;
}

} // namespace Plinth::PSerialization
