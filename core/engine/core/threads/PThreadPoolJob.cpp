/*
 * Runs a ring job's work, then releases the block that holds the job itself.
 */
#include "engine/core/threads/PThreadPoolJob.h"

#include "engine/core/containers/PPreprocessRingBuffer.h"

namespace Plinth {

void PRingBufferedThreadPoolJob::execute(void* scratch, uint32_t scratchSize, uint32_t workerIndex)
{
    run(scratch, scratchSize, workerIndex);
    // Read before the release, after which no member may be used.
    PPreprocessRingBufferBlock* block = m_block;
    block->release();
}

} // namespace Plinth
