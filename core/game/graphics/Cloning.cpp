/*
 * Turns shared, named assets into objects a caller may change: materials, mesh instances and LOD
 * groups. A name is resolved to an asset reference, the asset's type is tested, and only then is
 * its object pointer cast and used. The by-name mesh instance calls all lead to CloneMeshInstance,
 * which runs the engine's cloner with pool lists as destinations and then, on request, replaces
 * the modifier network instances found in the clone. Results live in the cluster the caller
 * supplies, directly or through the pool set.
 */
#include "game/graphics/Cloning.h"

#include "base/ClusterObjectFactory.h"
#include "engine/cloning/PInstanceCloner.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PTypedObject.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/dynamicgeometry/PModifierNetwork.h"
#include "engine/dynamicgeometry/PModifierNetworkDynamicMeshInstance.h"
#include "engine/dynamicgeometry/PModifierNetworkInstance.h"
#include "engine/dynamicgeometry/PMorphModifiers.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/scene/hierarchy/PLODGroup.h"

namespace Vornak::Graphics {

using Plinth::PCluster;
using Plinth::getClassDescriptorFor;
using Plinth::PDynamicGeometry::PModifierNetworkInstance;
using Plinth::PDynamicGeometry::PMorphModifierWeightsUserDataObject;
using Plinth::PGeometry::PMaterialSet;
using Plinth::PRendering::PMaterial;
using Plinth::PRendering::PMeshInstance;
using Plinth::PRendering::PMeshInstanceBounds;

namespace {

// The stored pointer is taken as a PBase first and then downcast, so the compiler can adjust the
// address where PBase does not sit at the start of T. Neither cast checks anything: the caller
// must have tested the asset type against T's descriptor before.
template <class T>
T* objectOf(const Plinth::PAssetReference& reference)
{
    return static_cast<T*>(static_cast<Plinth::PBase*>(reference.getAsset().m_object));
}

// The clone's network instances become its own, each with its own morph weights, sized to its
// network's modifiers and handed to every modifier of it.
Plinth::PResult giveOwnMorphWeights(const Plinth::PRendering::PModifierNetworkDynamicMeshInstance& source,
                                    Plinth::PRendering::PModifierNetworkDynamicMeshInstance& clone,
                                    ClusterObjectFactory& pools)
{
    const auto& networks = source.m_modifierNetworkInstances;
    // The two lists stay parallel, entry i of the clone standing for entry i of the source. For
    // source entries A, null, B the clone ends up with its own A, null and its own B.
    if (clone.m_modifierNetworkInstances.resize(networks.getCount()) != Plinth::PE_OK)
        return Plinth::PE_OUT_OF_MEMORY;
    for (uint32_t i = 0; i < networks.getCount(); ++i) {
        clone.m_modifierNetworkInstances[i] = nullptr;
        if (!networks[i])
            continue;
        // The new instance is set to the source's network, so the network itself stays shared and
        // only the per-instance state is new. The clone's entry is filled after that has succeeded
        // and is null until then.
        PModifierNetworkInstance* own = pools.create<PModifierNetworkInstance>();
        if (!own || own->setModifierNetwork(networks[i]->m_modifierNetwork) != Plinth::PE_OK)
            return Plinth::PE_OUT_OF_MEMORY;
        clone.m_modifierNetworkInstances[i] = own;
        const Plinth::PDynamicGeometry::PModifierNetwork* network = own->m_modifierNetwork;
        if (!network)
            continue;
        // One weights object serves the whole network: with three modifiers it holds three
        // weights, and every user data entry points to that same object. The source's weight
        // values are not copied here.
        auto* weights = pools.create<PMorphModifierWeightsUserDataObject>();
        if (!weights || weights->m_weights.resize(network->getModifierCount()) != Plinth::PE_OK)
            return Plinth::PE_OUT_OF_MEMORY;
        for (uint32_t m = 0; m < own->m_modifierUserData.getCount(); ++m)
            own->setModifierUserData(m, weights);
    }
    return Plinth::PE_OK;
}

} // namespace

PMaterial* CloneEffectToMaterialSet(PCluster& cluster, const char* effectName, PMaterialSet* set, uint32_t slot)
{
    const Plinth::PAssetReference* reference = Plinth::PAssetReference::find(effectName);
    if (!reference) {
        // A null name is printed as an empty string, because passing null for %s is undefined.
        Plinth::PError::report(Plinth::PChannel::Error, "Failed to obtain effect asset %s in CloneEffectToMaterialSet! \n",
                               effectName ? effectName : "");
        return nullptr;
    }
    if (!reference->getAssetType().isTypeOf(getClassDescriptorFor<Plinth::PRendering::PEffectVariant>())) {
        Plinth::PError::report(Plinth::PChannel::Error, "Asset referenced by %s is not a PEffectVariant! Can not clone.\n",
                               effectName);
        return nullptr;
    }
    // Tested after the name, so a wrong effect name is reported even when there is no set to fill;
    // a null set itself returns null without a message.
    if (!set)
        return nullptr;
    // The set only ever grows. Slot 3 in a set of two materials resizes it to four, while slot 1
    // leaves the size alone and has its entry replaced below.
    if (slot >= set->getMaterialCount() && set->m_materials.resize(slot + 1) != Plinth::PE_OK)
        return nullptr;
    PMaterial* material =
        Plinth::PRendering::createMaterial(*objectOf<Plinth::PRendering::PEffectVariant>(*reference), cluster);
    // A failed creation leaves whatever material the slot held before.
    if (material)
        set->m_materials[slot] = material;
    return material;
}

PMaterial* CloneEffectToMaterialSet(PCluster& cluster, const char* effectName, PMaterialSet* set)
{
    return CloneEffectToMaterialSet(cluster, effectName, set, 0);
}

PMaterial* CloneEffectToMeshInstance(PCluster& cluster, const char* effectName, PMaterialSet* set,
                                     PMeshInstance& instance)
{
    PMaterial* material = CloneEffectToMaterialSet(cluster, effectName, set, 0);
    // On failure the instance keeps the material set it had. A non-null material also proves that
    // `set` is non-null, since the call above returns null without one.
    if (material)
        instance.m_materialSet = set;
    return material;
}

PMeshInstance* FindMeshInstanceAsset(const char* name)
{
    const Plinth::PAssetReference* reference = Plinth::PAssetReference::find(name);
    if (!reference) {
        Plinth::PError::report(Plinth::PChannel::Error, "Failed to find asset %s to clone mesh instance!\n",
                               name ? name : "");
        return nullptr;
    }
    if (!reference->getAssetType().isTypeOf(getClassDescriptorFor<PMeshInstance>())) {
        Plinth::PError::report(Plinth::PChannel::Error, "Asset referenced by %s is not a mesh instance! Can not clone.\n",
                               name);
        return nullptr;
    }
    // The result is the shared asset itself, not a copy, so a change made through this pointer
    // reaches everyone who uses the asset.
    return objectOf<PMeshInstance>(*reference);
}

bool CloneEverything(const Plinth::PTypedObject&) { return true; }

PMeshInstance* CloneMeshInstance(PMeshInstance& source, bool ownMorphWeights, ClusterObjectFactory& pools,
                                 PMeshInstanceBounds* bounds, Plinth::PCloning::PCloneFilter filter)
{
    PCluster* cluster = pools.getCluster();
    if (!cluster)
        return nullptr;
    Plinth::PCloning::PInstanceCloner cloner(*cluster);
    Plinth::PCloning::PCloneMap map;
    // The map carries input and output: the pool lists and the optional bounds go in, and after
    // the call the clone and the dynamic instances made for it are read back out.
    map.m_meshInstancePool = pools.getInstanceListWithSpace(getClassDescriptorFor<PMeshInstance>());
    map.m_boundsPool = pools.getInstanceListWithSpace(getClassDescriptorFor<PMeshInstanceBounds>());
    map.m_bounds = bounds;
    if (cloner.cloneInstance(source, *cluster, nullptr, map, nullptr, filter) != Plinth::PE_OK)
        return nullptr;
    auto* clone = static_cast<PMeshInstance*>(map.m_clone);
    using Plinth::PRendering::PModifierNetworkDynamicMeshInstance;
    // A source without a dynamic mesh instance, or with one of another kind, gives null here; the
    // request for own weights is then ignored and the plain clone is returned.
    const auto* driven = dynamic_cast<const PModifierNetworkDynamicMeshInstance*>(source.m_dynamicMeshInstance);
    if (ownMorphWeights && driven) {
        for (uint32_t i = 0; i < map.m_dynamicInstances.getCount(); ++i) {
            auto* own = dynamic_cast<PModifierNetworkDynamicMeshInstance*>(
                static_cast<Plinth::PRendering::PDynamicMeshInstance*>(map.m_dynamicInstances[i]));
            // Recorded dynamic instances of other kinds are skipped. If the weights cannot be made
            // the caller gets null instead of a clone that has only part of its own weights.
            if (own && giveOwnMorphWeights(*driven, *own, pools) != Plinth::PE_OK)
                return nullptr;
        }
    }
    return clone;
}

PMeshInstance* CloneMeshInstanceByName(const char* name, ClusterObjectFactory& pools, PMeshInstanceBounds* bounds,
                                       Plinth::PCloning::PCloneFilter filter)
{
    return CloneMeshInstanceByName(name, false, pools, bounds, filter);
}

PMeshInstance* CloneMeshInstanceByName(const char* name, bool ownMorphWeights, ClusterObjectFactory& pools,
                                       PMeshInstanceBounds* bounds, Plinth::PCloning::PCloneFilter filter)
{
    PMeshInstance* source = FindMeshInstanceAsset(name);
    // A null source has already been reported by the lookup, so nothing is logged again.
    return source ? CloneMeshInstance(*source, ownMorphWeights, pools, bounds, filter) : nullptr;
}

std::pair<PMeshInstance*, PMeshInstanceBounds*> CloneMeshInstanceAt(const char* name, ClusterObjectFactory& pools,
                                                                   PMeshInstanceBounds* bounds,
                                                                   Plinth::PCloning::PCloneFilter filter,
                                                                   Plinth::PWorldMatrix* matrix)
{
    PMeshInstance* clone = CloneMeshInstanceByName(name, false, pools, bounds, filter);
    if (!clone)
        return {nullptr, nullptr};
    // The pointer is stored, not the matrix values, so the matrix has to outlive the clone. Moving
    // it later moves the clone without another call.
    clone->m_localToWorldMatrix = matrix;
    // A clone may have no bounds; the second half of the result is then null although the call
    // succeeded, so callers should test the first half for failure.
    if (clone->m_bounds)
        clone->m_bounds->m_worldMatrix = matrix;
    return {clone, clone->m_bounds};
}

Plinth::PLOD::PLODGroup* CloneLODGroup(Plinth::PLOD::PLODGroup& source, ClusterObjectFactory& pools,
                                       Plinth::PCloning::PCloneFilter filter)
{
    PCluster* cluster = pools.getCluster();
    if (!cluster)
        return nullptr;
    Plinth::PCloning::PInstanceCloner cloner(*cluster);
    Plinth::PCloning::PLODCloneRecord record;
    // The pool set supplies just the cluster here; unlike in CloneMeshInstance, no pool lists are
    // handed to the cloner.
    if (cloner.cloneLODGroup(source, *cluster, nullptr, record, nullptr, filter) != Plinth::PE_OK)
        return nullptr;
    return static_cast<Plinth::PLOD::PLODGroup*>(record.m_group);
}

} // namespace Vornak::Graphics
