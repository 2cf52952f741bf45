#pragma once
// The renderer's instance of a modifier-network dynamic mesh: per drawn segment it has the mesh
// size and write the segment's job packet, with the segment's network instance (its entry in
// m_modifierNetworkInstances, or none) as the modifiers' state. A segment past the entries has no
// packet: nothing is run for it.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/rendering/instances/PDynamicMeshInstance.h"

namespace Plinth::PDynamicGeometry {
class PModifierNetworkDynamicMesh;
class PModifierNetworkInstance;
} // namespace Plinth::PDynamicGeometry

namespace Plinth::PRendering {

class PModifierNetworkDynamicMeshInstance : public PDynamicMeshInstance {
public:
    PLINTH_REFLECTED_CLASS(PModifierNetworkDynamicMeshInstance);
    static void reflectRegister();
    // An instance restored from a cluster is built on no mesh; the load brings its fields.
    static PModifierNetworkDynamicMeshInstance* reflectConstruct(void* place);

    explicit PModifierNetworkDynamicMeshInstance(PDynamicGeometry::PModifierNetworkDynamicMesh* mesh);
    // Waits until no recorded draw uses the instance.
    ~PModifierNetworkDynamicMeshInstance() override;

    uint32_t getVertexDataSize(const PDrawContext& draw) const override;
    // The PResult of writing the packet.
    uint32_t fillVertexData(void* destination, const PDrawContext& draw) const override;

    // One entry (possibly null) per mesh segment.
    PArray<PDynamicGeometry::PModifierNetworkInstance*> m_modifierNetworkInstances;
};

} // namespace Plinth::PRendering
