#pragma once
// A renderer that records one job's draws on a worker thread. Its data and command areas are a
// region the main renderer reserved for the job, sized for exactly the draws the job holds, and its
// commands go to a render-ring slot the main renderer reserved in dispatch order: the render thread
// runs the jobs' commands in instance order, whatever order the workers finish in.
#include "engine/core/containers/PArray.h"
#include "engine/rendering/renderer/PRenderCounterListBuilder.h"
#include "engine/rendering/renderer/PRendererBase.h"

namespace Plinth::PRendering {

struct PRenderRingSlot;

class PRendererForJobs : public PRendererBase {
public:
    PRendererForJobs() : PRendererBase(nullptr) {}

    // Takes the main renderer's draw state (copyDrawState) for the jobs of one range; on the main
    // thread, before any of them runs.
    void prepare(PRendererBase& issuer);
    // Records over the region as one part; flushCommands hands what was recorded to the slot with
    // the completion semaphore (null for none).
    void beginJob(void* data, uint32_t dataBytes, PRenderCommand* commands, uint32_t commandCount,
                  PRenderRingSlot* slot, PLightSemaphore* completion);
    // Fills and signals the job's slot once, then records nothing more: a region is never written
    // again after the render thread was given it. PE_INVALID_ARGUMENT when no slot is held.
    PResult flushCommands() override;

protected:
    PHeldCounterRaises* getHeldCounterRaises() override { return &m_heldRaises; }

private:
    PHeldCounterRaises m_heldRaises;
    PRenderRingSlot* m_slot = nullptr;
    PLightSemaphore* m_completion = nullptr;
    // Ending a job's recording forgets the scene-wide block; every job of the range reads this one.
    PSceneWideParameterSet* m_jobSceneWideSource = nullptr;
    PSceneWideParameterBuffer* m_jobSceneWideBlock = nullptr;
};

// One job renderer per worker thread, element i serving worker i, in one 16-byte-aligned block.
using PJobRendererArray = PArray<PRendererForJobs, 16>;

// Makes the array hold `count` fresh job renderers; nothing changes when it already holds that
// many. PE_OUT_OF_MEMORY, with the array emptied, when the block cannot be had.
PResult resizeJobRenderers(PJobRendererArray& renderers, uint32_t count);

} // namespace Plinth::PRendering
