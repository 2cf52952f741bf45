/*
 * Turns particle records into vertex data for a mesh, and keeps the process lists, state blocks
 * and vertex layout behind it in step. Set-up runs from initialize, which stores the process
 * types, into buildStateObjects, which renumbers the lists, derives the layout through
 * captureGeomGenStreams and sizes the segment. At draw time updateSegment takes the record written
 * by PEmitterInstance::fillVertexData, caps and sorts the particles, and lets the generators write
 * into the buffers that the layout assigns them. Entry i of a process list goes with object i of
 * its state block, so buildStateObjects must run after a list changes and before the next draw.
 */
#include "engine/particles/model/PEmitter.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/core/world/PCluster.h"
#include "engine/geometry/PMesh.h"
#include "engine/geometry/PMeshSegment.h"
#include "engine/particles/draw/PParticleDepthSort.h"
#include "engine/particles/model/PEmitterInstance.h"
#include "engine/particles/model/PParticleElementConfigs.h"
#include "engine/particles/model/PStateObjects.h"
#include "engine/particles/types/PParticleContexts.h"
#include "engine/particles/types/PParticleElementType.h"
#include "engine/rendering/renderer/PRenderCommand.h"

namespace Plinth::PParticle {

PLINTH_CLASS_DESCRIPTOR(s_emissionDescriptor, PCompiledClassDescriptor<PParticleEmission>("PParticleEmission"));
PLINTH_CLASS_DESCRIPTOR(s_updateDescriptor, PCompiledClassDescriptor<PParticleUpdate>("PParticleUpdate"));
PLINTH_CLASS_DESCRIPTOR(s_geomGenDescriptor, PCompiledClassDescriptor<PParticleGeomGen>("PParticleGeomGen"));
PLINTH_CLASS_DESCRIPTOR(s_emitterDescriptor,
                        PCompiledClassDescriptor<PEmitter, PGeometry::PDynamicMesh>("PEmitter"));

namespace {

template <class Reference>
void bindReference(PClassDescriptor& descriptor)
{
    // The owner type is passed explicitly because a pointer to an inherited member has the base
    // class's type, which would not name Reference.
    bindMember<"m_type", &Reference::m_type, Reference>(descriptor);
    bindMember<"m_index", &Reference::m_index, Reference>(descriptor);
}

// The vertex format a generator's written render data type is captured with.
struct StreamFormat {
    const char* renderDataType;
    uint8_t format;
};
constexpr StreamFormat StreamFormats[] = {
    {"Color", 3},           {"InstanceTransform0", 3}, {"InstanceTransform1", 3}, {"InstanceTransform2", 3},
    {"Vertex", 2},          {"Normal", 2},             {"Tangent", 2},            {"Binormal", 2},
    {"ScreenVertex", 2},    {"WorldVertex", 2},        {"WorldNormal", 2},        {"SkinnableVertex", 2},
    {"SkinnableNormal", 2}, {"SkinnableTangent", 2},   {"SkinnableBinormal", 2},  {"ST", 1},
    {"LightMapST", 1},
};
// Bytes per format code: two, three and four floats; anything else carries no data.
uint32_t formatSize(uint8_t format) { return format >= 1 && format <= 3 ? 4u * (format + 1u) : 0u; }

// Matches by name, not by descriptor address, and falls back to kNoElementType for a name the
// table lacks. The result feeds formatSize, so it also decides how far the next stream's offset
// moves: "Normal" gives format 2, which is 4 * (2 + 1) = 12 bytes.
uint8_t streamFormatOf(const PGeometry::PRenderDataType& type)
{
    for (const StreamFormat& row : StreamFormats) {
        if (std::strcmp(row.renderDataType, type.getName()) == 0)
            return row.format;
    }
    return PGeometry::kNoElementType;
}

// Compares addresses, so an element type counts as the same only when it is the same object. The
// first appearance fixes its place in the list.
PResult appendOnce(PArray<const PParticleElementType*>& elements, const PParticleElementType* element)
{
    for (uint32_t i = 0; i < elements.getCount(); ++i) {
        if (elements[i] == element)
            return PE_OK;
    }
    return elements.append(element);
}

bool contains(const PArray<const PParticleElementType*>& elements, const PParticleElementType* element)
{
    for (uint32_t i = 0; i < elements.getCount(); ++i) {
        if (elements[i] == element)
            return true;
    }
    return false;
}

void releaseOwned(PStateObjects*& block, bool& owned)
{
    // An unowned block is merely forgotten. Both variables are cleared in either case, so a second
    // call does nothing and the caller may store a borrowed pointer afterwards without touching
    // the flag.
    if (owned)
        PStateObjects::release(block);
    block = nullptr;
    owned = false;
}

// A list's state block is current when its indices run 0, 1, 2... and it holds one object per
// entry; otherwise it is rebuilt with one object per process, old objects of the same class kept.
template <class Reference>
PResult rebuildStateBlock(PCluster* cluster, PArray<Reference>& list, PStateObjects*& block, bool& owned,
                          bool& rebuilt)
{
    const uint32_t count = list.getCount();
    // An empty list without a block counts as current: 0 objects for 0 entries.
    bool current = (block ? block->getObjectCount() : 0) == count;
    for (uint32_t i = 0; current && i < count; ++i)
        current = uint8_t(list[i].m_index) == i;
    rebuilt = !current;
    if (current)
        return PE_OK;

    PArray<const PClassDescriptor*> classes;
    if (classes.resize(count) != PE_OK)
        return PE_OUT_OF_MEMORY;
    for (uint32_t i = 0; i < count; ++i)
        classes[i] = &list[i].m_type->getStateClassDescriptor();
    // The old indices are kept aside because the loop below overwrites them, while copyObjectsFrom
    // still needs to know where each entry's object sat in the old block.
    PArray<char> oldIndices;
    if (oldIndices.resize(count) != PE_OK)
        return PE_OUT_OF_MEMORY;
    PStateObjects* fresh = PStateObjects::create(cluster, {classes.getElements(), count});
    // For an empty list a null block is a valid result. Until this point neither the list nor the
    // old block has been changed, so running out of memory leaves both as they were.
    if (count && !fresh)
        return PE_OUT_OF_MEMORY;
    for (uint32_t i = 0; i < count; ++i) {
        oldIndices[i] = list[i].m_index;
        list[i].m_index = char(i);
    }
    // The old values must be taken over before the old block is released on the next step.
    if (block && fresh)
        fresh->copyObjectsFrom(*block, {oldIndices.getElements(), count});
    releaseOwned(block, owned);
    block = fresh;
    // A block made in a cluster belongs to that cluster; one from the heap is freed by the
    // emitter.
    owned = fresh && !cluster;
    return PE_OK;
}

template <class Reference>
PResult storeTypes(PArray<Reference>& list, std::span<const typename Reference::ProcessType* const> types)
{
    if (list.resizeDiscardingContents(uint32_t(types.size())) != PE_OK)
        return PE_OUT_OF_MEMORY;
    // Stores the pointers themselves, so the process types must outlive the emitter. The indices
    // are not set here; rebuildStateBlock numbers them when it finds them out of order.
    for (uint32_t i = 0; i < types.size(); ++i)
        list[i].m_type = types[i];
    return PE_OK;
}

} // namespace

void PParticleEmission::reflectRegister() { bindReference<PParticleEmission>(s_emissionDescriptor); }
void PParticleUpdate::reflectRegister() { bindReference<PParticleUpdate>(s_updateDescriptor); }
void PParticleGeomGen::reflectRegister() { bindReference<PParticleGeomGen>(s_geomGenDescriptor); }

void PEmitter::reflectRegister()
{
    PClassDescriptor& descriptor = s_emitterDescriptor;
    using E = PEmitter;
    // The returned descriptors are not used here. The calls come before the bindings of the
    // members that have these array types.
    getClassDescriptorFor<PArray<const PParticleElementType*>>("PArray<PParticleElementType *>");
    getClassDescriptorFor<PArray<PParticleEmission>>("PArray<PParticleEmission>");
    getClassDescriptorFor<PArray<PParticleUpdate>>("PArray<PParticleUpdate>");
    getClassDescriptorFor<PArray<PParticleGeomGen>>("PArray<PParticleGeomGen>");
    // The first three members are inherited, hence the explicit owner type. The m_owns flags are
    // not bound at all, so reflection does not fill them and they keep their false defaults.
    bindMember<"m_mesh", &E::m_mesh, E>(descriptor);
    bindMember<"m_dynamicStreams", &E::m_dynamicStreams, E>(descriptor);
    bindMember<"m_segments", &E::m_segments, E>(descriptor);
    bindMember<"m_segment", &E::m_segment>(descriptor);
    bindMember<"m_particleSystemSize", &E::m_particleSystemSize>(descriptor);
    bindMember<"m_emissionRate", &E::m_emissionRate>(descriptor);
    bindMember<"m_elements", &E::m_elements>(descriptor);
    bindMember<"m_emissions", &E::m_emissions>(descriptor);
    bindMember<"m_updates", &E::m_updates>(descriptor);
    bindMember<"m_geomGens", &E::m_geomGens>(descriptor);
    bindMember<"m_vertsOutPerIn", &E::m_vertsOutPerIn>(descriptor);
    bindMember<"m_sortParticles", &E::m_sortParticles>(descriptor);
    bindMember<"m_emissionState", &E::m_emissionState>(descriptor);
    bindMember<"m_updateState", &E::m_updateState>(descriptor);
    bindMember<"m_geomGenState", &E::m_geomGenState>(descriptor);
}

PEmitter::~PEmitter()
{
    // Comes first because a recorded draw may still read the state blocks, lists and mesh freed
    // below.
    waitUntilIdle();
    releaseOwned(m_emissionState, m_ownsEmissionState);
    releaseOwned(m_updateState, m_ownsUpdateState);
    releaseOwned(m_geomGenState, m_ownsGeomGenState);
    m_geomGens.destroy();
    m_updates.destroy();
    m_emissions.destroy();
    m_elements.destroy();
    // The segment list borrows m_segment.
    m_segments.destroy();
    if (m_ownsMesh)
        delete m_mesh;
}

PEmitter& PEmitter::operator=(const PEmitter& other)
{
    // Without this test, self-assignment would release the state blocks further down and then copy
    // the pointers that had just been cleared.
    if (this == &other)
        return *this;
    m_mesh = other.m_mesh;
    // The mesh and the blocks are borrowed from the other emitter or its cluster, so they must
    // outlive this copy.
    m_ownsMesh = false;
    m_dynamicStreams = other.m_dynamicStreams;
    // A list that points at the other emitter's m_segment has to be pointed at this one's instead;
    // a copied pointer would follow the other object's later changes and dangle after its end. The
    // storage word holds the count 1 together with the borrowed flag.
    m_segment = other.m_segment;
    // The only segment is the emitter's own.
    if (other.m_segments.getElements() == &other.m_segment)
        m_segments.setStorage(&m_segment, 1 | PArrayBase<PGeometry::PDynamicSegmentDesc>::kBorrowed);
    else
        m_segments = other.m_segments;
    m_particleSystemSize = other.m_particleSystemSize;
    m_emissionRate = other.m_emissionRate;
    m_elements = other.m_elements;
    m_emissions = other.m_emissions;
    m_updates = other.m_updates;
    m_geomGens = other.m_geomGens;
    m_vertsOutPerIn = other.m_vertsOutPerIn;
    m_sortParticles = other.m_sortParticles;
    // Releasing also sets the flags to false, which is what makes the pointers copied next
    // borrowed ones.
    releaseOwned(m_emissionState, m_ownsEmissionState);
    releaseOwned(m_updateState, m_ownsUpdateState);
    releaseOwned(m_geomGenState, m_ownsGeomGenState);
    m_emissionState = other.m_emissionState;
    m_updateState = other.m_updateState;
    m_geomGenState = other.m_geomGenState;
    return *this;
}

PRendering::PDynamicMeshInstance* PEmitter::createInstance() { return createInstance(nullptr, nullptr); }

PEmitterInstance* PEmitter::createInstance(PCluster* cluster, PEmitterInstance* existing)
{
    // An existing instance is returned untouched, before the mesh and cluster are looked at, and
    // is not compared with this emitter.
    if (existing)
        return existing;
    // The PEmitterInstance constructor dereferences m_mesh, so an emitter without one has to be
    // refused here.
    if (!m_mesh)
        return nullptr;
    if (!cluster)
        return new PEmitterInstance(*this);
    // The class has no default constructor: the cluster gives the storage, the emitter the object.
    PInstanceList* list = cluster->allocateInstanceList(1, getClassDescriptorFor<PEmitterInstance>(), 0);
    return list ? new (list->m_firstObject) PEmitterInstance(*this) : nullptr;
}

namespace {

// The run of the segment's layout (a vertex buffer) that holds the generator's first written
// type, and that type's offset in the vertex; false when the layout lacks the type.
bool findGeneratorBuffer(const PParticleGeomGenType& type, std::span<const PGeometry::PVertexStream> streams,
                         uint32_t& run, uint32_t& offset)
{
    // The first written type stands for the whole generator, since captureGeomGenStreams lays a
    // generator's types out one after another in a single run.
    const PGeometry::PRenderDataType* first = type.getOutputType(0);
    const uint32_t entry = type.getOutputStreamIndex(streams);
    // The range test also guarantees a non-empty layout, which the begin() + 1 below relies on.
    if (!first || entry >= streams.size() || streams[entry].m_renderDataType != first)
        return false;
    // A run starts where an offset is 0. Entry 0 opens run 0 and is left out of the count, so with
    // offsets 0, 12, 0, 12 entry 3 counts one zero among entries 1 to 3 and lands in run 1 at
    // offset 12.
    run = uint32_t(std::count_if(streams.begin() + 1, streams.begin() + entry + 1,
                                 [](const PGeometry::PVertexStream& s) { return s.m_offset == 0; }));
    offset = streams[entry].m_offset;
    return true;
}

// How many particles every placed buffer has room for at `verticesPerParticle` each.
uint32_t particleRoom(std::span<PGeometry::PDataBlock* const> blocks, uint32_t verticesPerParticle)
{
    // Starts at no limit, and stays there when no block is placed or verticesPerParticle is 0. A
    // block of 4096 bytes with stride 32 holds 128 vertices, which at 4 per particle is room for
    // 32 particles; the smallest room wins.
    uint64_t room = UINT32_MAX;
    for (const PGeometry::PDataBlock* block : blocks) {
        if (block && block->m_cpuData && block->m_stride && verticesPerParticle)
            room = std::min<uint64_t>(room, block->m_dataSize / block->m_stride / verticesPerParticle);
    }
    return uint32_t(room);
}

} // namespace

PThreadPoolJob* PEmitter::updateSegment(uint32_t segmentIndex, PGeometry::PDynamicInstanceData* instanceData,
                                        std::span<PGeometry::PDataBlock* const> blocks, PGeometry::PIndexDataBlock*)
{
    // Nothing is written without instance data, not even the vertex counts.
    if (!instanceData)
        return nullptr;
    PParticleGeomGenContext record;
    // The record is copied, so the cap and the sort order set below stay local and do not change
    // what the instance wrote. Data smaller than the record is not read.
    if (instanceData->m_size >= sizeof(record))
        record = *static_cast<const PParticleGeomGenContext*>(instanceData->getVertexData());
    // A count of 0 skips sorting and generation but still reaches setVertexCounts, so the buffers
    // end up with 0 vertices instead of keeping the previous draw's count.
    if (!record.m_particleData || !record.m_layout)
        record.m_count = 0;
    // A population past the buffers' room draws the particles that fit.
    record.m_count = std::min(record.m_count, particleRoom(blocks, m_vertsOutPerIn));
    // The generators see either the order made here or null, never a pointer that came in with the
    // record.
    record.m_indices = nullptr;
    if (record.m_count) {
        if (m_sortParticles) {
            // A layout without positions sorts by the first floats of each record.
            uint32_t positionOffset = 0;
            record.m_layout->findOffset(&getParticleElementType(PParticleElement::PositionVelocityLifetime),
                                        positionOffset);
            // The count has been capped by now, so the sort is given the reduced count. When the
            // particles do not fit, storage order and not distance decides which ones remain.
            record.m_indices = sortParticlesBackToFront(record, positionOffset);
        }
        const std::span<const PGeometry::PVertexStream> streams = getSegmentStreamRange(segmentIndex);
        const std::span<const PParticleElementType* const> elements(m_elements.getElements(), m_elements.getCount());
        for (uint32_t i = 0; i < m_geomGens.getCount(); ++i) {
            const PParticleGeomGenType& type = *m_geomGens[i].m_type;
            uint32_t run = 0, offset = 0;
            if (!findGeneratorBuffer(type, streams, run, offset) || run >= blocks.size())
                continue;
            PGeometry::PDataBlock* block = blocks[run];
            // The list position doubles as the object index; rebuildStateBlock keeps the two
            // equal.
            const PBase* state = m_geomGenState ? m_geomGenState->getObjectAsBase(i) : nullptr;
            // The cap above uses m_vertsOutPerIn, which comes from the first generator, so each
            // generator is tested again with its own figure. If 32 particles fit at 4 vertices in
            // a 128-vertex buffer, a generator needing 6 would write 192 and is skipped. The
            // product is taken in 64 bits so that it cannot wrap.
            if (!block || !block->m_cpuData || !block->m_stride || !state ||
                uint64_t(record.m_count) * type.m_verticesPerParticle > block->m_dataSize / block->m_stride)
                continue;
            // Tells the generator where in a particle record its elements lie, looked up in the
            // layout that came with this record.
            int32_t offsets[PParticleGeomGenType::kSlotCount];
            type.getElementOffsets(offsets, *record.m_layout, elements);
            // The write position starts at the generator's first type within the vertex and moves
            // on by the full stride.
            PParticleVertexStream stream{static_cast<uint8_t*>(const_cast<void*>(block->m_cpuData)) + offset,
                                         block->m_stride};
            type.generate(record, stream, offsets, state);
        }
    }
    setVertexCounts(segmentIndex, blocks, record.m_count);
    // Cleared last, once the vertices and their counts are in place.
    instanceData->clearPending();
    return nullptr;
}

uint32_t PEmitter::setVertexCounts(uint32_t segmentIndex, std::span<PGeometry::PDataBlock* const> blocks,
                                   uint32_t particleCount) const
{
    // The answer is the layout's number of buffers, even when fewer blocks were passed in. With 4
    // vertices per particle and 32 particles, each block present gets 128 elements.
    const uint32_t runs = countZeroEntriesInSegmentRange(segmentIndex);
    for (uint32_t run = 0; run < runs && run < blocks.size(); ++run) {
        if (blocks[run])
            blocks[run]->m_elementCount = uint32_t(m_vertsOutPerIn) * particleCount;
    }
    return runs;
}

bool PEmitter::requiresMesh() const
{
    for (uint32_t i = 0; i < m_geomGens.getCount(); ++i) {
        // Slots are read until the first null, so a generator's output types must fill its slots
        // without a gap.
        for (uint32_t slot = 0; const PGeometry::PRenderDataType* type = m_geomGens[i].m_type->getOutputType(slot);
             ++slot) {
            if (type->isPerInstance())
                return true;
        }
    }
    return false;
}

bool PEmitter::drawSegmentInstanced(PGeometry::PDynamicGeometryDevice& context, PRendering::PRendererBase*, uint32_t,
                                    const PRendering::PDrawPayload& draw, uint32_t primitiveType,
                                    const PArray<PGeometry::PDataBlock>&, const PGeometry::PIndexDataBlock*, uint32_t,
                                    uint32_t instanceCount)
{
    // The index count comes from the mesh's own index block. The block and index arguments of this
    // call are left unnamed because the draw payload supplies the geometry.
    if (const PGeometry::PIndexDataBlock* meshIndices = draw.m_indexData)
        return context.drawIndexedInstanced(primitiveType, meshIndices->m_elementCount, *meshIndices,
                                            meshIndices->m_currentBuffer, instanceCount);
    const PGeometry::PMeshSegment* segment = draw.m_binding.m_segment;
    // The first vertex buffer's element count stands for the segment. Without a segment or vertex
    // data the draw is still issued, with 0 vertices.
    const uint32_t vertices =
        segment && segment->m_vertexData.getCount() ? segment->getVertexDataBlock(0)->m_elementCount : 0;
    return context.drawInstanced(primitiveType, 0, vertices, instanceCount);
}

void PEmitter::update(uint32_t segmentIndex, PGeometry::PDynamicInstanceData* instanceData,
                      std::span<PGeometry::PDataBlock* const> blocks, PGeometry::PIndexDataBlock* indices,
                      const PGeometry::PDynamicUpdateCompletion& completion)
{
    // The return value can be dropped because updateSegment finishes its work before returning and
    // hands out no job. The completion word is written after it; writing it earlier would announce
    // buffers that are still being filled.
    updateSegment(segmentIndex, instanceData, blocks, indices);
    if (completion.m_word)
        *completion.m_word = completion.m_value;
}

// Empty because updateSegment returns no job that would need finishing.
void PEmitter::completeUpdate(PThreadPoolJob*) {}

// Appends to what the caller passes in without clearing it. The order of the three passes matters:
// generators come last so that an element counts as provided once an emission or update has named
// it.
PResult PEmitter::collectElementTypes(PArray<const PParticleElementType*>& elements, bool reportKnown) const
{
    for (uint32_t i = 0; i < m_emissions.getCount(); ++i) {
        // An emission contributes its slot 0 alone, whereas updates and generators are read slot
        // by slot up to the first null.
        if (const PParticleElementType* element = m_emissions[i].m_type->getElement(0)) {
            if (appendOnce(elements, element) != PE_OK)
                return PE_OUT_OF_MEMORY;
        }
    }
    for (uint32_t i = 0; i < m_updates.getCount(); ++i) {
        for (uint32_t slot = 0; const PParticleElementType* element = m_updates[i].m_type->getElement(slot); ++slot) {
            if (appendOnce(elements, element) != PE_OK)
                return PE_OUT_OF_MEMORY;
        }
    }
    for (uint32_t i = 0; i < m_geomGens.getCount(); ++i) {
        const PParticleGeomGenType& type = *m_geomGens[i].m_type;
        for (uint32_t slot = 0; const PParticleElementType* element = type.getRequiredElement(slot); ++slot) {
            if (contains(elements, element))
                continue;
            if (reportKnown || !contains(m_elements, element))
                PError::report(PChannel::Warning, "GeomGen %s required particle element %s is not emitted or updated\n",
                           type.getName(), element->getName());
            // Once appended, the element is found by the next generator that needs it, so one call
            // warns at most once per element.
            if (elements.append(element) != PE_OK)
                return PE_OUT_OF_MEMORY;
        }
    }
    return PE_OK;
}

PResult PEmitter::initialize(PCluster* cluster, uint32_t particleSystemSize,
                             std::span<const PParticleEmissionType* const> emissions,
                             std::span<const PParticleUpdateType* const> updates,
                             std::span<const PParticleGeomGenType* const> geomGens)
{
    if (particleSystemSize == 0)
        PError::report(PChannel::Warning, "Initializing particle emitter with system size of 0\n");

    PGeometry::PMesh* mesh = cluster ? static_cast<PGeometry::PMesh*>(
                                           cluster->create(1, getClassDescriptorFor<PGeometry::PMesh>()))
                                     : new PGeometry::PMesh();
    // A mesh that already has one segment is not resized. On failure a cluster's mesh is left to
    // the cluster and a heap mesh is deleted.
    if (!mesh || (mesh->m_meshSegments.getCount() != 1 && mesh->m_meshSegments.resizeDiscardingContents(1) != PE_OK)) {
        if (!cluster)
            delete mesh;
        return PE_OUT_OF_MEMORY;
    }
    // The old mesh goes only after its replacement is complete, so a failure above leaves the
    // emitter with the mesh it had.
    if (m_ownsMesh)
        delete m_mesh;
    m_mesh = mesh;
    m_ownsMesh = !cluster;

    if (storeTypes(m_emissions, emissions) != PE_OK || storeTypes(m_updates, updates) != PE_OK ||
        storeTypes(m_geomGens, geomGens) != PE_OK)
        return PE_OUT_OF_MEMORY;

    // Gathered in a local list, so a failure leaves m_elements as it was.
    PArray<const PParticleElementType*> elements;
    if (const PResult result = collectElementTypes(elements); result != PE_OK)
        return result;
    m_elements = elements;
    m_particleSystemSize = particleSystemSize;
    m_segment = PGeometry::PDynamicSegmentDesc();
    // The list borrows m_segment as its single entry, so what buildStateObjects writes to
    // m_segment shows through the list without a copy.
    m_segments.setStorage(&m_segment, 1 | PArrayBase<PGeometry::PDynamicSegmentDesc>::kBorrowed);
    // Has to come last: it reads the mesh, the three lists, m_elements and the system size set
    // above.
    return buildStateObjects(cluster);
}

PResult PEmitter::buildStateObjects(PCluster* cluster)
{
    bool emissionsRebuilt = false;
    bool updatesRebuilt = false;
    bool geomGensRebuilt = false;
    if (rebuildStateBlock(cluster, m_emissions, m_emissionState, m_ownsEmissionState, emissionsRebuilt) != PE_OK ||
        rebuildStateBlock(cluster, m_updates, m_updateState, m_ownsUpdateState, updatesRebuilt) != PE_OK ||
        rebuildStateBlock(cluster, m_geomGens, m_geomGenState, m_ownsGeomGenState, geomGensRebuilt) != PE_OK)
        return PE_OUT_OF_MEMORY;

    // Primitive type, vertices per particle and layout depend on the generators alone, so a change
    // to emissions or updates leaves them untouched.
    if (geomGensRebuilt) {
        const PParticleGeomGenType* first = m_geomGens.getCount() ? m_geomGens[0].m_type : nullptr;
        // The first generator decides the primitive type and the vertices per particle for the
        // whole segment; the literal is the fallback for an empty list.
        if (m_mesh && m_mesh->m_meshSegments.getCount())
            m_mesh->m_meshSegments[0].m_primitiveType = first ? first->m_primitiveType : 6;
        m_vertsOutPerIn = first ? first->m_verticesPerParticle : 0;
        m_segment.m_startStreamIndex = 0;
        m_segment.m_streamCount = captureGeomGenStreams();
        m_segment.m_indexCount = 0;
    }
    if (emissionsRebuilt || updatesRebuilt || geomGensRebuilt) {
        PArray<const PParticleElementType*> elements;
        if (const PResult result = collectElementTypes(elements, false); result != PE_OK)
            return result;
        // The comparison goes entry by entry, so a mere change of order also counts as different.
        // When nothing differs, the stored array is not reassigned.
        bool same = elements.getCount() == m_elements.getCount();
        for (uint32_t i = 0; same && i < elements.getCount(); ++i)
            same = elements[i] == m_elements[i];
        if (!same)
            m_elements = elements;
    }
    // Stands outside the conditions because m_particleSystemSize may change while the lists stay
    // the same. At 4 vertices per particle, 1000 particles give 4000 elements.
    m_segment.m_elementCount = uint32_t(m_vertsOutPerIn) * m_particleSystemSize;
    return PE_OK;
}

uint32_t PEmitter::captureGeomGenStreams()
{
    // Collected in a fixed array first, so that m_dynamicStreams is sized once, to the exact
    // count.
    PGeometry::PVertexStream streams[kMaximumStreams];
    uint32_t count = 0;
    for (uint32_t i = 0; i < m_geomGens.getCount(); ++i) {
        const PParticleGeomGenType& type = *m_geomGens[i].m_type;
        // Starting again at 0 for each generator opens a new run, and so a separate vertex buffer,
        // which findGeneratorBuffer later counts. A generator writing Vertex, Normal and ST gets
        // offsets 0, 12 and 24; a second one writing Color begins at 0 again.
        uint32_t offset = 0;
        for (uint32_t slot = 0; const PGeometry::PRenderDataType* renderDataType = type.getOutputType(slot); ++slot) {
            bool taken = false;
            for (uint32_t k = 0; k < count && !taken; ++k)
                taken = streams[k].m_renderDataType == renderDataType;
            // The first writer keeps the type. The repeated one is left out and takes no space, so
            // the offset does not move.
            if (taken) {
                PError::report(PChannel::Warning, "There are two Particle Geom Gen Types writing the render data type %s\n",
                               renderDataType->getName());
                continue;
            }
            // Later types are still visited after the limit is reached, so each one that finds no
            // room is reported.
            if (count == kMaximumStreams) {
                PError::report(PChannel::Error, "Unable to capture geom gen stream - reached maximum of %d streams\n",
                               int(kMaximumStreams));
                continue;
            }
            PGeometry::PVertexStream& stream = streams[count++];
            stream.m_offset = offset;
            stream.m_renderDataType = renderDataType;
            stream.m_type = streamFormatOf(*renderDataType);
            offset += formatSize(stream.m_type);
        }
    }
    if (m_dynamicStreams.resizeDiscardingContents(count) == PE_OK) {
        for (uint32_t k = 0; k < count; ++k)
            m_dynamicStreams[k] = streams[k];
    }
    // Read back from the list instead of returning the local count, so the segment's stream count
    // agrees with what is stored even when the resize failed.
    return m_dynamicStreams.getCount();
}

} // namespace Plinth::PParticle
