#pragma once
// Records kept in a tree by a name: the key is the name's hash and the name itself (not owned),
// ordered by the hash as an unsigned number, then by the text in strcmp order.
#include <cstdint>

#include "engine/core/containers/PRedBlackTree.h"

namespace Plinth {

class PHashEntryConstKey : public PMemoryBase {
public:
    PHashEntryConstKey() = default;
    PHashEntryConstKey(uint32_t hash, const char* key) : m_hash(hash), m_key(key) {}

    static int compare(const PHashEntryConstKey& a, const PHashEntryConstKey& b)
    {
        if (a.m_hash != b.m_hash)
            return a.m_hash < b.m_hash ? -1 : 1;
        return strcmp(a.m_key, b.m_key);
    }

    uint32_t m_hash = 0;
    const char* m_key = nullptr;
};

class PHashEntryConst : public PRedBlackTreeNode, public PHashEntryConstKey {
public:
    // The tree order of these records (see PKeyedNodeOrder).
    struct Order {
        using Key = PHashEntryConstKey;
        static const Key& keyOf(const PRedBlackTreeNode& node) { return static_cast<const PHashEntryConst&>(node); }
        static int compare(const Key& a, const Key& b) { return PHashEntryConstKey::compare(a, b); }
    };
};

} // namespace Plinth
