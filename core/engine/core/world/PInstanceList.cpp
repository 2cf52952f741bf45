#include "engine/core/world/PInstanceList.h"

#include <algorithm>
#include <cstring>

#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PComponent.h"
#include "engine/core/memory/PMemory.h"

namespace Plinth {

namespace {

constexpr uint32_t kEndOfChain = 0xFFFFFFFFu;

// The members call these rather than one another: the build makes position-independent code, in
// which a call to an exported function is never inlined, and deletion runs them for every object.
uint32_t slotSpacing(const PInstanceList& list)
{
    return list.m_slotSize ? list.m_slotSize : list.m_classDescriptor->getSize();
}

bool holdsSlot(const PInstanceList& list, const unsigned char* byte, uint32_t spacing)
{
    return list.m_storage && byte >= list.m_storage && byte < list.m_storage + size_t(list.m_capacity) * spacing;
}

void writeFreeLink(unsigned char* storage, unsigned char* slot, const unsigned char* next)
{
    const uint32_t offset = next ? uint32_t(next - storage) : kEndOfChain;
    memcpy(slot, &offset, sizeof offset);
}

unsigned char* readFreeLink(unsigned char* storage, const unsigned char* freeSlot)
{
    uint32_t offset;
    memcpy(&offset, freeSlot, sizeof offset);
    return offset == kEndOfChain ? nullptr : storage + offset;
}

inline void linkFree(PInstanceList& list, unsigned char* slot, unsigned char* previous, const unsigned char* following)
{
    writeFreeLink(list.m_storage, slot, following);
    if (previous)
        writeFreeLink(list.m_storage, previous, slot);
    else
        list.m_freeHead = slot;
}

// Frees a slot already known to lie on a boundary of the list's storage: a slot already free is
// PE_DUPLICATE_NAME, one that cannot take a free link PE_UNSUPPORTED.
inline PResult releaseSlot(PInstanceList& list, void* object, unsigned char* slot, bool linkFits)
{
    unsigned char* const storage = list.m_storage;
    unsigned char* previous = nullptr;
    unsigned char* following = list.m_freeHead;
    while (following && following < slot) {
        previous = following;
        following = readFreeLink(storage, following);
    }
    if (following == slot)
        return PE_DUPLICATE_NAME;
    if (!linkFits)
        return PE_UNSUPPORTED;
    if (list.m_destroyObjects)
        list.m_classDescriptor->destructInstance(object);
    linkFree(list, slot, previous, following);
    --list.m_liveCount;
    list.m_cluster->noteObjectChange();
    return PE_OK;
}

} // namespace

PInstanceList::PInstanceList(PCluster& cluster, const PClassDescriptor& descriptor)
    : m_freeHead(nullptr), m_cluster(&cluster), m_classDescriptor(&descriptor), m_firstObject(nullptr),
      m_storage(nullptr), m_capacity(0), m_liveCount(0), m_trailingBytes(0), m_slotSize(0), m_ownsStorage(true),
      m_destroyObjects(true)
{
}

uint32_t PInstanceList::getClassSize() const { return slotSpacing(*this); }

void* PInstanceList::getInstanceExtraBlock() const
{
    const uint64_t blockSize = uint64_t(m_classDescriptor->getInstanceExtraSize()) * m_capacity;
    if (blockSize == 0 || !m_storage || blockSize > m_trailingBytes)
        return nullptr;
    const uintptr_t trailing = uintptr_t(m_storage) + uintptr_t(m_capacity) * getClassSize();
    const uintptr_t alignment = std::max<uint32_t>(m_classDescriptor->getInstanceExtraAlignment(), 1);
    const uintptr_t start = (trailing + m_trailingBytes - blockSize) & ~(alignment - 1);
    return start >= trailing ? reinterpret_cast<void*>(start) : nullptr;
}

bool PInstanceList::holdsSlotAddress(const void* address) const
{
    return holdsSlot(*this, static_cast<const unsigned char*>(address), slotSpacing(*this));
}

unsigned char* PInstanceList::getNextFreeSlot(const unsigned char* freeSlot) const
{
    return readFreeLink(m_storage, freeSlot);
}

bool PInstanceList::isSlotFree(const void* slot) const
{
    const unsigned char* free = m_freeHead;
    while (free && free < slot)
        free = readFreeLink(m_storage, free);
    return free == slot;
}

void* PInstanceList::allocateObject()
{
    unsigned char* slot = m_freeHead;
    if (!slot)
        return nullptr;
    unsigned char* next = readFreeLink(m_storage, slot);
    void* object = m_classDescriptor->constructFromDefault(slot + m_classDescriptor->getOffsetToBaseInAllocatedBlock());
    if (!object)
        return nullptr;
    m_freeHead = next;
    ++m_liveCount;
    m_cluster->noteObjectChange();
    return object;
}

void* PInstanceList::takeFreeSlot()
{
    unsigned char* slot = m_freeHead;
    if (!slot)
        return nullptr;
    m_freeHead = readFreeLink(m_storage, slot);
    ++m_liveCount;
    m_cluster->noteObjectChange();
    return slot;
}

PResult PInstanceList::deleteObject(void* object)
{
    if (!object)
        return PE_NULL_POINTER;
    const PClassDescriptor& descriptor = *m_classDescriptor;
    const uint32_t size = slotSpacing(*this);
    unsigned char* const storage = m_storage;
    unsigned char* slot = static_cast<unsigned char*>(object) - descriptor.getOffsetToBaseInAllocatedBlock();
    if (!holdsSlot(*this, slot, size))
        return PE_INVALID_ARGUMENT;
    // Storage never passes 4 GiB: the offset's remainder needs no 64-bit division.
    if (uint32_t(slot - storage) % size != 0)
        return PE_WRONG_TYPE;
    // The link would overwrite the next slot, or run past the storage.
    return releaseSlot(*this, object, slot, size >= kFreeLinkSize);
}

PResult PInstanceList::deleteObjectInSlot(void* object, unsigned char* slot)
{
    return releaseSlot(*this, object, slot, true);
}

void PInstanceList::destroyAllObjects()
{
    // A list without live objects has nothing to destroy: its free chain need not be walked.
    if (m_destroyObjects && m_storage && m_liveCount) {
        forEachLiveSlot([this](unsigned char* slot) {
            m_classDescriptor->destructInstance(slot + m_classDescriptor->getOffsetToBaseInAllocatedBlock());
        });
    }
    if (m_ownsStorage)
        deallocate(m_storage);
    m_ownsStorage = false;
    m_freeHead = nullptr;
    m_firstObject = nullptr;
    m_storage = nullptr;
    m_capacity = 0;
    m_liveCount = 0;
    m_trailingBytes = 0;
}

void PInstanceList::freeAllSlots()
{
    const uint32_t size = slotSpacing(*this);
    if (size < kFreeLinkSize || m_capacity == 0)
        return;
    unsigned char* slot = m_storage;
    for (uint32_t i = 0; i + 1 < m_capacity; ++i, slot += size)
        writeFreeLink(m_storage, slot, slot + size);
    writeFreeLink(m_storage, slot, nullptr);
    m_freeHead = m_storage;
    m_liveCount = 0;
    m_cluster->noteObjectChange();
}

void PInstanceList::linkFreeSlot(unsigned char* slot, unsigned char* previous, const unsigned char* following)
{
    linkFree(*this, slot, previous, following);
}

PResult PInstanceList::stampClassDescriptor(PInstanceList& instanceList)
{
    const PClassDescriptor& descriptor = *instanceList.m_classDescriptor;
    auto* object = static_cast<unsigned char*>(instanceList.m_firstObject);
    for (uint32_t i = 0; i < instanceList.m_capacity; ++i, object += descriptor.getSize())
        static_cast<PComponent*>(reinterpret_cast<PBase*>(object))->m_componentType = &descriptor;
    return PE_OK;
}

} // namespace Plinth
