#include "engine/dynamicgeometry/PModifierNetworkDynamicMeshInstance.h"

#include "engine/dynamicgeometry/PModifier.h"
#include "engine/dynamicgeometry/PModifierNetworkDynamicMesh.h"
#include "engine/rendering/renderer/PDrawContext_local.h"

namespace Plinth::PRendering {

using PDynamicGeometry::PModifierContext;
using PDynamicGeometry::PModifierNetworkDynamicMesh;

PModifierNetworkDynamicMeshInstance::PModifierNetworkDynamicMeshInstance(PModifierNetworkDynamicMesh* mesh)
    : PDynamicMeshInstance(mesh)
{
}

PModifierNetworkDynamicMeshInstance::~PModifierNetworkDynamicMeshInstance() { waitUntilIdle(); }

uint32_t PModifierNetworkDynamicMeshInstance::getVertexDataSize(const PDrawContext& draw) const
{
    if (!m_dynamicMesh || draw.m_segmentIndex >= m_modifierNetworkInstances.getCount())
        return 0;
    PModifierContext context = {&draw, this, m_modifierNetworkInstances[draw.m_segmentIndex], 0};
    return static_cast<const PModifierNetworkDynamicMesh*>(m_dynamicMesh)->getSegmentJobPacketSize(draw.m_segmentIndex,
                                                                                                   context);
}

uint32_t PModifierNetworkDynamicMeshInstance::fillVertexData(void* destination, const PDrawContext& draw) const
{
    if (!m_dynamicMesh || draw.m_segmentIndex >= m_modifierNetworkInstances.getCount())
        return PE_OK;
    PModifierContext context = {&draw, this, m_modifierNetworkInstances[draw.m_segmentIndex], 0};
    return static_cast<const PModifierNetworkDynamicMesh*>(m_dynamicMesh)
        ->writeSegmentJobPacket(draw.m_segmentIndex, destination, context);
}

} // namespace Plinth::PRendering
