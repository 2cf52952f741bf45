/*
 * Sizes and writes a segment's modifier job packet for one draw by passing the draw on to the
 * mesh. The size query and the write pick the segment's network instance in the same way and wrap
 * it in a context that lives only for the call, so both agree on which segments are passed on. The
 * rest describes the class for reflection and ties its end to the draws that read it.
 */
#include "engine/dynamicgeometry/PModifierNetworkDynamicMeshInstance.h"

#include <new>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/dynamicgeometry/PModifier.h"
#include "engine/dynamicgeometry/PModifierNetworkDynamicMesh.h"
#include "engine/dynamicgeometry/PModifierNetworkInstance.h"
#include "engine/rendering/renderer/PDrawContext_local.h"

namespace Plinth::PRendering {

using PDynamicGeometry::PModifierContext;
using PDynamicGeometry::PModifierNetworkDynamicMesh;
using PDynamicGeometry::PModifierNetworkInstance;

// The instance base is described by the class table, whose descriptor adds no bytes to PBase: this
// class describes the base's mesh with its own entries.
PLINTH_CLASS_DESCRIPTOR(s_instanceDescriptor,
                        PClassDescriptorWithoutDefaultConstructor<PModifierNetworkDynamicMeshInstance>(
                            &PNamespace::GetGlobalNamespace(), "PModifierNetworkDynamicMeshInstance",
                            sizeof(PModifierNetworkDynamicMeshInstance), alignof(PModifierNetworkDynamicMeshInstance),
                            PEngineClassVocabulary::findTableDescriptor("PDynamicMeshInstance"),
                            parentOffsetOf<PModifierNetworkDynamicMeshInstance, PDynamicMeshInstance>()));

void PModifierNetworkDynamicMeshInstance::reflectRegister()
{
    PClassDescriptor& descriptor = s_instanceDescriptor;
    using I = PModifierNetworkDynamicMeshInstance;
    constexpr uint32_t kHidden = PClassDataMember::HiddenFromScripts;
    getClassDescriptorFor<PArray<PModifierNetworkInstance*>>("PArray<PModifierNetworkInstance *>");
    bindMember<"m_dynamicMesh", &I::m_dynamicMesh, I>(descriptor, kHidden);
    bindMember<"m_modifierNetworkInstances", &I::m_modifierNetworkInstances>(descriptor, kHidden);
}

PModifierNetworkDynamicMeshInstance* PModifierNetworkDynamicMeshInstance::reflectConstruct(void* place)
{
    // With a null mesh both packet methods return early, until m_dynamicMesh is set.
    return new (place) PModifierNetworkDynamicMeshInstance(nullptr);
}

PModifierNetworkDynamicMeshInstance::PModifierNetworkDynamicMeshInstance(PModifierNetworkDynamicMesh* mesh)
    : PDynamicMeshInstance(mesh)
{
}

// The wait cannot be left to a base destructor: m_modifierNetworkInstances would already be
// destroyed by then, while a recorded draw might still read it.
PModifierNetworkDynamicMeshInstance::~PModifierNetworkDynamicMeshInstance() { waitUntilIdle(); }

uint32_t PModifierNetworkDynamicMeshInstance::getVertexDataSize(const PDrawContext& draw) const
{
    // With three entries, segments 0 to 2 pass and segment 3 gets size 0. A null entry passes too
    // and reaches the mesh as a null network instance.
    if (!m_dynamicMesh || draw.m_segmentIndex >= m_modifierNetworkInstances.getCount())
        return 0;
    PModifierContext context = {&draw, this, m_modifierNetworkInstances[draw.m_segmentIndex], 0};
    // The cast is unchecked and relies on m_dynamicMesh being of the type the constructor takes.
    return static_cast<const PModifierNetworkDynamicMesh*>(m_dynamicMesh)->getSegmentJobPacketSize(draw.m_segmentIndex,
                                                                                                   context);
}

uint32_t PModifierNetworkDynamicMeshInstance::fillVertexData(void* destination, const PDrawContext& draw) const
{
    // Same test as in getVertexDataSize: a segment refused there leaves destination untouched here
    // and counts as success.
    if (!m_dynamicMesh || draw.m_segmentIndex >= m_modifierNetworkInstances.getCount())
        return PE_OK;
    PModifierContext context = {&draw, this, m_modifierNetworkInstances[draw.m_segmentIndex], 0};
    return static_cast<const PModifierNetworkDynamicMesh*>(m_dynamicMesh)
        ->writeSegmentJobPacket(draw.m_segmentIndex, destination, context);
}

} // namespace Plinth::PRendering
