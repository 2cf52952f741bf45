#pragma once
// Numbers for the classes, types and members a save meets, found by their addresses in a flat
// pointer-keyed table. The namespace builder looks them up for every member of every stored
// class, where a tree's node walks and per-entry allocations cost a cluster of many classes.
#include <cstdint>

#include "engine/core/containers/PPointerMap.h"

namespace Plinth::PSerialization {

class PPointerNumbers {
public:
    // False for a null key, for one that has a number already (which stays), or when the table
    // cannot grow.
    bool insert(const void* key, uint32_t number) { return m_numbers.insert(key, number) == PE_OK; }
    // The number of `key`, null when it has none.
    const uint32_t* find(const void* key) const { return m_numbers.find(key); }

private:
    PPointerMap<const void*, uint32_t> m_numbers;
};

} // namespace Plinth::PSerialization
