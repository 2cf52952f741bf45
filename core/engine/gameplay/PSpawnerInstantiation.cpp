// The spawner's creation side: a template found by name is cloned into the spawner's cluster,
// given its own copies of the registered materials and its lights in the scene, and one entity is
// built per template entity involved, with copies of that entity's components.
#include <algorithm>
#include <cstring>
#include <memory>
#include <span>

#include "engine/animation/PAnimatableComponent.h"
#include "engine/cloning/PCloneLists.h"
#include "engine/cloning/PClusterPools.h"
#include "engine/cloning/PInstanceCloner.h"
#include "engine/cloning/PInstanceListing.h"
#include "engine/core/reflection/PCaller.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PClassMethod.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PClusterDeletion.h"
#include "engine/core/world/PEntity.h"
#include "engine/core/world/PWorld.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/gameplay/PLightCollection.h"
#include "engine/gameplay/PSpawner_local.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/particles/model/PEmitterInstance.h"
#include "engine/rendering/instances/PLight.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/POccluderGeometryInstance.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/scene/gameplay/PAttachableComponent.h"
#include "engine/scene/gameplay/PLocator.h"
#include "engine/scene/gameplay/PSpline.h"
#include "engine/scene/gameplay/PTrigger.h"
#include "engine/scene/hierarchy/PLODGroup.h"
#include "engine/scene/PCamera.h"
#include "engine/scene/PInstancesComponent.h"
#include "engine/scene/PNameComponent.h"
#include "engine/scene/PNode.h"
#include "engine/scripting/PScriptedComponent.h"
#include "engine/sprite/PSpriteAnimationInfoInstance.h"

namespace Plinth::PGameplay {

using PCloning::PCloneSet;
using PCloning::PSmallCloneClass;
using PRendering::PMeshInstance;

namespace {

template <class T>
const PClassDescriptor* classOf()
{
    return &getClassDescriptorFor<T>();
}

// The record lists in the order classes pick them.
struct ListRow {
    const PClassDescriptor* (*m_class)();
    PSpawnList::Kind m_kind;
    PSmallCloneClass m_small;
};
constexpr ListRow kListRows[] = {
    {classOf<PScene::PNode>, PSpawnList::Nodes, PSmallCloneClass::Count},
    {classOf<PLOD::PLODGroup>, PSpawnList::LODGroups, PSmallCloneClass::Count},
    {classOf<PMeshInstance>, PSpawnList::MeshInstances, PSmallCloneClass::Count},
    {classOf<PRendering::PLight>, PSpawnList::Small, PSmallCloneClass::Light},
    {classOf<PCameraOrthographic>, PSpawnList::Small, PSmallCloneClass::OrthographicCamera},
    {classOf<PCameraPerspective>, PSpawnList::Small, PSmallCloneClass::PerspectiveCamera},
    {classOf<PLocator>, PSpawnList::Small, PSmallCloneClass::Locator},
    {classOf<PTrigger>, PSpawnList::Small, PSmallCloneClass::Trigger},
    {classOf<PSpline>, PSpawnList::Small, PSmallCloneClass::Spline},
    {classOf<PSprite::PSpriteAnimationInfoInstance>, PSpawnList::Small, PSmallCloneClass::SpriteAnimationInfoInstance},
    {classOf<PParticle::PEmitterInstance>, PSpawnList::Small, PSmallCloneClass::EmitterInstance},
    // Only clone look-ups reach the occluders.
    {classOf<POccluderGeometry::POccluderGeometryInstance>, PSpawnList::Small, PSmallCloneClass::Occluder},
};

bool derivesFrom(const PClassDescriptor* descriptor, const PClassDescriptor& ancestor)
{
    return descriptor && descriptor->isTypeOf(ancestor);
}

PBase* asBase(PScene::PNode* node) { return node; }

// A native call without arguments: the variadic list the caller reads is empty.
bool callWithoutArguments(const PCaller& caller, void* object, PCallResult<PWorldMatrix*>& result, ...)
{
    va_list arguments;
    va_start(arguments, result);
    const bool called = caller.call(object, makeTypeWord(classOf<PWorldMatrix>(), true), &result, arguments);
    va_end(arguments);
    return called;
}

// The world matrix that a class's "getLocalToWorldMatrix" answers for the object; null without one.
PWorldMatrix* localToWorldMatrixOf(const PTypedObject& object)
{
    const PClassMethod* method = object.m_classDescriptor->findMethodInHierarchy("getLocalToWorldMatrix");
    PCallResult<PWorldMatrix*> result{};
    if (!method || !method->m_caller || !callWithoutArguments(*method->m_caller, object.m_object, result))
        return nullptr;
    return result.m_value;
}

// The first name component of the cluster carrying the name decides; its entity's first instance
// is the root node, or leads to it through its world matrix.
bool findTemplate(const char* name, PScene::PNode*& root, PEntity*& templateEntity)
{
    PCluster& cluster = *spawnerModule().m_cluster;
    PCluster::ObjectIteratorBase it(cluster, getClassDescriptorFor<PNameComponent>());
    for (; it.getObject(); it.next())
        if (static_cast<PNameComponent*>(static_cast<PBase*>(it.getObject()))->m_name == name)
            break;
    if (!it.getObject())
        return false;
    templateEntity = static_cast<PNameComponent*>(static_cast<PBase*>(it.getObject()))->getEntity();
    if (!templateEntity)
        return false;
    const auto* instances = static_cast<const PInstancesComponent*>(
        templateEntity->getComponent(PInstancesComponent::getInstancesClass()).m_object);
    if (!instances || instances->getInstanceCount() == 0)
        return false;
    const PTypedObject first = instances->getInstance(0);
    if (!first.m_object || !first.m_classDescriptor)
        return false;
    if (derivesFrom(first.m_classDescriptor, getClassDescriptorFor<PScene::PNode>()))
        root = static_cast<PScene::PNode*>(first.m_object);
    else if (const PWorldMatrix* matrix = localToWorldMatrixOf(first))
        root = PScene::PNode::findInCluster(cluster, matrix);
    else
        root = nullptr;
    return root != nullptr;
}

// The clone of a mesh instance listed in a cloned LOD group's levels, at its source's position.
PBase* findLODMemberClone(const PCloneSet& set, const PBase* source)
{
    for (uint32_t g = 0; g < set.m_lodRecords.getCount(); ++g) {
        const auto* from = static_cast<const PLOD::PLODGroup*>(static_cast<const void*>(set.m_sourceLODGroups[g]));
        const auto* to = static_cast<const PLOD::PLODGroup*>(static_cast<const void*>(set.m_lodRecords[g].m_group));
        if (!from || !to)
            continue;
        for (uint32_t l = 0; l < from->m_levels.getCount() && l < to->m_levels.getCount(); ++l) {
            const PSharray<PMeshInstance*>& sources = from->m_levels[l].m_meshInstances;
            const PSharray<PMeshInstance*>& clones = to->m_levels[l].m_meshInstances;
            for (uint32_t i = 0; i < sources.getCount() && i < clones.getCount(); ++i)
                if (static_cast<const PBase*>(sources[i]) == source)
                    return clones[i];
        }
    }
    return nullptr;
}

PBase* findClone(const PTypedObject& object, const PSpawnRecord& record)
{
    if (!object.m_object || !object.m_classDescriptor)
        return nullptr;
    const PSpawnList list = PSpawnList::of(*object.m_classDescriptor, true);
    if (list.m_kind == PSpawnList::MeshInstances)
        if (PBase* clone = findLODMemberClone(record.m_clones, object.m_object))
            return clone;
    for (uint32_t i = 0; i < list.count(record.m_clones); ++i)
        if (list.source(record.m_clones, i) == object.m_object)
            return list.clone(record.m_clones, i);
    return nullptr;
}

// A copy made for the spawner comes with a parameter buffer of its own, made before it.
void deleteMaterialCopy(PRendering::PMaterial* copy)
{
    PClusterDeletion deletion(*spawnerModule().m_cluster);
    PRendering::PParameterBuffer* buffer = copy->m_parameterBuffer;
    deletion.deleteObject(copy);
    if (buffer)
        deletion.deleteObject(buffer);
}

// Every material set of the instance's mesh instances, LOD members included.
template <class Visit>
void forEachClonedMeshInstance(const PCloneSet& set, Visit visit)
{
    for (uint32_t i = 0; i < set.m_meshInstanceRecords.getCount(); ++i)
        if (PBase* clone = set.m_meshInstanceRecords[i].m_clone)
            visit(*static_cast<PMeshInstance*>(clone));
    for (uint32_t g = 0; g < set.m_lodRecords.getCount(); ++g) {
        const auto* group = static_cast<const PLOD::PLODGroup*>(static_cast<const void*>(set.m_lodRecords[g].m_group));
        for (uint32_t l = 0; group && l < group->m_levels.getCount(); ++l) {
            const PSharray<PMeshInstance*>& instances = group->m_levels[l].m_meshInstances;
            for (uint32_t i = 0; i < instances.getCount(); ++i)
                if (instances[i])
                    visit(*instances[i]);
        }
    }
}

// A registered material and the instance's copy of it.
struct MaterialCopy {
    PRendering::PMaterial* m_source;
    PRendering::PMaterial* m_copy;
};

PRendering::PMaterial* findCopy(const PArray<MaterialCopy>& copies, const PRendering::PMaterial* source)
{
    for (uint32_t i = 0; i < copies.getCount(); ++i)
        if (copies[i].m_source == source)
            return copies[i].m_copy;
    return nullptr;
}

// One copy of each registered material per instance; a copy that cannot be made leaves that
// material shared.
void instantiateMaterials(PSpawnRecord& record)
{
    PSpawnerModule& module = spawnerModule();
    // An instance has few materials: the pairs are looked up in a list on the stack.
    PCloning::PLocalArena<256> scratch;
    PArray<MaterialCopy> copies;
    forEachClonedMeshInstance(record.m_clones, [&](PMeshInstance& instance) {
        PGeometry::PMaterialSet* set = instance.m_materialSet;
        for (uint32_t i = 0; set && i < set->m_materials.getCount(); ++i) {
            PRendering::PMaterial* material = set->m_materials[i];
            if (!material || !module.m_registeredMaterials.find(material))
                continue;
            if (PRendering::PMaterial* known = findCopy(copies, material)) {
                set->m_materials[i] = known;
                continue;
            }
            // Made here, so that whatever fails after it is deleted by the code that knows of it;
            // pooled, as the cloner's copies are.
            PRendering::PMaterial* copy =
                material->m_effectVariant
                    ? PRendering::createMaterial(*material->m_effectVariant, *module.m_cluster, PCloning::takePooledSlot)
                    : nullptr;
            if (!copy)
                continue;
            if (module.m_cloner->cloneMaterial(*material, *module.m_cluster, copy, module.m_history) != PE_OK) {
                deleteMaterialCopy(copy);
                continue;
            }
            if (record.append(PSpawnRecord::CopiedMaterials, copy) != PE_OK) {
                deleteMaterialCopy(copy);
                continue;
            }
            PCloning::appendToList(copies, MaterialCopy{material, copy}, &scratch);
            set->m_materials[i] = copy;
        }
    });
}

// The light array grows once by the instance's lights. Particle emitters are not cloned until the
// particle module exists, so none joins a particle container.
bool attachLights(PSpawnRecord& record)
{
    PLightCollection* lights = spawnerModule().m_lights;
    const PArray<PCloning::PSmallCloneRecord>& clones = record.m_clones.recordsOf(PSmallCloneClass::Light);
    if (!lights || clones.getCount() == 0)
        return true;
    const uint32_t start = lights->m_lights.getCount();
    if (lights->m_lights.resize(start + clones.getCount()) != PE_OK)
        return false;
    for (uint32_t i = 0; i < clones.getCount(); ++i)
        lights->m_lights[start + i] = static_cast<PRendering::PLight*>(clones[i].m_clone);
    return true;
}

bool isInstancesOrName(const PClassDescriptor& descriptor)
{
    return descriptor.isTypeOf(PInstancesComponent::getInstancesClass()) ||
           descriptor.isTypeOf(getClassDescriptorFor<PNameComponent>());
}

// Animation slots as the template's: count, set, per-slot clip, weight and speed, then rebuilt.
// The network points into its own component, so nothing of it is copied member by member.
void copyAnimation(PAnimation::PAnimatableComponent& to, const PAnimation::PAnimatableComponent& from)
{
    to.setMaximumClipCount(0);
    to.setMaximumClipCount(from.getMaximumClipCount());
    if (from.m_animationSet)
        to.setAnimationSet(from.m_animationSet);
    for (uint32_t j = 0; j < to.m_animationClips.getCount(); ++j) {
        to.m_animationClips[j].m_animationClip = from.m_animationClips[j].m_animationClip;
        to.m_animationClips[j].m_weight = from.m_animationClips[j].m_weight;
        to.m_animationClips[j].m_speed = from.m_animationClips[j].m_speed;
    }
    to.rebuild();
}

// The template component's reflected data into the copy.
void copyComponent(PComponent& to, const PComponent& from)
{
    const PClassDescriptor& descriptor = from.getComponentType();
    const PClassDescriptor& animatable = getClassDescriptorFor<PAnimation::PAnimatableComponent>();
    if (descriptor.isTypeOf(animatable)) {
        copyAnimation(static_cast<PAnimation::PAnimatableComponent&>(to),
                      static_cast<const PAnimation::PAnimatableComponent&>(from));
        return;
    }
    // The component base's own links (entity, next component, class) stay the copy's.
    const PClassDescriptor& base = getClassDescriptorFor<PComponent>();
    for (const PClassDescriptor* level = &descriptor; level && level != &base; level = level->getParent())
        level->forEachOwnDataMember(static_cast<PBase*>(&to), static_cast<const PBase*>(&from));
}

// A new component of the class in the cluster's pool: name components are made on their own
// class, which has no default construction.
PComponent* createComponent(const PClassDescriptor& descriptor)
{
    PCluster& cluster = *spawnerModule().m_cluster;
    if (&descriptor != &getClassDescriptorFor<PNameComponent>())
        return static_cast<PComponent*>(PCloning::createPooledObject(cluster, descriptor));
    void* slot = PCloning::takePooledSlot(cluster, descriptor);
    return slot ? new (slot) PNameComponent(descriptor) : nullptr;
}

// A component made in the cluster and added to the entity; one the entity refuses (a class it
// already has) is deleted again and leaves `added` null. False only when it cannot be made.
bool addNewComponent(PEntity& entity, const PClassDescriptor& descriptor, PComponent*& added)
{
    added = createComponent(descriptor);
    if (!added)
        return false;
    if (entity.addComponent(*added) != PE_OK) {
        spawnerModule().m_cluster->deleteObject(added);
        added = nullptr;
    }
    return true;
}

// Storage that goes with the copy's bookkeeping. The components made for the copy borrow from
// it, as a loaded cluster's objects borrow from the cluster's block, and are deleted with the
// copy before it goes, whether still on its entities or not; a name or list changed later moves
// into a block of its own, as loaded ones do.
PCloning::PCloneArena& copyArena(PSpawnRecord& record) { return *record.m_clones.getListArena(); }

// As addNewComponent, for a component that will borrow the copy's storage: the inventory lists
// it, so that it goes with the copy wherever it is by then.
bool addBorrowingComponent(PEntity& entity, const PClassDescriptor& descriptor, PSpawnRecord& record,
                           PComponent*& added)
{
    if (!addNewComponent(entity, descriptor, added))
        return false;
    if (added)
        record.m_inventory->addBorrowingComponent(*added);
    return true;
}

// Lists the clones of the template entity's objects, each with the content the cloner finds for
// it, growing the list in `scratch`.
bool listInstances(PInstancesComponent& instances, const PInstancesComponent& from, PSpawnRecord& record,
                   const PCloning::PSourceIndex* copyIndex, PCloning::PCloneArena& scratch)
{
    for (uint32_t i = 0; i < from.getInstanceCount(); ++i) {
        const PTypedObject source = from.getInstance(i);
        PBase* clone = findClone(source, record);
        if (PCloning::appendToList(instances.m_instances, PTypedObject(clone, source.m_classDescriptor), &scratch) !=
            PE_OK)
            return false;
        // The content is listed as far as it can be; a shorter list is no fault of the instance.
        if (clone && source.m_classDescriptor)
            PCloning::listInstanceObjects(instances, *spawnerModule().m_cluster, clone, *source.m_classDescriptor,
                                          copyIndex, &scratch);
    }
    return true;
}

// The list leaves the scratch storage for the copy's arena at its final length; false (and an
// empty list) when the arena cannot take it.
bool keepInCopy(PArray<PTypedObject>& list, PSpawnRecord& record)
{
    const uint32_t count = list.getCount();
    PTypedObject* kept = nullptr;
    if (count > 0) {
        const size_t bytes = size_t(count) * sizeof(PTypedObject);
        kept = static_cast<PTypedObject*>(copyArena(record).take(bytes, alignof(PTypedObject)));
        if (kept)
            copyConstructArray(kept, list.getElements(), count);
    }
    std::destroy_n(list.getElements(), count);
    list.setStorage(kept, kept ? count | PArrayBase<PTypedObject>::kBorrowed : 0);
    return kept || count == 0;
}

bool buildInstances(PEntity& entity, const PInstancesComponent& from, PSpawnRecord& record,
                    const PCloning::PSourceIndex* copyIndex)
{
    PComponent* added = nullptr;
    if (!addBorrowingComponent(entity, PInstancesComponent::getInstancesClass(), record, added))
        return false;
    if (!added)
        return true;
    auto& instances = *static_cast<PInstancesComponent*>(added);
    // Room for the list and the walks' own lists of most templates.
    PCloning::PLocalArena<4096> scratch;
    const bool listed = listInstances(instances, from, record, copyIndex, scratch);
    return keepInCopy(instances.m_instances, record) && listed;
}

// The template's name behind "@", kept in the copy's arena.
bool buildName(PEntity& entity, const PNameComponent& from, PSpawnRecord& record)
{
    PComponent* added = nullptr;
    if (!addBorrowingComponent(entity, getClassDescriptorFor<PNameComponent>(), record, added))
        return false;
    if (!added)
        return true;
    const char* name = from.m_name.getText();
    const size_t length = name ? strlen(name) : 0;
    // Alignment 2 leaves bit 0 of the address free for the borrowed mark.
    auto* text = static_cast<char*>(copyArena(record).take(length + 2, 2));
    if (!text)
        return false;
    text[0] = '@';
    memcpy(text + 1, name ? name : "", length + 1);
    return static_cast<PNameComponent*>(added)->m_name.borrow(text) == PE_OK;
}

// A new entity at the cloned node's world matrix with copies of the template entity's
// components; it is listed in the record as soon as it exists, so a failure leaves it to the
// record's deletion.
PEntity* buildEntity(PEntity& templateEntity, PScene::PNode& node, PSpawnRecord& record,
                     const PCloning::PSourceIndex* copyIndex)
{
    PSpawnerModule& module = spawnerModule();
    auto* entity = static_cast<PEntity*>(PCloning::createPooledObject(*module.m_cluster, getClassDescriptorFor<PEntity>()));
    if (!entity)
        return nullptr;
    record.m_inventory->addEntity(*entity);
    if (record.append(PSpawnRecord::CreatedEntities, entity) != PE_OK)
        return nullptr;
    if (record.append(PSpawnRecord::TemplateEntities, &templateEntity) != PE_OK)
        return nullptr;
    entity->setWorldMatrix(node.m_worldMatrix);

    const PTypedObject instances = templateEntity.getComponent(PInstancesComponent::getInstancesClass());
    if (instances.m_object &&
        !buildInstances(*entity, *static_cast<PInstancesComponent*>(instances.m_object), record, copyIndex))
        return nullptr;
    const PTypedObject name = templateEntity.getComponent(getClassDescriptorFor<PNameComponent>());
    if (name.m_object && !buildName(*entity, *static_cast<PNameComponent*>(name.m_object), record))
        return nullptr;
    for (const PComponent* from = templateEntity.m_firstComponent; from; from = from->m_next) {
        const PClassDescriptor& descriptor = from->getComponentType();
        if (isInstancesOrName(descriptor))
            continue;
        PComponent* added = nullptr;
        if (!addNewComponent(*entity, descriptor, added))
            return nullptr;
        if (!added)
            continue;
        copyComponent(*added, *from);
        if (module.m_scheduler && !descriptor.isTypeOf(getClassDescriptorFor<PAnimation::PAnimatableComponent>()) &&
            descriptor.isTypeOf(getClassDescriptorFor<PScriptableComponent>()))
            static_cast<PScriptableComponent*>(added)->loadScript(module.m_scheduler, nullptr, nullptr);
    }
    return entity;
}

// The root entity first, then one per further template entity placed by a cloned node, in clone order.
bool buildEntities(PSpawnRecord& record, PEntity& templateEntity, PEntity*& root)
{
    const PCloneSet& set = record.m_clones;
    if (set.m_cloneNodes.getCount() == 0)
        return false;
    // The copy's objects are listed from what it created, unless a history may have lent it
    // objects made before.
    PSpawnerModule& module = spawnerModule();
    PCloning::PLocalArena<2048> scratch;
    PCloning::PSourceIndex copyIndex(&scratch);
    const bool indexed =
        !module.m_history &&
        copyIndex.buildForCopy(*module.m_cluster, *set.m_cloneNodes[0], set.m_createdObjects) == PE_OK;
    const PCloning::PSourceIndex* index = indexed ? &copyIndex : nullptr;
    root = buildEntity(templateEntity, *set.m_cloneNodes[0], record, index);
    if (!root)
        return false;
    for (uint32_t i = 0; i < set.m_sourceNodes.getCount(); ++i) {
        PScene::PNode* source = set.m_sourceNodes[i];
        PEntity* entity = PEntity::FindEntityForObject(PTypedObject(asBase(source), classOf<PScene::PNode>()));
        if (!entity || PCloning::findInList(record.list(PSpawnRecord::TemplateEntities), static_cast<PBase*>(entity), 0) >= 0)
            continue;
        if (!buildEntity(*entity, *set.m_cloneNodes[i], record, index))
            return false;
    }
    return true;
}

bool areAttachablesKnownAbsent(const PCluster& cluster)
{
    const PSpawnerModule& module = spawnerModule();
    return module.m_attachablesAbsent && !cluster.getWorld() &&
           cluster.getObjectChangeCount() == module.m_attachablesAbsentAt;
}

void noteAttachablesAbsent(const PCluster& cluster, bool absent)
{
    PSpawnerModule& module = spawnerModule();
    module.m_attachablesAbsent = absent && !cluster.getWorld();
    module.m_attachablesAbsentAt = cluster.getObjectChangeCount();
}

// Attachments elsewhere let go of the objects before they go. Answers whether the cluster (or its
// world) holds an attachable component.
bool detachAttachables(const PSpawnRecord& record, PCluster& cluster)
{
    const std::span<const PTypedObject> going(record.m_clones.m_createdObjects.getElements(),
                                              record.m_clones.m_createdObjects.getCount());
    const PClassDescriptor& attachable = getClassDescriptorFor<PAttachableComponent>();
    bool found = false;
    const auto detach = [&](void* object) {
        found = true;
        static_cast<PAttachableComponent*>(static_cast<PBase*>(object))->detachFrom(going);
    };
    if (const PWorld* world = cluster.getWorld()) {
        for (PWorld::ObjectIterator it(*world, attachable); it.getObject(); it.next())
            detach(it.getObject());
        return found;
    }
    for (PCluster::ObjectIteratorBase it(cluster, attachable); it.getObject(); it.next())
        detach(it.getObject());
    return found;
}

// A script unloading meets the cluster as deletion one by one leaves it. Answers whether a script
// was unloaded, which may have run code that changed the cluster.
bool deleteEntity(PEntity& entity, PClusterDeletion& deletion)
{
    bool unloaded = false;
    while (PComponent* component = entity.m_firstComponent) {
        entity.removeComponent(*component);
        if (component->getComponentType().isTypeOf(getClassDescriptorFor<PScriptableComponent>())) {
            finishDeletion(deletion);
            static_cast<PScriptableComponent*>(component)->unloadScript();
            unloaded = true;
        }
        deletion.deleteObject(component);
    }
    deletion.deleteObject(&entity);
    return unloaded;
}

} // namespace

PSpawnList PSpawnList::of(const PClassDescriptor& descriptor, bool withOccluders)
{
    for (const ListRow& row : kListRows) {
        if (row.m_small == PSmallCloneClass::Occluder && !withOccluders)
            break;
        if (derivesFrom(&descriptor, *row.m_class()))
            return {row.m_kind, row.m_small};
    }
    return {};
}

uint32_t PSpawnList::count(const PCloneSet& set) const
{
    switch (m_kind) {
    case Nodes:
        return set.m_cloneNodes.getCount();
    case LODGroups:
        return set.m_lodRecords.getCount();
    case MeshInstances:
        return set.m_meshInstanceRecords.getCount();
    case Small:
        return const_cast<PCloneSet&>(set).recordsOf(m_small).getCount();
    case None:
        break;
    }
    return 0;
}

PBase* PSpawnList::source(const PCloneSet& set, uint32_t index) const
{
    if (index >= count(set))
        return nullptr;
    switch (m_kind) {
    case Nodes:
        return index < set.m_sourceNodes.getCount() ? asBase(set.m_sourceNodes[index]) : nullptr;
    case LODGroups:
        return index < set.m_sourceLODGroups.getCount() ? set.m_sourceLODGroups[index] : nullptr;
    case MeshInstances:
        return index < set.m_sourceMeshInstances.getCount() ? set.m_sourceMeshInstances[index] : nullptr;
    case Small: {
        const PArray<PBase*>& sources = const_cast<PCloneSet&>(set).sourcesOf(m_small);
        return index < sources.getCount() ? sources[index] : nullptr;
    }
    case None:
        break;
    }
    return nullptr;
}

PBase* PSpawnList::clone(const PCloneSet& set, uint32_t index) const
{
    if (index >= count(set))
        return nullptr;
    switch (m_kind) {
    case Nodes:
        return asBase(set.m_cloneNodes[index]);
    case LODGroups:
        return set.m_lodRecords[index].m_group;
    case MeshInstances:
        return set.m_meshInstanceRecords[index].m_clone;
    case Small:
        return const_cast<PCloneSet&>(set).recordsOf(m_small)[index].m_clone;
    case None:
        break;
    }
    return nullptr;
}

PSpawnRecord* makeRecord()
{
    PSpawnerModule& module = spawnerModule();
    PSpawnRecord* slot = module.m_recordPool.allocate();
    if (!slot)
        return nullptr;
    ++module.m_liveRecords;
    return new (slot) PSpawnRecord;
}

void noteWhatFreeingReleases(PSpawnRecord& record)
{
    record.m_freesNothing = !record.m_listArena.usesHeap() && record.m_clones.freesNothingWhenDestroyed();
}

void freeRecord(PSpawnRecord* record)
{
    PSpawnerModule& module = spawnerModule();
    if (!record->m_freesNothing)
        record->~PSpawnRecord();
    module.m_recordPool.release(record);
    ++module.m_recordsFreed;
    if (--module.m_liveRecords == 0)
        module.m_recordPool.releaseAllBlocks();
}

void releaseUnusedRecordBlocks()
{
    PSpawnerModule& module = spawnerModule();
    if (module.m_liveRecords != 0)
        module.m_recordPool.releaseUnusedBlocks();
}

PSpawnRecord* instantiate(const char* templateName, PEntity*& root)
{
    PSpawnerModule& module = spawnerModule();
    PScene::PNode* templateRoot = nullptr;
    PEntity* templateEntity = nullptr;
    if (!findTemplate(templateName, templateRoot, templateEntity))
        return nullptr;
    PSpawnRecord* record = makeRecord();
    if (!record)
        return nullptr;
    if (module.m_cloner->instantiateHierarchy(*templateRoot, *module.m_cluster, record->m_clones, module.m_history,
                                              nullptr, sourceIndexFor(*templateRoot)) != PE_OK) {
        freeRecord(record);
        return nullptr;
    }
    instantiateMaterials(*record);
    // Each spawned entity comes in place of at most one template entity: the root's, or one
    // placed by a cloned node.
    PCloneSet& clones = record->m_clones;
    const PArray<PBase*>& materials = record->list(PSpawnRecord::CopiedMaterials);
    record->m_inventory = PSpawnInventory::write(clones, {materials.getElements(), materials.getCount()},
                                                 clones.m_sourceNodes.getCount() + 1, record->m_listArena);
    if (!record->m_inventory) {
        clones.deleteCreatedObjects(*module.m_cluster, module.m_history);
        for (uint32_t i = materials.getCount(); i-- > 0;)
            deleteMaterialCopy(static_cast<PRendering::PMaterial*>(materials[i]));
        freeRecord(record);
        return nullptr;
    }
    record->m_inventoryBytes = uint32_t(record->m_inventory->byteSize());
    if (!attachLights(*record)) {
        destroyRecordObjects(record);
        return nullptr;
    }
    if (!buildEntities(*record, *templateEntity, root)) {
        destroyRecordObjects(record);
        return nullptr;
    }
    return record;
}

bool resetTransformsAndComponents(PSpawnRecord& record)
{
    const PCloneSet& set = record.m_clones;
    for (uint32_t i = 0; i < set.m_cloneNodes.getCount() && i < set.m_sourceNodes.getCount(); ++i)
        set.m_cloneNodes[i]->m_localMatrix = set.m_sourceNodes[i]->m_localMatrix;
    bool complete = true;
    const PArray<PBase*>& templates = record.list(PSpawnRecord::TemplateEntities);
    const PArray<PBase*>& created = record.list(PSpawnRecord::CreatedEntities);
    for (uint32_t e = 0; e < templates.getCount() && e < created.getCount(); ++e) {
        auto& from = *static_cast<PEntity*>(templates[e]);
        auto& to = *static_cast<PEntity*>(created[e]);
        for (const PComponent* component = from.m_firstComponent; component; component = component->m_next) {
            const PClassDescriptor& descriptor = component->getComponentType();
            if (isInstancesOrName(descriptor))
                continue;
            PComponent* target = nullptr;
            for (PComponent* candidate = to.m_firstComponent; candidate && !target; candidate = candidate->m_next)
                if (&candidate->getComponentType() == &descriptor)
                    target = candidate;
            // A component the entity no longer has has nothing to be reset.
            if (!target) {
                complete = false;
                continue;
            }
            to.removeComponent(*target);
            copyComponent(*target, *component);
            to.addComponent(*target);
        }
    }
    return complete;
}

const PCloning::PSourceIndex* sourceIndexFor(PScene::PNode& root)
{
    PSpawnerModule& module = spawnerModule();
    PCloning::PSourceIndex* index = nullptr;
    if (const auto* pair = module.m_indices.find(&root)) {
        index = pair->m_value;
    } else {
        index = new PCloning::PSourceIndex;
        if (!index || module.m_indices.insert(&root, index) != PE_OK) {
            delete index;
            return nullptr;
        }
    }
    if (!index->isCurrentFor(root) && index->build(*module.m_cluster, root) != PE_OK)
        return nullptr;
    return index;
}

void dropSourceIndices()
{
    PMap<PScene::PNode*, PCloning::PSourceIndex*>& indices = spawnerModule().m_indices;
    for (auto it = indices.begin(); it != indices.end(); ++it)
        delete (*it).m_value;
    indices.clear();
}

bool isClusterAsLeft()
{
    const PSpawnerModule& module = spawnerModule();
    return module.m_cluster && module.m_cluster->getObjectChangeCount() == module.m_changesLeft;
}

void leaveCluster(bool quiet)
{
    PSpawnerModule& module = spawnerModule();
    if (quiet && module.m_cluster)
        module.m_changesLeft = module.m_cluster->getObjectChangeCount();
}

void finishDeletion(PClusterDeletion& deletion)
{
    const bool quiet = isClusterAsLeft();
    const bool attachablesAbsent = areAttachablesKnownAbsent(deletion.getCluster());
    deletion.finish();
    leaveCluster(quiet);
    noteAttachablesAbsent(deletion.getCluster(), attachablesAbsent);
}

void destroyRecordObjects(PSpawnRecord* record)
{
    PClusterDeletion deletion(*spawnerModule().m_cluster);
    destroyRecordObjects(record, deletion);
    finishDeletion(deletion);
}

void destroyRecordObjects(PSpawnRecord* record, PClusterDeletion& deletion)
{
    PSpawnerModule& module = spawnerModule();
    PCluster& cluster = *module.m_cluster;
    const PSpawnInventory& inventory = *record->m_inventory;
    // A copy serving as a template takes the indices with it, now: a deferred deletion changes the
    // cluster only when it finishes, too late for the change count to tell.
    const std::span<PScene::PNode* const> nodes = inventory.nodes();
    for (auto it = module.m_indices.begin(); it != module.m_indices.end(); ++it) {
        if (std::find(nodes.begin(), nodes.end(), (*it).m_key) != nodes.end()) {
            dropSourceIndices();
            break;
        }
    }
    const bool quiet = isClusterAsLeft();
    detachLights(*record);
    // Deleting makes no attachable component: a cluster without one keeps having none, unless a
    // script unloaded on the way ran.
    bool attachablesAbsent = areAttachablesKnownAbsent(cluster) || !detachAttachables(*record, cluster);
    // The history forgets the copies, so a later spawn never reuses a deleted one.
    PCloneSet::deleteCreatedObjects(deletion, inventory.createdInCluster(), inventory.createdOnHeap(), module.m_history);
    deletion.deleteObjects(inventory.materials());
    // Those still on the copy's entities leave them as they go.
    deletion.deleteObjects(inventory.borrowingComponents());
    const std::span<PEntity* const> entities = inventory.entities();
    for (size_t i = entities.size(); i-- > 0;)
        attachablesAbsent &= !deleteEntity(*entities[i], deletion);
    freeRecord(record);
    leaveCluster(quiet);
    noteAttachablesAbsent(cluster, attachablesAbsent);
}

} // namespace Plinth::PGameplay
