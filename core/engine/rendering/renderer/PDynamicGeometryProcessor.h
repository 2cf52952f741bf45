#pragma once
// Dynamic meshes generate the geometry of their queued draws on the render thread, just before the
// draws run: a run of commands is walked once, and each draw whose geometry is pending has its mesh
// place the data in a part of the device's process buffer and start the job that fills it. Sixteen
// contexts take turns, each with its own part, so that the jobs of one run overlap the drawing of
// the run before it.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/rendering/renderer/PRenderCommand.h"

namespace Plinth {
class PThreadPool;
class PThreadPoolJob;
}

namespace Plinth::PRendering {

// True for a draw (1 or 2) with a dynamic mesh whose geometry for it has not been placed yet.
bool hasPendingDynamicGeometry(const PRenderCommand& command);
// The draw's captured blocks, as a borrowed view of the payload's stream entries (one per data block
// of the segment); empty for a segment its mesh does not have.
void viewDynamicBlocks(const PDrawPayload& draw, PArray<PGeometry::PDataBlock>& blocks);
// The draw's index block when its mesh generates the segment's indices, else null.
PGeometry::PIndexDataBlock* getDynamicIndices(const PDrawPayload& draw);

struct PDynamicGeometryJob {
    PGeometry::PDynamicMesh* m_mesh;
    PThreadPoolJob* m_job;
};

class PDynamicGeometryContext {
public:
    static constexpr uint32_t kMaxJobs = 32;

    // Prepares the pending draws of [first, last) in this context's part until the part or the job
    // list is full, and answers where it stopped (last when it covered everything). The command that
    // stops it is retried by the next context; a draw whose job fits no part at all is reported and
    // left pending, so that it is skipped.
    PRenderCommand* processDynamicGeometry(PRenderContext& device, const void* drawState, PRenderCommand* first,
                                           PRenderCommand* last);
    // Waits for the context's jobs and hands its part to the device, when it was started; answers
    // where its walk stopped, which it forgets.
    PRenderCommand* finishContext(PRenderContext& device);

    uint8_t m_index = 0;
    // The part has been opened for the current batch.
    uint8_t m_started = 0;
    PRenderCommand* m_resume = nullptr;
    // Only the first m_jobCount are set: the contexts are made for every executed range, so the
    // rest is left unwritten.
    PDynamicGeometryJob m_jobs[kMaxJobs];
    uint32_t m_jobCount = 0;
};

// The contexts of one executed range, and which one prepares next; the index carries over from
// range to range so that a part is reused as late as possible.
class PDynamicGeometryProcessor {
public:
    static constexpr uint32_t kContextCount = 16;

    // Without a device nothing is prepared, and pending draws stay pending. The jobs the meshes add
    // to `jobPool` start as soon as their context has been prepared.
    PDynamicGeometryProcessor(PRenderContext* device, const void* drawState, uint32_t currentIndex,
                              PThreadPool* jobPool = nullptr);
    PDynamicGeometryProcessor(const PDynamicGeometryProcessor&) = delete;
    PDynamicGeometryProcessor& operator=(const PDynamicGeometryProcessor&) = delete;

    // Lets the current context walk on from *cursor, which moves to where it stopped. Answers the
    // context when it started (the current index moves on), else null: it covered everything up to
    // end without any pending draw.
    PDynamicGeometryContext* prepareNextContext(PRenderCommand** cursor, PRenderCommand* end);
    // Finishes a context that prepareNextContext answered.
    PRenderCommand* finishContext(PDynamicGeometryContext& context) { return context.finishContext(*m_device); }

    uint32_t getCurrentIndex() const { return m_currentIndex; }

private:
    PRenderContext* m_device;
    const void* m_drawState;
    PThreadPool* m_jobPool;
    PDynamicGeometryContext m_contexts[kContextCount];
    uint32_t m_currentIndex;
};

} // namespace Plinth::PRendering
