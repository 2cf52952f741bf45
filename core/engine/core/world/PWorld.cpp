/*
 * Keeps every instance list of a world's clusters in one ring shared with per-class slots, so that
 * counts and object walks for a class need not search the clusters. Clusters bring their lists in
 * and out through addInstanceList and removeInstanceList, which also keep the totals of each
 * slotted ancestor. The counting functions and the object iterator find a start slot, then follow
 * ring links until a slot of no greater depth. Nothing is linked until initialiseSlots has built
 * the slots, and calling it again rebuilds the ring around the lists already present.
 */
#include "engine/core/world/PWorld.h"

#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/scripting/PScripting.h"
#include "engine/core/world/PCluster.h"

namespace Plinth {

namespace {

using Clusters = PSimpleDoubleListRange<PCluster>;
using InstanceLists = PSimpleDoubleListRange<PInstanceList>;
using Classes = PSimpleDoubleListRange<PClassDescriptor>;

PSimpleDoubleListElement<PCluster>& worldLink(PCluster& cluster) { return cluster; }

} // namespace

PWorld::PWorld() = default;

PWorld::~PWorld()
{
    // The ring goes with the slots: no list may keep a link into it.
    for (uint32_t i = 0; i < m_slots.getCount(); ++i)
        m_slots[i].resetLinks();
    // The lists are reset and not unlinked, because an unlink would write through neighbours that
    // may be slots already reset. The slot totals are left alone, as they go with the array.
    for (PCluster* cluster : Clusters(m_clusters)) {
        worldLink(*cluster).unlink();
        cluster->m_world = nullptr;
        for (PInstanceList* list : InstanceLists(cluster->getInstanceLists()))
            list->worldLink().resetLinks();
    }
}

PWorld* PWorld::reflectConstruct(void* place) { return new (place) PWorld(); }

void PWorld::reflectRegister()
{
    PClassDescriptor& descriptor = getClassDescriptorFor<PWorld>();
    bindMethod<"getInstanceCount", &PWorld::getInstanceCount>(descriptor);
}

int32_t PWorld::reflectScriptIndex(PWorld* world, lua_State* state, const char* name)
{
    // A count above zero also proves that the name resolves to a class, which the unchecked
    // dereferences below need. For a class with a slot the count is capacity, so lists whose
    // objects are all freed pass this test and give 0, not -1.
    if (world->getInstanceCount(name) == 0)
        return -1;
    const PClassDescriptor& descriptor = *PType::findType(name)->asClassDescriptor();
    int32_t pushed = 0;
    for (const PCluster* cluster : Clusters(world->m_clusters)) {
        // Each object is pushed with the descriptor of its own list, so a script asking for a base
        // class receives the objects as their actual classes.
        for (PCluster::ObjectIteratorBase object(*cluster, descriptor); object.getObject(); object.next(), ++pushed)
            PScripting::pushPlinthObject(state, object.getObject(), object.getInstanceList()->m_classDescriptor);
    }
    return pushed;
}

void PWorld::addCluster(PCluster& cluster)
{
    // Entering the same lists twice would count their capacities twice.
    if (cluster.m_world == this)
        return;
    // A list has a single ring link, so it must be out of the other world's ring before it enters
    // this one.
    if (cluster.m_world)
        cluster.m_world->removeCluster(cluster);
    PSimpleDoubleList::prepend(m_clusters, worldLink(cluster));
    cluster.m_world = this;
    for (PInstanceList* list : InstanceLists(cluster.getInstanceLists()))
        addInstanceList(*list);
}

void PWorld::removeCluster(PCluster& cluster)
{
    if (cluster.m_world != this)
        return;
    worldLink(cluster).unlink();
    cluster.m_world = nullptr;
    for (PInstanceList* list : InstanceLists(cluster.getInstanceLists()))
        removeInstanceList(*list);
}

const PWorldSlot* PWorld::findSlot(const PClassDescriptor& descriptor) const
{
    const int32_t index = descriptor.getHierarchyIndex();
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one.
    return index >= 0 && uint32_t(index) < m_slots.getCount() ? &m_slots[uint32_t(index)] : nullptr;
}

const PWorldSlot* PWorld::getInstanceListSlot(const PClassDescriptor& descriptor) const
{
    return findSlot(descriptor);
}

const PWorldSlot* PWorld::findIndexedAncestorSlot(const PClassDescriptor& descriptor) const
{
    for (const PClassDescriptor* ancestor = descriptor.getParent(); ancestor; ancestor = ancestor->getParent()) {
        if (const PWorldSlot* slot = findSlot(*ancestor))
            return slot;
    }
    return nullptr;
}

bool PWorld::isSlot(const PWorldRingLink* link) const
{
    // Slots and lists share the ring as plain links, and only the address tells them apart: a link
    // inside the slot array is a slot, and any other is a list. The static casts in the walks
    // depend on this.
    const PWorldSlot* first = m_slots.getElements();
    return first && link >= first && link < first + m_slots.getCount();
}

template <class Visit>
void PWorld::visitListsFrom(const PWorldSlot& slot, Visit visit) const
{
    for (const PWorldRingLink* link = slot.m_next;; link = link->m_next) {
        if (isSlot(link)) {
            // With slots A (depth 0), B (1), C (2), D (1) and the closing one (-1), a walk from B
            // passes C, as 2 > 1, and stops at D, as 1 <= 1. A walk from D stops at the closing
            // slot.
            if (static_cast<const PWorldSlot*>(link)->m_depth <= slot.m_depth)
                return;
            continue;
        }
        visit(*static_cast<const PInstanceList*>(link));
    }
}

PWorld::ObjectIterator::ObjectIterator(const PWorld& world, const PClassDescriptor& descriptor)
    : m_world(&world), m_descriptor(&descriptor)
{
    // Without a slot for the class or for an ancestor the start stays null, and settle ends the
    // walk at once.
    m_start = world.findSlot(descriptor);
    if (!m_start)
        m_start = world.findIndexedAncestorSlot(descriptor);
    m_link = m_start;
    settle();
}

void PWorld::ObjectIterator::next()
{
    if (!m_current)
        return;
    m_current += m_stride;
    --m_left;
    skipFreeSlots();
    settle();
}

void PWorld::ObjectIterator::resetToInstanceList(const PInstanceList& list)
{
    m_list = &list;
    m_current = list.m_storage;
    m_nextFree = list.m_freeHead;
    m_stride = list.getClassSize();
    m_left = list.m_capacity;
    m_baseOffset = list.m_classDescriptor->getOffsetToBaseInAllocatedBlock();
    skipFreeSlots();
}

void PWorld::ObjectIterator::skipFreeSlots()
{
    // Relies on the free chain running in ascending address order, as the cursor only moves
    // forward. With four slots of which 0 and 2 are free, the cursor starts on 1, then steps over
    // 2 to 3.
    while (m_left && m_current == m_nextFree) {
        m_nextFree = m_list->getNextFreeSlot(m_nextFree);
        m_current += m_stride;
        --m_left;
    }
}

const PInstanceList* PWorld::ObjectIterator::advanceCluster()
{
    if (!m_link)
        return nullptr;
    // Resumes from the list last visited, so that list must stay linked while the iterator is in
    // use.
    for (const PWorldRingLink* link = m_link->m_next;; link = link->m_next) {
        if (m_world->isSlot(link)) {
            if (static_cast<const PWorldSlot*>(link)->m_depth > m_start->m_depth)
                continue;
            // Clearing the link makes further calls return null instead of walking round the ring
            // again.
            m_link = nullptr;
            m_list = nullptr;
            return nullptr;
        }
        const auto* list = static_cast<const PInstanceList*>(link);
        // Drops relatives met when the walk began at an ancestor's slot.
        if (!list->m_classDescriptor->isTypeOf(*m_descriptor))
            continue;
        m_link = link;
        resetToInstanceList(*list);
        return list;
    }
}

void PWorld::ObjectIterator::settle()
{
    // Loops because a list can be empty or wholly free, which leaves nothing to stand on after the
    // reset.
    while (m_left == 0) {
        if (!advanceCluster()) {
            m_current = nullptr;
            return;
        }
    }
}

void PWorld::addInstanceList(PInstanceList& list)
{
    bool linked = false;
    for (const PClassDescriptor* descriptor = list.m_classDescriptor; descriptor;
         descriptor = descriptor->getParent()) {
        auto* slot = const_cast<PWorldSlot*>(findSlot(*descriptor));
        if (!slot)
            continue;
        if (!linked) {
            // Only the first slot found takes the link, while every slotted ancestor takes the
            // totals. A list of capacity 64 of class C under B under A adds 64 to all three but
            // sits after C's slot alone. The list must not be linked already.
            PSimpleDoubleList::insertAfter<PWorldRing>(*slot, list.worldLink());
            linked = true;
        }
        slot->m_totalCapacity += list.m_capacity;
        ++slot->m_instanceListCount;
    }
}

void PWorld::removeInstanceList(PInstanceList& list)
{
    // Guards the unsigned totals against a second subtraction. The capacity taken off is the
    // present one, so a list must leave the ring before its capacity changes and enter again
    // afterwards.
    if (!list.worldLink().isLinked())
        return;
    for (const PClassDescriptor* descriptor = list.m_classDescriptor; descriptor;
         descriptor = descriptor->getParent()) {
        if (auto* slot = const_cast<PWorldSlot*>(findSlot(*descriptor))) {
            slot->m_totalCapacity -= list.m_capacity;
            --slot->m_instanceListCount;
        }
    }
    list.worldLink().unlink();
}

void PWorld::enterAllLists(bool enter)
{
    for (PCluster* cluster : Clusters(m_clusters)) {
        for (PInstanceList* list : InstanceLists(cluster->getInstanceLists())) {
            if (enter)
                addInstanceList(*list);
            else
                removeInstanceList(*list);
        }
    }
}

PResult PWorld::initialiseSlots()
{
    // The ring links live inside the slots, so the lists must be out before the resize can move
    // the array.
    enterAllLists(false);
    const PResult result = m_slots.resize(PNamespace::getClassCount() + 1);
    if (result == PE_OK) {
        const uint32_t count = m_slots.getCount();
        for (uint32_t i = 0; i < count; ++i) {
            PWorldSlot& slot = m_slots[i];
            slot.resetLinks();
            slot.m_totalCapacity = 0;
            slot.m_instanceListCount = 0;
            slot.m_depth = -1;
            // Each slot goes in behind its predecessor, which yields the order 0, 1, up to the
            // last and back to 0.
            if (i > 0)
                PSimpleDoubleList::insertAfter<PWorldRing>(m_slots[i - 1], slot);
        }
        for (const PClassDescriptor* descriptor : Classes(PNamespace::GetGlobalNamespace().getClasses())) {
            auto* slot = const_cast<PWorldSlot*>(findSlot(*descriptor));
            // The closing slot belongs to no class.
            if (!slot || slot == &m_slots[count - 1])
                continue;
            slot->m_depth = 0;
            for (const PClassDescriptor* ancestor = descriptor->getParent(); ancestor; ancestor = ancestor->getParent())
                ++slot->m_depth;
        }
    }
    // Runs after a failed resize too, so the old slots get their lists and totals back.
    enterAllLists(true);
    return result;
}

uint32_t PWorld::getInstanceCount(const char* className) const
{
    const PType* type = PType::findType(className);
    const PClassDescriptor* descriptor = type ? type->asClassDescriptor() : nullptr;
    if (!descriptor)
        return 0;
    if (const PWorldSlot* slot = findSlot(*descriptor))
        return slot->m_totalCapacity;
    // No totals are kept for a class without a slot, so its lists are counted one by one. A list
    // with 64 places and 10 live objects adds 10 here, where a slot would report 64.
    const PWorldSlot* ancestor = findIndexedAncestorSlot(*descriptor);
    uint32_t count = 0;
    if (ancestor) {
        visitListsFrom(*ancestor, [&](const PInstanceList& list) {
            if (list.m_classDescriptor->isTypeOf(*descriptor))
                count += list.m_liveCount;
        });
    }
    return count;
}

uint32_t PWorld::getInstanceListCount(const PClassDescriptor& descriptor) const
{
    if (const PWorldSlot* slot = findSlot(descriptor))
        return slot->m_instanceListCount;
    const PWorldSlot* ancestor = findIndexedAncestorSlot(descriptor);
    uint32_t count = 0;
    if (ancestor) {
        visitListsFrom(*ancestor, [&](const PInstanceList& list) {
            if (list.m_classDescriptor->isTypeOf(descriptor))
                ++count;
        });
    }
    return count;
}

} // namespace Plinth
