#pragma once
// A map from non-null pointers to small values in one flat table: open addressing with linear
// probing over a power-of-two capacity kept at most half full, and erasure by shifting the
// entries after the gap back, so no tombstones build up. A lookup reads one or two adjacent
// entries instead of walking a tree of heap nodes. The table grows by doubling and goes back to
// the allocator on clear or destruction; erasing never allocates.
#include <cstdint>
#include <type_traits>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/memory/PMemory.h"

namespace Plinth {

template <class K, class V>
class PPointerMap : public PMemoryBase {
    static_assert(std::is_pointer_v<K>, "keys are pointers: null marks an empty entry");
    static_assert(std::is_trivially_copyable_v<V> && std::is_trivially_destructible_v<V>,
                  "entries move by copying bytes");

public:
    struct Entry {
        K m_key;
        V m_value;
    };

    PPointerMap() = default;
    ~PPointerMap() { clear(); }
    PPointerMap(const PPointerMap&) = delete;
    PPointerMap& operator=(const PPointerMap&) = delete;

    // PE_OK; PE_DUPLICATE_NAME when the key is present (the stored value stays);
    // PE_INVALID_ARGUMENT for a null key; PE_OUT_OF_MEMORY when the table cannot grow.
    PResult insert(K key, const V& value)
    {
        if (!key)
            return PE_INVALID_ARGUMENT;
        if (findEntry(key))
            return PE_DUPLICATE_NAME;
        if ((m_count + 1) * 2 > m_capacity && !regrow(m_capacity ? m_capacity * 2 : kFirstCapacity))
            return PE_OUT_OF_MEMORY;
        place(key, value);
        ++m_count;
        return PE_OK;
    }
    V* find(K key) const
    {
        Entry* entry = key ? findEntry(key) : nullptr;
        return entry ? &entry->m_value : nullptr;
    }
    // False when the key is absent; otherwise the value goes to `erased` when one is given.
    bool erase(K key, V* erased = nullptr)
    {
        Entry* entry = key ? findEntry(key) : nullptr;
        if (!entry)
            return false;
        if (erased)
            *erased = entry->m_value;
        eraseAt(uint32_t(entry - m_entries));
        return true;
    }
    // Erases every entry and frees the table.
    void clear()
    {
        deallocate(m_entries);
        m_entries = nullptr;
        m_capacity = 0;
        m_count = 0;
    }
    uint32_t count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    uint32_t capacity() const { return m_capacity; }
    // Some entry of a map that is not empty, for draining it: erasing may move the others.
    const Entry* any() const
    {
        for (uint32_t i = 0; m_count && i < m_capacity; ++i)
            if (m_entries[i].m_key)
                return &m_entries[i];
        return nullptr;
    }

private:
    static constexpr uint32_t kFirstCapacity = 16;

    // Fibonacci hashing: the product's top bits mix every bit of the address, low alignment
    // zeros included.
    uint32_t home(K key) const
    {
        const uint64_t mixed = uint64_t(reinterpret_cast<uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
        return uint32_t(mixed >> m_shift);
    }
    Entry* findEntry(K key) const
    {
        if (!m_count)
            return nullptr;
        const uint32_t mask = m_capacity - 1;
        for (uint32_t i = home(key);; i = (i + 1) & mask) {
            if (m_entries[i].m_key == key)
                return &m_entries[i];
            if (!m_entries[i].m_key)
                return nullptr;
        }
    }
    void place(K key, const V& value)
    {
        const uint32_t mask = m_capacity - 1;
        uint32_t i = home(key);
        while (m_entries[i].m_key)
            i = (i + 1) & mask;
        m_entries[i] = {key, value};
    }
    // Each entry after the gap, up to the next empty one, moves into the gap unless its home lies
    // cyclically after the gap and at or before the entry, where the gap would hide it.
    void eraseAt(uint32_t gap)
    {
        const uint32_t mask = m_capacity - 1;
        for (uint32_t i = (gap + 1) & mask; m_entries[i].m_key; i = (i + 1) & mask) {
            const uint32_t wanted = home(m_entries[i].m_key);
            if (((i - wanted) & mask) >= ((i - gap) & mask)) {
                m_entries[gap] = m_entries[i];
                gap = i;
            }
        }
        m_entries[gap].m_key = nullptr;
        --m_count;
    }
    bool regrow(uint32_t capacity)
    {
        if (capacity > (1u << 30))
            return false;
        auto* entries = static_cast<Entry*>(allocateAligned(size_t(capacity) * sizeof(Entry), alignof(Entry)));
        if (!entries)
            return false;
        for (uint32_t i = 0; i < capacity; ++i)
            entries[i].m_key = nullptr;
        Entry* old = m_entries;
        const uint32_t oldCapacity = m_capacity;
        m_entries = entries;
        m_capacity = capacity;
        m_shift = uint32_t(64 - __builtin_ctz(capacity));
        for (uint32_t i = 0; i < oldCapacity; ++i)
            if (old[i].m_key)
                place(old[i].m_key, old[i].m_value);
        deallocate(old);
        return true;
    }

    Entry* m_entries = nullptr;
    uint32_t m_capacity = 0; // a power of two, or 0
    uint32_t m_count = 0;
    uint32_t m_shift = 64;
};

} // namespace Plinth
