/*
 * Creates, finds and destroys the objects of one cluster, held in instance lists of a single class
 * each. A list hangs in a ring of all the cluster's lists and in a chain for its class, and is
 * entered in an address index and, if the cluster has one, its world; adding, removing, reclassing
 * and merging lists must keep these in step. Creation ends in addInstanceList, which carves
 * storage from a reserved block or allocates it; removal ends in releaseInstanceList. List headers
 * may share an allocation with the storage, so they go first at teardown.
 */
#include "engine/core/world/PCluster.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/world/PWorld.h"

namespace Plinth {

namespace {

using InstanceLists = PSimpleDoubleListRange<PInstanceList>;

PInstanceList* listOf(const PClassChainLink* link)
{
    return static_cast<PInstanceList*>(const_cast<PClassChainLink*>(link));
}

// Moves every list of one chain to the end of another, in order.
void moveChainLists(PClassChainLink& from, PClassChainLink& to)
{
    while (!from.isEmpty()) {
        PClassChainLink& link = *from.m_next;
        link.unlink();
        PSimpleDoubleList::append(to, link);
    }
}

// The head of the chain an iterator walks when no class of the cluster matches.
PClassChainLink s_noLists;

// The objects of these classes describe the run-time classes of the other lists, so their lists
// are removed last.
constexpr const char* DeferredRemovalClasses[] = {"PClassDataMemberDynamic", "PClassDescriptorDynamic"};

// Set together with the offset by setOwnerRecordingClass. While the class is null, absorb rewrites
// no owner words; the offset counts from an object's PBase part.
const PClassDescriptor* s_ownerRecordingClass = nullptr;
int32_t s_ownerOffset = 0;

// The alignment must be a power of two, as it serves as a mask: 13 rounded to 8 is (13 + 7) & ~7 =
// 16. Working in 64 bits keeps sums of 32-bit sizes from wrapping.
uint64_t roundUp(uint64_t value, uint64_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }

bool isDeferredRemoval(const PClassDescriptor& descriptor)
{
    for (const char* name : DeferredRemovalClasses) {
        if (descriptor.getName() && strcmp(descriptor.getName(), name) == 0)
            return true;
    }
    return false;
}

// Every slot, live or free: the owner word lies clear of a free slot's link.
void recordOwner(PInstanceList& list, PCluster& owner)
{
    auto* object = static_cast<unsigned char*>(list.m_firstObject);
    for (uint32_t i = 0; i < list.m_capacity; ++i, object += list.getClassSize()) {
        PCluster* word = &owner;
        memcpy(object + s_ownerOffset, &word, sizeof word);
    }
}

} // namespace

void PCluster::reflectRegister()
{
    PClassDescriptor& descriptor = getClassDescriptorFor<PCluster>();
    using PTypedObjectCreate = PTypedObject (PCluster::*)(const PClassDescriptor&);
    bindMethod<"create", static_cast<PTypedObjectCreate>(&PCluster::create)>(descriptor);
    bindMethod<"deleteObject", &PCluster::deleteObject>(descriptor);
    bindMethod<"deleteInstancesOfType", &PCluster::deleteInstancesOfType>(descriptor);
    bindMethod<"absorb", &PCluster::absorb>(descriptor);
}

PCluster::PCluster()
    : m_classChains(nullptr),
      m_storageBlocks(nullptr),
      m_headerPool(sizeof(PInstanceList), kHeadersPerPoolBlock, 4, "PInstanceList"),
      m_world(nullptr),
      m_flags(kImportsResolved | kFinished),
      m_nextCluster(nullptr),
      m_placedHeaderChildren(nullptr),
      m_placedHeaderChildCount(0)
{
}

PCluster::~PCluster()
{
    // Done while the world is still attached, because each removed list is reported to it.
    deleteAllInstances();
    if (m_world)
        m_world->removeCluster(*this);
    // The rest of the chain goes with this cluster, each one deleting its successor, so clusters
    // handed to appendToChain must come from new.
    delete m_nextCluster;
    m_nextCluster = nullptr;
    deleteAllInstances();
    m_headerPool.releaseAllBlocks();
    releasePlacedHeaderChildren();
}

void PCluster::setOwnerRecordingClass(const PClassDescriptor* descriptor, int32_t ownerOffset)
{
    s_ownerRecordingClass = descriptor;
    s_ownerOffset = ownerOffset;
}

PResult PCluster::reserveStorage(uint32_t dataSize, uint32_t capacity, uint32_t headerCount)
{
    if (dataSize == 0 || dataSize < capacity)
        return PE_INVALID_ARGUMENT;
    if (m_storageBlocks)
        return PE_ALREADY_SET;
    // Headers hold pointers: the header area starts at their pool's alignment.
    const uint64_t headerArea = kStorageBlockHeaderSize + roundUp(dataSize, m_headerPool.getAlignment());
    const uint64_t headerSize = m_headerPool.getElementSize();
    // One allocation holds the block's header, the data area and the list headers, in this order.
    // With a data size of 100 and a pool alignment of 8, the list headers start 104 bytes past the
    // start of the data.
    auto* block = static_cast<unsigned char*>(allocateAligned(headerArea + headerCount * headerSize, 32));
    if (!block)
        return PE_OUT_OF_MEMORY;
    m_storageBlocks = new (block) StorageBlock{nullptr, block + kStorageBlockHeaderSize, capacity, 0};
    // Released last first, so the pool hands them out in address order.
    for (uint32_t i = headerCount; i-- > 0;)
        m_headerPool.release(block + headerArea + i * headerSize);
    return PE_OK;
}

PInstanceList* PCluster::allocateInstanceList(uint32_t count, const PClassDescriptor& descriptor,
                                              uint32_t trailingBytes)
{
    if (count == 0)
        return nullptr;
    // Multiplied in 64 bits, so that a product too large is refused rather than wrapped: 70000
    // objects of 70000 bytes make 4900000000, above the 32-bit limit.
    const uint64_t byteSize = uint64_t(count) * descriptor.getSize();
    if (byteSize > UINT32_MAX)
        return nullptr;
    return allocateInstanceList(uint32_t(byteSize), count, descriptor, trailingBytes);
}

bool PCluster::refusesInstances(const PClassDescriptor& descriptor)
{
    if (!(descriptor.getFlags() & PClassDescriptor::Abstract))
        return false;
    PError::report(PChannel::Warning, "Class '%s' is abstract and an instance list cannot be allocated\n",
                   descriptor.getName());
    return true;
}

PInstanceList* PCluster::allocateInstanceList(uint32_t byteSize, uint32_t count, const PClassDescriptor& descriptor,
                                              uint32_t trailingBytes)
{
    if (byteSize == 0 || count == 0 || refusesInstances(descriptor))
        return nullptr;
    const uint64_t required = uint64_t(count) * descriptor.getSize();
    if (byteSize < required) {
        PError::report(PChannel::Warning,
                       "Trying to allocate list of %d '%s' instances in %d bytes when %d bytes are required\n",
                       int32_t(count), descriptor.getName(), int32_t(byteSize), int32_t(required));
        return nullptr;
    }
    // A header class stands alone: one object per list.
    if ((descriptor.getFlags() & PClassDescriptor::HeaderClass) && count > 1)
        return nullptr;
    // A slot size of 0 stands for the class's own size. Bytes beyond what the objects need become
    // trailing bytes.
    return addInstanceList(count, 0, descriptor, uint64_t(byteSize) + trailingBytes);
}

PInstanceList* PCluster::addInstanceList(uint32_t count, uint32_t slotSize, const PClassDescriptor& descriptor,
                                         uint64_t storageSize)
{
    void* header = m_headerPool.allocate();
    if (!header)
        return nullptr;
    auto* list = new (header) PInstanceList(*this, descriptor);
    list->m_slotSize = slotSize;
    ClassChain* chain = makeClassChain(descriptor);
    if (!chain || storageSize > UINT32_MAX ||
        !giveStorage(*list, uint32_t(storageSize), getStorageAlignment(descriptor))) {
        // A chain made for this list alone is taken back. No empty chain may stay:
        // deleteInstancesOfType takes a chain's presence as proof that it holds a list.
        if (chain && chain->m_lists.isEmpty())
            releaseClassChain(*chain);
        list->~PInstanceList();
        m_headerPool.release(header);
        return nullptr;
    }
    list->m_capacity = count;
    // Every slot counts as live although nothing is constructed yet. The caller must construct all
    // the objects or call freeAllSlots before the list is iterated or destroyed.
    list->m_liveCount = count;
    // Whatever the slots leave over: 10 slots of 24 bytes in 256 bytes leave 16.
    list->m_trailingBytes = uint32_t(storageSize - uint64_t(count) * list->getClassSize());
    list->m_firstObject = list->m_storage + descriptor.getOffsetToBaseInAllocatedBlock();
    PSimpleDoubleList::append(m_instanceLists, list->clusterLink());
    PSimpleDoubleList::append(chain->m_lists, list->classLink());
    m_addressIndex.add(*list);
    noteObjectChange();
    if (m_world)
        m_world->addInstanceList(*list);
    return list;
}

uint32_t PCluster::getStorageAlignment(const PClassDescriptor& descriptor)
{
    // An alignment of 0 counts as 1, because 0 would make roundUp's mask clear every bit.
    const uint32_t alignment = descriptor.getObjectAlignment() ? descriptor.getObjectAlignment() : 1;
    if (descriptor.getFlags() & PClassDescriptor::HeaderClass)
        return std::max(alignment, kHeaderClassStorageAlignment);
    return alignment;
}

bool PCluster::giveStorage(PInstanceList& list, uint32_t size, uint32_t alignment)
{
    if (StorageBlock* block = m_storageBlocks) {
        // Carves from the first block by moving its fill mark. With 20 bytes used, an alignment of
        // 16 and a size of 40, the list starts at 32 and the mark moves to 72; the 12 skipped
        // bytes stay unused. A list that does not fit gets memory of its own, and the mark stays
        // where it is for smaller ones.
        const uint64_t start = roundUp(block->m_used, alignment);
        if (start + size <= block->m_capacity) {
            list.m_storage = block->m_base + start;
            list.m_ownsStorage = false;
            block->m_used = uint32_t(start + size);
            return true;
        }
    }
    list.m_storage = static_cast<unsigned char*>(allocateAligned(size ? size : 1, alignment));
    list.m_ownsStorage = true;
    return list.m_storage != nullptr;
}

void* PCluster::create(uint32_t count, const PClassDescriptor& descriptor, uint32_t trailingBytes)
{
    // Refused before any storage is taken, since the loop below constructs each object from its
    // class's default.
    if (descriptor.getFlags() & PClassDescriptor::NoDefaultConstructor) {
        PError::report(PChannel::Warning,
                       "Class '%s' has no default constructor and cannot be allocated with PCluster::create()\n",
                       descriptor.getName());
        return nullptr;
    }
    if (count == 0)
        return nullptr;
    PInstanceList* list = allocateInstanceList(count, descriptor, trailingBytes);
    if (!list)
        return nullptr;
    auto* object = static_cast<unsigned char*>(list->m_firstObject);
    for (uint32_t i = 0; i < count; ++i, object += descriptor.getSize())
        descriptor.constructFromDefault(object);
    return list->m_firstObject;
}

PTypedObject PCluster::create(const PClassDescriptor& descriptor)
{
    return PTypedObject(static_cast<PBase*>(create(1, descriptor)), &descriptor);
}

PInstanceList* PCluster::allocatePooledInstanceList(uint32_t count, const PClassDescriptor& descriptor)
{
    // A free slot stores the link to the next one, so a class too small for the link cannot be
    // pooled.
    if (count == 0 || descriptor.getSize() < PInstanceList::kFreeLinkSize)
        return nullptr;
    PInstanceList* list = allocateInstanceList(count, descriptor, 0);
    if (list)
        list->freeAllSlots();
    return list;
}

PInstanceList* PCluster::findListWithFreeSlot(const PClassDescriptor& descriptor) const
{
    // Slot size 0 selects the lists cut to the class's own size, so this search passes over the
    // lists that takeSizedSlot makes.
    return findListWithFreeSlot(descriptor, 0);
}

PInstanceList* PCluster::findListWithFreeSlot(const PClassDescriptor& descriptor, uint32_t slotSize) const
{
    if (const ClassChain* chain = findClassChain(descriptor)) {
        for (const PClassChainLink* link = chain->m_lists.m_next; link != &chain->m_lists; link = link->m_next)
            if (listOf(link)->m_freeHead && listOf(link)->m_slotSize == slotSize)
                return listOf(link);
    }
    return nullptr;
}

void* PCluster::takeSizedSlot(const PClassDescriptor& descriptor, uint32_t objectSize, uint32_t growCount)
{
    // The larger of the two sizes, rounded up so that every slot stays aligned: an object of 50
    // bytes in a class of 40 bytes aligned to 16 takes a slot of 64.
    const uint64_t slotSize = roundUp(std::max(objectSize, descriptor.getSize()), getStorageAlignment(descriptor));
    // A slot must hold its free link; 0 would name the lists of the class's size.
    if (slotSize < PInstanceList::kFreeLinkSize || slotSize > UINT32_MAX)
        return nullptr;
    PInstanceList* list = findListWithFreeSlot(descriptor, uint32_t(slotSize));
    if (!list) {
        // A growth of 0 means existing slots only. The abstract test is needed here because
        // addInstanceList does not make it.
        if (growCount == 0 || refusesInstances(descriptor))
            return nullptr;
        list = addInstanceList(growCount, uint32_t(slotSize), descriptor, growCount * slotSize);
        if (!list)
            return nullptr;
        list->freeAllSlots();
    }
    return list->takeFreeSlot();
}

void* PCluster::allocateObject(const PClassDescriptor& descriptor, uint32_t growCount)
{
    PInstanceList* list = findListWithFreeSlot(descriptor);
    if (!list)
        list = allocatePooledInstanceList(growCount, descriptor);
    return list ? list->allocateObject() : nullptr;
}

PCluster::ClassChain* PCluster::findClassChain(const PClassDescriptor& descriptor) const
{
    for (ClassChain* chain = m_classChains; chain; chain = chain->m_next)
        if (chain->m_class == &descriptor)
            return chain;
    return nullptr;
}

PCluster::ClassChain* PCluster::makeClassChain(const PClassDescriptor& descriptor)
{
    if (ClassChain* chain = findClassChain(descriptor))
        return chain;
    void* place = allocateAligned(sizeof(ClassChain), alignof(ClassChain));
    if (!place)
        return nullptr;
    m_classChains = new (place) ClassChain{m_classChains, &descriptor, {}};
    return m_classChains;
}

void PCluster::unlinkInstanceList(PInstanceList& list)
{
    list.clusterLink().unlink();
    list.classLink().unlink();
    // The chain is found through the list's class, which must still be the one it is filed under.
    // The last list takes its chain with it.
    if (ClassChain* chain = findClassChain(*list.m_classDescriptor); chain && chain->m_lists.isEmpty())
        releaseClassChain(*chain);
}

void PCluster::releaseClassChain(ClassChain& chain)
{
    ClassChain** link = &m_classChains;
    // The chain must belong to this cluster: the walk has no stop at the end.
    while (*link != &chain)
        link = &(*link)->m_next;
    *link = chain.m_next;
    chain.~ClassChain();
    deallocate(&chain);
}

bool PCluster::isInStorageBlock(const void* address) const
{
    const auto* byte = static_cast<const unsigned char*>(address);
    for (const StorageBlock* block = m_storageBlocks; block; block = block->m_next) {
        if (byte >= block->m_base && byte < block->m_base + block->m_used)
            return true;
    }
    return false;
}

PInstanceList* PCluster::findListHoldingSlot(const void* address) const
{
    // A complete index has the last word, null included. Otherwise the ring is searched list by
    // list.
    if (m_addressIndex.isComplete())
        return m_addressIndex.find(address);
    for (PInstanceList* list : InstanceLists(m_instanceLists))
        if (list->holdsSlotAddress(address))
            return list;
    return nullptr;
}

PResult PCluster::deleteObjectFromInstanceList(void* object)
{
    PInstanceList* list = findListHoldingSlot(object);
    if (!list)
        return PE_NOT_FOUND;
    if (const PResult result = list->deleteObject(object))
        return result;
    if (list->m_liveCount == 0 && isRemovedWhenEmpty(*list))
        removeInstanceList(*list);
    return PE_OK;
}

bool PCluster::isRemovedWhenEmpty(const PInstanceList& list) const
{
    // Space carved from a block is not handed back when a list goes, so an emptied list there
    // stays and keeps its slots for reuse. Lists with memory of their own, and those of run-time
    // classes, go at once.
    return (list.m_classDescriptor->getFlags() & PClassDescriptor::RuntimeClass) || !isInStorageBlock(list.m_storage);
}

PResult PCluster::deleteObject(PBase* object)
{
    return object ? deleteObjectFromInstanceList(object) : PE_NULL_POINTER;
}

void PCluster::removeInstanceList(PInstanceList& list)
{
    m_addressIndex.remove(list);
    releaseInstanceList(list);
}

void PCluster::removeInstanceLists(PInstanceList* const* lists, uint32_t count)
{
    // The index drops the whole batch in one call. A list may appear only once in it, since the
    // loop destroys each entry.
    m_addressIndex.remove(lists, count);
    for (uint32_t i = 0; i < count; ++i)
        releaseInstanceList(*lists[i]);
}

void PCluster::releaseInstanceList(PInstanceList& list)
{
    noteObjectChange();
    // The list leaves the ring, its chain and the world before its objects are destroyed, so a
    // destructor that looks through the cluster no longer meets it.
    unlinkInstanceList(list);
    if (m_world)
        m_world->removeInstanceList(list);
    list.destroyAllObjects();
    list.~PInstanceList();
    m_headerPool.release(&list);
}

void PCluster::deleteInstancesOfType(const PClassDescriptor& descriptor)
{
    // The last list's removal releases the chain, so it is never read after that.
    while (const ClassChain* chain = findClassChain(descriptor))
        removeInstanceList(*listOf(chain->m_lists.m_next));
}

void PCluster::switchInstanceListClass(const PClassDescriptor& from, const PClassDescriptor& to)
{
    ClassChain* chain = findClassChain(from);
    if (!chain || &from == &to)
        return;
    noteObjectChange();
    for (PInstanceList* list : InstanceLists(m_instanceLists)) {
        if (list->m_classDescriptor != &from)
            continue;
        // The world files a list under its class.
        if (m_world)
            m_world->removeInstanceList(*list);
        list->m_classDescriptor = &to;
        if (m_world)
            m_world->addInstanceList(*list);
    }
    // The lists join the chain of their new class in ring order; the old chain's record serves
    // when that class had none, so the switch needs no memory.
    ClassChain* target = findClassChain(to);
    if (!target) {
        chain->m_class = &to;
        return;
    }
    // Lists already in the target chain are appended again along with the new ones, which yields
    // ring order: with A and C of the new class and B switched between them, the chain becomes A,
    // B, C rather than A, C, B.
    for (PInstanceList* list : InstanceLists(m_instanceLists)) {
        if (list->m_classDescriptor == &to) {
            list->classLink().unlink();
            PSimpleDoubleList::append(target->m_lists, list->classLink());
        }
    }
    releaseClassChain(*chain);
}

void PCluster::deleteAllInstances()
{
    // Every list goes: the index need not follow each removal.
    m_addressIndex.clear();
    // Holds back the lists of the deferred classes in a second ring. They stay in their class
    // chains, so removeInstanceList still works on them.
    PSimpleDoubleListElement<PInstanceList> deferred;
    for (PInstanceList* list : InstanceLists(m_instanceLists)) {
        if (isDeferredRemoval(*list->m_classDescriptor)) {
            list->clusterLink().unlink();
            PSimpleDoubleList::append(deferred, list->clusterLink());
        } else {
            removeInstanceList(*list);
        }
    }
    for (PInstanceList* list : InstanceLists(deferred))
        removeInstanceList(*list);
    // Headers may lie inside a storage block, so the pool must let go of them before the blocks
    // are freed.
    m_headerPool.releaseAllBlocks();
    freeStorageBlocks();
}

void PCluster::deleteAllInstancesInChain()
{
    for (PCluster* cluster = this; cluster; cluster = cluster->m_nextCluster)
        cluster->deleteAllInstances();
}

void PCluster::freeStorageBlocks()
{
    while (StorageBlock* block = m_storageBlocks) {
        m_storageBlocks = block->m_next;
        deallocate(block);
    }
}

PResult PCluster::keepPlacedHeaderChildren(const PlacedHeaderChild* children, uint32_t count)
{
    // The old records go first, so a failed allocation leaves the cluster with none.
    releasePlacedHeaderChildren();
    if (!count)
        return PE_OK;
    auto* kept = static_cast<PlacedHeaderChild*>(allocateAligned(sizeof(PlacedHeaderChild) * size_t(count), 16));
    if (!kept)
        return PE_OUT_OF_MEMORY;
    std::copy(children, children + count, kept);
    m_placedHeaderChildren = kept;
    m_placedHeaderChildCount = count;
    return PE_OK;
}

bool PCluster::isPlacedHeaderChild(const void* object, const PClassDescriptor& descriptor) const
{
    const auto* address = static_cast<const unsigned char*>(object);
    const uint32_t size = descriptor.getSize();
    return std::any_of(m_placedHeaderChildren, m_placedHeaderChildren + m_placedHeaderChildCount,
                       [&](const PlacedHeaderChild& child) {
                           const auto* first = static_cast<const unsigned char*>(child.m_first);
                           // The address must fall on the start of an element. With the first at
                           // 0x1000, a count of 3 and a size of 0x20, 0x1040 is accepted, 0x1050
                           // fails the remainder and 0x1060 the range. The size test keeps the
                           // remainder from dividing by zero.
                           return child.m_class == &descriptor && size && address >= first &&
                                  address < first + size_t(child.m_count) * size && (address - first) % size == 0;
                       });
}

void PCluster::releasePlacedHeaderChildren()
{
    deallocate(m_placedHeaderChildren);
    m_placedHeaderChildren = nullptr;
    m_placedHeaderChildCount = 0;
}

void PCluster::absorb(PCluster& other)
{
    // With itself as the source, the chain loop would put back each record it takes and not end.
    if (&other == this)
        return;
    noteObjectChange();
    other.noteObjectChange();
    // The headers of the other's lists come from its pool, so the pool's memory changes hands with
    // them; this cluster releases them later.
    m_headerPool.absorb(other.m_headerPool);
    m_addressIndex.absorb(other.m_addressIndex);
    // The other's lists follow this cluster's in the ring, so each of its chains follows this
    // cluster's chain of the class, or moves over whole.
    while (ClassChain* chain = other.m_classChains) {
        other.m_classChains = chain->m_next;
        if (ClassChain* target = findClassChain(*chain->m_class)) {
            moveChainLists(chain->m_lists, target->m_lists);
            chain->~ClassChain();
            deallocate(chain);
        } else {
            chain->m_next = m_classChains;
            m_classChains = chain;
        }
    }
    for (PInstanceList* list : InstanceLists(other.m_instanceLists)) {
        list->clusterLink().unlink();
        // The list changes ring, world and cluster but not its address, so pointers to its objects
        // stay valid.
        if (other.m_world)
            other.m_world->removeInstanceList(*list);
        PSimpleDoubleList::append(m_instanceLists, list->clusterLink());
        if (m_world)
            m_world->addInstanceList(*list);
        list->m_cluster = this;
        if (s_ownerRecordingClass && list->m_classDescriptor->isTypeOf(*s_ownerRecordingClass))
            recordOwner(*list, *this);
    }
    // The other's last block ends up first: later lists are carved from it.
    while (StorageBlock* block = other.m_storageBlocks) {
        // Storage goes with the lists carved from it. From X here and Y, Z there, the order
        // becomes Z, Y, X.
        other.m_storageBlocks = block->m_next;
        block->m_next = m_storageBlocks;
        m_storageBlocks = block;
    }
}

void PCluster::appendToChain(PCluster& cluster)
{
    PCluster* last = this;
    while (last->m_nextCluster)
        last = last->m_nextCluster;
    last->m_nextCluster = &cluster;
}

const unsigned char* PCluster::getStorageBase() const { return m_storageBlocks ? m_storageBlocks->m_base : nullptr; }

uint32_t PCluster::getStorageUsed() const { return m_storageBlocks ? m_storageBlocks->m_used : 0; }

PCluster::ObjectIteratorBase::ObjectIteratorBase(const PCluster& cluster, const PClassDescriptor& descriptor)
    : m_head(&cluster.m_instanceLists), m_chainHead(nullptr), m_descriptor(&descriptor), m_list(nullptr), m_slot(0),
      m_nextFree(nullptr), m_object(nullptr)
{
    uint32_t matching = 0;
    // Two matches are enough to decide. One matching class is walked by its chain alone; several
    // are walked through the ring, which keeps the lists in ring order at the price of testing
    // each one's class; none gets an empty head, so the walk ends at once.
    for (const ClassChain* chain = cluster.m_classChains; chain && matching < 2; chain = chain->m_next) {
        if (chain->m_class->isTypeOf(descriptor)) {
            m_chainHead = &chain->m_lists;
            ++matching;
        }
    }
    if (matching == 0)
        m_chainHead = &s_noLists;
    else if (matching > 1)
        m_chainHead = nullptr;
    settle();
}

void PCluster::ObjectIteratorBase::next()
{
    // At the end the iterator must stay there: settle with no list would start again from the
    // first.
    if (!m_list)
        return;
    ++m_slot;
    settle();
}

PInstanceList* PCluster::ObjectIteratorBase::nextInChain() const
{
    // Starts after the current list, or at the first when there is none yet. Lists without a live
    // object are passed over, so settle gets only lists that hold something.
    const PClassChainLink* link = m_list ? m_list->classLink().m_next : m_chainHead->m_next;
    for (; link != m_chainHead; link = link->m_next) {
        if (listOf(link)->m_liveCount)
            return listOf(link);
    }
    return nullptr;
}

PInstanceList* PCluster::ObjectIteratorBase::nextInRing() const
{
    const PSimpleDoubleListElement<PInstanceList>* link = m_list ? m_list->clusterLink().m_next : m_head->m_next;
    for (; link != m_head; link = link->m_next) {
        auto* list = static_cast<PInstanceList*>(const_cast<PSimpleDoubleListElement<PInstanceList>*>(link));
        if (list->m_liveCount && list->m_classDescriptor->isTypeOf(*m_descriptor))
            return list;
    }
    return nullptr;
}

void PCluster::ObjectIteratorBase::settle()
{
    m_object = nullptr;
    while (true) {
        if (m_list) {
            const uint32_t size = m_list->getClassSize();
            for (; m_slot < m_list->m_capacity; ++m_slot) {
                const unsigned char* slot = m_list->m_storage + size_t(m_slot) * size;
                // Free slots are skipped by following the free links alongside the slots, which
                // relies on the links running in address order. With slots 1 and 3 of 4 free, slot
                // 0 is an object, slot 1 moves the next free on to 3, slot 2 is an object and slot
                // 3 is skipped.
                if (slot == m_nextFree) {
                    m_nextFree = m_list->getNextFreeSlot(m_nextFree);
                    continue;
                }
                m_object = const_cast<unsigned char*>(slot) +
                           m_list->m_classDescriptor->getOffsetToBaseInAllocatedBlock();
                return;
            }
        }
        // The next list of the class or a subclass that holds a live object.
        m_list = m_chainHead ? nextInChain() : nextInRing();
        if (!m_list)
            return;
        m_slot = 0;
        // Read once as the list is entered, so no slot ahead of the current one may be taken or
        // freed during the walk.
        m_nextFree = m_list->m_freeHead;
    }
}

} // namespace Plinth
