#pragma once
// The base of every mesh whose vertices and indices code generates each frame. The mesh is cut into
// segments, each a range of vertex streams with an element count and an index count; per recorded
// draw the render thread places the segment's blocks in the dynamic ring, has the derived class
// fill them, then draws them.
#include <cstdint>
#include <span>

#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/geometry/PDynamicGeometryDevice.h"
#include "engine/geometry/PVertexStream.h"

namespace Plinth {
class PThreadPoolJob;
}

namespace Plinth::PRendering {
class PDynamicMeshInstance;
class PRendererBase;
struct PDrawPayload;
} // namespace Plinth::PRendering

namespace Plinth::PGeometry {

class PMesh;
class PRenderDataType;

// Pending marks of a captured dynamic draw. The draw's geometry is pending while any of its laid-out
// blocks (the first countZeroEntriesInSegmentRange entries of the draw's captured stream entries,
// a PDataBlock array), or its index block when the segment has an index count, has bytes
// (m_dataSize) whose processor memory is not placed yet (m_dataFlags bit kDataNotPlaced). Capture
// sets the mark; placement in prepareSegment clears it, so only the first of a draw's commands
// prepares the geometry and a draw whose blocks could not be placed stays pending (and is skipped).
// The captured instance data (PDynamicInstanceData) carries a mark of its own: set at capture,
// cleared by updateSegment implementations once they have written the data, and by the render
// thread for draws it finds without pending geometry.
struct PDynamicInstanceData {
    uint32_t m_pending;
    // Bytes of vertex data that follow the record.
    uint32_t m_size;
    uint32_t m_reserved[2];

    void* getVertexData() { return this + 1; }
    const void* getVertexData() const { return this + 1; }
    void clearPending() { m_pending = 0; }
};
static_assert(sizeof(PDynamicInstanceData) == 16, "the instance's data starts 16-byte aligned");

// What `update` stores once a segment's data is complete: `m_value` into `*m_word`.
struct PDynamicUpdateCompletion {
    uint32_t* m_word;
    uint32_t m_value;
};

// One segment: its range of m_dynamicStreams, vertices per stream and its index count (0 none,
// n > 0 n 32-bit indices, -n n 16-bit indices).
class PDynamicSegmentDesc : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PDynamicSegmentDesc);
    static void reflectRegister();

    uint32_t m_startStreamIndex = 0;
    uint32_t m_streamCount = 0;
    uint32_t m_elementCount = 0;
    int32_t m_indexCount = 0;
};

class PDynamicMesh : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PDynamicMesh);
    static void reflectRegister();

    PDynamicMesh() = default;
    PDynamicMesh(const PDynamicMesh&) = delete;
    PDynamicMesh& operator=(const PDynamicMesh&) = delete;

    // Frees the owned arrays; it does not wait for the render thread, so a derived destructor calls
    // waitUntilIdle first.
    virtual ~PDynamicMesh();
    // The derived class's own instance for this mesh; null when it cannot be made.
    virtual PRendering::PDynamicMeshInstance* createInstance() = 0;
    // On the render thread, for a draw whose geometry is pending: places the segment's blocks with
    // bytes and the index block in the context's CPU-written ring (its failure, PE_OUT_OF_MEMORY
    // when the ring slot is full, returned with nothing else done), then has updateSegment fill
    // them. `workItem` receives what updateSegment returned; `instanceCount` the element count of
    // the first placed per-instance block, and is left alone without one. `drawState` is for
    // derived classes.
    virtual PResult prepareSegment(PDynamicGeometryDevice& context, const void* drawState,
                                   PThreadPoolJob*& workItem, uint32_t& instanceCount, uint32_t segmentIndex,
                                   PDynamicInstanceData* instanceData, PArray<PDataBlock>& blocks,
                                   PIndexDataBlock* indices);
    // Draws the segment's prepared blocks with `primitiveType`, that of the draw's segment: indexed
    // when there is an index block (its element count, from buffer entry `indexEntry`), else the
    // first non-zero element count of the blocks. False when the context cannot draw. `renderer`,
    // `commandWord` and `draw` are for derived classes.
    virtual bool drawSegment(PDynamicGeometryDevice& context, PRendering::PRendererBase* renderer,
                             uint32_t commandWord, const PRendering::PDrawPayload& draw, uint32_t primitiveType,
                             const PArray<PDataBlock>& blocks, const PIndexDataBlock* indices, uint32_t indexEntry);
    virtual bool drawSegmentInstanced(PDynamicGeometryDevice& context, PRendering::PRendererBase* renderer,
                                      uint32_t commandWord, const PRendering::PDrawPayload& draw,
                                      uint32_t primitiveType, const PArray<PDataBlock>& blocks,
                                      const PIndexDataBlock* indices, uint32_t indexEntry, uint32_t instanceCount);
    // Writes the segment's elements into each non-null block's m_cpuData (one pointer per run,
    // null for a block the draw does not need or of no bytes), sets each block's m_elementCount and
    // fills the index block; clears the instance data's pending mark once written. Null when the
    // data is complete, else the job that completes it.
    virtual PThreadPoolJob* updateSegment(uint32_t segmentIndex, PDynamicInstanceData* instanceData,
                                          std::span<PDataBlock* const> blocks, PIndexDataBlock* indices) = 0;
    // As updateSegment, storing the completion's value once the data is complete.
    virtual void update(uint32_t segmentIndex, PDynamicInstanceData* instanceData,
                        std::span<PDataBlock* const> blocks, PIndexDataBlock* indices,
                        const PDynamicUpdateCompletion& completion) = 0;
    // Returns once the work item updateSegment returned has finished.
    virtual void completeUpdate(PThreadPoolJob* workItem) = 0;

    // Builds the segments and streams from a source mesh: per segment, the source streams whose
    // single-stream vertex blocks give the element count and the output streams copied in.
    // PE_NULL_POINTER for a null list, PE_OUT_OF_MEMORY, PE_INVALID_ARGUMENT when a typed source
    // stream has no single-stream block of its type in the segment or the blocks disagree on their
    // element count (earlier segments stay filled in).
    PResult initialiseFromMesh(const PMesh& mesh, const PVertexStream* const* sourceStreams,
                               const uint32_t* sourceCounts, const PVertexStream* const* outputStreams,
                               const uint32_t* outputCounts);
    // The same lists for every segment of the mesh.
    PResult initialiseFromMesh(const PMesh& mesh, const PVertexStream* sourceStreams, uint32_t sourceCount,
                               const PVertexStream* outputStreams, uint32_t outputCount);

    // The segment's streams with offset 0: its number of data blocks.
    uint32_t countZeroEntriesInSegmentRange(uint32_t segment) const;
    // Constructs one block per run of the segment's streams in `storage` (room for
    // countZeroEntriesInSegmentRange blocks), each viewing its run's streams; a run with a stream of
    // a type in `needed` gets its stride, element count and size and its pointer in `blocks`, any
    // other a null pointer. Returns the number of runs.
    uint32_t layOutSegmentBlocks(std::span<const PRenderDataType* const> needed, uint32_t segment,
                                 PDataBlock* storage, PDataBlock** blocks) const;
    // The bytes a captured draw of the segment keeps its laid-out blocks and, when the segment has
    // indices, its index block in, whole 16-byte units.
    uint32_t getDrawBlockBytes(uint32_t segment) const;
    // True while a captured draw of the segment still waits for its geometry (see the pending
    // marks above); `blocks` holds the draw's countZeroEntriesInSegmentRange laid-out blocks.
    bool hasPendingGeometry(uint32_t segment, const PDataBlock* blocks, const PIndexDataBlock* indices) const;
    // Sleeps 1 ms at a time until no queued command uses the mesh.
    void waitUntilIdle() const;

    const PRenderDataType* getStreamRenderDataType(uint32_t segment, uint32_t stream) const;
    uint32_t getSegmentElementCount(uint32_t segment) const { return m_segments[segment].m_elementCount; }
    uint32_t getSegmentStreamCount(uint32_t segment) const { return m_segments[segment].m_streamCount; }
    int32_t getSegmentIndexCount(uint32_t segment) const { return m_segments[segment].m_indexCount; }
    // Null when the segment's start is not below the stream count.
    const PVertexStream* getSegmentStreams(uint32_t segment) const;
    // The segment's streams that lie inside m_dynamicStreams; empty for none.
    std::span<PVertexStream> getSegmentStreamRange(uint32_t segment) const;

    PMesh* m_mesh = nullptr;
    PArray<PVertexStream> m_dynamicStreams;
    PArray<PDynamicSegmentDesc> m_segments;
    // Recorded commands that use the mesh and that the render thread has not executed; changed
    // only with interlocked additions.
    int32_t m_inFlightCount = 0;
};

} // namespace Plinth::PGeometry
