#include "engine/gameplay/PSpawner.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "engine/cloning/PCloneLists.h"
#include "engine/cloning/PInstanceCloner.h"
#include "engine/core/memory/PPrefetch.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PClusterDeletion.h"
#include "engine/core/world/PEntity.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/gameplay/PLightCollection.h"
#include "engine/gameplay/PSpawner_local.h"
#include "engine/rendering/instances/PLight.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/scene/gameplay/PUtilityGameplay.h"
#include "engine/scene/PInstancesComponent.h"
#include "engine/scene/PNode.h"

namespace Plinth::PGameplay {

using Vectormath::Scalar::Aos::Vector3;

PLINTH_CLASS_DESCRIPTOR(s_spawnerDescriptor,
                        PCompiledClassDescriptor<PSpawner, PBase, PClassDescriptorWithoutDefaultConstructor>("PSpawner"));

namespace {

// The gameplay module registers the class in its place when it starts.
[[maybe_unused]] const bool s_installed = [] {
    PUtilityGameplay::installSpawnerClass([]() -> PClassDescriptor& { return s_spawnerDescriptor; });
    return true;
}();

const char* setNameOf(const char* name) { return name && *name ? name : "Default"; }

PSpawnSet* findSet(const char* name)
{
    const auto* pair = spawnerModule().m_sets.find(setNameOf(name));
    return pair ? pair->m_value : nullptr;
}

PSpawnRecord* findRecord(PEntity* entity)
{
    if (!entity)
        return nullptr;
    PSpawnRecord* const* record = spawnerModule().m_records.find(entity);
    return record ? *record : nullptr;
}

// Shortens a list by its last element; a set's list and the range cache do so within their
// blocks, so it cannot fail.
template <class List>
void dropLast(List& list)
{
    list.removeLast();
}

template <class T, uint32_t A>
void dropLast(PArray<T, A>& list)
{
    PCloning::truncateList(list, list.getCount() - 1);
}

// Moves the last element into the freed place. Searched from the end: what goes is mostly what
// came last (instances are deleted newest first), and each value is listed once.
template <class List, class T>
void removeSwappingLast(List& list, const T& value)
{
    uint32_t index = list.getCount();
    while (index-- > 0 && !(list[index] == value)) {
    }
    if (index >= list.getCount())
        return;
    list[index] = list[list.getCount() - 1];
    dropLast(list);
}

void removeFromRangeCache(PEntity* entity)
{
    PSpawnerModule& module = spawnerModule();
    removeSwappingLast(module.m_rangeCache, entity);
}

// The callback first, meeting the cluster as deletion one by one leaves it; the cache must not
// keep the entity.
void destroyRecord(PEntity* root, PSpawnRecord* record, PClusterDeletion& deletion)
{
    PSpawnerModule& module = spawnerModule();
    if (module.m_destroyed) {
        finishDeletion(deletion);
        module.m_destroyed(record->m_clones);
        // The callback had the record to change.
        record->m_freesNothing = false;
    }
    removeFromRangeCache(root);
    destroyRecordObjects(record, deletion);
}

// Takes the record out of the map and destroys it.
void destroyInstance(PEntity* entity, PClusterDeletion& deletion)
{
    PSpawnRecord* record = nullptr;
    if (spawnerModule().m_records.erase(entity, &record))
        destroyRecord(entity, record, deletion);
}

// Deleting copy after copy meets each one cold. The copies next in line are asked for ahead, in
// steps that each read only what an earlier step fetched, two copies' time before: the record five
// copies ahead, its inventory three ahead, the objects deleting reads next. A record is looked up
// once, five copies ahead, and kept for the later steps; a copy's deletion that frees records
// besides the copy's own (a callback or a script deleting) may have freed one kept, so then none
// is kept. The copies go newest first.
class RecordsAhead {
public:
    // `index` is where the copy about to go is listed.
    void prefetchBeforeDeleting(const PSharray<PEntity*>& instances, uint32_t index, PClusterDeletion::Timing timing)
    {
        if (index >= 5) {
            PSpawnRecord* record = findRecord(instances[index - 5]);
            kept(index - 5) = record;
            if (record)
                __builtin_prefetch(&record->m_inventory);
        }
        if (const PSpawnRecord* record = index >= 3 ? kept(index - 3) : nullptr)
            prefetchRange(record->m_inventory, record->m_inventoryBytes);
        if (const PSpawnRecord* record = index >= 1 ? kept(index - 1) : nullptr)
            record->m_inventory->prefetchObjectsRead(timing == PClusterDeletion::Timing::Immediate);
    }
    void deleteInstance(PEntity* entity, PClusterDeletion& deletion)
    {
        const uint32_t freedBefore = spawnerModule().m_recordsFreed;
        destroyInstance(entity, deletion);
        if (spawnerModule().m_recordsFreed - freedBefore > 1)
            std::fill(std::begin(m_kept), std::end(m_kept), nullptr);
    }

private:
    // The copies from one to five places down, each in the place its index gives. A place not
    // looked up since the deletion began, or since the records kept were forgotten, is null; one
    // looked up for a copy since moved in the set holds a live record all the same.
    PSpawnRecord*& kept(uint32_t index) { return m_kept[index % std::size(m_kept)]; }
    PSpawnRecord* m_kept[8] = {};
};

// The instances go in one deletion: the lists they leave empty are removed together.
template <class Destroy>
void destroyInstances(Destroy destroy, PClusterDeletion::Timing timing = PClusterDeletion::Timing::Immediate)
{
    PSpawnerModule& module = spawnerModule();
    if (!module.m_cluster)
        return;
    PClusterDeletion deletion(*module.m_cluster, timing);
    destroy(deletion);
    finishDeletion(deletion);
}

// The set's records may have been all that kept some of the pool's blocks.
void eraseSet(PMap<const char*, PSpawnSet*>::Pair* pair)
{
    PSpawnSet* set = pair->m_value;
    spawnerModule().m_sets.erase(pair);
    delete set;
    releaseUnusedRecordBlocks();
}

// A refused insertion or append leaves nothing behind: the caller deletes the instance. A set
// being emptied refuses too, so that emptying it ends.
bool fileInstance(const char* setName, PEntity* root, PSpawnRecord* record)
{
    PSpawnerModule& module = spawnerModule();
    PSpawnSet* set = findSet(setName);
    if ((set && set->m_emptying) || module.m_records.insert(root, record) != PE_OK)
        return false;
    const bool fresh = set == nullptr;
    if (fresh) {
        set = new PSpawnSet;
        if (!set || set->m_name.set(setName) != PE_OK || module.m_sets.insert(set->m_name.getText(), set) != PE_OK) {
            delete set;
            module.m_records.erase(root);
            return false;
        }
    }
    if (PCloning::appendToList(set->m_instances, root) != PE_OK) {
        if (fresh)
            eraseSet(module.m_sets.find(set->m_name.getText()));
        module.m_records.erase(root);
        return false;
    }
    return true;
}

bool cacheIsActive() { return spawnerModule().m_rangeCacheActive; }

} // namespace

void detachLights(PSpawnRecord& record)
{
    PLightCollection* lights = spawnerModule().m_lights;
    if (!lights)
        return;
    for (PRendering::PLight* light : record.m_inventory->lights())
        removeSwappingLast(lights->m_lights, light);
}

void PSpawner::reflectRegister()
{
    PClassDescriptor& descriptor = s_spawnerDescriptor;
    bindStaticFunction<"RegisterMaterialForInstantiation", &PSpawner::RegisterMaterialForInstantiation>(descriptor);
    bindStaticFunction<"UnregisterAllMaterials", &PSpawner::UnregisterAllMaterials>(descriptor);
    bindStaticFunction<"InstantiateHierarchy", &PSpawner::InstantiateHierarchy>(descriptor);
    bindStaticFunction<"ResetTransformsAndComponents", &PSpawner::ResetTransformsAndComponents>(descriptor);
    bindStaticFunction<"PrepareCacheOfInstancesInRange", &PSpawner::PrepareCacheOfInstancesInRange>(descriptor);
    bindStaticFunction<"ClearCacheOfInstancesInRange", &PSpawner::ClearCacheOfInstancesInRange>(descriptor);
    bindStaticFunction<"GetInstancesCount", &PSpawner::GetInstancesCount>(descriptor);
    bindStaticFunction<"GetInstance", &PSpawner::GetInstance>(descriptor);
    bindStaticFunction<"GetInstanceSubEntitiesCount", &PSpawner::GetInstanceSubEntitiesCount>(descriptor);
    bindStaticFunction<"GetInstanceSubEntity", &PSpawner::GetInstanceSubEntity>(descriptor);
    bindStaticFunction<"GetInstanceSubObjectsCount", &PSpawner::GetInstanceSubObjectsCount>(descriptor);
    bindStaticFunction<"GetInstanceSubObject", &PSpawner::GetInstanceSubObject>(descriptor);
    bindStaticFunction<"DeleteInstanceReferences", &PSpawner::DeleteInstanceReferences>(descriptor);
    bindStaticFunction<"DeleteInstanceMemory", &PSpawner::DeleteInstanceMemory>(descriptor);
    bindStaticFunction<"DeleteInstance", &PSpawner::DeleteInstance>(descriptor);
    bindStaticFunction<"DeleteAllInstances", &PSpawner::DeleteAllInstances>(descriptor);
    bindStaticFunction<"Clear", &PSpawner::Clear>(descriptor);
}

void PSpawner::RegisterMaterialForInstantiation(PRendering::PMaterial* material)
{
    // A material already registered is refused as a duplicate: one entry each.
    spawnerModule().m_registeredMaterials.insert(material, true);
}

void PSpawner::UnregisterAllMaterials() { spawnerModule().m_registeredMaterials.clear(); }

PEntity* PSpawner::InstantiateHierarchy(const char* setName, const char* templateName)
{
    if (!isInitialised() || !templateName)
        return nullptr;
    // Indices made before others changed the cluster may miss what they made.
    if (!isClusterAsLeft())
        dropSourceIndices();
    PEntity* root = nullptr;
    PSpawnRecord* record = instantiate(templateName, root);
    leaveCluster(true);
    if (!record)
        return nullptr;
    const char* name = setNameOf(setName);
    if (!fileInstance(name, root, record)) {
        destroyRecordObjects(record);
        return nullptr;
    }
    PSpawnerModule& module = spawnerModule();
    if (module.m_instantiated)
        module.m_instantiated(name, record->m_clones);
    noteWhatFreeingReleases(*record);
    return root;
}

bool PSpawner::ResetTransformsAndComponents(PEntity* entity)
{
    PSpawnRecord* record = findRecord(entity);
    return record && resetTransformsAndComponents(*record);
}

void PSpawner::PrepareCacheOfInstancesInRange(const char* setName, float x, float y, float z, float radius)
{
    PSpawnerModule& module = spawnerModule();
    module.m_rangeCache.clear();
    if (const PSpawnSet* set = findSet(setName)) {
        const Vector3 centre(x, y, z);
        for (uint32_t i = 0; i < set->m_instances.getCount(); ++i) {
            PEntity* entity = set->m_instances[i];
            const auto* instances = static_cast<const PInstancesComponent*>(
                entity->getComponent(PInstancesComponent::getInstancesClass()).m_object);
            if (!instances)
                continue;
            const auto* node = static_cast<const PScene::PNode*>(
                instances->getInstanceOfType(&getClassDescriptorFor<PScene::PNode>()).m_object);
            if (!node || !node->m_worldMatrix)
                continue;
            if (length(node->m_worldMatrix->getMatrix().getTranslation() - centre) <= radius)
                module.m_rangeCache.append(entity);
        }
    }
    module.m_rangeCacheActive = true;
}

void PSpawner::ClearCacheOfInstancesInRange() { spawnerModule().m_rangeCacheActive = false; }

uint32_t PSpawner::GetInstancesCount(const char* setName)
{
    if (cacheIsActive())
        return spawnerModule().m_rangeCache.getCount();
    const PSpawnSet* set = findSet(setName);
    return set ? set->m_instances.getCount() : 0;
}

PEntity* PSpawner::GetInstance(const char* setName, uint32_t index)
{
    if (cacheIsActive()) {
        const PSpawnRangeCache& cache = spawnerModule().m_rangeCache;
        return index < cache.getCount() ? cache[index] : nullptr;
    }
    const PSpawnSet* set = findSet(setName);
    return set && index < set->m_instances.getCount() ? set->m_instances[index] : nullptr;
}

uint32_t PSpawner::GetInstanceSubEntitiesCount(PEntity* entity)
{
    PSpawnRecord* record = findRecord(entity);
    const uint32_t created = record ? record->list(PSpawnRecord::CreatedEntities).getCount() : 0;
    return created ? created - 1 : 0;
}

PEntity* PSpawner::GetInstanceSubEntity(PEntity* entity, uint32_t index)
{
    PSpawnRecord* record = findRecord(entity);
    if (!record || index + 1 >= record->list(PSpawnRecord::CreatedEntities).getCount() || index + 1 == 0)
        return nullptr;
    return static_cast<PEntity*>(record->list(PSpawnRecord::CreatedEntities)[index + 1]);
}

uint32_t PSpawner::GetInstanceSubObjectsCount(PEntity* entity, const PClassDescriptor& descriptor)
{
    PSpawnRecord* record = findRecord(entity);
    return record ? PSpawnList::of(descriptor, false).count(record->m_clones) : 0;
}

PTypedObject PSpawner::GetInstanceSubObject(PEntity* entity, const PClassDescriptor& descriptor, uint32_t index)
{
    PSpawnRecord* record = findRecord(entity);
    PBase* clone = record ? PSpawnList::of(descriptor, false).clone(record->m_clones, index) : nullptr;
    return clone ? PTypedObject(clone, &descriptor) : PTypedObject();
}

void PSpawner::DeleteInstanceReferences(const char* setName, PEntity* entity)
{
    PSpawnSet* set = entity ? findSet(setName) : nullptr;
    if (!set)
        return;
    if (PSpawnRecord* record = findRecord(entity))
        detachLights(*record);
    removeSwappingLast(set->m_instances, entity);
}

void PSpawner::DeleteInstanceMemory(PEntity* entity)
{
    if (entity)
        destroyInstances([entity](PClusterDeletion& deletion) { destroyInstance(entity, deletion); });
}

void PSpawner::DeleteInstance(const char* setName, PEntity* entity)
{
    if (!entity)
        return;
    DeleteInstanceReferences(setName, entity);
    DeleteInstanceMemory(entity);
}

void PSpawner::DeleteAllInstances(const char* setName)
{
    PSpawnSet* set = findSet(setName);
    if (!set)
        return;
    // The destruction callback may delete instances of the set, or the set itself, meanwhile:
    // each instance leaves the set before it goes, so the set never lists one deleted, and only
    // the outermost call removes the set.
    const bool outermost = !set->m_emptying;
    set->m_emptying = true;
    // Newest first: each copy's pooled slots then go back to the head of their pools' free lists.
    // Without a destruction callback nothing watches the cluster meanwhile: the copies' objects go
    // together when the deletion finishes, pool by pool in address order.
    PSharray<PEntity*>& instances = set->m_instances;
    const PClusterDeletion::Timing timing =
        spawnerModule().m_destroyed ? PClusterDeletion::Timing::Immediate : PClusterDeletion::Timing::Deferred;
    destroyInstances(
        [&instances, timing](PClusterDeletion& deletion) {
            RecordsAhead ahead;
            while (const uint32_t count = instances.getCount()) {
                PEntity* entity = instances[count - 1];
                dropLast(instances);
                ahead.prefetchBeforeDeleting(instances, count - 1, timing);
                ahead.deleteInstance(entity, deletion);
            }
        },
        timing);
    if (outermost)
        eraseSet(spawnerModule().m_sets.find(set->m_name.getText()));
}

void PSpawner::Clear()
{
    // A set that a callback's deletion is emptying is removed by that deletion.
    PMap<const char*, PSpawnSet*>& sets = spawnerModule().m_sets;
    for (auto it = sets.begin(); it != sets.end();) {
        if ((*it).m_value->m_emptying) {
            ++it;
            continue;
        }
        DeleteAllInstances((*it).m_value->m_name.getText());
        it = sets.begin();
    }
}

PCloning::PInstanceCloner* PSpawner::initialise(PCluster& cluster, PScripting::PScheduler* scheduler,
                                                PCloning::PCloneHistoryBase* history, PLightCollection* lights,
                                                PPhysics::PPhysicsWorld* physicsWorld)
{
    PSpawnerModule& module = spawnerModule();
    if (module.m_cluster)
        terminate();
    auto* cloner = new (std::nothrow) PCloning::PInstanceCloner(cluster, physicsWorld);
    if (!cloner)
        return nullptr;
    // Without its block the cache still answers: a query grows it as it needs.
    module.m_rangeCache.reserve(PSpawnRangeCache::kFirstCapacity);
    module.m_scheduler = scheduler;
    module.m_history = history;
    module.m_cluster = &cluster;
    module.m_changesLeft = cluster.getObjectChangeCount();
    module.m_lights = lights;
    module.m_cloner = cloner;
    return cloner;
}

void PSpawner::terminate()
{
    PSpawnerModule& module = spawnerModule();
    UnregisterAllMaterials();
    Clear();
    // Instances taken out of their sets but never freed go too: nothing else would free them.
    destroyInstances([&module](PClusterDeletion& deletion) {
        while (const auto* entry = module.m_records.any())
            destroyInstance(entry->m_key, deletion);
    });
    module.m_records.clear();
    delete module.m_cloner;
    module.m_cloner = nullptr;
    dropSourceIndices();
    // What was seen of this cluster says nothing of the next one's.
    module.m_attachablesAbsent = false;
    module.m_lights = nullptr;
    module.m_history = nullptr;
    module.m_scheduler = nullptr;
    module.m_cluster = nullptr;
    module.m_rangeCache.release();
    module.m_rangeCacheActive = false;
}

void PSpawner::setCallbacks(InstantiationCallback instantiated, DestructionCallback destroyed)
{
    spawnerModule().m_instantiated = instantiated;
    spawnerModule().m_destroyed = destroyed;
}

bool PSpawner::isInitialised() { return spawnerModule().m_cluster != nullptr; }

PCluster* PSpawner::getCluster() { return spawnerModule().m_cluster; }

uint32_t PSpawner::getInstanceSetNames(PArray<PString>& names)
{
    uint32_t appended = 0;
    PMap<const char*, PSpawnSet*>& sets = spawnerModule().m_sets;
    for (auto it = sets.begin(); it != sets.end(); ++it) {
        PString name;
        if (name.set((*it).m_key) != PE_OK || names.append(name) != PE_OK)
            break;
        ++appended;
    }
    return appended;
}

uint32_t PSpawner::getTotalInstanceCount()
{
    uint32_t total = 0;
    PMap<const char*, PSpawnSet*>& sets = spawnerModule().m_sets;
    for (auto it = sets.begin(); it != sets.end(); ++it)
        total += (*it).m_value->m_instances.getCount();
    return total;
}

} // namespace Plinth::PGameplay
