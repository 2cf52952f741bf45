// The block a copy's deletion reads (see PSpawnInventory in PSpawner_local.h).
#include <algorithm>
#include <cassert>
#include <functional>
#include <new>

#include "engine/core/memory/PPrefetch.h"
#include "engine/gameplay/PSpawner_local.h"
#include "engine/rendering/instances/PLight.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"

namespace Plinth::PGameplay {

namespace {

// What destruction reads first of an object: its header and the members near it.
constexpr size_t kPrefetchedObjectBytes = 128;
// Objects further apart are not taken for neighbouring slots of one pool: a run of them would
// only be refused.
constexpr uintptr_t kMaxRunSpacing = 4096;

// Puts the objects in address order and writes the lengths of the runs of evenly spaced objects
// they then lie in; answers how many runs.
uint32_t sortIntoRuns(std::span<PBase*> objects, uint8_t* runs)
{
    std::sort(objects.begin(), objects.end(), std::less<PBase*>());
    const auto at = [&](size_t i) { return reinterpret_cast<uintptr_t>(objects[i]); };
    uint32_t count = 0;
    for (size_t start = 0; start < objects.size();) {
        size_t end = start + 1;
        const uintptr_t spacing = end < objects.size() ? at(end) - at(start) : 0;
        while (end < objects.size() && end - start < UINT8_MAX && spacing <= kMaxRunSpacing &&
               at(end) - at(end - 1) == spacing)
            ++end;
        runs[count++] = uint8_t(end - start);
        start = end;
    }
    return count;
}

} // namespace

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
    const uint64_t words = uint64_t(counts.m_nodeCount) + counts.m_lightCount + counts.m_createdCount +
                           2 * uint64_t(materialCopies.size()) + entityRoom + counts.runWords();
    if (words > UINT32_MAX)
        return nullptr;
    void* block = arena.take(sizeof(PSpawnInventory) + size_t(words) * sizeof(uintptr_t), alignof(PSpawnInventory));
    if (!block)
        return nullptr;
    auto* inventory = new (block) PSpawnInventory(counts);
    std::copy_n(clones.m_cloneNodes.getElements(), counts.m_nodeCount, inventory->region<PScene::PNode*>(0));
    PRendering::PLight** lightClones = inventory->region<PRendering::PLight*>(inventory->lightsAt());
    for (uint32_t i = 0; i < counts.m_lightCount; ++i)
        lightClones[i] = static_cast<PRendering::PLight*>(lights[i].m_clone);
    PBase** created = inventory->region<PBase*>(inventory->createdAt());
    inventory->m_heapCount = clones.writeCreatedObjects(created);
    inventory->m_runCount =
        sortIntoRuns({created, counts.m_createdCount - inventory->m_heapCount},
                     reinterpret_cast<uint8_t*>(inventory->region<uintptr_t>(inventory->runsAt())));
    PBase** pairs = inventory->region<PBase*>(inventory->materialsAt());
    for (PBase* copy : materialCopies) {
        *pairs++ = static_cast<PRendering::PMaterial*>(copy)->m_parameterBuffer;
        *pairs++ = copy;
    }
    return inventory;
}

void PSpawnInventory::addEntity(PEntity& entity)
{
    assert(m_entityCount < m_entityRoom);
    region<PEntity*>(entitiesAt())[m_entityCount++] = &entity;
}

void PSpawnInventory::prefetchObjectsRead(bool destroyedAtOnce) const
{
    for (PEntity* entity : entities())
        __builtin_prefetch(entity);
    if (!destroyedAtOnce)
        return;
    for (const std::span<PBase* const> objects : {createdInCluster(), createdOnHeap()})
        for (PBase* object : objects)
            prefetchRange(object, kPrefetchedObjectBytes);
}

} // namespace Plinth::PGameplay
