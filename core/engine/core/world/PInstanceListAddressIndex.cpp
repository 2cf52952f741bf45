#include "engine/core/world/PInstanceListAddressIndex.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "engine/core/memory/PMemory.h"
#include "engine/core/world/PInstanceList.h"

namespace Plinth {

PInstanceListAddressIndex::~PInstanceListAddressIndex() { deallocate(m_entries); }

uint32_t PInstanceListAddressIndex::upperBound(const unsigned char* address) const
{
    const Entry* begin = m_entries;
    return uint32_t(std::upper_bound(begin, begin + m_count, address,
                                     [](const unsigned char* value, const Entry& entry) {
                                         return std::less<const unsigned char*>()(value, entry.m_start);
                                     }) -
                    m_entries);
}

bool PInstanceListAddressIndex::reserve(uint32_t count)
{
    if (count <= m_capacity)
        return true;
    const uint64_t capacity = std::max<uint64_t>({uint64_t(count), uint64_t(m_capacity) * 2, 64});
    if (capacity * sizeof(Entry) > UINT32_MAX)
        return false;
    auto* entries = static_cast<Entry*>(allocateAligned(size_t(capacity) * sizeof(Entry), alignof(Entry)));
    if (!entries)
        return false;
    if (m_count)
        memcpy(entries, m_entries, size_t(m_count) * sizeof(Entry));
    deallocate(m_entries);
    m_entries = entries;
    m_capacity = uint32_t(capacity);
    return true;
}

void PInstanceListAddressIndex::add(PInstanceList& list)
{
    if (!m_complete)
        return;
    if (!reserve(m_count + 1)) {
        m_complete = false;
        return;
    }
    const uint32_t at = upperBound(list.m_storage);
    memmove(m_entries + at + 1, m_entries + at, size_t(m_count - at) * sizeof(Entry));
    m_entries[at] = {list.m_storage, &list};
    ++m_count;
}

void PInstanceListAddressIndex::remove(const PInstanceList& list)
{
    // Lists of empty slot ranges may share a start: look among the entries that start there.
    for (uint32_t at = upperBound(list.m_storage); at-- > 0 && m_entries[at].m_start == list.m_storage;) {
        if (m_entries[at].m_list == &list) {
            memmove(m_entries + at, m_entries + at + 1, size_t(m_count - at - 1) * sizeof(Entry));
            --m_count;
            return;
        }
    }
}

void PInstanceListAddressIndex::remove(const PInstanceList* const* sortedLists, uint32_t count)
{
    // Both run in storage order: one walk over the entries, the set's lists met on the way.
    const std::less<const unsigned char*> before;
    uint32_t next = 0;
    uint32_t kept = 0;
    for (uint32_t i = 0; i < m_count; ++i) {
        const Entry& entry = m_entries[i];
        while (next < count && before(sortedLists[next]->m_storage, entry.m_start))
            ++next;
        bool going = false;
        for (uint32_t j = next; j < count && sortedLists[j]->m_storage == entry.m_start && !going; ++j)
            going = sortedLists[j] == entry.m_list;
        if (!going)
            m_entries[kept++] = entry;
    }
    m_count = kept;
}

PInstanceList* PInstanceListAddressIndex::find(const void* address) const
{
    const auto* byte = static_cast<const unsigned char*>(address);
    const uint32_t after = upperBound(byte);
    if (after == 0)
        return nullptr;
    const unsigned char* start = m_entries[after - 1].m_start;
    for (uint32_t at = after; at-- > 0 && m_entries[at].m_start == start;) {
        if (m_entries[at].m_list->holdsSlotAddress(address))
            return m_entries[at].m_list;
    }
    return nullptr;
}

void PInstanceListAddressIndex::absorb(PInstanceListAddressIndex& other)
{
    if (m_complete && other.m_complete && reserve(m_count + other.m_count)) {
        for (uint32_t i = 0; i < other.m_count; ++i)
            add(*other.m_entries[i].m_list);
    } else {
        m_complete = false;
    }
    other.clear();
}

void PInstanceListAddressIndex::clear()
{
    deallocate(m_entries);
    m_entries = nullptr;
    m_count = m_capacity = 0;
    m_complete = true;
}

} // namespace Plinth
