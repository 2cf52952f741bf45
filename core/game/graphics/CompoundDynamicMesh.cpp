/*
 * Joins several dynamic meshes into one draw by means of a table of CompoundDrawEntry records.
 * When a draw is recorded, fillVertexData writes one entry per sub-instance, with its stream base
 * and a ring block holding its data. When the streams are filled, updateSegment or update goes
 * through forEachSubMesh, which reads that table back, hands each sub-mesh its block and streams,
 * and releases the block. The two sides are matched by index alone, so sub-instances must be added
 * in the same order as the sub-meshes.
 */
#include "game/graphics/CompoundDynamicMesh.h"

#include <algorithm>
#include <new>

#include "engine/core/containers/PPreprocessRingBuffer.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/geometry/PMesh.h"
#include "engine/geometry/PMeshSegment.h"

namespace Vornak::Graphics {

using Plinth::PE_OK;
using Plinth::PE_OUT_OF_MEMORY;
using Plinth::PGeometry::PDataBlock;
using Plinth::PGeometry::PDynamicInstanceData;
using Plinth::PGeometry::PDynamicMesh;
using Plinth::PRendering::PDynamicMeshInstance;

PLINTH_CLASS_DESCRIPTOR(sCompoundDynamicMeshClass,
                        Plinth::PCompiledClassDescriptor<CompoundDynamicMesh, PDynamicMesh>("CompoundDynamicMesh"));
// The instance base is a class of the engine's table.
PLINTH_CLASS_DESCRIPTOR(
    sCompoundDynamicMeshInstanceClass,
    Plinth::PClassDescriptorWithoutDefaultConstructor<CompoundDynamicMeshInstance>(
        &Plinth::PNamespace::GetGlobalNamespace(), "CompoundDynamicMeshInstance", sizeof(CompoundDynamicMeshInstance),
        alignof(CompoundDynamicMeshInstance), Plinth::PEngineClassVocabulary::findTableDescriptor("PDynamicMeshInstance"),
        Plinth::parentOffsetOf<CompoundDynamicMeshInstance, PDynamicMeshInstance>()));

namespace {

// Appends at the end, growing by one; PE_OUT_OF_MEMORY, unchanged, when it cannot.
template <class T>
Plinth::PResult appendTo(Plinth::PSharray<T>& array, const T& value)
{
    // The value is a reference and is read after the resize, so it must not refer to an element of
    // this same array; both callers pass their own parameter.
    const uint32_t count = array.getCount();
    if (array.resize(count + 1) != PE_OK)
        return PE_OUT_OF_MEMORY;
    array[count] = value;
    return PE_OK;
}

// The sub-instance data a ring block holds: its record, then the data.
PDynamicInstanceData* instanceDataOf(Plinth::PPreprocessRingBufferBlock* block)
{
    // Null passes through, so callers test one pointer for both a missing block and missing data.
    return block ? static_cast<PDynamicInstanceData*>(block->getData()) : nullptr;
}

} // namespace

void CompoundDynamicMesh::reflectRegister()
{
    Plinth::bindMember<"mDynamicMeshes", &CompoundDynamicMesh::mDynamicMeshes>(sCompoundDynamicMeshClass);
    Plinth::bindMethod<"initialize", &CompoundDynamicMesh::initialize>(sCompoundDynamicMeshClass);
}

void CompoundDynamicMeshInstance::reflectRegister() {}

// The wait belongs in this destructor: by the time a base destructor runs, mDynamicMeshes and
// mSegment are already gone.
CompoundDynamicMesh::~CompoundDynamicMesh() { waitUntilIdle(); }

Plinth::PResult CompoundDynamicMesh::addDynamicMesh(PDynamicMesh* mesh) { return appendTo(mDynamicMeshes, mesh); }

// Streams add up while counts take the maximum: sub-meshes with 2 and 3 streams and 100 and 60
// elements give one segment of 5 streams and 100 elements. Streams are appended to those already
// present, so this is meant to run once, after the last addDynamicMesh.
Plinth::PResult CompoundDynamicMesh::initialize(Plinth::PCluster* cluster)
{
    uint32_t elements = 0;
    int32_t indices = 0;
    for (uint32_t m = 0; m < mDynamicMeshes.getCount(); ++m) {
        const PDynamicMesh& sub = *mDynamicMeshes[m];
        for (uint32_t s = 0; s < sub.m_segments.getCount(); ++s) {
            elements = std::max(elements, sub.m_segments[s].m_elementCount);
            indices = std::max(indices, sub.m_segments[s].m_indexCount);
        }
        for (uint32_t s = 0; s < sub.m_dynamicStreams.getCount(); ++s)
            m_dynamicStreams.append(sub.m_dynamicStreams[s]);
    }
    // m_segments refers to the member mSegment instead of holding a copy, so the values written
    // below show through it, and the segment lives exactly as long as this object.
    m_segments.setBorrowedStorage(&mSegment, 1);
    mSegment.m_startStreamIndex = 0;
    // Read after the loop, so it counts the streams that were really appended.
    mSegment.m_streamCount = m_dynamicStreams.getCount();
    mSegment.m_elementCount = elements;
    mSegment.m_indexCount = indices;

    // A null cluster takes the same path as a failed creation and ends in PE_OUT_OF_MEMORY.
    auto* mesh = cluster ? static_cast<Plinth::PGeometry::PMesh*>(static_cast<Plinth::PBase*>(
                               cluster->create(1, Plinth::getClassDescriptorFor<Plinth::PGeometry::PMesh>())))
                         : nullptr;
    if (!mesh)
        return PE_OUT_OF_MEMORY;
    m_mesh = mesh;
    if (mesh->m_meshSegments.getCount() != 1 && mesh->m_meshSegments.resizeDiscardingContents(1) != PE_OK)
        return PE_OUT_OF_MEMORY;
    return PE_OK;
}

Plinth::PRendering::PDynamicMeshInstance* CompoundDynamicMesh::createInstance()
{
    return new CompoundDynamicMeshInstance(this);
}

CompoundDynamicMeshInstance* CompoundDynamicMesh::createInstance(Plinth::PCluster& cluster)
{
    Plinth::PInstanceList* list =
        cluster.allocateInstanceList(1, Plinth::getClassDescriptorFor<CompoundDynamicMeshInstance>(), 0);
    // The list supplies only storage; constructing here binds the instance to this mesh, where
    // reflectConstruct would bind it to the fallback object.
    return list ? new (list->m_firstObject) CompoundDynamicMeshInstance(this) : nullptr;
}

// Stream bases come from the entries while there are any, then from a running sum. With sub-meshes
// of 2, 3 and 1 streams and only two entries, the bases are 0 and 2 from the table, and the third
// is 2 + 3 = 5.
template <class Fill>
void CompoundDynamicMesh::forEachSubMesh(PDynamicInstanceData* instanceData, std::span<PDataBlock* const> streams,
                                         const Fill& fill)
{
    const auto* entries = instanceData ? static_cast<const CompoundDrawEntry*>(instanceData->getVertexData()) : nullptr;
    // The number of entries follows from the byte size: 48 bytes hold three entries of 16.
    const uint32_t entryCount = instanceData ? instanceData->m_size / uint32_t(sizeof(CompoundDrawEntry)) : 0;
    uint32_t base = 0;
    for (uint32_t m = 0; m < mDynamicMeshes.getCount(); ++m) {
        PDynamicMesh& sub = *mDynamicMeshes[m];
        // A sub-mesh without an entry (fewer instances than meshes) is handed no data.
        Plinth::PPreprocessRingBufferBlock* block = nullptr;
        if (m < entryCount) {
            base = entries[m].mStreamBase;
            block = entries[m].mBlock;
        }
        // An offset beyond the end is undefined for subspan, so the base is clamped and such a
        // sub-mesh gets an empty span. The slice runs on to the last stream, not just to the
        // sub-mesh's own count, so a sub-mesh must keep to its first m_dynamicStreams entries.
        fill(sub, instanceDataOf(block), streams.subspan(std::min<size_t>(base, streams.size())));
        if (block)
            block->release();
        base += sub.m_dynamicStreams.getCount();
    }
    // Comes after the loop because the entries are read out of this data until the last sub-mesh
    // is done.
    if (instanceData)
        instanceData->clearPending();
}

Plinth::PThreadPoolJob* CompoundDynamicMesh::updateSegment(uint32_t segmentIndex, PDynamicInstanceData* instanceData,
                                                           std::span<PDataBlock* const> streams,
                                                           Plinth::PGeometry::PIndexDataBlock* indices)
{
    forEachSubMesh(instanceData, streams, [&](PDynamicMesh& sub, PDynamicInstanceData* data, auto slice) {
        // The sub-block goes back to the ring once the sub-mesh is done with it.
        sub.completeUpdate(sub.updateSegment(segmentIndex, data, slice, indices));
    });
    // No job is left to wait for, since each sub-mesh's job was completed inside the loop; this is
    // why the compound's completeUpdate is empty.
    return nullptr;
}

// Same walk as updateSegment, but the sub-mesh's update returns no job, so nothing is completed
// here.
void CompoundDynamicMesh::update(uint32_t segmentIndex, PDynamicInstanceData* instanceData,
                                 std::span<PDataBlock* const> streams, Plinth::PGeometry::PIndexDataBlock* indices,
                                 const Plinth::PGeometry::PDynamicUpdateCompletion& completion)
{
    forEachSubMesh(instanceData, streams, [&](PDynamicMesh& sub, PDynamicInstanceData* data, auto slice) {
        sub.update(segmentIndex, data, slice, indices, completion);
    });
}

CompoundDynamicMeshInstance* CompoundDynamicMeshInstance::reflectConstruct(void* place)
{
    CompoundDynamicMesh* mesh = Plinth::getFallbackObjectFor<CompoundDynamicMesh>();
    if (!mesh || !Plinth::getFallbackObjectFor<Plinth::PGeometry::PMesh>())
        return nullptr;
    return new (place) CompoundDynamicMeshInstance(mesh);
}

// Waits while mInstances still exists, as member destruction follows this body.
CompoundDynamicMeshInstance::~CompoundDynamicMeshInstance() { waitUntilIdle(); }

Plinth::PResult CompoundDynamicMeshInstance::addInstance(PDynamicMeshInstance* instance)
{
    return appendTo(mInstances, instance);
}

// Counts the entry table only, 48 bytes for three sub-instances; their own data lies in separate
// ring blocks. fillVertexData writes one entry per element of mInstances, so the list must not
// grow between the two calls.
uint32_t CompoundDynamicMeshInstance::getVertexDataSize(const Plinth::PRendering::PDrawContext&) const
{
    return uint32_t(sizeof(CompoundDrawEntry)) * std::max<uint32_t>(mInstances.getCount(), 1);
}

uint32_t CompoundDynamicMeshInstance::fillVertexData(void* destination,
                                                     const Plinth::PRendering::PDrawContext& draw) const
{
    auto* entries = static_cast<CompoundDrawEntry*>(destination);
    uint32_t base = 0;
    for (uint32_t i = 0; i < mInstances.getCount(); ++i) {
        const PDynamicMeshInstance& sub = *mInstances[i];
        // Asked once per draw, so the allocation, the data record and the entry agree on the size.
        const uint32_t size = sub.getVertexDataSize(draw);
        Plinth::PPreprocessRingBufferBlock* block = nullptr;
        // A block the ring cannot give stays null: the sub-mesh then draws nothing.
        if (size)
            block = Plinth::PPreprocessRingBuffer::instance().allocate(uint32_t(sizeof(PDynamicInstanceData)) + size);
        if (PDynamicInstanceData* data = instanceDataOf(block)) {
            *data = {1, size, {}};
            sub.fillVertexData(data->getVertexData(), draw);
        }
        entries[i] = {base, size, block};
        // Advances even when the sub-instance got no block, so the bases after it do not shift.
        // The count comes from the sub-instance's own mesh, which agrees with the compound's
        // stream layout only if that mesh is the sub-mesh at the same index.
        base += sub.m_dynamicMesh ? sub.m_dynamicMesh->m_dynamicStreams.getCount() : 0;
    }
    return 0;
}

} // namespace Vornak::Graphics
