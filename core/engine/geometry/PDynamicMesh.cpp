/*
 * Splits a segment's output streams into vertex blocks for one draw, has the device place them and
 * issues the draw. Initialising from a mesh comes first: it copies the output streams of all
 * segments into one shared array, in which each segment descriptor keeps a start and a count. A
 * stream with offset 0 opens a new block, and that rule sizes the block storage, shapes the layout
 * and bounds the search for pending data. On the render thread prepareSegment places the blocks
 * and passes them to updateSegment, whose job it hands back; drawSegment or drawSegmentInstanced
 * then draws from the same blocks.
 */
#include "engine/geometry/PDynamicMesh.h"

#include <algorithm>
#include <atomic>
#include <new>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/threads/PThread.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/geometry/PMesh.h"

namespace Plinth::PGeometry {

PLINTH_CLASS_DESCRIPTOR(s_dynamicSegmentDescDescriptor,
                        PCompiledClassDescriptor<PDynamicSegmentDesc>("PDynamicSegmentDesc"));

// The classes that derive from the mesh base and have no code yet are described by the engine's
// class table, which builds their parent's descriptor too, before any module's code can: the base
// answers with the table's. That descriptor has no bytes of its own (its layout is PBase's), so the
// base's fields cannot be entered as its members.
PClassDescriptor& getStaticClassDescriptor(PClassTag<PDynamicMesh>)
{
    // The result is dereferenced unchecked, so the table must hold an entry under exactly this
    // name.
    return *PEngineClassVocabulary::findTableDescriptor("PDynamicMesh");
}

namespace {

constexpr uint32_t kHidden = PClassDataMember::HiddenFromScripts;

// The blocks one draw of a segment can have: as many as the stream definitions a pass can bind.
constexpr uint32_t kMaxSegmentBlocks = 32;

// The first vertex block of the segment whose first stream carries `type`; null for none.
const PDataBlockD3D11* findSourceBlock(const PMeshSegment& segment, const PRenderDataType* type)
{
    for (uint32_t b = 0; b < segment.m_vertexData.getCount(); ++b) {
        const PDataBlockD3D11* block = segment.getVertexDataBlock(b);
        // Only stream 0 is compared, so a type interleaved further back in a block is not found.
        // The count test keeps an empty stream list from being indexed.
        if (block->m_streams.getCount() && block->m_streams[0].m_renderDataType == type)
            return block;
    }
    return nullptr;
}

// One per-instance stream is enough to make the whole block per-instance. Streams without a type
// are passed over.
bool isPerInstanceBlock(const PDataBlock& block)
{
    for (uint32_t s = 0; s < block.m_streams.getCount(); ++s) {
        const PRenderDataType* type = block.m_streams[s].m_renderDataType;
        if (type && type->isPerInstance())
            return true;
    }
    return false;
}

// Size wins over the flag: a block without bytes takes no room in a ring, so it never counts as
// waiting for placement.
bool isPending(uint32_t dataSize, uint8_t dataFlags) { return dataSize && (dataFlags & kDataNotPlaced); }

} // namespace

void PDynamicSegmentDesc::reflectRegister()
{
    PClassDescriptor& descriptor = s_dynamicSegmentDescDescriptor;
    bindMember<"m_startStreamIndex", &PDynamicSegmentDesc::m_startStreamIndex>(descriptor, kHidden);
    bindMember<"m_streamCount", &PDynamicSegmentDesc::m_streamCount>(descriptor, kHidden);
    bindMember<"m_elementCount", &PDynamicSegmentDesc::m_elementCount>(descriptor, kHidden);
    bindMember<"m_indexCount", &PDynamicSegmentDesc::m_indexCount>(descriptor, kHidden);
}

void PDynamicMesh::reflectRegister()
{
    // The array types of the fields, under the names the loaders know them by.
    getClassDescriptorFor<PArray<PVertexStream>>("PArray<PVertexStream>");
    getClassDescriptorFor<PArray<PDynamicSegmentDesc>>("PArray<PDynamicSegmentDesc>");
}

PDynamicMesh::~PDynamicMesh() = default;

// ---- Segments from a source mesh ------------------------------------------------------------------

namespace {

// The lists of one segment: its source streams and its output streams.
struct PSegmentStreamLists {
    // A null list is accepted only together with a count of 0; initialiseSegments refuses any
    // other.
    const PVertexStream* m_source;
    uint32_t m_sourceCount;
    const PVertexStream* m_output;
    uint32_t m_outputCount;
};

} // namespace

// Works in two passes over the lists from `listsOf`, which must give the same answer for an index
// both times. The first pass only validates and counts, so its errors leave the mesh untouched.
// The second fills the arrays; an error there leaves them partly filled, with m_mesh still
// unchanged.
template <class ListsOf>
static PResult initialiseSegments(PDynamicMesh& dynamic, const PMesh& mesh, ListsOf listsOf)
{
    const uint32_t segmentCount = mesh.m_meshSegments.getCount();
    // Summed in 64 bits, so that many large counts cannot wrap round and slip under the array's
    // limit below.
    uint64_t total = 0;
    for (uint32_t i = 0; i < segmentCount; ++i) {
        const PSegmentStreamLists lists = listsOf(i);
        if ((!lists.m_source && lists.m_sourceCount) || (!lists.m_output && lists.m_outputCount))
            return PE_NULL_POINTER;
        total += lists.m_outputCount;
    }
    if (total > PArray<PVertexStream>::CountMask)
        return PE_OUT_OF_MEMORY;
    if (dynamic.m_segments.getCount() != segmentCount) {
        if (const PResult result = dynamic.m_segments.resizeDiscardingContents(segmentCount); result != PE_OK)
            return result;
    }
    if (const PResult result = dynamic.m_dynamicStreams.resizeDiscardingContents(uint32_t(total)); result != PE_OK)
        return result;

    uint32_t written = 0;
    for (uint32_t i = 0; i < segmentCount; ++i) {
        const PSegmentStreamLists lists = listsOf(i);
        const PMeshSegment& source = mesh.m_meshSegments[i];
        PDynamicSegmentDesc& segment = dynamic.m_segments[i];
        // Segments lie back to back: with output counts of 2 and 3 the starts are 0 and 2, and the
        // shared array holds 5 streams.
        segment.m_startStreamIndex = written;
        // Stays 0 until the streams are copied, so a segment that fails the source check below
        // describes no streams.
        segment.m_streamCount = 0;
        // Stays at UINT32_MAX when no source stream names a type. Such a segment gets a block size
        // that saturates in layOutSegmentBlocks.
        uint32_t elements = UINT32_MAX;
        bool matched = false;
        for (uint32_t s = 0; s < lists.m_sourceCount; ++s) {
            const PRenderDataType* type = lists.m_source[s].m_renderDataType;
            if (!type)
                continue;
            const PDataBlockD3D11* block = findSourceBlock(source, type);
            // Each source type needs a block that carries that stream alone, and all matched
            // blocks must agree on the element count. Blocks of 300 and 300 elements pass; 300 and
            // 200 give PE_INVALID_ARGUMENT.
            if (!block || block->m_streams.getCount() != 1 || (matched && block->m_elementCount != elements))
                return PE_INVALID_ARGUMENT;
            elements = block->m_elementCount;
            matched = true;
        }
        for (uint32_t s = 0; s < lists.m_outputCount; ++s) {
            const PVertexStream& from = lists.m_output[s];
            PVertexStream& to = dynamic.m_dynamicStreams[written++];
            to.m_offset = from.m_offset;
            to.m_renderDataType = from.m_renderDataType;
            to.m_type = from.m_type;
            to.m_streamSet = from.m_streamSet;
        }
        segment.m_streamCount = lists.m_outputCount;
        segment.m_elementCount = elements;
    }
    // Set last, so that a failed call does not point the dynamic mesh at the new source.
    dynamic.m_mesh = const_cast<PMesh*>(&mesh);
    return PE_OK;
}

PResult PDynamicMesh::initialiseFromMesh(const PMesh& mesh, const PVertexStream* const* sourceStreams,
                                         const uint32_t* sourceCounts, const PVertexStream* const* outputStreams,
                                         const uint32_t* outputCounts)
{
    // Only the four outer arrays are checked here; the lists inside them are checked per segment,
    // where null is fine for a count of 0.
    if (!sourceStreams || !sourceCounts || !outputStreams || !outputCounts)
        return PE_NULL_POINTER;
    return initialiseSegments(*this, mesh, [&](uint32_t i) {
        return PSegmentStreamLists{sourceStreams[i], sourceCounts[i], outputStreams[i], outputCounts[i]};
    });
}

PResult PDynamicMesh::initialiseFromMesh(const PMesh& mesh, const PVertexStream* sourceStreams, uint32_t sourceCount,
                                         const PVertexStream* outputStreams, uint32_t outputCount)
{
    // Every segment shares these two lists, and each one still gets its own copy of the output
    // streams. Null is refused here even with a count of 0.
    if (!sourceStreams || !outputStreams)
        return PE_NULL_POINTER;
    return initialiseSegments(*this, mesh, [&](uint32_t) {
        return PSegmentStreamLists{sourceStreams, sourceCount, outputStreams, outputCount};
    });
}

// ---- Layout ----------------------------------------------------------------------------------------

uint32_t PDynamicMesh::countZeroEntriesInSegmentRange(uint32_t segment) const
{
    // The number of offsets equal to 0 is the number of blocks, provided the segment's first
    // stream has offset 0. An invalid segment has an empty range and gives 0.
    const std::span<PVertexStream> streams = getSegmentStreamRange(segment);
    return uint32_t(std::count_if(streams.begin(), streams.end(), [](const PVertexStream& s) { return s.m_offset == 0; }));
}

uint32_t PDynamicMesh::layOutSegmentBlocks(std::span<const PRenderDataType* const> needed, uint32_t segment,
                                           PDataBlock* storage, PDataBlock** blocks) const
{
    // Builds one block per run of streams and returns the number of runs. `storage` and `blocks`
    // need room for all of them. Callers that size them with countZeroEntriesInSegmentRange depend
    // on the first stream having offset 0, because the first stream opens a run whatever its
    // offset is.
    const std::span<PVertexStream> range = getSegmentStreamRange(segment);
    PVertexStream* streams = range.data();
    const uint32_t count = uint32_t(range.size());
    uint32_t runs = 0;
    for (uint32_t first = 0; first < count;) {
        uint32_t end = first + 1;
        // Offsets 0, 12, 0 give two runs: streams 0 and 1 interleaved in one block, stream 2 alone
        // in the next.
        while (end < count && streams[end].m_offset != 0)
            ++end;
        // Constructed in the caller's raw memory for each run, needed or not, so the storage has
        // no gaps. Nothing in this function destroys the blocks.
        PDataBlock* block = new (storage + runs) PDataBlock();
        block->setMemoryType(kTransientMemoryType);
        block->setStreams(streams + first, int32_t(end - first));
        // One requested type is enough to keep the whole run, since interleaved streams share
        // their bytes and cannot be generated apart.
        const bool isNeeded = std::any_of(streams + first, streams + end, [needed](const PVertexStream& stream) {
            return std::find(needed.begin(), needed.end(), stream.m_renderDataType) != needed.end();
        });
        if (isNeeded) {
            const PVertexStream& last = streams[end - 1];
            // Takes the last stream of the run as the one that ends the element, so offsets must
            // rise within a run. Offsets 0 and 12 with a last type of 12 bytes give a stride of
            // 24, and 100 elements then take 2400 bytes.
            block->m_stride = last.m_offset + getRenderDataTypeSize(last.m_type);
            block->m_elementCount = m_segments[segment].m_elementCount;
            // A size past 32 bits saturates, so that it can never be placed.
            block->setData(nullptr, uint32_t(std::min<uint64_t>(uint64_t(block->m_stride) * block->m_elementCount,
                                                                UINT32_MAX)));
        }
        // An unneeded run keeps its position with a null pointer, so the index of a block stays
        // the index of its run.
        blocks[runs++] = isNeeded ? block : nullptr;
        first = end;
    }
    return runs;
}

uint32_t PDynamicMesh::getDrawBlockBytes(uint32_t segment) const
{
    // Room for the blocks that layOutSegmentBlocks constructs, plus an index block if the segment
    // has indices. A segment without streams gets no index block either. That emptiness test also
    // guards m_segments, as an invalid segment has an empty range.
    const uint64_t bytes = uint64_t(countZeroEntriesInSegmentRange(segment)) * sizeof(PDataBlock) +
                           (!getSegmentStreamRange(segment).empty() && m_segments[segment].m_indexCount ? sizeof(PIndexDataBlock) : 0);
    // Rounds up to a multiple of 16: 200 becomes 208, and 208 stays 208.
    return uint32_t((bytes + 15) & ~uint64_t(15));
}

bool PDynamicMesh::hasPendingGeometry(uint32_t segment, const PDataBlock* blocks, const PIndexDataBlock* indices) const
{
    // `blocks` must hold at least this many entries when it is not null. A null `blocks` skips the
    // vertex check and leaves the indices to decide.
    const uint32_t count = countZeroEntriesInSegmentRange(segment);
    for (uint32_t i = 0; i < count && blocks; ++i) {
        if (isPending(blocks[i].m_dataSize, blocks[i].m_dataFlags))
            return true;
    }
    // The segment is range-checked again here because the count above is merely 0 for an invalid
    // one and would not stop the lookup. An index block is considered only if the segment has an
    // index count.
    return segment < m_segments.getCount() && m_segments[segment].m_indexCount && indices &&
           isPending(indices->m_dataSize, indices->m_dataFlags);
}

// Blocks the calling thread, sleeping between looks at the count, and returns at once if it is 0
// or less. It does not stop new uses from being added, so the caller must see to that.
void PDynamicMesh::waitUntilIdle() const
{
    // The render thread lowers the count after each command that used the mesh.
    while (std::atomic_ref<int32_t>(const_cast<int32_t&>(m_inFlightCount)).load() > 0)
        PThread::sleep(1);
}

const PRenderDataType* PDynamicMesh::getStreamRenderDataType(uint32_t segment, uint32_t stream) const
{
    // `stream` counts from the start of the segment: with a start of 2, stream 1 is entry 3 of the
    // shared array. Neither index is checked.
    return m_dynamicStreams[m_segments[segment].m_startStreamIndex + stream].m_renderDataType;
}

const PVertexStream* PDynamicMesh::getSegmentStreams(uint32_t segment) const
{
    // A last segment without streams starts at the end of the array and gives null. An empty
    // segment further forward still gets a pointer, to the next segment's first stream, so the
    // count must be consulted before reading through it.
    if (segment >= m_segments.getCount() || m_segments[segment].m_startStreamIndex >= m_dynamicStreams.getCount())
        return nullptr;
    return &m_dynamicStreams[m_segments[segment].m_startStreamIndex];
}

std::span<PVertexStream> PDynamicMesh::getSegmentStreamRange(uint32_t segment) const
{
    const PVertexStream* first = getSegmentStreams(segment);
    if (!first)
        return {};
    const PDynamicSegmentDesc& desc = m_segments[segment];
    // The count is cut to what the array still holds. The subtraction cannot wrap, because
    // getSegmentStreams has already rejected a start at or past the end.
    return {const_cast<PVertexStream*>(first), std::min(desc.m_streamCount, m_dynamicStreams.getCount() - desc.m_startStreamIndex)};
}

// ---- Render thread ---------------------------------------------------------------------------------

PResult PDynamicMesh::prepareSegment(PDynamicGeometryDevice& context, const void*, PThreadPoolJob*& workItem,
                                     uint32_t& instanceCount, uint32_t segmentIndex,
                                     PDynamicInstanceData* instanceData, PArray<PDataBlock>& blocks,
                                     PIndexDataBlock* indices)
{
    // Cleared before anything can fail, so an error return never leaves the caller with a stale
    // job.
    workItem = nullptr;
    const uint32_t count = blocks.getCount();
    // Guards the fixed-size arrays below, which are indexed by block number.
    if (count > kMaxSegmentBlocks)
        return PE_OUT_OF_RANGE;
    PDataBlock* pointers[kMaxSegmentBlocks] = {};
    if (count) {
        PDataBlockD3D11* placed[kMaxSegmentBlocks];
        for (uint32_t i = 0; i < count; ++i)
            placed[i] = &blocks[i];
        // Placement has to succeed before updateSegment sees the blocks. If the device refuses,
        // its error is returned and `instanceCount` stays as the caller set it.
        if (const PResult result = context.placeDataBlocks(PDynamicGeometryDevice::kCpuRing, placed, count, indices);
            result != PE_OK)
            return result;
    }
    const PDataBlock* perInstance = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        // An empty block leaves a null at its own index, so updateSegment can still match pointers
        // to runs by position.
        if (!blocks[i].m_dataSize)
            continue;
        pointers[i] = &blocks[i];
        // The block's own streams say what it carries: a run may interleave several.
        if (!perInstance && isPerInstanceBlock(blocks[i]))
            perInstance = &blocks[i];
    }
    workItem = updateSegment(segmentIndex, instanceData, std::span<PDataBlock* const>(pointers, count), indices);
    // The first per-instance block with data sets the count: 300 vertices in block 0 and 20
    // per-instance elements in block 1 give 20 instances. Without such a block the caller's value
    // stands.
    if (perInstance)
        instanceCount = perInstance->m_elementCount;
    return PE_OK;
}

namespace {

// What a segment's draw counts: the index block's elements, else the first non-zero element count.
uint32_t drawnElements(const PArray<PDataBlock>& blocks, const PIndexDataBlock* indices)
{
    // An index block decides even when its count is 0; the vertex blocks are then not consulted.
    if (indices)
        return indices->m_elementCount;
    for (uint32_t i = 0; i < blocks.getCount(); ++i) {
        // Blocks with no elements are skipped, such as those of runs the pass did not need: counts
        // of 0, 300 and 20 give 300. The order of the blocks therefore matters.
        if (blocks[i].m_elementCount)
            return blocks[i].m_elementCount;
    }
    return 0;
}

} // namespace

bool PDynamicMesh::drawSegment(PDynamicGeometryDevice& context, PRendering::PRendererBase*, uint32_t,
                               const PRendering::PDrawPayload&, uint32_t primitiveType,
                               const PArray<PDataBlock>& blocks, const PIndexDataBlock* indices, uint32_t indexEntry)
{
    // `indexEntry` selects the buffer entry of the index block and has no effect without indices.
    // The result is the device's own, false for a primitive type it cannot draw.
    const uint32_t elements = drawnElements(blocks, indices);
    if (indices)
        return context.drawIndexed(primitiveType, elements, *indices, indexEntry);
    return context.draw(primitiveType, 0, elements);
}

bool PDynamicMesh::drawSegmentInstanced(PDynamicGeometryDevice& context, PRendering::PRendererBase*, uint32_t,
                                        const PRendering::PDrawPayload&, uint32_t primitiveType,
                                        const PArray<PDataBlock>& blocks, const PIndexDataBlock* indices,
                                        uint32_t indexEntry, uint32_t instanceCount)
{
    // `elements` is the count for a single instance; `instanceCount` is passed on unchanged,
    // normally as prepareSegment left it.
    const uint32_t elements = drawnElements(blocks, indices);
    if (indices)
        return context.drawIndexedInstanced(primitiveType, elements, *indices, indexEntry, instanceCount);
    return context.drawInstanced(primitiveType, 0, elements, instanceCount);
}

} // namespace Plinth::PGeometry
