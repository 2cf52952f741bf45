#pragma once
// What the instance cloner carries into and out of its clone routines: the clone set of one
// hierarchy clone (the source and clone pairs, the nodes, and per class the sources collected and
// their records), and the per-object records. None of it owns the objects it names; records own
// only their lists.
#include <cstdint>
#include <span>

#include "engine/cloning/PCloneLists.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PTypedObject.h"

namespace Plinth {
class PCluster;
class PClusterDeletion;
class PInstanceList;
class PWorldMatrix;
} // namespace Plinth

namespace Plinth::PScene {
class PNode;
} // namespace Plinth::PScene

namespace Plinth::PCloning {

class PCloneHistoryBase;
class PInstanceCloner;

// True: the object is copied; false: the clone shares the source object.
using PCloneFilter = bool (*)(const PTypedObject& object);

// The record of every class without a record of its own.
struct PSmallCloneRecord {
    uint32_t m_reserved = 0;
    PWorldMatrix* m_worldMatrix = nullptr; // in: the matrix the clone must use; out: the clone's
    PWorldMatrix* m_sourceWorldMatrix = nullptr;
    PBase* m_clone = nullptr; // in: a pre-created object to fill; out: the clone
};

// The record of a mesh-instance clone. Copies give both lists storage of their own.
struct PCloneMap {
    uint32_t m_reserved = 0;
    PWorldMatrix* m_worldMatrix = nullptr;
    PWorldMatrix* m_sourceWorldMatrix = nullptr;
    PBase* m_clone = nullptr;
    PBase* m_bounds = nullptr; // in: the bounds the clone must use; out: the clone's
    PSharray<PBase*> m_occluders;
    PSharray<PBase*> m_dynamicInstances;
    PBase* m_attachPointClone = nullptr;
    PInstanceList* m_meshInstancePool = nullptr;
    PInstanceList* m_boundsPool = nullptr;
    bool m_freshDynamicInstance = false;
    PBase* m_rigidBody = nullptr; // in: the body the clone must use; out: the body's clone
};

// The record of a LOD-group clone, or of a group listed as content.
struct PLODCloneRecord {
    uint32_t m_reserved = 0;
    PWorldMatrix* m_worldMatrix = nullptr;
    PWorldMatrix* m_sourceWorldMatrix = nullptr;
    PBase* m_group = nullptr;
    PBase* m_referenceMeshInstance = nullptr;
    PWorldMatrix* m_sharedWorldMatrix = nullptr;
    PSharray<PBase*> m_occluders;
    PSharray<PBase*> m_dynamicInstances;
    PSharray<PBase*> m_attachPoints;
    PBase* m_rigidBody = nullptr;
};

// The classes a clone set lists with small records, in the set's order.
enum class PSmallCloneClass : uint8_t {
    Light,
    OrthographicCamera,
    PerspectiveCamera,
    Locator,
    Trigger,
    Spline,
    SpriteAnimationInfoInstance,
    EmitterInstance,
    Occluder,
    Count,
};

// After a hierarchy clone, a class's source list and record list have the same length, entry k of
// one belonging to entry k of the other, and clone pair k is the clone of source pair k.
class PCloneSet {
public:
    static constexpr uint32_t kSmallClassCount = uint32_t(PSmallCloneClass::Count);
    static constexpr uint32_t kCallerListCount = 3;

    // `listArena`, when given, holds the lists' storage and must outlive the set; sets are not
    // copied, since a copy's lists could outlive it.
    explicit PCloneSet(PCloneArena* listArena = nullptr) : m_listArena(listArena) {}
    // Records kept in the arena are destroyed here; every other list frees itself.
    ~PCloneSet();
    PCloneSet(const PCloneSet&) = delete;
    PCloneSet& operator=(const PCloneSet&) = delete;

    PArray<PBase*>& sourcesOf(PSmallCloneClass kind) { return m_smallSources[uint32_t(kind)]; }
    PArray<PSmallCloneRecord>& recordsOf(PSmallCloneClass kind) { return m_smallRecords[uint32_t(kind)]; }

    // Clones every object collected by the cloner's cloneHierarchy, class by class, and fills the
    // pair lists; the first failure is returned after what this call created has been deleted.
    PResult cloneContents(PInstanceCloner& cloner, PCluster& targetCluster, PCluster* sourceCluster,
                          PCloneHistoryBase* history, PCloneFilter filter);
    // Deletes from the cluster every object the clone created, newest first; the history the
    // clone was made with (if any) forgets them.
    void deleteCreatedObjects(PCluster& cluster, PCloneHistoryBase* history = nullptr);
    // As above within a deletion of the cluster that may take in more.
    void deleteCreatedObjects(PClusterDeletion& deletion, PCloneHistoryBase* history);
    // The objects created, for a caller that keeps what deleting the copy needs in a block of its
    // own: those in the cluster first, then those on the heap (entered without a class), each in
    // creation order. `objects` has room for every created object; answers how many are on the heap.
    uint32_t writeCreatedObjects(PBase** objects) const;
    // Deletes objects written so as deleteCreatedObjects does, each part newest first.
    static void deleteCreatedObjects(PClusterDeletion& deletion, std::span<PBase* const> inCluster,
                                     std::span<PBase* const> onHeap, PCloneHistoryBase* history);
    // True when destroying the set would free nothing: no list owns its storage and no record's
    // shared array owns a block. The arena's own chunks are the arena's to tell.
    bool freesNothingWhenDestroyed() const;
    // Empties every list; the objects are not touched, the arena stays.
    void clear();
    // Appends to one of the set's lists (the caller lists too), in the arena when the set has one.
    // PE_OUT_OF_MEMORY leaves the list as it was.
    template <class T, uint32_t A>
    PResult append(PArray<T, A>& list, const T& value)
    {
        return appendToList(list, value, m_listArena);
    }
    PCloneArena* getListArena() const { return m_listArena; }

    uint32_t m_reserved[3] = {};
    PArray<PTypedObject> m_sourcePairs;
    PArray<PTypedObject> m_clonePairs;
    PArray<PScene::PNode*> m_cloneNodes; // pre-order
    PArray<PScene::PNode*> m_sourceNodes;
    PArray<PBase*> m_sourceMeshInstances;
    PArray<PCloneMap> m_meshInstanceRecords;
    PArray<PBase*> m_sourceLODGroups;
    PArray<PLODCloneRecord> m_lodRecords;
    PArray<PBase*> m_smallSources[kSmallClassCount];
    PArray<PSmallCloneRecord> m_smallRecords[kSmallClassCount];
    // The caller's own; cloning never touches them.
    PArray<PBase*> m_callerLists[kCallerListCount];
    // Every object the clone created (with its class; none for a heap object), in creation order:
    // what deleting the copy deletes.
    PArray<PTypedObject> m_createdObjects;

private:
    PCloneArena* m_listArena;
};

} // namespace Plinth::PCloning
