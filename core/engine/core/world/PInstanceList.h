#pragma once
// A block of objects of one class inside a cluster, laid out back to back at the class's size.
// Slot i lies at storage + i x class size, its object's base address m_offsetToBaseInAllocatedBlock
// further on; a list of sized slots spaces them wider, each object owning the bytes up to the
// next. Deleting an object only threads its slot into the list's free chain, which runs through
// the free slots themselves in ascending address order; each free slot's first four bytes hold
// the byte offset of the next free slot from the storage start, so every class of at least four
// bytes can be pooled. The header itself comes from the owning cluster's header pool.
#include <cstdint>
#include <type_traits>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/containers/PSimpleDoubleList.h"

namespace Plinth {

class PClassDescriptor;
class PCluster;
class PWorldRing;

// One ring per world holds its class slots and, after each slot, the instance lists of that class.
using PWorldRingLink = PSimpleDoubleListElement<PWorldRing>;
class PClassChain;
// Each cluster chains its lists of one exact class, in ring order.
using PClassChainLink = PSimpleDoubleListElement<PClassChain>;

class PInstanceList : public PSimpleDoubleListElement<PInstanceList>, public PWorldRingLink, public PClassChainLink {
public:
    // The byte size of a free slot's link.
    static constexpr uint32_t kFreeLinkSize = 4;

    // An empty list of the class in the cluster: no storage, nothing free, both flags set.
    PInstanceList(PCluster& cluster, const PClassDescriptor& descriptor);

    PSimpleDoubleListElement<PInstanceList>& clusterLink() { return *this; }
    PWorldRingLink& worldLink() { return *this; }
    PClassChainLink& classLink() { return *this; }

    // Takes the lowest free slot and makes its object from the class's default; null when no slot
    // is free (a list never grows).
    void* allocateObject();
    // Takes the lowest free slot for an object that the caller constructs there itself (a class
    // made for an argument); the slot's start, or null when none is free.
    void* takeFreeSlot();
    // Deletes the object whose base address is given: PE_NULL_POINTER for null, PE_INVALID_ARGUMENT
    // outside the slots, PE_WRONG_TYPE off a slot boundary, PE_DUPLICATE_NAME for a free slot, and
    // PE_UNSUPPORTED for a class smaller than a free slot's link (its slot cannot be freed).
    PResult deleteObject(void* object);
    // As deleteObject for a caller that has placed the object itself: `slot` is its slot's start,
    // inside the storage on a slot boundary, and the slots are wide enough for a free link. Only
    // a free slot is refused (PE_DUPLICATE_NAME).
    PResult deleteObjectInSlot(void* object, unsigned char* slot);
    // Destroys the live objects (when the list destroys objects), frees owned storage and leaves
    // the list without storage.
    void destroyAllObjects();
    // Frees every slot without destroying anything: the list then holds no live object.
    void freeAllSlots();
    // Threads a slot whose object is gone into the free chain between the free slots around it:
    // `previous` (null when it becomes the head) and `following` (null at the end). The caller
    // counts the object out.
    void linkFreeSlot(unsigned char* slot, unsigned char* previous, const unsigned char* following);

    // The object slots, [storage, storage + capacity x class size).
    bool holdsSlotAddress(const void* address) const;
    bool isSlotFree(const void* slot) const;
    // The free slot after the given free slot, or null at the end of the chain.
    unsigned char* getNextFreeSlot(const unsigned char* freeSlot) const;
    // The distance between slots: the class's size, or the slot size of a list of sized slots.
    uint32_t getClassSize() const;
    bool hasSizedSlots() const { return m_slotSize != 0; }
    // The block of the class's per-instance extra storage (its extra size for every slot), at the
    // end of the trailing bytes and aligned as the class asks; null when the class has none or the
    // trailing bytes cannot hold it.
    void* getInstanceExtraBlock() const;

    // Calls visit(slot) with the start of every live slot, in address order; a visitor that
    // returns a PResult stops the walk at its first failure, which is returned.
    template <class F>
    PResult forEachLiveSlot(F&& visit) const
    {
        const uint32_t size = getClassSize();
        const unsigned char* free = m_freeHead;
        unsigned char* slot = m_storage;
        for (uint32_t i = 0; i < m_capacity; ++i, slot += size) {
            if (slot == free) {
                free = getNextFreeSlot(free);
                continue;
            }
            if constexpr (std::is_void_v<std::invoke_result_t<F&, unsigned char*>>) {
                visit(slot);
            } else if (const PResult result = visit(slot)) {
                return result;
            }
        }
        return PE_OK;
    }
    // As forEachLiveSlot, with the base address of each live object.
    template <class F>
    PResult forEachLiveObject(F&& visit) const
    {
        const auto baseOffset = static_cast<unsigned char*>(m_firstObject) - m_storage;
        return forEachLiveSlot([&](unsigned char* slot) { return visit(static_cast<void*>(slot + baseOffset)); });
    }

    // Writes the list's class into "m_componentType" of every slot: components loaded from a
    // cluster learn their own class.
    static PResult stampClassDescriptor(PInstanceList& instanceList);

    unsigned char* m_freeHead;
    PCluster* m_cluster;
    const PClassDescriptor* m_classDescriptor;
    void* m_firstObject;
    unsigned char* m_storage;
    uint32_t m_capacity;
    uint32_t m_liveCount;
    uint32_t m_trailingBytes;
    // 0 but in a list of sized slots: the class's size then spaces no slots.
    uint32_t m_slotSize;
    bool m_ownsStorage;
    bool m_destroyObjects;
};

} // namespace Plinth
