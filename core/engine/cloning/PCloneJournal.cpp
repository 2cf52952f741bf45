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
inline void deleteEntry(PClusterDeletion& deletion, PBase* object, bool onHeap, PCloneHistoryBase* history)
{
    // Each lookup counted a reference; releasing them all lets the entry go.
    while (PBase* source = history ? history->findSource(object) : nullptr)
        history->releaseClone(source);
    if (onHeap)
        delete static_cast<PRendering::PDynamicMeshInstance*>(object);
    else
        deletion.deleteObject(object);
}

inline void deleteEntry(PClusterDeletion& deletion, const PTypedObject& entry, PCloneHistoryBase* history)
{
    deleteEntry(deletion, entry.m_object, entry.m_classDescriptor == nullptr, history);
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

void deleteCreatedObjects(PClusterDeletion& deletion, std::span<const uintptr_t> words, PCloneHistoryBase* history)
{
    for (size_t i = words.size(); i-- > 0;)
        deleteEntry(deletion, PCloneSet::createdObjectOf(words[i]), PCloneSet::isOnHeap(words[i]), history);
}

PCloneJournal::PCloneJournal(PInstanceCloner& cloner, PCluster& cluster, PCloneHistoryBase& history, PCloneSet* set)
    : m_cloner(cloner), m_cluster(cluster), m_history(history), m_outer(cloner.m_journal)
{
    m_arena = m_outer ? m_outer->m_arena : set ? set->getListArena() : nullptr;
    m_inventory = m_outer ? m_outer->m_inventory : set ? &set->m_createdObjects : &m_own;
    m_mark = m_inventory->getCount();
    cloner.m_journal = this;
}

PCloneJournal::~PCloneJournal() { m_cloner.m_journal = m_outer; }

PResult PCloneJournal::close(PResult result)
{
    if (result == PE_OK)
        return result;
    PArray<PTypedObject>& inventory = *m_inventory;
    PClusterDeletion deletion(m_cluster);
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
