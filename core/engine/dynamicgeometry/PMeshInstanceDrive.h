#pragma once
// A mesh instance drawn through the modifier network published under a name
// (PLevelModifierNetworkNames.h): a modifier-network dynamic mesh over the instance's mesh of one
// segment runs the network on the source blocks published beside it, and the instance draws that
// mesh's streams, one per network output that resolves to a semantic, over the segment's own
// indices. The dynamic mesh and its instance are objects of the cluster the caller names, until
// the drive stops. Main thread only.
#include <string>

#include "engine/core/diagnostics/PResult.h"

namespace Plinth {
class PCluster;
}
namespace Plinth::PRendering {
class PMeshInstance;
}

namespace Plinth::PDynamicGeometry {

class PModifierNetworkDynamicMesh;
class PModifierNetworkInstance;

// Drives the instance by the network instance published under the name, or by `own` (the
// caller's, with user data of its own) when given. PE_OK with the instance untouched when neither
// is there; PE_INVALID_ARGUMENT for a network that is missing or not compiled, an own instance on
// another network than the published one, a mesh that has not one segment, or an instance that
// already draws through a dynamic mesh; PE_NOT_FOUND when a source block is missing or is not one
// stream of a sound layout; PE_OUT_OF_MEMORY. A refusal leaves the instance and the cluster as they were.
PResult driveMeshInstance(PCluster& cluster, PRendering::PMeshInstance& instance, const std::string& name,
                          PModifierNetworkInstance* own = nullptr);

// The modifier-network dynamic mesh the instance draws through; null when it draws its stored
// geometry or another kind of dynamic mesh.
PModifierNetworkDynamicMesh* findDrivingMesh(const PRendering::PMeshInstance& instance);

// The instance draws its stored geometry again, and what drove it goes from the cluster (each
// object waiting for the draws in flight that use it); nothing for an instance that
// driveMeshInstance did not drive in this cluster.
void stopDrivingMeshInstance(PCluster& cluster, PRendering::PMeshInstance& instance);

} // namespace Plinth::PDynamicGeometry
