#pragma once
// The objects of one class, and of every class derived from it, gathered from any number of
// clusters as runs of consecutive objects. It holds plain addresses: its users clear and refill it
// whenever the set of gathered objects may have changed.
#include <cstdint>
#include <span>

#include "engine/core/diagnostics/PResult.h"

namespace Plinth {
class PClassDescriptor;
class PCluster;
} // namespace Plinth

namespace Vornak {

class ObjectBatchList {
public:
    // A stretch of live objects of one instance list, stepped through by the class's size.
    struct Entry {
        const Plinth::PClassDescriptor* mClass;
        void* mFirstObject; // its PBase part
        uint32_t mCount;
    };

    explicit ObjectBatchList(const Plinth::PClassDescriptor& descriptor) : mClass(&descriptor) {}
    ~ObjectBatchList() { clear(); }
    ObjectBatchList(const ObjectBatchList&) = delete;
    ObjectBatchList& operator=(const ObjectBatchList&) = delete;

    // Appends the cluster's runs in the cluster's iteration order. PE_OUT_OF_MEMORY, with the
    // list unchanged, when the entries cannot grow.
    Plinth::PResult append(const Plinth::PCluster& cluster);
    void clear();

    std::span<const Entry> getEntries() const { return {mEntries, mEntryCount}; }
    uint32_t getTotal() const { return mTotal; }
    const Plinth::PClassDescriptor& getClass() const { return *mClass; }

private:
    // Calls visit(list class, first object, count) for each run of the cluster's objects.
    template <class Visit>
    void forEachRun(const Plinth::PCluster& cluster, Visit&& visit) const;

    const Plinth::PClassDescriptor* mClass;
    Entry* mEntries = nullptr;
    uint32_t mEntryCount = 0;
    uint32_t mTotal = 0;
};

} // namespace Vornak
