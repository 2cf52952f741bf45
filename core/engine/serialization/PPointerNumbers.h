#pragma once
// Numbers for the classes, types and members a save meets, found by their addresses: an open
// table with linear probing. The namespace builder looks them up for every member of every stored
// class, where a tree's node walks and per-entry allocations cost a cluster of many classes.
#include <cstdint>

namespace Plinth::PSerialization {

class PPointerNumbers {
public:
    PPointerNumbers() = default;
    ~PPointerNumbers();
    PPointerNumbers(const PPointerNumbers&) = delete;
    PPointerNumbers& operator=(const PPointerNumbers&) = delete;

    // False for a null key, for one that has a number already (which stays), or when the table
    // cannot grow.
    bool insert(const void* key, uint32_t number);
    // The number of `key`, null when it has none.
    const uint32_t* find(const void* key) const;

private:
    struct Slot {
        const void* m_key;
        uint32_t m_number;
    };
    uint32_t slotOf(const void* key, uint32_t capacity) const;
    bool grow();

    // A power of two of slots (or none), at most half of them taken; a free slot has no key.
    Slot* m_slots = nullptr;
    uint32_t m_capacity = 0;
    uint32_t m_count = 0;
};

} // namespace Plinth::PSerialization
