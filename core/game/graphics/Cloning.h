#pragma once
// Private copies of shared level assets: a material made from a named effect into a material
// set, and mesh instances and LOD groups cloned with their bounds into the pooled lists of a
// target cluster (the pool set: the cluster and one pool entry per class). The deep copy is the
// engine's instance cloner; this decides what goes where and what is fixed up afterwards. Every
// failure is a null result; lookups by name report on the error channel.
#include <cstdint>
#include <utility>

#include "engine/cloning/PCloneRecords.h"

namespace Plinth {
class PCluster;
class PTypedObject;
class PWorldMatrix;
namespace PGeometry {
class PMaterialSet;
}
namespace PLOD {
class PLODGroup;
}
namespace PRendering {
class PMaterial;
class PMeshInstance;
class PMeshInstanceBounds;
} // namespace PRendering
} // namespace Plinth

namespace Vornak {
class ClusterObjectFactory;
}

namespace Vornak::Graphics {

// A new material, all parameters zero, for the effect variant published under `effectName`, made
// in the cluster and stored at the slot of the set (which grows to hold it).
Plinth::PRendering::PMaterial* CloneEffectToMaterialSet(Plinth::PCluster& cluster, const char* effectName,
                                                        Plinth::PGeometry::PMaterialSet* set, uint32_t slot);
Plinth::PRendering::PMaterial* CloneEffectToMaterialSet(Plinth::PCluster& cluster, const char* effectName,
                                                        Plinth::PGeometry::PMaterialSet* set);
// Into slot 0; the instance then draws with the set.
Plinth::PRendering::PMaterial* CloneEffectToMeshInstance(Plinth::PCluster& cluster, const char* effectName,
                                                         Plinth::PGeometry::PMaterialSet* set,
                                                         Plinth::PRendering::PMeshInstance& instance);

// The mesh instance published under the name.
Plinth::PRendering::PMeshInstance* FindMeshInstanceAsset(const char* name);

// The clone filter that copies everything, materials and their parameter buffers too.
bool CloneEverything(const Plinth::PTypedObject& object);

// A clone of the instance and its bounds (`bounds` instead when given) taken from the pool set's
// lists; null `filter` is the engine's default, which shares materials and named assets. With
// `ownMorphWeights` each of the clone's modifier networks gets morph weights of its own.
Plinth::PRendering::PMeshInstance* CloneMeshInstance(Plinth::PRendering::PMeshInstance& source, bool ownMorphWeights,
                                                     ClusterObjectFactory& pools,
                                                     Plinth::PRendering::PMeshInstanceBounds* bounds,
                                                     Plinth::PCloning::PCloneFilter filter);
Plinth::PRendering::PMeshInstance* CloneMeshInstanceByName(const char* name, ClusterObjectFactory& pools,
                                                           Plinth::PRendering::PMeshInstanceBounds* bounds,
                                                           Plinth::PCloning::PCloneFilter filter);
Plinth::PRendering::PMeshInstance* CloneMeshInstanceByName(const char* name, bool ownMorphWeights,
                                                           ClusterObjectFactory& pools,
                                                           Plinth::PRendering::PMeshInstanceBounds* bounds,
                                                           Plinth::PCloning::PCloneFilter filter);
// The clone placed by `matrix` (it and its bounds follow the caller's matrix); both null on failure.
std::pair<Plinth::PRendering::PMeshInstance*, Plinth::PRendering::PMeshInstanceBounds*> CloneMeshInstanceAt(
    const char* name, ClusterObjectFactory& pools, Plinth::PRendering::PMeshInstanceBounds* bounds,
    Plinth::PCloning::PCloneFilter filter, Plinth::PWorldMatrix* matrix);

// A new group in the pool set's cluster whose levels hold clones of the source levels' instances.
Plinth::PLOD::PLODGroup* CloneLODGroup(Plinth::PLOD::PLODGroup& source, ClusterObjectFactory& pools,
                                       Plinth::PCloning::PCloneFilter filter);

} // namespace Vornak::Graphics
