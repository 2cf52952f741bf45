#pragma once
// The inventory of what a clone creates. Every object a clone routine makes is entered while the
// routine runs; when it fails, what it entered is deleted again, newest first, so that no half
// made copy stays in the cluster. Scopes nest: a routine called by another enters into the
// caller's inventory, and a clone set's inventory outlives its routines so that the finished
// copy can be deleted later.
#include <cstdint>
#include <span>

#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PTypedObject.h"
#include "engine/core/world/PCloneHistory.h"

namespace Plinth {
class PCluster;
class PClusterDeletion;
} // namespace Plinth

namespace Plinth::PCloning {

class PCloneArena;
class PCloneSet;
class PInstanceCloner;

// Routines given no history remember nothing.
inline PCloneHistoryBase& historyOrNull(PCloneHistoryBase* history)
{
    return history ? *history : PCloneHistoryNull::instance();
}

// Heap objects (the dynamic mesh instances that dynamic meshes make) are entered without a class.
// The history forgets the object as a copy, so that no later clone reuses what is gone.
void deleteCreatedObject(PClusterDeletion& deletion, const PTypedObject& entry, PCloneHistoryBase* history);
// Newest first, then the list is emptied.
void deleteCreatedObjects(PClusterDeletion& deletion, PArray<PTypedObject>& inventory, PCloneHistoryBase* history);
// The same for entries written apart by where they live (PCloneSet::writeCreatedObjects), each part
// newest first; the lists stay.
void deleteCreatedObjects(PClusterDeletion& deletion, std::span<PBase* const> inCluster,
                          std::span<PBase* const> onHeap, PCloneHistoryBase* history);

class PCloneJournal {
public:
    // Opens on the cloner; the set's inventory of created objects serves when no outer scope is
    // open (no set: one of the scope's own).
    PCloneJournal(PInstanceCloner& cloner, PCluster& cluster, PCloneHistoryBase& history, PCloneSet* set = nullptr);
    ~PCloneJournal();
    PCloneJournal(const PCloneJournal&) = delete;
    PCloneJournal& operator=(const PCloneJournal&) = delete;

    // The routine's result; a failure first deletes what was entered since the scope opened.
    PResult close(PResult result);

    // False, with the object deleted, when the inventory cannot take it.
    bool enter(PBase* object, const PClassDescriptor* descriptor);
    // Deletes an object made by the clone after all (a matrix replaced by a shared one).
    void discard(PBase* object);

private:
    PInstanceCloner& m_cloner;
    PCluster& m_cluster;
    PCloneHistoryBase& m_history;
    PCloneJournal* m_outer;
    PArray<PTypedObject> m_own;
    PArray<PTypedObject>* m_inventory;
    PCloneArena* m_arena; // where the inventory grows; null for the heap
    uint32_t m_mark;
};

} // namespace Plinth::PCloning
