#include "engine/core/world/PClusterDeletion.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "engine/core/memory/PMemory.h"
#include "engine/core/world/PCluster.h"

namespace Plinth {

namespace {

// Pools are blocks of tens of kilobytes and more: the objects of one 64 KiB stretch share a set.
uint32_t recentSetOf(const void* address, uint32_t setCount) { return uint32_t((uintptr_t(address) >> 16) % setCount); }

// Makes room for one more element: false when none can be had.
template <class T>
bool reserveOneMore(T*& elements, uint32_t count, uint32_t& capacity)
{
    if (count < capacity)
        return true;
    const uint32_t grownCapacity = std::max(capacity * 2, 64u);
    auto* grown = static_cast<T*>(allocateAligned(sizeof(T) * size_t(grownCapacity), alignof(T)));
    if (!grown)
        return false;
    if (count)
        memcpy(grown, elements, sizeof(T) * size_t(count));
    deallocate(elements);
    elements = grown;
    capacity = grownCapacity;
    return true;
}

uint32_t markWordCount(const PInstanceList& list) { return (list.m_capacity + 63) / 64; }

// The spacing's reciprocal, rounded up: the low half of an offset's product with it stays below
// it exactly when the offset lies on a slot boundary, and the high half is the slot's index.
uint64_t boundaryMultiplierOf(uint32_t spacing) { return ~uint64_t(0) / spacing + 1; }

// The offset's quotient by the slot spacing, by the spacing's reciprocal multiplier.
uint32_t slotIndexAt(uint32_t offset, uint64_t boundaryMultiplier)
{
    return uint32_t((unsigned __int128)offset * boundaryMultiplier >> 64);
}

// Destroys the objects of the marked slots, in address order.
void destroyMarked(const PInstanceList& list, const uint64_t* marks, uint32_t words)
{
    const PClassDescriptor& descriptor = *list.m_classDescriptor;
    const size_t spacing = list.getClassSize();
    auto* firstOfWord = static_cast<unsigned char*>(list.m_firstObject);
    for (uint32_t w = 0; w < words; ++w, firstOfWord += 64 * spacing)
        for (uint64_t bits = marks[w]; bits; bits &= bits - 1)
            descriptor.destructInstance(firstOfWord + size_t(__builtin_ctzll(bits)) * spacing);
}

// Threads the marked slots into the free chain as they come, in address order: `previous` is
// the last free slot before the one freed, `following` the first after it.
void linkMarked(PInstanceList& list, const uint64_t* marks, uint32_t words)
{
    const size_t spacing = list.getClassSize();
    unsigned char* previous = nullptr;
    unsigned char* following = list.m_freeHead;
    unsigned char* firstOfWord = list.m_storage;
    for (uint32_t w = 0; w < words; ++w, firstOfWord += 64 * spacing) {
        for (uint64_t bits = marks[w]; bits; bits &= bits - 1) {
            unsigned char* slot = firstOfWord + size_t(__builtin_ctzll(bits)) * spacing;
            while (following && following < slot) {
                previous = following;
                following = list.getNextFreeSlot(following);
            }
            list.linkFreeSlot(slot, previous, following);
            previous = slot;
        }
    }
}

} // namespace

PClusterDeletion::~PClusterDeletion()
{
    finish();
    deallocate(m_emptied);
    deallocate(m_deferredLists);
}

inline bool PClusterDeletion::objectsRangeHolds(const Recent& recent, const void* address)
{
    const auto* byte = static_cast<const unsigned char*>(address);
    const std::less<const unsigned char*> before;
    return !before(byte, recent.m_firstObject) && before(byte, recent.m_objectsEnd);
}

// Inline: deletion asks for every object, and the build does not inline exported functions.
inline PClusterDeletion::Recent* PClusterDeletion::recentHolding(const void* address)
{
    Recent* set = m_recent + recentSetOf(address, kRecentSets) * 2;
    for (Recent* recent : {set, set + 1})
        if (objectsRangeHolds(*recent, address))
            return recent;
    return nullptr;
}

inline PClusterDeletion::Recent* PClusterDeletion::findRecent(const void* address)
{
    if (Recent* recent = recentHolding(address))
        return recent;
    PInstanceList* list = m_cluster.findListHoldingSlot(address);
    if (!list)
        return nullptr;
    // Pools whose stretches share a set take turns in it instead of evicting each other.
    Recent* set = m_recent + recentSetOf(address, kRecentSets) * 2;
    const uint32_t spacing = list->getClassSize();
    const auto* firstObject = static_cast<const unsigned char*>(list->m_firstObject);
    set[1] = set[0];
    set[0] = {firstObject,
              firstObject + size_t(list->m_capacity) * spacing,
              0,
              nullptr,
              spacing >= PInstanceList::kFreeLinkSize ? boundaryMultiplierOf(spacing) : 0,
              list,
              list->m_liveCount == 0 && m_cluster.isRemovedWhenEmpty(*list)};
    return set;
}

bool PClusterDeletion::noteEmptied(PInstanceList& list)
{
    if (!reserveOneMore(m_emptied, m_emptiedCount, m_emptiedCapacity))
        return false;
    m_emptied[m_emptiedCount++] = &list;
    return true;
}

void PClusterDeletion::noteEmptiedInRecent(const PInstanceList& list, bool waits)
{
    // A list spanning several stretches may be remembered in several sets.
    for (Recent& recent : m_recent) {
        if (recent.m_list != &list)
            continue;
        if (waits) {
            recent.m_waitsForRemoval = true;
            recent.m_notingMultiplier = 0;
        } else {
            recent = {};
        }
    }
}

void PClusterDeletion::noteListLeftEmpty(PInstanceList& list, bool mayBeRemembered)
{
    if (list.m_liveCount != 0 || !m_cluster.isRemovedWhenEmpty(list))
        return;
    const bool waits = noteEmptied(list);
    if (mayBeRemembered)
        noteEmptiedInRecent(list, waits);
    // Without room to wait, the list goes now.
    if (!waits)
        m_cluster.removeInstanceList(list);
}

inline bool PClusterDeletion::placeInSlot(const Recent& recent, uint64_t multiplier, PBase* object, uint32_t& index)
{
    // Storage never passes 4 GiB: the offset fits 32 bits. One product gives both the boundary
    // test (its low half) and the slot's index (its high half).
    const auto offset = uint32_t(reinterpret_cast<const unsigned char*>(object) - recent.m_firstObject);
    const unsigned __int128 product = (unsigned __int128)offset * multiplier;
    index = uint32_t(product >> 64);
    return uint64_t(product) < multiplier;
}

uint64_t* PClusterDeletion::marksOf(PInstanceList& list)
{
    for (uint32_t i = 0; i < m_deferredCount; ++i)
        if (m_deferredLists[i].m_list == &list)
            return m_deferredLists[i].m_marks;
    if (!reserveOneMore(m_deferredLists, m_deferredCount, m_deferredCapacity))
        return nullptr;
    const size_t bytes = sizeof(uint64_t) * markWordCount(list);
    auto* marks = static_cast<uint64_t*>(allocateAligned(bytes, alignof(uint64_t)));
    if (!marks)
        return nullptr;
    memset(marks, 0, bytes);
    m_deferredLists[m_deferredCount++] = {&list, marks};
    return marks;
}

// Inline: the common case, an object noted for later in a list remembered, needs nothing else:
// a list with marks is deferred and never waits to be removed.
inline bool PClusterDeletion::noteInRecentList(PBase* object)
{
    const Recent* recent = recentHolding(object);
    uint32_t index = 0;
    if (!recent || !placeInSlot(*recent, recent->m_notingMultiplier, object, index))
        return false;
    recent->m_marks[index / 64] |= uint64_t(1) << (index % 64);
    return true;
}

PResult PClusterDeletion::deleteObject(PBase* object)
{
    return noteInRecentList(object) ? PE_OK : deleteObjectOfAnyList(object);
}

void PClusterDeletion::deleteObjects(std::span<PBase* const> objects)
{
    for (size_t i = objects.size(); i-- > 0;)
        if (!noteInRecentList(objects[i]))
            deleteObjectOfAnyList(objects[i]);
}

PResult PClusterDeletion::deleteObjectOfAnyList(PBase* object)
{
    if (!object)
        return PE_NULL_POINTER;
    Recent* recent = findRecent(object);
    if (!recent || recent->m_waitsForRemoval)
        return PE_NOT_FOUND;
    PInstanceList* list = recent->m_list;
    // An address the test refuses goes to the list, which answers why. The list was found by its
    // slots' range, which may hold an address before its first object.
    uint32_t index = 0;
    const bool placed =
        objectsRangeHolds(*recent, object) && placeInSlot(*recent, recent->m_boundaryMultiplier, object, index);
    if (placed && m_deferred) {
        if (!recent->m_marks) {
            recent->m_marks = marksOf(*list);
            recent->m_notingMultiplier = recent->m_marks ? recent->m_boundaryMultiplier : 0;
        }
        if (uint64_t* marks = recent->m_marks) {
            marks[index / 64] |= uint64_t(1) << (index % 64);
            return PE_OK;
        }
    }
    if (const PResult result = placed ? list->deleteObjectInSlot(object, list->m_storage + size_t(index) * list->getClassSize())
                                      : list->deleteObject(object))
        return result;
    noteListLeftEmpty(*list, true);
    return PE_OK;
}

// The marks of slots already free are dropped: such an address is refused one by one. The free
// chain is read no further than the last marked slot, since a pool's free slots mostly lie past
// its used ones. A list that the marks leave without live objects and that goes is not threaded
// into a free chain.
void PClusterDeletion::deleteMarked(PInstanceList& list, uint64_t* marks)
{
    uint32_t words = markWordCount(list);
    while (words && !marks[words - 1])
        --words;
    if (!words)
        return;
    const uint32_t spacing = list.getClassSize();
    unsigned char* const storage = list.m_storage;
    const uint64_t multiplier = boundaryMultiplierOf(spacing);
    const unsigned char* lastMarked =
        storage + size_t((words - 1) * 64 + 63 - uint32_t(__builtin_clzll(marks[words - 1]))) * spacing;
    for (const unsigned char* free = list.m_freeHead; free && free <= lastMarked; free = list.getNextFreeSlot(free)) {
        const uint32_t index = slotIndexAt(uint32_t(free - storage), multiplier);
        marks[index / 64] &= ~(uint64_t(1) << (index % 64));
    }
    uint32_t count = 0;
    for (uint32_t w = 0; w < words; ++w)
        count += uint32_t(__builtin_popcountll(marks[w]));
    if (count == 0)
        return;
    const bool goes = count == list.m_liveCount && m_cluster.isRemovedWhenEmpty(list);
    if (list.m_destroyObjects)
        destroyMarked(list, marks, words);
    if (!goes)
        linkMarked(list, marks, words);
    list.m_liveCount -= count;
    m_cluster.noteObjectChanges(count);
    // Only finishing deletes what was marked, once the cache is cleared.
    noteListLeftEmpty(list, false);
}

void PClusterDeletion::deleteDeferred()
{
    // List by list in address order, as the cluster's storage lies.
    std::sort(m_deferredLists, m_deferredLists + m_deferredCount, [](const Deferred& a, const Deferred& b) {
        return std::less<const unsigned char*>()(a.m_list->m_storage, b.m_list->m_storage);
    });
    for (uint32_t i = 0; i < m_deferredCount; ++i) {
        deleteMarked(*m_deferredLists[i].m_list, m_deferredLists[i].m_marks);
        deallocate(m_deferredLists[i].m_marks);
    }
    m_deferredCount = 0;
}

void PClusterDeletion::finish()
{
    std::fill(m_recent, m_recent + kRecentCount, Recent());
    deleteDeferred();
    if (!m_emptiedCount)
        return;
    std::sort(m_emptied, m_emptied + m_emptiedCount, [](const PInstanceList* a, const PInstanceList* b) {
        return std::less<const unsigned char*>()(a->m_storage, b->m_storage);
    });
    m_cluster.removeInstanceLists(m_emptied, m_emptiedCount);
    m_emptiedCount = 0;
}

} // namespace Plinth
