/*
 * Packs the state objects of an emitter's processes into one allocation and finds them again by
 * index. create sizes the block, zeroes it, builds the objects and writes the entry table. clone
 * runs create on the same class list and then overwrites the objects' bytes, while copyObjectsFrom
 * carries state over from an older block where the classes match. Lookups read the offsets in the
 * entry table, and the reflection visitor walks that same table to reach the objects, which are
 * not bound members of the block's class.
 */
#include "engine/particles/model/PStateObjects.h"

#include <atomic>
#include <cstring>
#include <new>

#include "engine/core/memory/PMemory.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PClassLayoutInterface.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PIChildClassVisitor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/world/PCluster.h"

namespace Plinth::PParticle {

namespace {

// Stepped before it is read, so the first block gets 1 and differs from the member's initial 0.
// Being atomic, it gives different numbers to blocks built on different threads.
std::atomic<uint32_t> s_serial{0};

// PBase's class adds no bytes, yet a stateless process still takes one step of the block.
uint32_t roundedStep(uint32_t size)
{
    // Rounds up with a mask, so kObjectRounding must stay a power of two: 20 gives 35 & ~15 = 32,
    // 16 stays 16, and 0 counts as 1 and gives 16.
    return ((size ? size : 1) + PStateObjects::kObjectRounding - 1) & ~(PStateObjects::kObjectRounding - 1);
}

uint32_t roundedSize(const PClassDescriptor& type) { return roundedStep(type.getSize()); }

// Each state object as a run of one, at its place in memory and at its place in the visitor's
// layout. The objects live inside the block and go with it: the deleting visitor skips them.
void visitStateObjects(PStateObjects& block, PIChildClassVisitor& visitor)
{
    if (visitor.deletesChildren())
        return;
    const PClassLayoutInterface& layout = PClassLayoutInterface::getDefault();
    auto* bytes = reinterpret_cast<unsigned char*>(&block);
    // A class may have another size in the layout than in memory, so two positions are kept: the
    // native one comes from the stored offset, this one is summed from the layout's own sizes with
    // the same rounding.
    const unsigned char* laidOut = bytes + layout.classSize(getClassDescriptorFor<PStateObjects>());
    for (uint32_t i = 0; i < block.getObjectCount(); ++i) {
        const PClassDescriptor* type = block.m_objectTypes[i].m_type;
        visitor.visitChildArray(bytes + block.m_objectTypes[i].m_offset, 1, type, 0, laidOut);
        laidOut += roundedStep(layout.classSize(*type));
    }
}

// A block's destruction also frees an entry table it owns (a built block's table is borrowed).
template <class T>
class PStateObjectsDescriptor : public PClassDescriptorHeader<T> {
public:
    using PClassDescriptorHeader<T>::PClassDescriptorHeader;

    bool destructInstance(void* base) const override
    {
        PClassDescriptorHeader<T>::destructInstance(base);
        this->objectAt(base)->m_objectTypes.destroy();
        return true;
    }
};

} // namespace

PLINTH_CLASS_DESCRIPTOR(s_entryDescriptor, PCompiledClassDescriptor<PStateObjectEntry>("PStateObjectEntry"));
PLINTH_CLASS_DESCRIPTOR(s_stateObjectsDescriptor,
                        PCompiledClassDescriptor<PStateObjects, PBase, PStateObjectsDescriptor>("PStateObjects",
                                                                                               visitStateObjects));

void PStateObjectEntry::reflectRegister()
{
    PClassDescriptor& descriptor = s_entryDescriptor;
    bindMember<"m_type", &PStateObjectEntry::m_type>(descriptor);
    bindMember<"m_offset", &PStateObjectEntry::m_offset>(descriptor);
}

void PStateObjects::reflectRegister()
{
    PClassDescriptor& descriptor = s_stateObjectsDescriptor;
    getClassDescriptorFor<PArray<PStateObjectEntry>>("PArray<PStateObjectEntry>");
    // The asset schema lists the size before the table although the table comes first.
    bindMember<"m_additionalSize", &PStateObjects::m_additionalSize>(descriptor);
    bindMember<"m_objectTypes", &PStateObjects::m_objectTypes>(descriptor);
    bindMethod<"getObjectAsBase", &PStateObjects::getObjectAsBase>(descriptor);
    bindMethod<"getObjectType", &PStateObjects::getObjectType>(descriptor);
}

PStateObjects* PStateObjects::create(PCluster* cluster, std::span<const PClassDescriptor* const> classes)
{
    const auto count = uint32_t(classes.size());
    if (count == 0)
        return nullptr;
    // Two classes of 20 and 0 bytes take 32 + 16 = 48 bytes here, so their objects start at 32 and
    // 64 and the entry table at 80.
    uint32_t objectBytes = 0;
    for (const PClassDescriptor* type : classes)
        objectBytes += roundedSize(*type);
    const uint32_t tableBytes = count * uint32_t(sizeof(PStateObjectEntry));
    const uint32_t totalBytes = kHeaderSize + objectBytes + tableBytes;

    // The cluster is asked only for the bytes beyond the header, the heap for the whole block. A
    // cluster that cannot hold it gives null; there is no second try on the heap.
    void* memory = cluster ? cluster->create(1, s_stateObjectsDescriptor, objectBytes + tableBytes)
                           : allocateAligned(totalBytes, alignof(PStateObjects));
    if (!memory)
        return nullptr;
    // Zeroing comes before any construction, because objects whose class does not derive from
    // PBase are not constructed below and start as these zero bytes.
    std::memset(memory, 0, totalBytes);
    auto* block = new (memory) PStateObjects();
    auto* bytes = reinterpret_cast<unsigned char*>(block);
    auto* entries = reinterpret_cast<PStateObjectEntry*>(bytes + kHeaderSize + objectBytes);
    block->m_additionalSize = objectBytes;
    block->m_serial = ++s_serial;

    uint32_t offset = kHeaderSize;
    for (uint32_t i = 0; i < count; ++i) {
        auto* entry = new (entries + i) PStateObjectEntry();
        entry->m_type = classes[i];
        entry->m_offset = offset;
        if (classes[i]->isTypeOf(getClassDescriptorFor<PBase>()))
            classes[i]->constructFromDefault(bytes + offset);
        offset += roundedSize(*classes[i]);
    }
    // The table lies inside the block, so the borrowed flag goes into the count word to keep the
    // array from freeing it.
    block->m_objectTypes.setStorage(entries, count | PArrayBase<PStateObjectEntry>::kBorrowed);
    return block;
}

// A block without objects clones to null, as create does for an empty list, so null does not
// always mean that memory ran out.
PStateObjects* PStateObjects::clone(PCluster* cluster) const
{
    const uint32_t count = getObjectCount();
    PArray<const PClassDescriptor*> types;
    if (types.resize(count) != PE_OK)
        return nullptr;
    for (uint32_t i = 0; i < count; ++i)
        types[i] = m_objectTypes[i].m_type;
    PStateObjects* copy = create(cluster, {types.getElements(), count});
    if (!copy)
        return nullptr;
    const auto* from = reinterpret_cast<const unsigned char*>(this);
    auto* to = reinterpret_cast<unsigned char*>(copy);
    // One offset serves both blocks, since create derives offsets from the order and sizes of the
    // classes alone. The bytes replace the defaults create has just built, and any pointer in a
    // state object is copied as it is.
    for (uint32_t i = 0; i < count; ++i)
        std::memcpy(to + m_objectTypes[i].m_offset, from + m_objectTypes[i].m_offset, types[i]->getSize());
    return copy;
}

void PStateObjects::copyObjectsFrom(const PStateObjects& old, std::span<const char> oldIndices)
{
    for (uint32_t j = 0; j < oldIndices.size() && j < getObjectCount(); ++j) {
        // The cast makes the result independent of whether char is signed: -1 becomes 255 and
        // names no old object. With indices {1, -1}, new object 0 takes old object 1 and new
        // object 1 keeps its present state.
        const auto index = uint8_t(oldIndices[j]);
        const PClassDescriptor* type = getObjectType(j);
        if (index < 128 && index < old.getObjectCount() && old.getObjectType(index) == type)
            std::memcpy(getObjectAsBase(j), old.getObjectAsBase(index), type->getSize());
    }
}

void PStateObjects::release(PStateObjects* block)
{
    if (block)
        deallocate(block);
}

// Walks from the object's own class up through its parents. An index past the entries has a null
// class, so the loop does not run.
PBase* PStateObjects::getObject(uint32_t index, const PClassDescriptor& type) const
{
    const PClassDescriptor* objectType = getObjectType(index);
    for (; objectType; objectType = objectType->getParent()) {
        if (objectType == &type)
            return getObjectAsBase(index);
    }
    return nullptr;
}

// The block is const here but the object returned is not: callers may change state through a const
// block.
PBase* PStateObjects::getObjectAsBase(uint32_t index) const
{
    if (index >= getObjectCount())
        return nullptr;
    const auto* bytes = reinterpret_cast<const unsigned char*>(this);
    return reinterpret_cast<PBase*>(const_cast<unsigned char*>(bytes) + m_objectTypes[index].m_offset);
}

const PClassDescriptor* PStateObjects::getObjectType(uint32_t index) const
{
    return index < getObjectCount() ? m_objectTypes[index].m_type : nullptr;
}

} // namespace Plinth::PParticle
