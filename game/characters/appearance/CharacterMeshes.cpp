/*
 * Makes, places, swaps and destroys single mesh instances from published asset names. Each
 * instance gets its own bounds and, where the asset has materials, its own copy of them, so one
 * character's colours do not change another's. Ownership follows from that: destroyCharacterMesh
 * deletes the copies but leaves the mesh and its default materials alone. A swap builds the new
 * instance completely before it touches the old one. Showing and hiding work through a visibility
 * value and the level's list, where null marks a free place.
 */
#include "game/characters/appearance/CharacterMeshes.h"

#include <new>

#include "engine/cloning/PInstanceCloner.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/dynamicgeometry/PMeshInstanceDrive.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/scene/hierarchy/PLODGroup.h"
#include "game/graphics/Cloning.h"
#include "game/graphics/IndexedMaterialSet.h"

namespace Vornak::dov {

using Plinth::PCluster;
using Plinth::getClassDescriptorFor;
using Plinth::PGeometry::PMaterialSet;
using Plinth::PGeometry::PMesh;
using Plinth::PRendering::PMaterial;
using Plinth::PRendering::PMeshInstance;
using Plinth::PRendering::PMeshInstanceBounds;

namespace {

// What the published name gives: the mesh, the materials it draws with and the box it has.
struct MeshTemplate {
    // All three are borrowed from the asset and must not be deleted through this record.
    PMesh* mMesh = nullptr;
    PMaterialSet* mMaterials = nullptr;
    // Null when the name stands for a bare mesh.
    const PMeshInstanceBounds* mBounds = nullptr;
};

// Accepts a published instance or a bare mesh. An unknown name or another asset type gives an
// empty record, so callers need to test only mMesh.
MeshTemplate findTemplate(const char* assetName)
{
    const Plinth::PAssetReference* reference = Plinth::PAssetReference::find(assetName);
    if (!reference)
        return {};
    auto* object = static_cast<Plinth::PBase*>(reference->getAsset().m_object);
    if (reference->getAssetType().isTypeOf(getClassDescriptorFor<PMeshInstance>())) {
        auto* instance = static_cast<PMeshInstance*>(object);
        return {instance->m_mesh, instance->m_materialSet, instance->m_bounds};
    }
    if (reference->getAssetType().isTypeOf(getClassDescriptorFor<PMesh>())) {
        auto* mesh = static_cast<PMesh*>(object);
        // A bare mesh lends its default materials as the pattern to copy from.
        return {mesh, &mesh->m_defaultMaterials, nullptr};
    }
    return {};
}

void deleteMaterial(PCluster& cluster, PMaterial* material)
{
    if (!material)
        return;
    // Read from the material, so it has to go before the material does.
    cluster.deleteObject(material->m_parameterBuffer);
    cluster.deleteObject(material);
}

// Entries may be null, as when a borrowed material was taken out beforehand; deleteMaterial skips
// them.
void deleteMaterialSet(PCluster& cluster, PMaterialSet* set)
{
    if (!set)
        return;
    for (uint32_t i = 0; i < set->m_materials.getCount(); ++i)
        deleteMaterial(cluster, set->m_materials[i]);
    cluster.deleteObject(set);
}

} // namespace

// Gives a finished instance or null, with the parts made so far deleted again. It is not yet in a
// level and has no pose from another mesh; the caller sees to both.
PMeshInstance* instantiateCharacterMesh(PCluster& cluster, const char* assetName,
                                        Plinth::PDynamicGeometry::PModifierNetworkInstance* network)
{
    const MeshTemplate found = findTemplate(assetName);
    if (!found.mMesh)
        return nullptr;
    void* place = cluster.allocateObject(getClassDescriptorFor<PMeshInstance>(), 1);
    if (!place)
        return nullptr;
    // The cluster supplies bare storage here because the constructor needs the mesh; the bounds
    // need no argument and are created in one step.
    auto* instance = new (place) PMeshInstance(*found.mMesh);
    auto* bounds = static_cast<PMeshInstanceBounds*>(
        static_cast<Plinth::PBase*>(cluster.create(1, getClassDescriptorFor<PMeshInstanceBounds>())));
    PMaterialSet* materials = nullptr;
    Plinth::PCloning::PInstanceCloner cloner(cluster);
    // The copy is made only when the asset has materials. Otherwise materials stays null and the
    // instance keeps the set its constructor gave it.
    if (!bounds || (found.mMaterials && cloner.cloneMaterialSet(*found.mMaterials, cluster, materials, nullptr,
                                                                 Graphics::CloneEverything) != Plinth::PE_OK)) {
        cluster.deleteObject(bounds);
        cluster.deleteObject(instance);
        return nullptr;
    }
    if (found.mBounds) {
        bounds->setFromOriginAndExtent(
            Vectormath::Scalar::Aos::Vector3(found.mBounds->m_min[0], found.mBounds->m_min[1], found.mBounds->m_min[2]),
            Vectormath::Scalar::Aos::Vector3(found.mBounds->m_size[0], found.mBounds->m_size[1], found.mBounds->m_size[2]));
    }
    // Instance and bounds point at each other, and placeCharacterMesh relies on the link to move
    // both.
    bounds->m_meshInstance = instance;
    instance->m_bounds = bounds;
    if (materials)
        instance->m_materialSet = materials;
    // A mesh whose network cannot run still shows, as stored.
    if (const Plinth::PResult result = Plinth::PDynamicGeometry::driveMeshInstance(cluster, *instance, assetName, network);
        result != Plinth::PE_OK)
        Plinth::PError::report(Plinth::PChannel::Error, "The modifier network of character mesh %s could not be set up (%s)\n",
                               assetName, Plinth::PError::getErrorString(result));
    return instance;
}

void destroyCharacterMesh(PCluster& cluster, PMeshInstance* instance)
{
    if (!instance)
        return;
    // Comes first, while the instance and all it points to still exist.
    Plinth::PDynamicGeometry::stopDrivingMeshInstance(cluster, *instance);
    // The default set is a member of the mesh, which other instances may share, so only a set of
    // the instance's own is deleted.
    if (instance->m_materialSet != &instance->m_mesh->m_defaultMaterials)
        deleteMaterialSet(cluster, instance->m_materialSet);
    cluster.deleteObject(instance->m_bounds);
    cluster.deleteObject(instance);
}

// Both pointers must change together, or the mesh would be drawn in one place and bounded in
// another. The matrix itself is not copied and has to outlive its use here.
void placeCharacterMesh(PMeshInstance& instance, Plinth::PWorldMatrix* at)
{
    instance.m_localToWorldMatrix = at;
    if (instance.m_bounds)
        instance.m_bounds->m_worldMatrix = at;
}

PMaterial* firstMaterial(const PMeshInstance& instance)
{
    return instance.m_materialSet ? instance.m_materialSet->getMaterial(0) : nullptr;
}

// The entry's values go into the material the instance already has, so pointers to that material
// stay valid. PE_NOT_FOUND means either that the instance has no first material or that the list
// has no such entry, and nothing is changed then.
Plinth::PResult applyMaterialSetEntry(PCluster& cluster, PMeshInstance& instance, const char* listName, int32_t index)
{
    PMaterial* own = firstMaterial(instance);
    if (!own)
        return Plinth::PE_NOT_FOUND;
    const PMaterialSet* entry = Graphics::GetIndexedMaterialSetEntry(listName, uint32_t(index));
    PMaterial* chosen = entry ? entry->getMaterial(0) : nullptr;
    if (!chosen)
        return Plinth::PE_NOT_FOUND;
    // Filling a material that exists only copies the values.
    Plinth::PCloning::PInstanceCloner(cluster).cloneMaterial(*chosen, cluster, own, nullptr);
    return Plinth::PE_OK;
}

// On failure it returns null with the slot and the old instance untouched. On success the new
// instance takes over the old one's matrix, level entry and first material's values, but not its
// skinning pose, which CharacterBody restores in sharePoses. With an empty slot it only fills the
// slot and adds the mesh to no level.
PMeshInstance* swapMeshInstance(PMeshInstance*& slot, const char* templateName, PCluster& cluster,
                                Plinth::PDynamicGeometry::PModifierNetworkInstance* network)
{
    PMeshInstance* made = instantiateCharacterMesh(cluster, templateName, network);
    if (!made)
        return nullptr;
    PMeshInstance* old = slot;
    if (old) {
        placeCharacterMesh(*made, old->m_localToWorldMatrix);
        // The level draws what its list holds: the old instance's entry is the new one's.
        if (Plinth::PLOD::PLODLevel* level = old->m_lodLevel) {
            made->m_lodLevel = level;
            // A hidden old instance has no entry in the list, so the new one stays unlisted too
            // and remains hidden from the level.
            for (uint32_t i = 0; i < level->m_meshInstances.getCount(); ++i)
                if (level->m_meshInstances[i] == old)
                    level->m_meshInstances[i] = made;
        }
        PMaterial* from = firstMaterial(*old);
        PMaterial* to = firstMaterial(*made);
        // Filling a material that exists only copies the values.
        if (from && to)
            Plinth::PCloning::PInstanceCloner(cluster).cloneMaterial(*from, cluster, to, nullptr);
    }
    slot = made;
    // Last, because matrix, level and material values were all read from the old instance.
    destroyCharacterMesh(cluster, old);
    return made;
}

void setCharacterMeshShown(PMeshInstance& mesh, Plinth::PLOD::PLODLevel& level, bool shown)
{
    // Drawn at once unless its group is disabled (a hidden character): the group's next showing
    // then draws it.
    const bool drawn = shown && (!level.m_lodGroup || level.m_lodGroup->m_isEnabled);
    const Vectormath::Scalar::Aos::Vector4 value(drawn ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f);
    mesh.setVisibilityFromAnimation(&value);
    // One pass finds the mesh's own place and the first free one. With the list A, null, B,
    // showing C puts it at index 1, and hiding A afterwards leaves null, C, B.
    int32_t listed = -1;
    int32_t free = -1;
    for (uint32_t i = 0; i < level.m_meshInstances.getCount(); ++i) {
        if (level.m_meshInstances[i] == &mesh)
            listed = int32_t(i);
        else if (!level.m_meshInstances[i] && free < 0)
            free = int32_t(i);
    }
    // The list follows shown, not drawn: in a disabled group a shown mesh is listed although its
    // visibility value is 0. A mesh already listed is not added twice.
    if (!shown && listed >= 0) {
        level.m_meshInstances[uint32_t(listed)] = nullptr;
    } else if (shown && listed < 0 && free >= 0) {
        level.m_meshInstances[uint32_t(free)] = &mesh;
    } else if (shown && listed < 0) {
        const uint32_t count = level.m_meshInstances.getCount();
        if (level.m_meshInstances.resize(count + 1) != Plinth::PE_OK)
            return;
        level.m_meshInstances[count] = &mesh;
    }
    // Set for a hidden mesh as well, so that a later swap can still pass the level on to its
    // successor.
    mesh.m_lodLevel = &level;
}

} // namespace Vornak::dov
