#include "engine/rendering/renderer/PDynamicGeometryProcessor.h"

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/threads/PThreadPool.h"
#include "engine/geometry/PDynamicMesh.h"
#include "engine/rendering/renderer/PRenderContext.h"

namespace Plinth::PRendering {

namespace {

bool isDynamicDraw(const PRenderCommand& command)
{
    return (command.m_id == PRenderCommandId::Draw || command.m_id == PRenderCommandId::DrawInstanced) &&
           command.m_draw.m_dynamicMesh;
}

// Recorded for the render thread, which marks it used.
PGeometry::PDynamicInstanceData* getInstanceData(const PDrawPayload& draw)
{
    return static_cast<PGeometry::PDynamicInstanceData*>(const_cast<void*>(draw.m_dynamicVertexData));
}

// Whatever a dynamic draw still has to generate, its instance's data is not needed any more.
void releaseInstanceData(const PDrawPayload& draw)
{
    if (PGeometry::PDynamicInstanceData* instanceData = getInstanceData(draw))
        instanceData->clearPending();
}

} // namespace

void viewDynamicBlocks(const PDrawPayload& draw, PArray<PGeometry::PDataBlock>& blocks)
{
    const PGeometry::PDynamicMesh* mesh = draw.m_dynamicMesh;
    uint32_t count = 0;
    if (mesh && draw.m_streamEntries && draw.m_segmentIndex < mesh->m_segments.getCount())
        count = mesh->countZeroEntriesInSegmentRange(draw.m_segmentIndex);
    // The entries live in the recording renderer's data area; the render thread may write them.
    auto* entries = static_cast<PGeometry::PDataBlock*>(const_cast<void*>(draw.m_streamEntries));
    blocks.setBorrowedStorage(count ? entries : nullptr, int32_t(count));
}

PGeometry::PIndexDataBlock* getDynamicIndices(const PDrawPayload& draw)
{
    const PGeometry::PDynamicMesh* mesh = draw.m_dynamicMesh;
    if (!mesh || draw.m_segmentIndex >= mesh->m_segments.getCount() ||
        mesh->getSegmentIndexCount(draw.m_segmentIndex) == 0)
        return nullptr;
    return draw.m_indexData;
}

namespace {

// The pending test on a dynamic draw's blocks and indices, as the walk has viewed them already.
bool isPending(const PDrawPayload& draw, const PArray<PGeometry::PDataBlock>& blocks,
               const PGeometry::PIndexDataBlock* indices)
{
    return (blocks.getCount() || indices) &&
           draw.m_dynamicMesh->hasPendingGeometry(draw.m_segmentIndex, blocks.getElements(), indices);
}

} // namespace

bool hasPendingDynamicGeometry(const PRenderCommand& command)
{
    if (!isDynamicDraw(command))
        return false;
    PArray<PGeometry::PDataBlock> blocks;
    viewDynamicBlocks(command.m_draw, blocks);
    return isPending(command.m_draw, blocks, getDynamicIndices(command.m_draw));
}

PRenderCommand* PDynamicGeometryContext::processDynamicGeometry(PRenderContext& device, const void* drawState,
                                                                PRenderCommand* first, PRenderCommand* last)
{
    for (PRenderCommand* command = first; command != last; ++command) {
        if (!isDynamicDraw(*command))
            continue;
        PDrawPayload& draw = command->m_draw;
        PArray<PGeometry::PDataBlock> blocks;
        viewDynamicBlocks(draw, blocks);
        PGeometry::PIndexDataBlock* indices = getDynamicIndices(draw);
        if (!isPending(draw, blocks, indices)) {
            releaseInstanceData(draw);
            continue;
        }
        const bool opener = !m_started;
        if (opener) {
            device.selectRingSlot(m_index);
            m_started = 1;
        }
        if (m_jobCount == kMaxJobs) {
            m_resume = command;
            return m_resume;
        }

        PThreadPoolJob* job = nullptr;
        // Left as recorded unless the job reports a count of its own.
        uint32_t instanceCount = draw.m_instanceCount;
        const PResult result = draw.m_dynamicMesh->prepareSegment(device, drawState, job, instanceCount,
                                                                  draw.m_segmentIndex, getInstanceData(draw), blocks,
                                                                  indices);
        // A job is waited for whatever its draw's fate: it writes into this context's part.
        if (job)
            m_jobs[m_jobCount++] = {draw.m_dynamicMesh, job};
        if (result != PE_OK) {
            // Only a part that already holds data can do better next time; in an empty part the draw
            // never fits, and trying it again would stall the walk on it for ever.
            if (!opener) {
                m_resume = command;
                return m_resume;
            }
            if (!job)
                releaseInstanceData(draw);
            if (result == PE_OUT_OF_MEMORY)
                PError::report(PChannel::Warning, "Dynamic geometry job is too big to fit in the process buffer.  "
                                                  "Make the process buffer bigger to render it.\n");
            continue;
        }
        // The draw's other passes follow it on the same blocks, which are no longer pending when
        // they come: they draw as many instances.
        for (PRenderCommand* pass = command;
             pass != last && pass->m_id == PRenderCommandId::DrawInstanced && draw.m_streamEntries &&
             pass->m_draw.m_streamEntries == draw.m_streamEntries;
             ++pass)
            pass->m_draw.m_instanceCount = instanceCount;
    }
    m_resume = last;
    return m_resume;
}

PRenderCommand* PDynamicGeometryContext::finishContext(PRenderContext& device)
{
    if (m_started) {
        for (uint32_t i = 0; i < m_jobCount; ++i)
            m_jobs[i].m_mesh->completeUpdate(m_jobs[i].m_job);
        m_jobCount = 0;
        device.uploadRingSlot(m_index);
        m_started = 0;
    }
    PRenderCommand* resume = m_resume;
    m_resume = nullptr;
    return resume;
}

PDynamicGeometryProcessor::PDynamicGeometryProcessor(PRenderContext* device, const void* drawState,
                                                     uint32_t currentIndex, PThreadPool* jobPool)
    : m_device(device), m_drawState(drawState), m_jobPool(jobPool), m_currentIndex(currentIndex % kContextCount)
{
    for (uint32_t i = 0; i < kContextCount; ++i)
        m_contexts[i].m_index = uint8_t(i);
}

PDynamicGeometryContext* PDynamicGeometryProcessor::prepareNextContext(PRenderCommand** cursor, PRenderCommand* end)
{
    PDynamicGeometryContext& context = m_contexts[m_currentIndex];
    *cursor = m_device ? context.processDynamicGeometry(*m_device, m_drawState, *cursor, end) : end;
    if (!context.m_started)
        return nullptr;
    // The workers run this context's jobs while the thread draws the context before it.
    if (m_jobPool)
        m_jobPool->flush();
    m_currentIndex = (m_currentIndex + 1) % kContextCount;
    return &context;
}

} // namespace Plinth::PRendering
