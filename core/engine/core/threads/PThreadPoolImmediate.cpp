/*
 * Runs each job inside addJob on the caller's thread, so no batch ever forms and flushing or
 * waiting has nothing left to do. The only resource is one scratch block, held from initialize to
 * terminate.
 */
#include "engine/core/threads/PThreadPoolImmediate.h"

namespace Plinth {

// The base destructor does not free the scratch, so it is done here.
PThreadPoolImmediate::~PThreadPoolImmediate() { terminate(); }

uint32_t PThreadPoolImmediate::workerThreadMain(WorkerRecord*) { return 0; }

PResult PThreadPoolImmediate::initialize()
{
    m_scratchSizePerWorker = getWorkerScratchSize();
    m_scratchBlock = allocateAligned(m_scratchSizePerWorker, ScratchAlignment);
    return m_scratchBlock ? PE_OK : PE_OUT_OF_MEMORY;
}

void PThreadPoolImmediate::terminate()
{
    deallocate(m_scratchBlock);
    m_scratchBlock = nullptr;
}

PResult PThreadPoolImmediate::addJob(PThreadPoolJob* job)
{
    // The job has finished when this returns, and a ring job has released its own storage by then,
    // so the job must not be touched afterwards.
    job->execute(m_scratchBlock, m_scratchSizePerWorker, 0);
    return PE_OK;
}

void PThreadPoolImmediate::addJobAndFlush(PThreadPoolJob* job) { addJob(job); }

void PThreadPoolImmediate::flush() {}

void PThreadPoolImmediate::waitForJob(PThreadPoolJob*) {}

} // namespace Plinth
