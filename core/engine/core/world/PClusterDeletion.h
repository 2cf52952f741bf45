#pragma once
// Deletes many objects of one cluster as its deleteObject would one by one, each destroyed and its
// slot freed at once in the order given, but with the lists that deletion removes once they hold
// no live object taken out together when the deletion finishes: one pass over the cluster's
// address index instead of one per list. Lists are found through a small cache of the lists
// recently met, since a burst of deletions keeps returning to the same pools; a copy's objects lie
// in many pools at once, so each set of the cache keeps two. Nothing is made in the cluster while
// a deletion is open: a list waiting to be removed must not take new objects.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"

namespace Plinth {

class PBase;
class PCluster;
class PInstanceList;

class PClusterDeletion {
public:
    explicit PClusterDeletion(PCluster& cluster) : m_cluster(cluster) {}
    ~PClusterDeletion();
    PClusterDeletion(const PClusterDeletion&) = delete;
    PClusterDeletion& operator=(const PClusterDeletion&) = delete;

    PCluster& getCluster() const { return m_cluster; }
    // As PCluster::deleteObject; an address in a list that is left empty and waits to be removed
    // is PE_NOT_FOUND, as it would be once the list is gone.
    PResult deleteObject(PBase* object);
    // Removes the lists left empty so far; deleting may go on.
    void finish();

private:
    static constexpr uint32_t kRecentCount = 64;
    // Each set holds two lists, the one met last first.
    static constexpr uint32_t kRecentSets = kRecentCount / 2;

    // A list with its slots' range, tested without reading the list, and what places an object
    // in its slot without asking the list's class: the object's offset in the slot, and a
    // multiplier that tells an offset from the storage start on a slot boundary (its product
    // with the offset then stays below the multiplier), which spares a division per object; 0
    // when the slots are too narrow for a free link and the list must judge.
    struct Recent {
        const unsigned char* m_start = nullptr;
        const unsigned char* m_end = nullptr;
        PInstanceList* m_list = nullptr;
        uint64_t m_boundaryMultiplier = 0;
        int32_t m_baseOffset = 0;
    };

    Recent* findRecent(const void* address);
    // False when no room can be had for one more.
    bool noteEmptied(PInstanceList& list);

    PCluster& m_cluster;
    Recent m_recent[kRecentCount];
    PInstanceList** m_emptied = nullptr;
    uint32_t m_emptiedCount = 0;
    uint32_t m_emptiedCapacity = 0;
};

} // namespace Plinth
