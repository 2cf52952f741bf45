/*
 * Takes a ribbon mesh from set-up to filled vertex streams. initialize builds the render mesh, and
 * no new instance is made until that mesh exists; a loaded mesh gets it late, from the cluster it
 * remembered. For a draw, updateSegment reads the frame data an instance recorded, lets the
 * tesselation semantic write the vertices, adds the quad indices and the counts itself, and then
 * gives the data back. All of this happens inside the call, so update can signal completion
 * straight afterwards.
 */
#include "game/graphics/vfx/VfxRibbonTrailDynamicMesh.h"

#include <algorithm>
#include <new>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/geometry/PMesh.h"
#include "game/graphics/vfx/VfxRibbonTrail.h"
#include "game/graphics/vfx/VfxRibbonTrailDynamicMeshInstance.h"
#include "game/graphics/vfx/VfxRibbonTrailEmissionSemantic.h"
#include "game/graphics/vfx/VfxRibbonTrailTesselationSemantic.h"
#include "game/graphics/vfx/VfxRibbonTrailUpdateSemantic.h"

namespace Vornak::Graphics {

using Plinth::PE_OK;
using Plinth::PE_OUT_OF_MEMORY;
using Plinth::PResult;
using Plinth::PGeometry::PDataBlock;
using Plinth::PGeometry::PDynamicInstanceData;
using Plinth::PGeometry::PIndexDataBlock;

PLINTH_CLASS_DESCRIPTOR(sRibbonMeshClass,
                        Plinth::PCompiledClassDescriptor<VfxRibbonTrailDynamicMesh, Plinth::PGeometry::PDynamicMesh>(
                            "VfxRibbonTrailDynamicMesh"));

namespace {

// The streams in the order the tessellators write them: render data type and element code (two,
// three and four floats are codes 1, 2 and 3).
struct StreamKind {
    const char* mType;
    uint8_t mCode;
};
// An entry's position is also the stream's index in m_dynamicStreamDescriptors, in the blocks
// handed to updateSegment and in VfxRibbonStreamTable, so a change of order here has to be matched
// by the tessellators.
constexpr StreamKind kStreamKinds[VfxRibbonTrailDynamicMesh::kStreamCount] = {
    {"Vertex", 2}, {"Normal", 2}, {"ST", 1}, {"Tangent", 2}, {"Color", 3}};
// updateSegment fills the tessellator's table using this class's stream count; with unequal counts
// it would leave a stream out or write past the table.
static_assert(VfxRibbonTrailDynamicMesh::kStreamCount == VfxRibbonStreamTable::kStreamCount);
// A stream descriptor before initialize: no type, element code 0x34.
constexpr uint8_t kUnsetStreamCode = 0x34;

// Two triangles per quad over vertices stored in consecutive pairs: quad k spans pairs k and k +
// 1, so neighbouring quads share a pair. Quad 1 has base 2 and gives 2, 3, 4 and 4, 3, 5. The
// shared edge runs in opposite directions in the two triangles, which keeps their winding the
// same.
template <class Index>
void writeQuadIndices(void* out, uint32_t quads)
{
    auto* index = static_cast<Index*>(out);
    for (uint32_t k = 0; k < quads; ++k) {
        // For 1024 quads the largest index is 2 x 1023 + 3 = 2049, so the 16-bit form does not
        // wrap.
        const Index base = Index(2 * k);
        *index++ = base;
        *index++ = Index(base + 1);
        *index++ = Index(base + 2);
        *index++ = Index(base + 2);
        *index++ = Index(base + 1);
        *index++ = Index(base + 3);
    }
}

} // namespace

void VfxRibbonTrailDynamicMesh::reflectRegister()
{
    using M = VfxRibbonTrailDynamicMesh;
    // mLoadedCluster is not bound: reflectFixupInstance sets it on the live objects of a loaded
    // list.
    Plinth::bindMember<"m_segment", &M::m_segment>(sRibbonMeshClass);
    Plinth::bindMember<"m_dynamicStreamDescriptors", &M::m_dynamicStreamDescriptors>(sRibbonMeshClass);
    Plinth::bindMember<"mEmissionSemantic", &M::mEmissionSemantic>(sRibbonMeshClass);
    Plinth::bindMember<"mUpdateSemantic", &M::mUpdateSemantic>(sRibbonMeshClass);
    Plinth::bindMember<"mTesselationSemantic", &M::mTesselationSemantic>(sRibbonMeshClass);
    Plinth::bindMethod<"initialize", &M::initialize>(sRibbonMeshClass);
}

VfxRibbonTrailDynamicMesh::VfxRibbonTrailDynamicMesh()
{
    for (Plinth::PGeometry::PVertexStream& stream : m_dynamicStreamDescriptors)
        stream.m_type = kUnsetStreamCode;
}

VfxRibbonTrailDynamicMesh::~VfxRibbonTrailDynamicMesh()
{
    // The wait has to be in the destructor body, before the members go: an update still queued
    // reads mTesselationSemantic through this object.
    waitUntilIdle();
}

PResult VfxRibbonTrailDynamicMesh::initialize(Plinth::PCluster& cluster)
{
    auto* mesh = static_cast<Plinth::PGeometry::PMesh*>(
        cluster.create(1, Plinth::getClassDescriptorFor<Plinth::PGeometry::PMesh>()));
    if (!mesh)
        return PE_OUT_OF_MEMORY;
    // Both failure returns come before m_mesh is assigned, so a failed call leaves it null on a
    // new mesh and hasRenderMesh can try again later.
    if (mesh->m_meshSegments.getCount() != 1 && mesh->m_meshSegments.resizeDiscardingContents(1) != PE_OK)
        return PE_OUT_OF_MEMORY;
    m_mesh = mesh;
    mesh->m_meshSegments[0].m_primitiveType = Plinth::PGeometry::PE_PRIMITIVE_TRIANGLELIST;
    // Both arrays refer to members of this object instead of storage of their own, so they hold
    // only while the mesh stays at its address.
    m_segments.setBorrowedStorage(&m_segment, 1);
    m_dynamicStreams.setBorrowedStorage(m_dynamicStreamDescriptors, kStreamCount);
    m_segment.m_startStreamIndex = 0;
    m_segment.m_streamCount = kStreamCount;
    // These counts are the capacity, not what a frame draws; updateSegment puts the smaller counts
    // of the current ribbon on the blocks.
    m_segment.m_elementCount = kMaxVertices;
    m_segment.m_indexCount = int32_t(kMaxIndices);
    for (uint32_t i = 0; i < kStreamCount; ++i) {
        m_dynamicStreamDescriptors[i].m_offset = 0;
        m_dynamicStreamDescriptors[i].m_renderDataType =
            Plinth::PGeometry::PRenderDataType::findStaticType(kStreamKinds[i].mType);
        m_dynamicStreamDescriptors[i].m_type = kStreamKinds[i].mCode;
    }
    return PE_OK;
}

PResult VfxRibbonTrailDynamicMesh::reflectFixupInstance(Plinth::PInstanceList& instanceList)
{
    // Only remembered here: the cluster's lists must not grow while its fix-ups run.
    Plinth::PCluster* cluster = instanceList.m_cluster;
    // The list hands out untyped pointers to the PBase part, so the cast goes through PBase before
    // going down to the mesh class.
    return instanceList.forEachLiveObject([cluster](void* object) {
        static_cast<VfxRibbonTrailDynamicMesh*>(static_cast<Plinth::PBase*>(object))->mLoadedCluster = cluster;
    });
}

bool VfxRibbonTrailDynamicMesh::hasRenderMesh()
{
    // The result can be dropped because m_mesh tells the outcome. A mesh that was neither
    // initialised nor loaded has no cluster and stays without a render mesh.
    if (!m_mesh && mLoadedCluster)
        (void)initialize(*mLoadedCluster);
    return m_mesh != nullptr;
}

VfxRibbonTrailDynamicMeshInstance* VfxRibbonTrailDynamicMesh::createInstance(Plinth::PCluster& cluster,
                                                                            VfxRibbonTrailDynamicMeshInstance* instance)
{
    if (instance)
        return instance;
    // The instance's constructor dereferences m_mesh, so this check must come before any storage
    // is taken.
    if (!hasRenderMesh())
        return nullptr;
    // The class has no default constructor: the cluster gives the storage, the mesh the object.
    Plinth::PInstanceList* list =
        cluster.allocateInstanceList(1, Plinth::getClassDescriptorFor<VfxRibbonTrailDynamicMeshInstance>(), 0);
    return list ? new (list->m_firstObject) VfxRibbonTrailDynamicMeshInstance(*this) : nullptr;
}

Plinth::PRendering::PDynamicMeshInstance* VfxRibbonTrailDynamicMesh::createInstance()
{
    return hasRenderMesh() ? new VfxRibbonTrailDynamicMeshInstance(*this) : nullptr;
}

PResult VfxRibbonTrailDynamicMesh::createInstanceWithMaterial(Plinth::PCluster& cluster,
                                                              Plinth::PRendering::PMaterial* material,
                                                              Plinth::PWorldMatrix* matrix,
                                                              VfxRibbonTrailDynamicMeshInstance*& instance)
{
    instance = createInstance(cluster, nullptr);
    if (!instance)
        return PE_OUT_OF_MEMORY;
    // A null history means either that the mesh has no emission semantic or that the clone failed;
    // the last line of the method tells the two apart.
    VfxRibbonTrailEmissionSemantic* history = mEmissionSemantic ? mEmissionSemantic->clone(cluster) : nullptr;
    // If setup fails, its error is returned with `instance` still pointing at the new object, so a
    // caller must go by the result and not by the pointer.
    const PResult result = instance->setup(cluster, material, history, matrix);
    if (result != PE_OK)
        return result;
    return mEmissionSemantic && !history ? PE_OUT_OF_MEMORY : PE_OK;
}

Plinth::PThreadPoolJob* VfxRibbonTrailDynamicMesh::updateSegment(uint32_t, PDynamicInstanceData* instanceData,
                                                                 std::span<PDataBlock* const> blocks,
                                                                 PIndexDataBlock* indices)
{
    // Without instance data there is nothing to tessellate or release, and update still writes its
    // completion value.
    if (!instanceData)
        return nullptr;
    PDataBlock* vertices = blocks.empty() ? nullptr : blocks[0];
    // The size test comes before the cast to the frame type below, so data too small for a whole
    // frame record is not read. When any of these conditions fails, the blocks keep the counts
    // they had.
    if (mTesselationSemantic && instanceData->m_size >= sizeof(VfxRibbonTrailFrameData) && vertices &&
        vertices->m_cpuData) {
        VfxRibbonStreamTable streams;
        // Fewer than five blocks, or a null one among them, leaves the matching table entries as
        // they were constructed.
        for (uint32_t i = 0; i < kStreamCount && i < blocks.size(); ++i)
            if (blocks[i])
                streams.mStreams[i] = static_cast<float*>(const_cast<void*>(blocks[i]->m_cpuData));
        const auto& frame = *static_cast<const VfxRibbonTrailFrameData*>(instanceData->getVertexData());
        // The clamp limits only the indices and counts written below. The vertices are already in
        // the streams by then, so a tesselation semantic must itself keep to 1024 quads.
        const uint32_t quads = std::min(mTesselationSemantic->tesselate(frame, streams), kMaxQuads);
        if (indices) {
            if (void* out = const_cast<void*>(indices->m_cpuData)) {
                if (indices->m_type == Plinth::PGeometry::kIndex32Type)
                    writeQuadIndices<uint32_t>(out, quads);
                else
                    writeQuadIndices<uint16_t>(out, quads);
            }
            // Set even if the index block has no CPU memory. With 3 quads this is 18 indices, and
            // the blocks below count 2 x 3 + 2 = 8 vertices; with none it is 0 indices and 2
            // vertices.
            indices->m_elementCount = 6 * quads;
        }
        for (PDataBlock* block : blocks)
            if (block)
                block->m_elementCount = 2 * quads + 2;
    }
    // Must stay after the tessellation, because `frame` refers to memory inside the data released
    // here. It is outside the condition so that a skipped update releases its data too.
    instanceData->clearPending();
    return nullptr;
}

void VfxRibbonTrailDynamicMesh::update(uint32_t segmentIndex, PDynamicInstanceData* instanceData,
                                       std::span<PDataBlock* const> blocks, PIndexDataBlock* indices,
                                       const Plinth::PGeometry::PDynamicUpdateCompletion& completion)
{
    // No job is left running when this returns, so the value stored next is not seen before the
    // streams are written. If updateSegment ever started a job, the store would have to wait for
    // it.
    updateSegment(segmentIndex, instanceData, blocks, indices);
    *completion.m_word = completion.m_value;
}

std::span<const Plinth::PClassRegistration> getRibbonTrailClasses()
{
    using Plinth::registration;
    // Static, because the returned span only points at the array and would dangle if it were a
    // local.
    static constexpr Plinth::PClassRegistration kClasses[] = {
        registration<VfxRibbonTrail>,
        registration<VfxRibbonTrailDynamicMesh>,
        registration<VfxRibbonTrailDynamicMeshInstance>,
        registration<VfxRibbonTrailEmissionSemantic>,
        registration<VfxRibbonTrailEmissionSemanticDefault>,
        registration<VfxRibbonTrailEmissionSemanticDual>,
        registration<VfxRibbonTrailTesselationSemantic>,
        registration<VfxRibbonTrailTesselationSemanticBeam>,
        registration<VfxRibbonTrailTesselationSemanticSlash>,
        registration<VfxRibbonTrailUpdateSemantic>,
        registration<VfxRibbonTrailUpdateSemanticFade>,
    };
    return kClasses;
}

} // namespace Vornak::Graphics
