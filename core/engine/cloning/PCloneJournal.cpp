/*
 * Keeps the undo list of a running clone and deletes what it names. Scopes form a chain through
 * the cloner's m_journal: a nested one shares the outermost scope's inventory and notes in m_mark
 * how long the list was when it opened. A failure therefore rolls back just the tail past the
 * mark, while success leaves the entries for the outer scope or the set to delete later. Where
 * there is a history, it forgets an object before that object is deleted.
 */
#include "engine/cloning/PCloneJournal_local.h"

#include "engine/cloning/PCloneLists.h"
#include "engine/cloning/PCloneRecords.h"
#include "engine/cloning/PInstanceCloner.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PClusterDeletion.h"
#include "engine/rendering/instances/PDynamicMeshInstance.h"

namespace Plinth::PCloning {

namespace {

// Shared by the exported functions below, which the build would not inline into one another.
inline void forgetCopy(PBase* object, PCloneHistoryBase* history)
{
    // Each lookup counted a reference; releasing them all lets the entry go.
    while (PBase* source = history ? history->findSource(object) : nullptr)
        history->releaseClone(source);
}

// Heap objects are the dynamic mesh instances, entered without a class.
inline void deleteHeapObject(PBase* object) { delete static_cast<PRendering::PDynamicMeshInstance*>(object); }

inline void deleteEntry(PClusterDeletion& deletion, const PTypedObject& entry, PCloneHistoryBase* history)
{
    forgetCopy(entry.m_object, history);
    if (entry.m_classDescriptor)
        deletion.deleteObject(entry.m_object);
    else
        deleteHeapObject(entry.m_object);
}

} // namespace

void deleteCreatedObject(PClusterDeletion& deletion, const PTypedObject& entry, PCloneHistoryBase* history)
{
    deleteEntry(deletion, entry, history);
}

void deleteCreatedObjects(PClusterDeletion& deletion, PArray<PTypedObject>& inventory, PCloneHistoryBase* history)
{
    for (uint32_t i = inventory.getCount(); i-- > 0;)
        deleteEntry(deletion, inventory[i], history);
    inventory.destroy();
}

void deleteCreatedObjects(PClusterDeletion& deletion, std::span<PBase* const> inCluster,
                          std::span<PBase* const> onHeap, PCloneHistoryBase* history)
{
    // Neither the history nor a heap object's destruction meets the cluster: the cluster's objects
    // can go after them, in one call.
    for (size_t i = onHeap.size(); i-- > 0;) {
        forgetCopy(onHeap[i], history);
        deleteHeapObject(onHeap[i]);
    }
    for (size_t i = history ? inCluster.size() : 0; i-- > 0;)
        forgetCopy(inCluster[i], history);
    deletion.deleteObjects(inCluster);
}

PCloneJournal::PCloneJournal(PInstanceCloner& cloner, PCluster& cluster, PCloneHistoryBase& history, PCloneSet* set)
    : m_cloner(cloner), m_cluster(cluster), m_history(history), m_outer(cloner.m_journal)
{
    // An open outer scope wins over a set passed in, for the arena and the inventory alike, so
    // that the list grows in the arena that goes with it.
    m_arena = m_outer ? m_outer->m_arena : set ? set->getListArena() : nullptr;
    m_inventory = m_outer ? m_outer->m_inventory : set ? &set->m_createdObjects : &m_own;
    m_mark = m_inventory->getCount();
    cloner.m_journal = this;
}

// Deletes no cloned objects: a scope left without close() keeps its entries. Scopes must end in
// reverse order of opening, since each puts back the one it found.
PCloneJournal::~PCloneJournal() { m_cloner.m_journal = m_outer; }

PResult PCloneJournal::close(PResult result)
{
    if (result == PE_OK)
        return result;
    PArray<PTypedObject>& inventory = *m_inventory;
    PClusterDeletion deletion(m_cluster);
    // With a mark of 2 and 5 entries this deletes 4, 3 and 2; entries 0 and 1 were there before
    // the scope opened and stay.
    for (uint32_t i = inventory.getCount(); i-- > m_mark;)
        deleteCreatedObject(deletion, inventory[i], &m_history);
    truncateList(inventory, m_mark);
    return result;
}

bool PCloneJournal::enter(PBase* object, const PClassDescriptor* descriptor)
{
    const PTypedObject entry(object, descriptor);
    if (appendToList(*m_inventory, entry, m_arena) == PE_OK)
        return true;
    // The object is in no inventory now, so no later rollback would reach it.
    PClusterDeletion deletion(m_cluster);
    deleteCreatedObject(deletion, entry, &m_history);
    return false;
}

void PCloneJournal::discard(PBase* object)
{
    PArray<PTypedObject>& inventory = *m_inventory;
    for (uint32_t i = inventory.getCount(); i-- > 0;) {
        if (inventory[i].m_object != object)
            continue;
        // Copied out because the shift overwrites its slot: discarding B from A, B, C, D gives A,
        // C, D, D, and the truncation drops the second D. Creation order is kept for newest-first
        // deletion.
        const PTypedObject entry = inventory[i];
        for (uint32_t j = i + 1; j < inventory.getCount(); ++j)
            inventory[j - 1] = inventory[j];
        truncateList(inventory, inventory.getCount() - 1);
        PClusterDeletion deletion(m_cluster);
        deleteCreatedObject(deletion, entry, &m_history);
        return;
    }
}

} // namespace Plinth::PCloning
