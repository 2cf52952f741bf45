#pragma once
// The owner of loaded and created objects: a ring of instance lists (one block of objects of one
// class each), the storage blocks they are carved from, a pool of list headers, the namespace of
// the run-time classes that came with it, the world it belongs to and the next cluster of a chain
// read from one file. Clusters are not locked: a cluster is filled outside any world (possibly on
// a loading thread) and used on the main thread once it joins one.
#include <cstdint>

#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/memory/PFreelist.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/core/world/PInstanceListAddressIndex.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/containers/PSimpleDoubleList.h"
#include "engine/core/reflection/PTypedObject.h"

namespace Plinth {

class PClassDescriptorDynamic;
class PWorld;

class alignas(16) PCluster : public PBase, public PSimpleDoubleListElement<PCluster> {
public:
    PLINTH_REFLECTED_CLASS(PCluster);

    // Flags: bit 0 set means the cluster's asset imports need no resolving pass, bit 1 that it
    // needs no finishing pass; the reader clears both for a loaded cluster.
    static constexpr uint32_t kImportsResolved = 0x1;
    static constexpr uint32_t kFinished = 0x2;
    static constexpr uint32_t kHeadersPerPoolBlock = 20;
    // The header of a storage block, before its data area.
    static constexpr uint32_t kStorageBlockHeaderSize = 32;

    // A header class's children sit behind the object at their own alignment, which may exceed the
    // class's: its storage starts at the largest alignment a reflected type has.
    static constexpr uint32_t kHeaderClassStorageAlignment = 16;

    // The alignment of a list's storage for objects of the class: the alignment they need in
    // memory, which for vector-maths values is wider than the one they are stored with.
    static uint32_t getStorageAlignment(const PClassDescriptor& descriptor);

    // Empty: no lists, storage or world, flags 3, no next cluster.
    PCluster();
    // Empties the cluster, leaves its world and destroys the rest of its chain; the namespace goes
    // last, with the run-time classes in it.
    ~PCluster();
    PCluster(const PCluster&) = delete;
    PCluster& operator=(const PCluster&) = delete;

    // Sets up the cluster's one storage block: `capacity` bytes for lists to be carved from, and
    // `headerCount` list headers for the header pool. PE_INVALID_ARGUMENT when the data size is 0
    // or below the capacity, PE_ALREADY_SET when the cluster has a block, PE_OUT_OF_MEMORY.
    PResult reserveStorage(uint32_t dataSize, uint32_t capacity, uint32_t headerCount);
    // A list of `count` unconstructed objects with `trailingBytes` of storage behind them; null for
    // a count of 0 or on failure.
    PInstanceList* allocateInstanceList(uint32_t count, const PClassDescriptor& descriptor, uint32_t trailingBytes);
    // As above with the objects' byte size given (at least count x class size).
    PInstanceList* allocateInstanceList(uint32_t byteSize, uint32_t count, const PClassDescriptor& descriptor,
                                        uint32_t trailingBytes);
    // `count` objects made from the class's default in a list of their own: the base address of
    // the first, or null.
    void* create(uint32_t count, const PClassDescriptor& descriptor, uint32_t trailingBytes = 0);
    // One object for scripts, with its class (a null object when it cannot be made).
    PTypedObject create(const PClassDescriptor& descriptor);
    // A list of `count` free slots; null for a count of 0 or a class too small to free a slot.
    PInstanceList* allocatePooledInstanceList(uint32_t count, const PClassDescriptor& descriptor);
    // One object in the first list of exactly this class with a free slot, else in a new pooled
    // list of `growCount` slots.
    void* allocateObject(const PClassDescriptor& descriptor, uint32_t growCount);
    // The first list, in ring order, of exactly this class with a free slot; null when none has one.
    // Lists of sized slots are not among them.
    PInstanceList* findListWithFreeSlot(const PClassDescriptor& descriptor) const;
    // A slot for an object of `objectSize` bytes (at least the class's size) that the caller makes
    // there, pooled with objects of the same size: the first list of exactly this class with a free
    // slot of that size rounded up to the class's storage alignment, else a new list of `growCount`
    // such slots. The slot's start, or null when none can be had. Each slot stands alone, so header
    // classes may be pooled this way.
    void* takeSizedSlot(const PClassDescriptor& descriptor, uint32_t objectSize, uint32_t growCount);
    // The list whose slots hold the address, or null.
    PInstanceList* findListHoldingSlot(const void* address) const;
    // PE_NOT_FOUND when the address lies in no list's slots, else the list's deletion result. A
    // list left without live objects goes when it is a run-time class's or lives on the heap.
    PResult deleteObjectFromInstanceList(void* object);
    // The script's delete: PE_NULL_POINTER for null.
    PResult deleteObject(PBase* object);
    // Removes every list of exactly this class.
    void deleteInstancesOfType(const PClassDescriptor& descriptor);
    // Removes every list (those describing run-time classes last), then the header pool's blocks
    // and the storage blocks.
    void deleteAllInstances();
    void deleteAllInstancesInChain();
    // Moves the other cluster's lists, storage blocks and header pool into this one; the other
    // keeps its namespace.
    void absorb(PCluster& other);

    // Loading, done by the cluster reader of the serialization module. One cluster from the file
    // into this one: PE_NULL_POINTER for a null path, PE_FILE_NOT_FOUND when it cannot be opened,
    // else the reader's result.
    PResult loadAssetFile(const char* path);
    // Every cluster of the file, chained behind the first, which is stored in `*cluster`; on any
    // failure the chain is destroyed and `*cluster` is null.
    static PResult loadFromFile(PCluster** cluster, const char* path);

    // Run-time classes. A new class of the cluster's namespace derived from `parent`, kept in a list
    // of its own; null for a null name or parent, a parent that is abstract or has no default
    // constructor, a name the namespace already finds, or when no list can be made.
    PClassDescriptorDynamic* createDynamicClass(const char* name, const PClassDescriptor* parent);
    // Destroys a run-time class: in place when one of the cluster's lists holds it, else from the
    // heap.
    void destroyDynamicClass(PClassDescriptorDynamic& descriptor);
    // Every list of class `from` becomes a list of class `to`, in the world too.
    void switchInstanceListClass(const PClassDescriptor& from, const PClassDescriptor& to);

    // The two passes that complete freshly loaded clusters, run in this order over a chain from its
    // first cluster; each touches only the clusters whose flag says it has not run there. The first
    // resolves every asset import (PE_OK). The second lets run-time classes imported by name from
    // another cluster replace the cluster's own copies, then runs the fixupInstance of every list's
    // class except those the reader and the first pass handle; the first failure is returned and
    // leaves that cluster's flag clear.
    static PResult resolveAssetReferences(PCluster& first);
    static PResult finishAssetReferences(PCluster& first);

    // Blocks of objects the reader made behind header objects. A header object's layout may only be
    // known once its fixup runs (after imports resolve); it then trusts pointer words in its
    // storage only where the reader made an object of the class holding them, never bytes that a
    // file placed there as a plain block. The reader hands them over when it succeeds; they are
    // kept until the finishing pass has run over the cluster.
    struct PlacedHeaderChild {
        const void* m_first;
        const PClassDescriptor* m_class;
        uint32_t m_count;
    };
    // Replaces the kept blocks with a copy of these; PE_OUT_OF_MEMORY keeps none.
    PResult keepPlacedHeaderChildren(const PlacedHeaderChild* children, uint32_t count);
    // True when one of the kept blocks holds an object of exactly that class starting at the address.
    bool isPlacedHeaderChild(const void* object, const PClassDescriptor& descriptor) const;

    // Objects of the given class and of its subclasses record the cluster that holds them at
    // `ownerOffset` from their base address; absorb re-points that word for the lists it moves.
    static void setOwnerRecordingClass(const PClassDescriptor* descriptor, int32_t ownerOffset);

    PNamespace& getNamespace() { return m_namespace; }
    const PSimpleDoubleListElement<PInstanceList>& getInstanceLists() const { return m_instanceLists; }
    PWorld* getWorld() const { return m_world; }
    uint32_t getFlags() const { return m_flags; }
    void addFlags(uint32_t flags) { m_flags |= flags; }
    void removeFlags(uint32_t flags) { m_flags &= ~flags; }
    PCluster* getNextCluster() const { return m_nextCluster; }
    // Links the cluster at the end of this cluster's chain; the chain then owns it.
    void appendToChain(PCluster& cluster);
    const PFreelist& getHeaderPool() const { return m_headerPool; }
    // The first storage block's carving state: base, capacity and bytes used (0s without a block).
    const unsigned char* getStorageBase() const;
    uint32_t getStorageUsed() const;

    // Counts every object made or deleted and every list gained, lost or re-classed, so that a
    // cache of what the cluster holds can tell that nothing came or went since it was made.
    uint32_t getObjectChangeCount() const { return m_objectChanges; }
    void noteObjectChange() { ++m_objectChanges; }
    void noteObjectChanges(uint32_t count) { m_objectChanges += count; }

    // Visits, in ring order, the live objects of the lists whose class is the given class or
    // derives from it, each list in address order; yields base addresses, null at the end.
    class ObjectIteratorBase {
    public:
        ObjectIteratorBase(const PCluster& cluster, const PClassDescriptor& descriptor);

        void* getObject() const { return m_object; }
        PInstanceList* getInstanceList() const { return m_list; }
        void next();

    private:
        // From the current position to the next live object, or to the end.
        void settle();
        // The list after the current one (or the first) holding a live object of the class, or null.
        PInstanceList* nextInChain() const;
        PInstanceList* nextInRing() const;

        const PSimpleDoubleListElement<PInstanceList>* m_head;
        // When a single class of the cluster matches, its chain is walked instead of the ring.
        const PClassChainLink* m_chainHead;
        const PClassDescriptor* m_descriptor;
        PInstanceList* m_list;
        uint32_t m_slot;
        const unsigned char* m_nextFree;
        void* m_object;
    };

    // The "PCluster" class's registration hook.
    static void reflectRegister();

private:
    // The world sets the cluster's world when the cluster joins or leaves it.
    friend class PWorld;
    friend class PClusterDeletion;

    struct StorageBlock {
        StorageBlock* m_next;
        unsigned char* m_base;
        uint32_t m_capacity;
        uint32_t m_used;
    };
    static_assert(sizeof(StorageBlock) <= kStorageBlockHeaderSize);

    // The lists of one exact class, in ring order, so that finding a class's lists never walks
    // the whole ring. A chain exists only while it holds a list.
    struct ClassChain {
        ClassChain* m_next;
        const PClassDescriptor* m_class;
        PClassChainLink m_lists;
    };
    ClassChain* findClassChain(const PClassDescriptor& descriptor) const;
    // False, or true after reporting that the class is abstract.
    static bool refusesInstances(const PClassDescriptor& descriptor);
    // A list of `count` slots `slotSize` bytes apart (0: the class's size) in `storageSize` bytes,
    // its objects unconstructed, in the ring, its chain, the index and the world.
    PInstanceList* addInstanceList(uint32_t count, uint32_t slotSize, const PClassDescriptor& descriptor,
                                   uint64_t storageSize);
    // As the public lookup, among lists of that slot size (0: lists of the class's size).
    PInstanceList* findListWithFreeSlot(const PClassDescriptor& descriptor, uint32_t slotSize) const;
    // The class's chain, made empty when it has none; null when it cannot be made.
    ClassChain* makeClassChain(const PClassDescriptor& descriptor);
    // Out of the ring and its class's chain (not the address index); a chain left empty goes.
    void unlinkInstanceList(PInstanceList& list);
    void releaseClassChain(ClassChain& chain);

    // Carves storage from the first block, or allocates it for the list alone.
    bool giveStorage(PInstanceList& list, uint32_t size, uint32_t alignment);
    bool isInStorageBlock(const void* address) const;
    // Out of the ring and the world, emptied, and its header back in the pool.
    void removeInstanceList(PInstanceList& list);
    // As removeInstanceList for every list given (sorted by storage start), the address index
    // passed once.
    void removeInstanceLists(PInstanceList* const* lists, uint32_t count);
    // removeInstanceList but for the address index.
    void releaseInstanceList(PInstanceList& list);
    // Deleting a list's last live object removes the list when this holds.
    bool isRemovedWhenEmpty(const PInstanceList& list) const;
    void freeStorageBlocks();
    void releasePlacedHeaderChildren();

    PNamespace m_namespace;
    PSimpleDoubleListElement<PInstanceList> m_instanceLists;
    ClassChain* m_classChains;
    PInstanceListAddressIndex m_addressIndex;
    StorageBlock* m_storageBlocks;
    PFreelist m_headerPool;
    PWorld* m_world;
    uint32_t m_flags;
    PCluster* m_nextCluster;
    PlacedHeaderChild* m_placedHeaderChildren;
    uint32_t m_placedHeaderChildCount;
    uint32_t m_objectChanges = 0;
};

} // namespace Plinth
