// The block a copy's deletion reads (see PSpawnInventory in PSpawner_local.h).
#include <algorithm>
#include <cassert>
#include <new>

#include "engine/core/memory/PPrefetch.h"
#include "engine/core/world/PComponent.h"
#include "engine/gameplay/PSpawner_local.h"
#include "engine/rendering/instances/PLight.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"

namespace Plinth::PGameplay {

namespace {

// What destruction reads first of an object: its header and the members near it.
constexpr size_t kPrefetchedObjectBytes = 128;

} // namespace

// Sizes the block from a temporary that holds just the counts, takes it from the arena in one
// piece, then fills the regions in order. The entity and component regions stay unfilled, their
// counts at zero, for the add methods.
PSpawnInventory* PSpawnInventory::write(PCloning::PCloneSet& clones, std::span<PBase* const> materialCopies,
                                        uint32_t entityRoom, PCloning::PCloneArena& arena)
{
    const PArray<PCloning::PSmallCloneRecord>& lights = clones.recordsOf(PCloning::PSmallCloneClass::Light);
    PSpawnInventory counts;
    counts.m_nodeCount = clones.m_cloneNodes.getCount();
    counts.m_lightCount = lights.getCount();
    counts.m_createdCount = clones.m_createdObjects.getCount();
    counts.m_materialCount = uint32_t(materialCopies.size());
    counts.m_entityRoom = entityRoom;
    // The region offsets are 32-bit, so a larger sum would wrap and make regions overlap. With 5
    // nodes, 1 light, 12 created objects, 1 material and room for 1 entity, lights start at word
    // 5, created objects at 6, materials at 18, entities at 20 and components at 21, 23 words in
    // all.
    if (counts.wordCount() > UINT32_MAX)
        return nullptr;
    void* block = arena.take(counts.byteSize(), alignof(PSpawnInventory));
    if (!block)
        return nullptr;
    auto* inventory = new (block) PSpawnInventory(counts);
    std::copy_n(clones.m_cloneNodes.getElements(), counts.m_nodeCount, inventory->region<PScene::PNode*>(0));
    PRendering::PLight** lightClones = inventory->region<PRendering::PLight*>(inventory->lightsAt());
    for (uint32_t i = 0; i < counts.m_lightCount; ++i)
        lightClones[i] = static_cast<PRendering::PLight*>(lights[i].m_clone);
    // Until this count is set, createdInCluster() would span the heap objects too.
    inventory->m_heapCount = clones.writeCreatedObjects(inventory->region<PBase*>(inventory->createdAt()));
    PBase** pairs = inventory->region<PBase*>(inventory->materialsAt());
    for (PBase* copy : materialCopies) {
        *pairs++ = static_cast<PRendering::PMaterial*>(copy)->m_parameterBuffer;
        *pairs++ = copy;
    }
    return inventory;
}

void PSpawnInventory::addEntity(PEntity& entity)
{
    // One entity too many would land on the first borrowing component's word.
    assert(m_entityCount < m_entityRoom);
    region<PEntity*>(entitiesAt())[m_entityCount++] = &entity;
}

void PSpawnInventory::addBorrowingComponent(PComponent& component)
{
    // This region ends the block, so an entry past its room would be written outside it.
    assert(m_borrowingComponentCount < kBorrowingComponentsPerEntity * m_entityRoom);
    region<PBase*>(borrowingComponentsAt())[m_borrowingComponentCount++] = &component;
}

void PSpawnInventory::prefetchObjectsRead(bool destroyedAtOnce) const
{
    // Reads the entity pointers from the block itself, so the block should have been asked for
    // earlier.
    for (PEntity* entity : entities())
        __builtin_prefetch(entity);
    if (!destroyedAtOnce)
        return;
    for (const std::span<PBase* const> objects : {createdInCluster(), createdOnHeap()})
        for (PBase* object : objects)
            prefetchRange(object, kPrefetchedObjectBytes);
}

} // namespace Plinth::PGameplay
