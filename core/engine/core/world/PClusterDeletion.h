#pragma once
// Deletes many objects of one cluster as its deleteObject would one by one, each destroyed and its
// slot freed at once in the order given, but with the lists that deletion removes once they hold
// no live object taken out together when the deletion finishes: one pass over the cluster's
// address index instead of one per list. Lists are found through a small cache of the lists
// recently met, since a burst of deletions keeps returning to the same pools; a copy's objects lie
// in many pools at once, so each set of the cache keeps two. Nothing is made in the cluster while
// a deletion is open: a list waiting to be removed must not take new objects.
// A deferred deletion only notes the objects, and deletes them when it finishes, list by list in
// address order: each list is walked once, and a list left without live objects is not threaded
// back into a free chain before it goes. Only for callers that let nothing watch the cluster until
// then; an object noted twice goes once.
#include <cstdint>
#include <span>

#include "engine/core/diagnostics/PResult.h"

namespace Plinth {

class PBase;
class PCluster;
class PInstanceList;

class PClusterDeletion {
public:
    enum class Timing { Immediate, Deferred };

    explicit PClusterDeletion(PCluster& cluster, Timing timing = Timing::Immediate)
        : m_cluster(cluster), m_deferred(timing == Timing::Deferred)
    {
    }
    ~PClusterDeletion();
    PClusterDeletion(const PClusterDeletion&) = delete;
    PClusterDeletion& operator=(const PClusterDeletion&) = delete;

    PCluster& getCluster() const { return m_cluster; }
    // As PCluster::deleteObject; an address in a list that is left empty and waits to be removed
    // is PE_NOT_FOUND, as it would be once the list is gone. Deferred, an object in its slot is
    // PE_OK at once and deleted when the deletion finishes.
    PResult deleteObject(PBase* object);
    // deleteObject for each, the last first, as a caller deleting a list newest first would; the
    // results are not kept. One call for a whole list spares a call per object.
    void deleteObjects(std::span<PBase* const> objects);
    // Deletes what was deferred and removes the lists left empty so far; deleting may go on.
    void finish();

private:
    static constexpr uint32_t kRecentCount = 128;
    // Each set holds two lists, the one added last first.
    static constexpr uint32_t kRecentSets = kRecentCount / 2;

    // A list with the range its objects lie in (its slots' range shifted by an object's offset in
    // its slot), tested without reading the list, and a multiplier that tells an object's offset
    // from the first object on a slot boundary (its product with the offset then stays below the
    // multiplier), which spares a division per object; 0 when the slots are too narrow for a free
    // link and the list must judge. A list left empty that waits to be removed is known as such
    // here, so that an object is noted without a look at its list. What noting reads fills the
    // first half of the entry's line: the noting multiplier is the boundary multiplier once the
    // list has marks, and 0 while it has none or waits to be removed, so that one test sends
    // every such object down the slow path.
    struct alignas(64) Recent {
        const unsigned char* m_firstObject = nullptr;
        const unsigned char* m_objectsEnd = nullptr;
        uint64_t m_notingMultiplier = 0;
        // The list's marks while deferred; null until one is noted.
        uint64_t* m_marks = nullptr;
        uint64_t m_boundaryMultiplier = 0;
        PInstanceList* m_list = nullptr;
        bool m_waitsForRemoval = false;
    };
    // A list with objects noted for deletion, one bit per slot.
    struct Deferred {
        PInstanceList* m_list;
        uint64_t* m_marks;
    };

    // Whether the address lies in the range of the remembered list's objects.
    static bool objectsRangeHolds(const Recent& recent, const void* address);
    // The remembered list whose objects' range holds the address, or null.
    Recent* recentHolding(const void* address);
    // As recentHolding, remembering the list whose slots hold the address when it is not yet
    // remembered; null when no list holds it.
    Recent* findRecent(const void* address);
    // Notes the object when a remembered list holding it in a slot is deferred: false when
    // anything else must be done.
    bool noteInRecentList(PBase* object);
    PResult deleteObjectOfAnyList(PBase* object);
    // False when no room can be had for one more.
    bool noteEmptied(PInstanceList& list);
    // Null when no room can be had for them.
    uint64_t* marksOf(PInstanceList& list);
    void deleteDeferred();
    void deleteMarked(PInstanceList& list, uint64_t* marks);
    // Places an object of the recent list's range in its slot without reading the list, giving
    // the slot's index: false when it is off the slots' boundaries (or the multiplier is 0).
    static bool placeInSlot(const Recent& recent, uint64_t multiplier, PBase* object, uint32_t& index);
    // The cache's entries of an emptied list learn that it waits to be removed, or go when it
    // cannot wait.
    void noteEmptiedInRecent(const PInstanceList& list, bool waits);
    // A list emptied waits for finish, or goes now when it cannot wait; the cache is told unless
    // it cannot hold the list.
    void noteListLeftEmpty(PInstanceList& list, bool mayBeRemembered);

    PCluster& m_cluster;
    Recent m_recent[kRecentCount];
    PInstanceList** m_emptied = nullptr;
    uint32_t m_emptiedCount = 0;
    uint32_t m_emptiedCapacity = 0;
    bool m_deferred;
    Deferred* m_deferredLists = nullptr;
    uint32_t m_deferredCount = 0;
    uint32_t m_deferredCapacity = 0;
};

} // namespace Plinth
