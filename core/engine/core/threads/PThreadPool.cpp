/*
 * Chooses the process-wide pool and holds the thread, scratch and job array handling that pools
 * with workers build on. The settings are plain globals, read when the global pool is made or by a
 * pool as it initialises. startWorkerThreads fills one record per worker and hands it to a new
 * thread, which enters the pool's virtual workerThreadMain through workerEntry. stopWorkerThreads
 * undoes this and also copes with a start that stopped halfway.
 */
#include "engine/core/threads/PThreadPool.h"

#include <cstdio>

#include "engine/core/threads/PThreadPoolImmediate.h"
#include "engine/core/threads/PThreadPoolWorkStealing.h"

namespace Plinth {

namespace {

// With this default of 1 the global pool is the immediate one; it takes a count of 2 or more to
// get worker threads.
uint32_t g_workerThreadCount = 1;
uint32_t g_workerScratchSize = 0x40000;
uint32_t g_workerStackSize = 0x2800;
uint32_t g_maxJobsPerBatch = 1024;

// Each static is built only when its branch is reached, so just one of the two pools ever exists.
PThreadPool& makeGlobalThreadPool()
{
    if (g_workerThreadCount < 2) {
        static PThreadPoolImmediate immediate;
        return immediate;
    }
    static PThreadPoolWorkStealing workStealing(g_workerThreadCount, g_maxJobsPerBatch);
    return workStealing;
}

uint32_t workerEntry(void* argument)
{
    auto* record = static_cast<PThreadPool::WorkerRecord*>(argument);
    return record->m_pool->workerThreadMain(record);
}

} // namespace

PThreadPool& PThreadPool::getGlobalThreadPool()
{
    // The first call settles the choice for the life of the process; later calls return the same
    // pool whatever the settings say by then.
    static PThreadPool& pool = makeGlobalThreadPool();
    return pool;
}

void PThreadPool::setWorkerThreadCount(uint32_t count) { g_workerThreadCount = count; }
uint32_t PThreadPool::getWorkerThreadCount() { return g_workerThreadCount; }
void PThreadPool::setWorkerScratchSize(uint32_t bytes) { g_workerScratchSize = bytes; }
uint32_t PThreadPool::getWorkerScratchSize() { return g_workerScratchSize; }
void PThreadPool::setWorkerStackSize(uint32_t bytes) { g_workerStackSize = bytes; }
uint32_t PThreadPool::getWorkerStackSize() { return g_workerStackSize; }
void PThreadPool::setMaxJobsPerBatch(uint32_t count) { g_maxJobsPerBatch = count; }
uint32_t PThreadPool::getMaxJobsPerBatch() { return g_maxJobsPerBatch; }

PThreadPool::PThreadPool(uint32_t workerCount, uint32_t batchCapacity)
    : m_workerCount(workerCount), m_batchCapacity(batchCapacity)
{
}

// Joins and frees nothing: workers call virtual methods of the derived pool, so a derived
// destructor has to stop them while that part still exists.
PThreadPool::~PThreadPool() = default;

PThreadPoolJob** PThreadPool::allocateJobArray() const
{
    const size_t bytes = sizeof(PThreadPoolJob*) * size_t(m_batchCapacity);
    auto* jobs = static_cast<PThreadPoolJob**>(allocateAligned(bytes, alignof(PThreadPoolJob*)));
    for (uint32_t i = 0; jobs && i < m_batchCapacity; ++i)
        jobs[i] = nullptr;
    return jobs;
}

PResult PThreadPool::startWorkerThread(PThread& thread, const PThread::StartInfo& info) { return thread.start(info); }

PResult PThreadPool::startWorkerThreads(uint32_t scratchSize, uint32_t stackSize, uint32_t extraScratchAreas)
{
    m_workers = new WorkerRecord[m_workerCount];
    m_jobArray0 = allocateJobArray();
    if (!m_workers || !m_jobArray0)
        return PE_OUT_OF_MEMORY;
    m_scratchSizePerWorker = scratchSize;
    if (scratchSize != 0) {
        // The sum is widened to 64 bits before multiplying. With 4 workers, 1 extra area and
        // 0x40000 bytes each, the block is 0x140000 bytes; worker 3 starts at 0xC0000 and the
        // submitter's area at 0x100000.
        m_scratchBlock = allocateAligned((uint64_t(m_workerCount) + extraScratchAreas) * scratchSize, ScratchAlignment);
        if (!m_scratchBlock)
            return PE_OUT_OF_MEMORY;
    }

    for (uint32_t i = 0; i < m_workerCount; ++i) {
        WorkerRecord& record = m_workers[i];
        // The record is filled before its thread starts, because the worker may read it at once.
        record.m_pool = this;
        record.m_scratch = m_scratchBlock ? static_cast<uint8_t*>(m_scratchBlock) + size_t(i) * scratchSize : nullptr;
        record.m_index = static_cast<uint16_t>(i);
        record.m_workerCount = static_cast<uint16_t>(m_workerCount);
        char name[40];
        snprintf(name, sizeof name, "PlinthEngineWorkerThread%u", i);
        PThread::StartInfo info(workerEntry);
        info.m_name = name;
        info.m_stackSize = stackSize;
        info.m_priority = PThread::PriorityBelowNormal;
        info.m_argument = &record;
        const PResult result = startWorkerThread(record.m_thread, info);
        if (result != PE_OK)
            return result;
        // Set only after a successful start: if worker 2 of 4 fails, stopWorkerThreads joins
        // workers 0 and 1 and skips the rest.
        record.m_started = true;
    }
    return PE_OK;
}

void PThreadPool::stopWorkerThreads()
{
    for (uint32_t i = 0; m_workers && i < m_workerCount; ++i) {
        WorkerRecord& record = m_workers[i];
        if (!record.m_started)
            continue;
        // Every join comes before the frees below, since a running worker still uses its record,
        // the job array and its scratch.
        record.m_thread.join(nullptr);
        record.m_thread.release();
        record.m_started = false;
    }
    delete[] m_workers;
    m_workers = nullptr;
    deallocate(m_jobArray0);
    m_jobArray0 = nullptr;
    deallocate(m_scratchBlock);
    m_scratchBlock = nullptr;
}

} // namespace Plinth
