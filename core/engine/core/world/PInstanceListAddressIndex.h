#pragma once
// A cluster's lists ordered by their storage start, so that the list holding an object is found
// without testing every list. An index that could not grow stops answering (the caller then walks
// its lists) until it is cleared.
#include <cstdint>

namespace Plinth {

class PInstanceList;

class PInstanceListAddressIndex {
public:
    PInstanceListAddressIndex() = default;
    ~PInstanceListAddressIndex();
    PInstanceListAddressIndex(const PInstanceListAddressIndex&) = delete;
    PInstanceListAddressIndex& operator=(const PInstanceListAddressIndex&) = delete;

    // Whether find can be trusted.
    bool isComplete() const { return m_complete; }
    void add(PInstanceList& list);
    void remove(const PInstanceList& list);
    // Every list of the set in one pass; the set is sorted by storage start.
    void remove(const PInstanceList* const* sortedLists, uint32_t count);
    // The indexed list whose slots hold the address, or null.
    PInstanceList* find(const void* address) const;
    // Takes the other's lists, leaving it cleared.
    void absorb(PInstanceListAddressIndex& other);
    // Drops every list and the storage; the index is complete again.
    void clear();

private:
    struct Entry {
        const unsigned char* m_start;
        PInstanceList* m_list;
    };
    // The first entry starting after the address.
    uint32_t upperBound(const unsigned char* address) const;
    bool reserve(uint32_t count);

    Entry* m_entries = nullptr;
    uint32_t m_count = 0;
    uint32_t m_capacity = 0;
    bool m_complete = true;
};

} // namespace Plinth
