/*
 * Lets the CPU write a mesh's vertex streams by running modifier networks, one optional network
 * per segment. The initialise functions turn the declarations of modifiers or networks into
 * per-segment stream lists for the base class, and setModifierNetworks then attaches the networks,
 * their source streams and a table from network outputs to dynamic streams. For a draw, a packet
 * is sized and written first, then completePacket fills in addresses and vertex count from those
 * tables. updateSegment runs the packet on a pool worker, or inline when it cannot, and
 * completeUpdate collects the job; update runs it on the calling thread. Completed packets point
 * into the mesh's own arrays, so these must stay in place until a run ends.
 */
#include "engine/dynamicgeometry/PModifierNetworkDynamicMesh.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/threads/PThreadPool.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/dynamicgeometry/PArrayExchange_local.h"
#include "engine/dynamicgeometry/PModifierJobPacket.h"
#include "engine/dynamicgeometry/PModifierNetwork.h"
#include "engine/dynamicgeometry/PModifierNetworkDynamicMeshInstance.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/renderer/PRenderCommand.h"
#include "engine/rendering/renderer/PRenderContext.h"
#include "engine/rendering/renderer/PRenderThread.h"

namespace Plinth::PDynamicGeometry {

using PGeometry::PDataBlock;
using PGeometry::PDynamicInstanceData;
using PGeometry::PVertexStream;

PLINTH_CLASS_DESCRIPTOR(s_segmentDescriptor,
                        PCompiledClassDescriptor<PModifierNetworkDynamicMeshSegment>(
                            "PModifierNetworkDynamicMeshSegment"));

// The mesh base is described by the class table (PDynamicMesh.cpp): its descriptor adds no bytes to
// PBase, so the base's fields cannot be its members. This class describes them with its own.
PLINTH_CLASS_DESCRIPTOR(s_meshDescriptor,
                        PCompiledClassDescriptor<PModifierNetworkDynamicMesh, PGeometry::PDynamicMesh>(
                            "PModifierNetworkDynamicMesh"));

namespace {

constexpr uint32_t kReadOnly = PClassDataMember::ReadOnlyForScripts;

} // namespace

void PModifierNetworkDynamicMeshSegment::reflectRegister()
{
    PClassDescriptor& descriptor = s_segmentDescriptor;
    using S = PModifierNetworkDynamicMeshSegment;
    bindMember<"m_modifierNetwork", &S::m_modifierNetwork>(descriptor, kReadOnly);
    bindMember<"m_segmentInputGroupStart", &S::m_segmentInputGroupStart>(descriptor, kReadOnly);
    bindMember<"m_segmentOutputGroupStart", &S::m_segmentOutputGroupStart>(descriptor, kReadOnly);
    bindMember<"m_modifierOutputsAreConsumed", &S::m_modifierOutputsAreConsumed>(descriptor, kReadOnly);
}

void PModifierNetworkDynamicMesh::reflectRegister()
{
    PClassDescriptor& descriptor = s_meshDescriptor;
    using M = PModifierNetworkDynamicMesh;
    // The array types of the members, under the names the loaders know them by (the base's are the
    // geometry module's).
    getClassDescriptorFor<PArray<const uint8_t*>>("PArray<PUInt8 *>");
    getClassDescriptorFor<PArray<PRenderStream>>("PArray<PRenderStream>");
    getClassDescriptorFor<PArray<int32_t>>("PArray<PInt32>");
    getClassDescriptorFor<PArray<PModifierNetworkDynamicMeshSegment>>("PArray<PModifierNetworkDynamicMeshSegment>");
    // Taking the address of an inherited field through M still yields a pointer to a base-class
    // member, so the first three bindings name M explicitly. The four below are declared by this
    // class and need no such help.
    bindMember<"m_mesh", &M::m_mesh, M>(descriptor, kReadOnly);
    bindMember<"m_dynamicStreams", &M::m_dynamicStreams, M>(descriptor, kReadOnly);
    bindMember<"m_segments", &M::m_segments, M>(descriptor, kReadOnly);
    bindMember<"m_modifierNetworkInputs", &M::m_modifierNetworkInputs>(descriptor, kReadOnly);
    bindMember<"m_modifierNetworkInputRenderStreams", &M::m_modifierNetworkInputRenderStreams>(descriptor, kReadOnly);
    bindMember<"m_modifierNetworkOutputs", &M::m_modifierNetworkOutputs>(descriptor, kReadOnly);
    bindMember<"m_segmentInputs", &M::m_segmentInputs>(descriptor, kReadOnly);
}

// The networks themselves are not cloned: segments refer to them by pointer, so both meshes run
// the same ones. The input addresses are copied as they stand, next to the render streams whose
// blocks they were taken from, which keeps the comparison in completePacket valid for the copy.
PModifierNetworkDynamicMesh& PModifierNetworkDynamicMesh::operator=(const PModifierNetworkDynamicMesh& other)
{
    if (this == &other)
        return *this;
    m_mesh = other.m_mesh;
    m_dynamicStreams = other.m_dynamicStreams;
    m_segments = other.m_segments;
    m_modifierNetworkInputs = other.m_modifierNetworkInputs;
    m_modifierNetworkInputRenderStreams = other.m_modifierNetworkInputRenderStreams;
    m_modifierNetworkOutputs = other.m_modifierNetworkOutputs;
    m_segmentInputs = other.m_segmentInputs;
    return *this;
}

// The wait has to happen in the destructor body, while the member arrays still exist, because a
// completed packet reads its input addresses out of m_modifierNetworkInputs.
PModifierNetworkDynamicMesh::~PModifierNetworkDynamicMesh() { waitUntilIdle(); }

// Falls back to the draw's own index data when the caller passes none. The entry is then taken
// from that data's current buffer and the caller's indexEntry is ignored, since an entry only has
// meaning together with its index block.
bool PModifierNetworkDynamicMesh::drawSegment(PGeometry::PDynamicGeometryDevice& context,
                                              PRendering::PRendererBase* renderer, uint32_t commandWord,
                                              const PRendering::PDrawPayload& draw, uint32_t primitiveType,
                                              const PArray<PGeometry::PDataBlock>& blocks,
                                              const PGeometry::PIndexDataBlock* indices, uint32_t indexEntry)
{
    if (!indices && draw.m_indexData) {
        indices = draw.m_indexData;
        indexEntry = indices->m_currentBuffer;
    }
    return PDynamicMesh::drawSegment(context, renderer, commandWord, draw, primitiveType, blocks, indices, indexEntry);
}

// Applies the same index fallback as drawSegment, so that instanced and single draws of a segment
// pick the same indices.
bool PModifierNetworkDynamicMesh::drawSegmentInstanced(PGeometry::PDynamicGeometryDevice& context,
                                                       PRendering::PRendererBase* renderer, uint32_t commandWord,
                                                       const PRendering::PDrawPayload& draw, uint32_t primitiveType,
                                                       const PArray<PGeometry::PDataBlock>& blocks,
                                                       const PGeometry::PIndexDataBlock* indices, uint32_t indexEntry,
                                                       uint32_t instanceCount)
{
    if (!indices && draw.m_indexData) {
        indices = draw.m_indexData;
        indexEntry = indices->m_currentBuffer;
    }
    return PDynamicMesh::drawSegmentInstanced(context, renderer, commandWord, draw, primitiveType, blocks, indices,
                                              indexEntry, instanceCount);
}

// The instance gets one network slot per segment the mesh has at this moment, so the segments must
// be set up beforehand. If the slots cannot be allocated the instance is deleted again and the
// caller sees null.
PRendering::PDynamicMeshInstance* PModifierNetworkDynamicMesh::createInstance()
{
    auto* instance = new PRendering::PModifierNetworkDynamicMeshInstance(this);
    if (instance && instance->m_modifierNetworkInstances.resize(m_segments.getCount()) != PE_OK) {
        delete instance;
        return nullptr;
    }
    return instance;
}

// ---- Networks ----------------------------------------------------------------------------------------

PResult PModifierNetworkDynamicMesh::setModifierNetworks(std::span<PModifierNetwork* const> networks,
                                                         std::span<const PRenderStream> streams)
{
    // Takes one entry per segment, null for a segment without a network, and the source streams of
    // all networks in one flat list in segment order. Networks with 2 inputs, none and 3 inputs
    // need 5 streams, and their input groups start at 0, 2 and 2.
    const uint32_t segmentCount = m_segments.getCount();
    if (networks.size() != segmentCount)
        return PE_INVALID_ARGUMENT;
    // Summed in 64 bits so that the counts of many networks cannot wrap before they are compared
    // with the stream count and the array limit.
    uint64_t inputs = 0;
    uint64_t outputs = 0;
    for (const PModifierNetwork* network : networks) {
        if (network) {
            inputs += network->getInputCount();
            outputs += network->getOutputCount();
        }
    }
    if (streams.size() != inputs || outputs > PArray<int32_t>::CountMask)
        return PE_INVALID_ARGUMENT;
    // Checked before anything is built, because the fill loop below reads the element address of
    // each block without another test.
    for (const PRenderStream& stream : streams) {
        if (!stream.m_dataBlock)
            return PE_INVALID_ARGUMENT;
    }

    // Built aside, then swapped in, so that a refusal changes nothing.
    PArray<PRenderStream> renderStreams;
    // Runs parallel to renderStreams, but holds bare addresses: completePacket points a packet
    // straight at a segment's part of this array instead of building a table for each draw.
    PArray<const uint8_t*> addresses;
    // For each network output, the index of the dynamic stream it feeds, counted within its
    // segment.
    PArray<int32_t> streamOfOutput;
    PArray<PModifierNetworkDynamicMeshSegment> segments;
    if (renderStreams.resizeDiscardingContents(uint32_t(inputs)) != PE_OK ||
        addresses.resizeDiscardingContents(uint32_t(inputs)) != PE_OK ||
        streamOfOutput.resizeDiscardingContents(uint32_t(outputs)) != PE_OK ||
        segments.resizeDiscardingContents(segmentCount) != PE_OK)
        return PE_OUT_OF_MEMORY;
    for (uint32_t i = 0; i < inputs; ++i) {
        renderStreams[i] = streams[i];
        addresses[i] = streams[i].m_dataBlock->m_data.getElements();
    }
    // An output that no stream asks for keeps -1, which completePacket turns into a null
    // destination.
    std::fill_n(streamOfOutput.getElements(), outputs, -1);

    uint32_t in = 0;
    uint32_t out = 0;
    for (uint32_t s = 0; s < segmentCount; ++s) {
        PModifierNetworkDynamicMeshSegment& segment = segments[s];
        PModifierNetwork* network = networks[s];
        // The group starts are set even when the network is null, so such a segment has empty
        // groups at a valid position rather than undefined ones.
        segment.m_modifierNetwork = network;
        segment.m_segmentInputGroupStart = in;
        segment.m_segmentOutputGroupStart = out;
        segment.m_modifierOutputsAreConsumed = 0;
        if (!network)
            continue;
        in += network->getInputCount();
        out += network->getOutputCount();
        const std::span<PVertexStream> dynamicStreams = getSegmentStreamRange(s);
        for (uint32_t j = 0; j < dynamicStreams.size(); ++j) {
            // Searches from the last output down, so when several outputs carry the same semantic
            // the stream takes the latest one. With outputs 0 and 2 both writing the stream's
            // semantic, output 2 is chosen and output 0 is left at -1.
            for (uint32_t k = network->getOutputCount(); k-- > 0;) {
                const PGeometry::PRenderDataType* semantic = nullptr;
                uint32_t networkInput = 0;
                if (network->resolveOutputSource(k, semantic, networkInput) != PE_OK)
                    continue;
                // A pass-through output has no semantic of its own, only the network input it
                // copies. Its semantic is that of the stream bound to the input, read from the
                // local renderStreams because the member still holds the previous set. Without a
                // vertex stream there, the output matches nothing.
                if (!semantic && networkInput < network->getInputCount()) {
                    const PVertexStream* source = renderStreams[segment.m_segmentInputGroupStart + networkInput].m_vertexStream;
                    semantic = source ? source->m_renderDataType : nullptr;
                }
                // Semantics are compared by address, so both sides must refer to the same
                // PRenderDataType object; an equal description stored elsewhere does not match.
                if (!semantic || semantic != dynamicStreams[j].m_renderDataType)
                    continue;
                // The mask has one bit per output: outputs past 32 are written but not marked.
                if (k < 32)
                    segment.m_modifierOutputsAreConsumed |= 1u << k;
                // The index is relative to the segment's stream range, not to the whole mesh, and
                // completePacket looks it up in that same range.
                streamOfOutput[segment.m_segmentOutputGroupStart + k] = int32_t(j);
                break;
            }
        }
    }
    // From here on nothing can fail. The previous arrays end up in the locals and go away on
    // return, so no packet completed against the old address array may still be waiting or running
    // when this is called.
    exchangeArrays(m_modifierNetworkInputRenderStreams, renderStreams);
    exchangeArrays(m_modifierNetworkInputs, addresses);
    exchangeArrays(m_modifierNetworkOutputs, streamOfOutput);
    exchangeArrays(m_segmentInputs, segments);
    return PE_OK;
}

// ---- Packets -----------------------------------------------------------------------------------------

uint32_t PModifierNetworkDynamicMesh::getSegmentJobPacketSize(uint32_t segmentIndex, PModifierContext& context) const
{
    // Until setModifierNetworks has succeeded the list is empty, so each segment reports 0 bytes,
    // the same answer as for a segment without a network.
    if (segmentIndex >= m_segmentInputs.getCount() || !m_segmentInputs[segmentIndex].m_modifierNetwork)
        return 0;
    return m_segmentInputs[segmentIndex].m_modifierNetwork->getJobPacketSize(context);
}

PResult PModifierNetworkDynamicMesh::writeSegmentJobPacket(uint32_t segmentIndex, void* payload,
                                                           PModifierContext& context) const
{
    // Having no network is not an error: it pairs with the size of 0 above, and the payload is
    // left untouched.
    if (segmentIndex >= m_segmentInputs.getCount() || !m_segmentInputs[segmentIndex].m_modifierNetwork)
        return PE_OK;
    return m_segmentInputs[segmentIndex].m_modifierNetwork->writeJobPacket(payload, context);
}

namespace {

// The writable bytes of dynamic stream j of a segment: the block of its run when the stream is
// alone in it (outputs are written tightly packed), else null.
uint8_t* streamDestination(std::span<const PVertexStream> streams, std::span<PDataBlock* const> blocks, uint32_t j,
                           uint64_t bytes)
{
    // An offset of 0 starts a new run of interleaved streams, so a stream is alone when its own
    // offset is 0 and the next stream, if there is one, also starts at 0. With offsets 0, 12, 0
    // stream 0 is refused because stream 1 shares its block, while stream 2 qualifies.
    if (j >= streams.size() || streams[j].m_offset != 0 || (j + 1 < streams.size() && streams[j + 1].m_offset != 0))
        return nullptr;
    // Each run has one block, so the run's number is the count of zero offsets up to and including
    // j, less one. For offsets 0, 12, 0 and j = 2 that is 2 - 1, giving blocks[1].
    const size_t run = size_t(std::count_if(streams.begin(), streams.begin() + j + 1,
                                            [](const PVertexStream& s) { return s.m_offset == 0; })) - 1;
    // The block must exist, be mapped for the CPU and hold all the bytes, because the run writes
    // the whole stream from the block's start.
    PDataBlock* block = run < blocks.size() ? blocks[run] : nullptr;
    if (!block || !block->m_cpuData || block->m_dataSize < bytes)
        return nullptr;
    return static_cast<uint8_t*>(const_cast<void*>(block->m_cpuData));
}

// Runs the draw's completed packet in `scratch` (null: the process-wide one); the draw's data stops
// being pending once the run is over.
void runPacket(PDynamicInstanceData& instanceData, void* scratch)
{
    if (scratch)
        PModifierNetwork::runJobPacket(instanceData.getVertexData(), scratch);
    else
        PModifierNetwork::runJobPacket(instanceData.getVertexData());
    instanceData.clearPending();
}

// A segment's completed packet, run by a worker of the render thread's job pool in the worker's own
// scratch; the streams it writes then go to the device while other jobs still run. Made and
// destroyed on the render thread only.
class SegmentRunJob : public PFreelistAllocatedThreadPoolJob {
public:
    static constexpr const char* kPoolName = "ModifierNetworkRunJobs";
    // Further written streams go with the upload.
    static constexpr uint32_t kMaxSentStreams = 8;

    // Address and size are copied out of the packet in advance, because runPacket ends the pending
    // state of the draw's data and the packet should not be read after that.
    struct WrittenStream {
        const void* m_data;
        uint32_t m_bytes;
    };

    SegmentRunJob() : PFreelistAllocatedThreadPoolJob("ModifierNetworkRun") {}

    // The streams the completed packet writes, with the device the render thread draws them on.
    void noteWrittenStreams(const PModifierNetwork& network, const PModifierJobPacket& packet,
                            PGeometry::PDynamicGeometryDevice* device)
    {
        // Needs a packet that completePacket has already finished, since it reads the destinations
        // and the vertex count. Outputs without a destination are skipped, and the byte count
        // follows the tight packing: 100 vertices of 12 bytes make 1200.
        m_device = device;
        m_streamCount = 0;
        uint8_t* const* destinations = packet.getOutputDestinations();
        for (uint32_t k = 0; k < network.getOutputCount() && m_streamCount < kMaxSentStreams; ++k) {
            if (destinations[k])
                m_streams[m_streamCount++] = {destinations[k], packet.m_vertexCount * network.m_outputs[k].m_elementSize};
        }
    }

    // The streams are sent only after the run has returned, when their bytes are final. With no
    // device the run still takes place and nothing is sent.
    void execute(void* scratch, uint32_t, uint32_t) override
    {
        runPacket(*m_instanceData, scratch);
        if (m_device) {
            for (uint32_t s = 0; s < m_streamCount; ++s)
                m_device->sendPlacedBytes(m_streams[s].m_data, m_streams[s].m_bytes);
        }
    }

    // Not owned; the draw's data has to outlive the run.
    PDynamicInstanceData* m_instanceData = nullptr;
    // Remembered so that completeUpdate waits on the very pool the job was queued in.
    PThreadPool* m_pool = nullptr;

private:
    PGeometry::PDynamicGeometryDevice* m_device = nullptr;
    WrittenStream m_streams[kMaxSentStreams] = {};
    uint32_t m_streamCount = 0;
};
using SegmentRunJobs = PFreelistJobPool<SegmentRunJob>;

} // namespace

// Supplies what writeJobPacket could not know: the stream addresses, the vertex count and the
// completion word. Each refusal comes before the first write, so a false return leaves packet and
// blocks as they were, and the callers then run nothing.
bool PModifierNetworkDynamicMesh::completePacket(uint32_t segmentIndex, PDynamicInstanceData* instanceData,
                                                 std::span<PDataBlock* const> blocks, uint32_t* completionWord,
                                                 uint32_t completionValue)
{
    // The index is tested against both lists because they are filled by different calls:
    // m_segments with the mesh layout, m_segmentInputs by setModifierNetworks.
    if (segmentIndex >= m_segmentInputs.getCount() || segmentIndex >= m_segments.getCount() || !instanceData)
        return false;
    const PModifierNetworkDynamicMeshSegment& segment = m_segmentInputs[segmentIndex];
    const PModifierNetwork* network = segment.m_modifierNetwork;
    if (!network || !network->m_infoPacket)
        return false;
    // The cast reads nothing yet. The size test stands first in the condition below, so
    // short-circuiting keeps the later tests from reading fields of a block too small to hold a
    // packet.
    auto* packet = static_cast<PModifierJobPacket*>(instanceData->getVertexData());
    const uint32_t inputs = network->getInputCount();
    const uint32_t outputs = network->getOutputCount();
    // The packet must be the network's, and its groups inside the mesh's lists.
    if (instanceData->m_size < sizeof(PModifierJobPacket) || packet->m_infoPacket != network->m_infoPacket ||
        inputs != network->m_infoPacket->m_inputCount || outputs != network->m_infoPacket->m_outputCount ||
        uint64_t(segment.m_segmentInputGroupStart) + inputs > m_modifierNetworkInputs.getCount() ||
        uint64_t(segment.m_segmentInputGroupStart) + inputs > m_modifierNetworkInputRenderStreams.getCount() ||
        uint64_t(segment.m_segmentOutputGroupStart) + outputs > m_modifierNetworkOutputs.getCount() ||
        uint64_t(packet->m_outputTableOffset) + sizeof(uint8_t*) * outputs > instanceData->m_size)
        return false;

    // No more vertices than every source holds: a segment without typed inputs counts none of its own.
    uint64_t vertices = m_segments[segmentIndex].m_elementCount;
    // Lowers the vertex count to what the shortest source can supply. A segment of 100 elements
    // with a 1080-byte source of 12-byte elements runs 1080 / 12 = 90 vertices. An element size of
    // 0 sets no limit and is kept out of the division.
    for (uint32_t q = 0; q < inputs; ++q) {
        const uint32_t i = segment.m_segmentInputGroupStart + q;
        const PGeometry::PDynamicDataBlock* source = m_modifierNetworkInputRenderStreams[i].m_dataBlock;
        const uint32_t size = network->m_inputs[q].m_elementSize;
        // The address was recorded by setModifierNetworks. If the block's array has moved since,
        // the two differ and the packet is refused, because the run would otherwise read from the
        // old place.
        if (!source || !m_modifierNetworkInputs[i] || m_modifierNetworkInputs[i] != source->m_data.getElements())
            return false;
        if (size)
            vertices = std::min<uint64_t>(vertices, source->m_data.getCount() / size);
    }

    const std::span<const PVertexStream> streams = getSegmentStreamRange(segmentIndex);
    uint8_t** destinations = packet->getOutputDestinations();
    for (uint32_t k = 0; k < outputs; ++k) {
        const int32_t j = m_modifierNetworkOutputs[segment.m_segmentOutputGroupStart + k];
        const uint64_t bytes = vertices * network->m_outputs[k].m_elementSize;
        // The size asked for uses the lowered vertex count, so a block smaller than the full
        // segment may still do. Null covers an unmatched output as well as a stream that shares
        // its block or does not fit.
        destinations[k] = j >= 0 ? streamDestination(streams, blocks, uint32_t(j), bytes) : nullptr;
        if (destinations[k]) {
            // Repeats the run count of streamDestination; its non-null result already proved that
            // the run lies within blocks and the block exists. The block then reports the vertices
            // really written, which may be fewer than the segment has.
            const size_t run = size_t(std::count_if(streams.begin(), streams.begin() + j + 1,
                                                    [](const PVertexStream& s) { return s.m_offset == 0; })) - 1;
            blocks[run]->m_elementCount = uint32_t(vertices);
        }
    }
    // Points into the mesh's array instead of copying it, so that array must not be replaced or
    // freed before the run is over.
    packet->m_inputStreams = m_modifierNetworkInputs.getElements() + segment.m_segmentInputGroupStart;
    // The table's size in bytes, 24 for 3 inputs with 8-byte pointers. Compile allows at most 256
    // buffers, so the value fits in 16 bits.
    packet->m_inputTableTransferSize = uint16_t(sizeof(uint8_t*) * inputs);
    packet->m_vertexCount = uint32_t(vertices);
    // The completion address is never null: without a caller's word it is the packet's own vertex
    // count field, paired with the value 0.
    packet->m_completionAddress = completionWord ? completionWord : &packet->m_vertexCount;
    packet->m_completionValue = completionWord ? completionValue : 0;
    return true;
}

PThreadPoolJob* PModifierNetworkDynamicMesh::updateSegment(uint32_t segmentIndex, PDynamicInstanceData* instanceData,
                                                           std::span<PDataBlock* const> blocks,
                                                           PGeometry::PIndexDataBlock*)
{
    // Null is returned both when there is nothing to run and when the run has already finished
    // here; completeUpdate accepts it either way.
    if (!completePacket(segmentIndex, instanceData, blocks, nullptr, 0))
        return nullptr;
    PThreadPool* pool = PRendering::PRenderThread::instance().getJobPool();
    SegmentRunJob* job = nullptr;
    // The run works in the worker's scratch, so a pool whose scratch is below kScratchBytes cannot
    // be used. A missing pool, a small scratch or a failed job creation all lead to the inline
    // run.
    if (pool && pool->getScratchSizePerWorker() >= PModifierNetwork::kScratchBytes)
        job = SegmentRunJobs::create();
    if (!job) {
        // The run is over when it returns: the block is released at once.
        runPacket(*instanceData, nullptr);
        return nullptr;
    }
    job->m_instanceData = instanceData;
    job->m_pool = pool;
    // Has to come before the job is queued: once a worker owns it, the run may finish and the
    // packet may no longer be readable.
    job->noteWrittenStreams(*m_segmentInputs[segmentIndex].m_modifierNetwork,
                            *static_cast<const PModifierJobPacket*>(instanceData->getVertexData()),
                            PRendering::PRenderThread::instance().getContext());
    pool->addJobAndFlush(job);
    return job;
}

void PModifierNetworkDynamicMesh::completeUpdate(PThreadPoolJob* workItem)
{
    if (!workItem)
        return;
    auto* job = static_cast<SegmentRunJob*>(workItem);
    // Blocks until the worker is done, since the job's memory is in use until then, and only
    // afterwards returns the job to its freelist. The cast above is valid only for jobs handed out
    // by updateSegment.
    job->m_pool->waitForJob(job);
    SegmentRunJobs::destroy(job);
}

void PModifierNetworkDynamicMesh::update(uint32_t segmentIndex, PDynamicInstanceData* instanceData,
                                         std::span<PDataBlock* const> blocks, PGeometry::PIndexDataBlock*,
                                         const PGeometry::PDynamicUpdateCompletion& completion)
{
    // Runs on the calling thread in the process-wide scratch, so two such runs must not overlap.
    // The caller's completion word travels inside the packet.
    if (completePacket(segmentIndex, instanceData, blocks, completion.m_word, completion.m_value))
        runPacket(*instanceData, nullptr);
}

// ---- Stream layout -----------------------------------------------------------------------------------

namespace {

// A segment's input and output streams, as the base's initialisation takes them.
struct StreamLists {
    std::vector<PVertexStream> m_inputs;
    std::vector<PVertexStream> m_outputs;
};

PVertexStream streamOf(const PModifierStreamDeclaration& declaration)
{
    PVertexStream stream;
    stream.m_offset = 0;
    stream.m_renderDataType = declaration.m_semantic;
    stream.m_type = uint8_t(declaration.m_format);
    stream.m_streamSet = 255;
    return stream;
}

PResult listsOf(const PModifier* modifier, StreamLists& lists)
{
    if (!modifier)
        return PE_OK;
    // The streams keep the order of the declarations, so stream j stands for declaration j. A null
    // modifier leaves both lists empty and is accepted, which lets single segments go without one.
    for (uint32_t j = 0; j < modifier->getInputCount(); ++j)
        lists.m_inputs.push_back(streamOf(modifier->m_inputDeclarations[j]));
    for (uint32_t k = 0; k < modifier->getOutputCount(); ++k)
        lists.m_outputs.push_back(streamOf(modifier->m_outputDeclarations[k]));
    return PE_OK;
}

// The declaration a network buffer stands for; null when the buffer names none.
const PModifierStreamDeclaration* declarationOf(const PModifierNetwork& network, const PModifierNetworkBuffer& buffer,
                                                bool input)
{
    // Both tests come before the dereference, as the buffer's modifier index may lie past the list
    // or name an instance whose modifier was released.
    if (buffer.m_modifier >= network.getModifierCount() || !network.m_modifiers[buffer.m_modifier].m_modifier)
        return nullptr;
    const PModifier& modifier = *network.m_modifiers[buffer.m_modifier].m_modifier;
    return input ? modifier.getInputDeclaration(buffer.m_stream) : modifier.getOutputDeclaration(buffer.m_stream);
}

PResult listsOf(const PModifierNetwork* network, StreamLists& lists)
{
    if (!network)
        return PE_OK;
    // Goes through the buffers that compile derives, not through the declarations of all
    // instances, so inputs wired between instances do not become mesh streams. A network without
    // buffers gives empty lists.
    for (uint32_t b = 0; b < network->getInputCount(); ++b) {
        const PModifierStreamDeclaration* declaration = declarationOf(*network, network->m_inputs[b], true);
        if (!declaration)
            return PE_INVALID_ARGUMENT;
        lists.m_inputs.push_back(streamOf(*declaration));
    }
    for (uint32_t b = 0; b < network->getOutputCount(); ++b) {
        const PModifierStreamDeclaration* declaration = declarationOf(*network, network->m_outputs[b], false);
        if (!declaration)
            return PE_INVALID_ARGUMENT;
        lists.m_outputs.push_back(streamOf(*declaration));
    }
    return PE_OK;
}

// One source (a modifier or a network, possibly null) per segment.
template <class Source>
PResult initialiseFromSources(PGeometry::PDynamicMesh& dynamic, const PGeometry::PMesh& mesh,
                              std::span<Source* const> sources)
{
    const uint32_t segments = mesh.m_meshSegments.getCount();
    if (sources.size() != segments)
        return PE_INVALID_ARGUMENT;
    // The pointer arrays below refer to storage owned by these lists, so the lists must stay alive
    // and unchanged until initialiseFromMesh has returned. Each pointer is taken only once its
    // list is complete.
    std::vector<StreamLists> lists(segments);
    std::vector<const PVertexStream*> inputs(segments), outputs(segments);
    std::vector<uint32_t> inputCounts(segments), outputCounts(segments);
    for (uint32_t s = 0; s < segments; ++s) {
        if (const PResult result = listsOf(sources[s], lists[s]); result != PE_OK)
            return result;
        inputs[s] = lists[s].m_inputs.data();
        outputs[s] = lists[s].m_outputs.data();
        inputCounts[s] = uint32_t(lists[s].m_inputs.size());
        outputCounts[s] = uint32_t(lists[s].m_outputs.size());
    }
    // The base refuses a null list: an empty one needs an address.
    static const PVertexStream kNone;
    // data() of an empty vector may be null, which the base would refuse. The placeholder goes
    // only with a count of 0.
    for (uint32_t s = 0; s < segments; ++s) {
        inputs[s] = inputs[s] ? inputs[s] : &kNone;
        outputs[s] = outputs[s] ? outputs[s] : &kNone;
    }
    return dynamic.initialiseFromMesh(mesh, inputs.data(), inputCounts.data(), outputs.data(), outputCounts.data());
}

template <class Source>
PResult initialiseFromSource(PGeometry::PDynamicMesh& dynamic, const PGeometry::PMesh& mesh, Source* source)
{
    // One null source would mean no streams for the whole mesh, so it is refused here, while the
    // per-segment variant accepts null entries.
    if (!source)
        return PE_NULL_POINTER;
    const std::vector<Source*> sources(mesh.m_meshSegments.getCount(), source);
    // Source is spelled out because a vector does not let the compiler deduce the span's element
    // type.
    return initialiseFromSources<Source>(dynamic, mesh, sources);
}

} // namespace

PResult PModifierNetworkDynamicMesh::initializeForModifier(const PGeometry::PMesh& mesh, const PModifier* modifier)
{
    return initialiseFromSource(*this, mesh, modifier);
}

PResult PModifierNetworkDynamicMesh::initializeForModifiers(const PGeometry::PMesh& mesh,
                                                            std::span<const PModifier* const> modifiers)
{
    // Needs exactly one entry per mesh segment, in segment order; an entry may be null.
    return initialiseFromSources(*this, mesh, modifiers);
}

PResult PModifierNetworkDynamicMesh::initializeForModifierNetwork(const PGeometry::PMesh& mesh,
                                                                  const PModifierNetwork* network)
{
    // The network only shapes the streams here and is not remembered. setModifierNetworks has to
    // follow before a segment has anything to run.
    return initialiseFromSource(*this, mesh, network);
}

PResult PModifierNetworkDynamicMesh::initializeForModifierNetworks(const PGeometry::PMesh& mesh,
                                                                   std::span<const PModifierNetwork* const> networks)
{
    // Networks should be compiled first, because the streams come from their buffers. Each entry
    // serves the segment at its position, and a network without buffers contributes no streams.
    return initialiseFromSources(*this, mesh, networks);
}

} // namespace Plinth::PDynamicGeometry
