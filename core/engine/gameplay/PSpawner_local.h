#pragma once
// The spawner module's state and its creation side, shared by the bookkeeping (PSpawner.cpp) and
// the instantiation (PSpawnerInstantiation.cpp).
#include <algorithm>
#include <cstdint>
#include <span>

#include "engine/cloning/PCloneArena.h"
#include "engine/cloning/PCloneRecords.h"
#include "engine/cloning/PSourceIndex.h"
#include "engine/core/containers/PMap.h"
#include "engine/core/containers/PPointerMap.h"
#include "engine/core/containers/PSharray.h"
#include "engine/core/containers/PString.h"
#include "engine/core/memory/PFreelist.h"
#include "engine/gameplay/PSpawner.h"

namespace Plinth {
class PClusterDeletion;
class PComponent;
class PEntity;
namespace PRendering {
class PLight;
class PMaterial;
} // namespace PRendering
namespace PScene {
class PNode;
}
} // namespace Plinth

namespace Plinth::PGameplay {

// What deleting one copy reads, in the order it reads it, in one block of the copy's arena: the
// cloned nodes (the copy may serve as a template), the cloned lights, the objects the clone created
// (as the clone set writes them: those in the cluster, then those on the heap), each material
// copy's parameter buffer followed by the copy, the entities made for the copy, and the components
// made for them that borrow the copy's storage. It is written once the clone has its material
// copies, with room for the entities and components the spawn may still add, so that deleting a
// copy, or what a failed spawn made, meets this block and the objects instead of the clone set's
// lists spread over the record.
class alignas(sizeof(uintptr_t)) PSpawnInventory {
public:
    // Null when the arena cannot take it.
    static PSpawnInventory* write(PCloning::PCloneSet& clones, std::span<PBase* const> materialCopies,
                                  uint32_t entityRoom, PCloning::PCloneArena& arena);
    // Within the room written for.
    void addEntity(PEntity& entity);
    // Within the room written for: a name and an instances component per entity.
    void addBorrowingComponent(PComponent& component);

    std::span<PScene::PNode* const> nodes() const { return {region<PScene::PNode*>(0), m_nodeCount}; }
    std::span<PRendering::PLight* const> lights() const { return {region<PRendering::PLight*>(lightsAt()), m_lightCount}; }
    std::span<PBase* const> createdInCluster() const { return {region<PBase*>(createdAt()), m_createdCount - m_heapCount}; }
    std::span<PBase* const> createdOnHeap() const
    {
        return {region<PBase*>(createdAt() + m_createdCount - m_heapCount), m_heapCount};
    }
    // Each copy's parameter buffer (or null) followed by the copy: deleted last first, each copy
    // goes before its buffer, as they were made the other way round.
    std::span<PBase* const> materials() const { return {region<PBase*>(materialsAt()), 2 * size_t(m_materialCount)}; }
    std::span<PEntity* const> entities() const { return {region<PEntity*>(entitiesAt()), m_entityCount}; }
    // Deleted with the copy wherever they are: a script may have taken one off its entity, and
    // none may outlive the storage it borrows.
    std::span<PBase* const> borrowingComponents() const
    {
        return {region<PBase*>(borrowingComponentsAt()), m_borrowingComponentCount};
    }

    // Its size in bytes, with the room for entities and their components.
    size_t byteSize() const { return sizeof(*this) + size_t(wordCount()) * sizeof(uintptr_t); }
    // Deleting copy after copy meets each one cold. The block is asked for ahead (by its record,
    // which knows its size), then what deleting reads of the objects: the entities, and every
    // created object when the deletion destroys them at once rather than when it finishes.
    void prefetchObjectsRead(bool destroyedAtOnce) const;

private:
    static constexpr uint32_t kBorrowingComponentsPerEntity = 2;

    PSpawnInventory() = default;
    uint32_t lightsAt() const { return m_nodeCount; }
    uint32_t createdAt() const { return lightsAt() + m_lightCount; }
    uint32_t materialsAt() const { return createdAt() + m_createdCount; }
    uint32_t entitiesAt() const { return materialsAt() + 2 * m_materialCount; }
    uint32_t borrowingComponentsAt() const { return entitiesAt() + m_entityRoom; }
    // The words after the counts, rooms included; in 64 bits, so that counts too large for a
    // block are told apart before any region is placed.
    uint64_t wordCount() const
    {
        return uint64_t(m_nodeCount) + m_lightCount + m_createdCount + 2 * uint64_t(m_materialCount) +
               (1 + kBorrowingComponentsPerEntity) * uint64_t(m_entityRoom);
    }
    // The words follow the counts; each region holds pointers of one type.
    template <class T>
    T* region(uint32_t word) const
    {
        static_assert(sizeof(T) == sizeof(uintptr_t));
        return reinterpret_cast<T*>(reinterpret_cast<uintptr_t*>(const_cast<PSpawnInventory*>(this) + 1) + word);
    }

    uint32_t m_nodeCount = 0;
    uint32_t m_lightCount = 0;
    uint32_t m_createdCount = 0;
    uint32_t m_heapCount = 0;
    uint32_t m_materialCount = 0;
    uint32_t m_entityRoom = 0;
    uint32_t m_entityCount = 0;
    uint32_t m_borrowingComponentCount = 0;
};

// One instance's bookkeeping: what the cloner made, and in the caller lists the copied materials,
// the template entities used and the entities created (element 0 the root), each in creation order.
// The lists start in the record's own pool slot, so a copy of a small template keeps its
// bookkeeping in that one slot and gives it back in one go.
struct PSpawnRecord : PMemoryBase {
    enum CallerList : uint32_t { CopiedMaterials, TemplateEntities, CreatedEntities };
    // The lists and the inventory of a template of a few dozen objects, whose lists leave the
    // blocks they outgrew behind.
    static constexpr size_t kListSpace = 4096;

    PArray<PBase*>& list(CallerList which) { return m_clones.m_callerLists[which]; }
    PResult append(CallerList which, PBase* value) { return m_clones.append(list(which), value); }

    // What deletion reads of the record, in its first line: the inventory and its size, so that
    // the inventory is asked for ahead without reading it.
    PSpawnInventory* m_inventory = nullptr;
    uint32_t m_inventoryBytes = 0;
    // Destroying the record would free nothing: freeing it only gives its slot back.
    bool m_freesNothing = false;
    alignas(16) unsigned char m_listSpace[kListSpace];
    PCloning::PCloneArena m_listArena{m_listSpace, kListSpace};
    PCloning::PCloneSet m_clones{&m_listArena};
};

// A named set: its own copy of the name (the set map's key) and its instances' root entities.
// While `DeleteAllInstances` empties it, it takes no new instances.
struct PSpawnSet : PMemoryBase {
    PString m_name;
    PSharray<PEntity*> m_instances;
    bool m_emptying = false;
};

// The instances the last range query found. The block is made once, for 512 entries, and only
// an answer larger than it grows it, so that a query made every frame allocates nothing.
class PSpawnRangeCache {
public:
    static constexpr uint32_t kFirstCapacity = 512;

    // Unless the block already holds `capacity` entries; the entries kept stay. PE_OUT_OF_MEMORY
    // leaves the cache as it was.
    PResult reserve(uint32_t capacity)
    {
        return capacity <= m_block.getCount() ? PE_OK : m_block.resize(capacity);
    }
    uint32_t getCount() const { return m_count; }
    PEntity*& operator[](uint32_t index) const { return m_block[index]; }
    void clear() { m_count = 0; }
    // Doubles the block when it is full; PE_OUT_OF_MEMORY leaves the entity out.
    PResult append(PEntity* entity)
    {
        if (m_count == m_block.getCount()) {
            if (const PResult result = reserve(std::max(kFirstCapacity, 2 * m_count)); result != PE_OK)
                return result;
        }
        m_block[m_count++] = entity;
        return PE_OK;
    }
    void removeLast() { --m_count; }
    // Frees the block.
    void release()
    {
        m_block.destroy();
        m_count = 0;
    }

private:
    PSharray<PEntity*> m_block; // its count is the capacity
    uint32_t m_count = 0;
};

struct PSpawnerModule {
    static constexpr int32_t kRecordsPerBlock = 16;
    PCluster* m_cluster = nullptr;
    PScripting::PScheduler* m_scheduler = nullptr;
    PCloning::PCloneHistoryBase* m_history = nullptr;
    PLightCollection* m_lights = nullptr;
    PCloning::PInstanceCloner* m_cloner = nullptr;
    PMap<PRendering::PMaterial*, bool> m_registeredMaterials;
    PMap<const char*, PSpawnSet*> m_sets;
    PPointerMap<PEntity*, PSpawnRecord*> m_records;
    // Records come in blocks of equal slots: freeing one is a push. The blocks go back when the
    // last live record (filed or not) goes, or through releaseUnusedRecordBlocks.
    PFreelistTyped<PSpawnRecord> m_recordPool{kRecordsPerBlock, "PSpawnRecord"};
    uint32_t m_liveRecords = 0;
    // Counts every record freed, wrapping.
    uint32_t m_recordsFreed = 0;
    PSpawnRangeCache m_rangeCache;
    bool m_rangeCacheActive = false;
    PSpawner::InstantiationCallback m_instantiated = nullptr;
    PSpawner::DestructionCallback m_destroyed = nullptr;
    // The templates' indices, kept while nothing but the spawner made or deleted objects in the
    // cluster: m_changesLeft is the cluster's change count as the spawner last left it.
    PMap<PScene::PNode*, PCloning::PSourceIndex*> m_indices;
    uint32_t m_changesLeft = 0;
    // The cluster (outside a world) was seen without an attachable component at this change
    // count, and only the spawner's deleting has changed it since: deleting a copy need not walk
    // it for attachments.
    bool m_attachablesAbsent = false;
    uint32_t m_attachablesAbsentAt = 0;
};

// Inline so that the many calls deleting a copy makes cost a guard test each rather than a call.
inline PSpawnerModule& spawnerModule()
{
    static PSpawnerModule s_module;
    return s_module;
}

// The record list a class picks: scene nodes, LOD groups, mesh instances or one of the small
// classes, tested in that order by class or ancestor; `withOccluders` also lets occluder instances
// pick theirs.
struct PSpawnList {
    enum Kind : uint8_t { None, Nodes, LODGroups, MeshInstances, Small };
    Kind m_kind = None;
    PCloning::PSmallCloneClass m_small = PCloning::PSmallCloneClass::Count;

    static PSpawnList of(const PClassDescriptor& descriptor, bool withOccluders);
    uint32_t count(const PCloning::PCloneSet& set) const;
    // The index-th source and clone, at their PBase parts; null past the end.
    PBase* source(const PCloning::PCloneSet& set, uint32_t index) const;
    PBase* clone(const PCloning::PCloneSet& set, uint32_t index) const;
};

// An empty record from the spawner's pool; null when memory runs out.
PSpawnRecord* makeRecord();
// Called once nothing more is added to the record: notes whether destroying it would free anything.
void noteWhatFreeingReleases(PSpawnRecord& record);
// Destroys the record (not the objects it names) and gives its slot back to the pool.
void freeRecord(PSpawnRecord* record);
// Gives the pool's blocks that hold no live record back to the allocator.
void releaseUnusedRecordBlocks();

// Creation (PSpawnerInstantiation.cpp). A failure deletes whatever the call made and answers null.
PSpawnRecord* instantiate(const char* templateName, PEntity*& root);
bool resetTransformsAndComponents(PSpawnRecord& record);
// Deletes every object the record names from the spawner's cluster within the deletion, then the
// record itself.
void destroyRecordObjects(PSpawnRecord* record, PClusterDeletion& deletion);
// As above, in a deletion of its own.
void destroyRecordObjects(PSpawnRecord* record);
// Removes the lists the deletion left empty; the spawner's indices stay current where they were.
void finishDeletion(PClusterDeletion& deletion);
// Takes the record's cloned lights out of the light collection.
void detachLights(PSpawnRecord& record);
// The index of the template, kept or made; null when it cannot be had. The caller drops the
// indices first when the cluster is not as the spawner left it.
const PCloning::PSourceIndex* sourceIndexFor(PScene::PNode& root);
void dropSourceIndices();
// What the spawner itself changes in the cluster leaves its indices current: `quiet` when the
// cluster was as the spawner left it before the change.
bool isClusterAsLeft();
void leaveCluster(bool quiet);

} // namespace Plinth::PGameplay
