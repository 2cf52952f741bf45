/*
 * Attaches a modifier network to a mesh instance, so that the network's outputs become the
 * instance's dynamic streams, and detaches it again. driveMeshInstance looks up the published
 * network state and input blocks by name, has describeMesh turn them into a dynamic mesh, and
 * constructs that mesh and its instance in the caller's cluster. The mesh instance is changed only
 * once all of this has succeeded. stopDrivingMeshInstance undoes it and has to be given the same
 * cluster, since it deletes only what that cluster holds.
 */
#include "engine/dynamicgeometry/PMeshInstanceDrive.h"

#include <algorithm>
#include <new>
#include <vector>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/dynamicgeometry/PLevelModifierNetworkNames.h"
#include "engine/dynamicgeometry/PModifier.h"
#include "engine/dynamicgeometry/PModifierNetwork.h"
#include "engine/dynamicgeometry/PModifierNetworkDynamicMesh.h"
#include "engine/dynamicgeometry/PModifierNetworkDynamicMeshInstance.h"
#include "engine/dynamicgeometry/PModifierNetworkInstance.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PMeshInstance.h"

namespace Plinth::PDynamicGeometry {

using PRendering::PModifierNetworkDynamicMeshInstance;

namespace {

// The format of the stream an output writes: its modifier's declaration.
uint8_t formatOf(const PModifierNetwork& network, const PModifierNetworkBuffer& output)
{
    const PModifier* modifier = network.m_modifiers[output.m_modifier].m_modifier;
    // A modifier slot left null, or a stream without a declaration, gives format 0.
    const PModifierStreamDeclaration* declaration = modifier ? modifier->getOutputDeclaration(output.m_stream) : nullptr;
    return declaration ? uint8_t(declaration->m_format) : 0;
}

// One stream per network output that resolves to a semantic (a pass-through output takes that of
// the stream feeding its input), each in a block of its own.
PResult describeOutputs(const PModifierNetwork& network, const std::vector<PRenderStream>& sources,
                        PModifierNetworkDynamicMesh& mesh)
{
    // Gathered aside because the final count is known only after the unresolved outputs are
    // dropped.
    std::vector<PGeometry::PVertexStream> outputs;
    for (uint32_t k = 0; k < network.getOutputCount(); ++k) {
        const PGeometry::PRenderDataType* semantic = nullptr;
        uint32_t input = 0;
        // Skipped outputs leave no gap: if outputs 0 and 2 resolve and 1 does not, output 2
        // becomes stream 1.
        if (network.resolveOutputSource(k, semantic, input) != PE_OK)
            continue;
        // No semantic means a pass-through output, for which input says which source to take it
        // from; an index beyond the sources leaves the output out.
        if (!semantic && input < sources.size())
            semantic = sources[input].m_vertexStream->m_renderDataType;
        if (!semantic)
            continue;
        PGeometry::PVertexStream& stream = outputs.emplace_back();
        stream.m_renderDataType = semantic;
        stream.m_type = formatOf(network, *network.getOutputBuffer(k));
    }
    if (mesh.m_dynamicStreams.resize(uint32_t(outputs.size())) != PE_OK)
        return PE_OUT_OF_MEMORY;
    std::copy(outputs.begin(), outputs.end(), mesh.m_dynamicStreams.getElements());
    return PE_OK;
}

// The network's source streams, one published block each; PE_NOT_FOUND when one is missing or unsound.
PResult findSources(const std::string& name, const PModifierNetwork& network, std::vector<PRenderStream>& sources)
{
    // Sized to the input count, so that position q is always the network's input q.
    sources.assign(network.getInputCount(), {});
    for (uint32_t q = 0; q < sources.size(); ++q) {
        // For a node named Crate, input 0 is looked up as Crate.Input0.
        auto* block = findPublishedAsset<PGeometry::PDynamicDataBlock>(getLevelNetworkSourceName(name, q).c_str());
        // Exactly one stream is required because only stream 0 is used below.
        if (!block || block->m_streams.getCount() != 1 || block->checkLayout() != PE_OK)
            return PE_NOT_FOUND;
        sources[q].m_dataBlock = block;
        sources[q].m_vertexStream = &block->m_streams[0];
    }
    return PE_OK;
}

// The dynamic mesh of one segment over the source mesh, its vertices as many as the shortest source has.
PResult describeMesh(PGeometry::PMesh& source, PModifierNetwork& network, const std::vector<PRenderStream>& sources,
                     PModifierNetworkDynamicMesh& mesh)
{
    mesh.m_mesh = &source;
    if (mesh.m_segments.resize(1) != PE_OK)
        return PE_OUT_OF_MEMORY;
    if (const PResult result = describeOutputs(network, sources, mesh); result != PE_OK)
        return result;
    // UINT32_MAX is the neutral start for a minimum: sources of 100 and 80 elements give 80.
    // Without sources the loop never runs, so the count has to start at 0 instead.
    uint32_t elements = sources.empty() ? 0 : UINT32_MAX;
    for (const PRenderStream& stream : sources)
        elements = std::min(elements, stream.m_dataBlock->m_elementCount);
    PGeometry::PDynamicSegmentDesc& segment = mesh.m_segments[0];
    // The single segment spans all the dynamic streams, so its count is read after describeOutputs
    // has sized them.
    segment.m_startStreamIndex = 0;
    segment.m_streamCount = mesh.m_dynamicStreams.getCount();
    segment.m_elementCount = elements;
    // The segment keeps its own indices.
    segment.m_indexCount = 0;
    PModifierNetwork* networks[] = {&network};
    return mesh.setModifierNetworks(networks, sources);
}

template <class T>
T* constructIn(PCluster& cluster, auto&&... arguments)
{
    // The cluster provides the storage and placement new builds the object in it, so it is given
    // back with the cluster's deleteObject, not with delete.
    void* place = cluster.allocateObject(getClassDescriptorFor<T>(), 1);
    return place ? new (place) T(arguments...) : nullptr;
}

} // namespace

PResult driveMeshInstance(PCluster& cluster, PRendering::PMeshInstance& instance, const std::string& name,
                          PModifierNetworkInstance* own)
{
    // Looked up even when the caller brings its own state, because the two are compared below.
    auto* published = findPublishedAsset<PModifierNetworkInstance>(getLevelNetworkInstanceName(name).c_str());
    PModifierNetworkInstance* state = own ? own : published;
    // Nothing published and nothing given means the instance is simply not driven, which is no
    // error.
    if (!state)
        return PE_OK;
    PModifierNetwork* network = state->m_modifierNetwork;
    // The caller's state must run the same network as the published one, since the published
    // inputs are laid out for that. One mesh segment is required because describeMesh describes
    // just one, and an instance that is already driven is refused so that its current driver is
    // not lost.
    if (!network || !network->m_isCompiled || (own && published && published->m_modifierNetwork != network) ||
        instance.getMesh().m_meshSegments.getCount() != 1 || instance.m_dynamicMeshInstance)
        return PE_INVALID_ARGUMENT;
    std::vector<PRenderStream> sources;
    if (const PResult result = findSources(name, *network, sources); result != PE_OK)
        return result;
    auto* mesh = constructIn<PModifierNetworkDynamicMesh>(cluster);
    if (!mesh)
        return PE_OUT_OF_MEMORY;
    PResult result = describeMesh(instance.getMesh(), *network, sources, *mesh);
    auto* driving = result == PE_OK ? constructIn<PModifierNetworkDynamicMeshInstance>(cluster, mesh) : nullptr;
    if (driving && driving->m_modifierNetworkInstances.resize(1) == PE_OK) {
        // The state goes in before the instance is linked, so the link never shows a driver
        // without its network state.
        driving->m_modifierNetworkInstances[0] = state;
        instance.m_dynamicMeshInstance = driving;
        return PE_OK;
    }
    // Reached on failure alone, with the mesh instance still unlinked; the driver goes first
    // because it was built on the mesh.
    cluster.deleteObject(driving);
    cluster.deleteObject(mesh);
    // A result still at PE_OK means that describeMesh succeeded and that making the driver or its
    // array failed, hence out of memory.
    return result == PE_OK ? PE_OUT_OF_MEMORY : result;
}

PModifierNetworkDynamicMesh* findDrivingMesh(const PRendering::PMeshInstance& instance)
{
    // An undriven instance, or one driven by another kind of dynamic mesh, fails the cast and
    // gives null.
    auto* driving = dynamic_cast<PModifierNetworkDynamicMeshInstance*>(instance.m_dynamicMeshInstance);
    return driving ? dynamic_cast<PModifierNetworkDynamicMesh*>(driving->m_dynamicMesh) : nullptr;
}

void stopDrivingMeshInstance(PCluster& cluster, PRendering::PMeshInstance& instance)
{
    PModifierNetworkDynamicMesh* mesh = findDrivingMesh(instance);
    PRendering::PDynamicMeshInstance* driving = instance.m_dynamicMeshInstance;
    // Both objects must be held by this cluster; otherwise nothing is changed and the instance
    // stays driven.
    if (!mesh || !cluster.findListHoldingSlot(driving) || !cluster.findListHoldingSlot(mesh))
        return;
    // Unlinked first, so that the instance does not point at a deleted object.
    instance.m_dynamicMeshInstance = nullptr;
    // The instance goes before its mesh; each waits for the draws in flight that use it.
    cluster.deleteObject(driving);
    cluster.deleteObject(mesh);
}

} // namespace Plinth::PDynamicGeometry
