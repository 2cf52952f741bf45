#include "engine/core/threads/PThreadPoolWorkStealing.h"

#include <cstdio>
#include <new>

namespace Plinth {

using PProfiling::PProcessorProfiler;
using PProfiling::PProcessorProfileTimelineCpu;

PThreadPoolWorkStealing::~PThreadPoolWorkStealing() { terminate(); }

PResult PThreadPoolWorkStealing::initialize()
{
    if (m_workerCount == 0 || m_batchCapacity == 0)
        return PE_INSUFFICIENT_INFORMATION;
    const PResult result = start();
    if (result != PE_OK)
        terminate();
    m_running = result == PE_OK;
    return result;
}

PResult PThreadPoolWorkStealing::start()
{
    // New workers wait on set 0 first, so a restarted pool counts its batches from 0 again.
    m_generation = 0;
    m_lastFlushedGeneration = 0;
    m_openCount = 0;
    m_flushedCount = 0;
    for (uint32_t set = 0; set < BatchSets; ++set) {
        m_done[set] = true;
        m_remaining[set].store(0);
        m_readers[set].store(0);
        m_slicesHeld[set].store(false);
    }

    m_timelines = new PProcessorProfileTimelineCpu[m_workerCount];
    if (!m_timelines)
        return PE_OUT_OF_MEMORY;
    for (uint32_t i = 0; i < m_workerCount; ++i) {
        char name[32];
        snprintf(name, sizeof name, "WorkerThread%u\n", i);
        PResult result = m_timelines[i].initialise(name, TimelineCapacity);
        if (result == PE_OK)
            result = PProcessorProfiler::registerTimeline(&m_timelines[i]);
        if (result != PE_OK)
            return result;
    }

    // Aligned by hand: the engine's array allocation only promises 16 bytes.
    m_slices = static_cast<Slice*>(allocateAligned(sizeof(Slice) * BatchSets * size_t(m_workerCount), alignof(Slice)));
    if (!m_slices)
        return PE_OUT_OF_MEMORY;
    for (uint32_t i = 0; i < BatchSets * m_workerCount; ++i)
        new (&m_slices[i]) Slice{&m_timelines[i % m_workerCount]};

    // Workers waiting on a semaphore that does not exist would run batches that were never
    // flushed, and waits for a batch would return before it ran.
    const PResult result = createSemaphores();
    if (result != PE_OK)
        return result;

    for (PThreadPoolJob**& jobs : m_jobArrays) {
        jobs = allocateJobArray();
        if (!jobs)
            return PE_OUT_OF_MEMORY;
    }

    return startWorkerThreads(m_scratchSize ? m_scratchSize : getWorkerScratchSize(), getWorkerStackSize(),
                              m_submitterHelps ? 1 : 0);
}

PResult PThreadPoolWorkStealing::createSemaphores()
{
    PResult result = PE_OK;
    for (uint32_t set = 0; set < BatchSets; ++set) {
        const bool startCreated = m_startSemaphores[set].create(0, PLightSemaphore::kUnbounded, IdleSpins) == PE_OK;
        const bool doneCreated = m_doneSemaphores[set].create(0) == PE_OK;
        if (!startCreated || !doneCreated)
            result = PE_UNKNOWN_ERROR;
    }
    return result;
}

uint32_t PThreadPoolWorkStealing::getSleepingWorkerCount() const
{
    uint32_t sleeping = 0;
    for (const PLightSemaphore& start : m_startSemaphores)
        sleeping += start.getSleeperCount();
    return sleeping;
}

void PThreadPoolWorkStealing::destroySemaphores()
{
    for (uint32_t set = 0; set < BatchSets; ++set) {
        m_startSemaphores[set].destroy();
        m_doneSemaphores[set].destroy();
    }
}

void PThreadPoolWorkStealing::terminate()
{
    m_running = false;
    if (m_timelines) {
        for (uint32_t i = 0; i < m_workerCount; ++i)
            PProcessorProfiler::unregisterTimeline(&m_timelines[i]);
        delete[] m_timelines;
        m_timelines = nullptr;
    }
    if (m_slices && m_workers) {
        // A worker that sees its stop flag leaves without running its batch, so the batches
        // in flight finish first.
        for (uint32_t back = 1; back <= BatchSets; ++back)
            waitForGeneration(m_generation - back);
        for (uint32_t i = 0; i < m_workerCount; ++i)
            m_workers[i].m_stop.store(true, std::memory_order_release);
        // A worker may wait on any set: one that had no share in the last batches need not have
        // passed through them.
        for (PLightSemaphore& start : m_startSemaphores) {
            if (start.isCreated())
                start.release(m_workerCount);
        }
    }
    stopWorkerThreads();
    if (m_slices) {
        destroySemaphores();
        for (PThreadPoolJob**& jobs : m_jobArrays) {
            deallocate(jobs);
            jobs = nullptr;
        }
        freeSlices();
    }
}

void PThreadPoolWorkStealing::freeSlices()
{
    for (uint32_t i = 0; i < BatchSets * m_workerCount; ++i)
        m_slices[i].~Slice();
    deallocate(m_slices);
    m_slices = nullptr;
}

// Batches more than BatchSets generations old are complete: their buffers have been reused since.
void PThreadPoolWorkStealing::waitForGeneration(uint32_t generation)
{
    if (m_generation - generation > BatchSets)
        return;
    const uint32_t set = setOf(generation);
    if (m_done[set])
        return;
    m_doneSemaphores[set].wait();
    m_done[set] = true;
}

PResult PThreadPoolWorkStealing::addJob(PThreadPoolJob* job)
{
    // The open batch reuses the buffers of the batch BatchSets generations back.
    waitForGeneration(m_generation - BatchSets);
    job->m_generation = m_generation;
    if (m_openCount >= m_batchCapacity)
        return PE_RESOURCE_UNAVAILABLE;
    jobArray(setOf(m_generation))[m_openCount++] = job;
    return PE_OK;
}

void PThreadPoolWorkStealing::addJobAndFlush(PThreadPoolJob* job)
{
    // A batch that plain adds have filled goes out first, so the job always has a place.
    if (m_openCount >= m_batchCapacity)
        flush();
    addJob(job);
    if (m_openCount >= m_batchCapacity)
        flush();
}

void PThreadPoolWorkStealing::flush()
{
    const uint32_t count = m_openCount;
    if (count == 0)
        return;
    const uint32_t set = setOf(m_generation);
    m_lastFlushedGeneration = m_generation;
    m_flushedCount = count;
    m_done[set] = false;
    ++m_generation;
    m_openCount = 0;

    // A worker still reading these slices for an earlier batch only finds them used up; it must
    // be gone before they change.
    m_slicesHeld[set].store(false);
    while (m_readers[set].load() != 0)
        PThread::sleep(0);
    // Equal slices, differing by at most one job; empty slices are allowed.
    PThreadPoolJob** jobs = jobArray(set);
    Slice* slices = m_slices + size_t(set) * m_workerCount;
    for (uint32_t i = 0; i < m_workerCount; ++i) {
        slices[i].m_end = jobs + uint64_t(count) * (i + 1) / m_workerCount;
        slices[i].m_nextJob.store(jobs + uint64_t(count) * i / m_workerCount, std::memory_order_release);
    }
    m_remaining[set].store(count);
    m_slicesHeld[set].store(true);
    m_startSemaphores[set].release(m_workerCount);
}

void PThreadPoolWorkStealing::waitForJob(PThreadPoolJob* job)
{
    const uint32_t generation = job->m_generation;
    if (generation == m_generation)
        flush();
    // Only the submitter cuts slices anew, and not before this batch has been waited for: its
    // slices still hold it, possibly used up already.
    const uint32_t set = setOf(generation);
    if (m_submitterHelps && m_generation - generation <= BatchSets && !m_done[set])
        runSlices(set, getSubmitterScratch(), m_workerCount);
    waitForGeneration(generation);
}

uint32_t PThreadPoolWorkStealing::workerThreadMain(WorkerRecord* record)
{
    // Batches are flushed in the same strict rotation of sets, each with one start count per
    // worker.
    for (;;) {
        for (uint32_t set = 0; set < BatchSets; ++set) {
            m_startSemaphores[set].wait();
            if (record->m_stop.load(std::memory_order_acquire))
                return 0;
            // Counts are not tied to batches: a worker that had no share in one batch may take
            // its count while the next is being filled, and then finds these slices used up.
            m_readers[set].fetch_add(1);
            if (m_slicesHeld[set].load())
                runSlices(set, record->m_scratch, record->m_index);
            m_readers[set].fetch_sub(1);
        }
        if (record->m_stop.load(std::memory_order_acquire))
            return 0;
    }
}

// Own slice first, then the others' in rotation, so every job runs exactly once.
void PThreadPoolWorkStealing::runSlices(uint32_t set, void* scratch, uint32_t workerIndex)
{
    Slice* slices = m_slices + size_t(set) * m_workerCount;
    // A helping submitter (the index past the workers') starts with the first slice.
    uint32_t index = workerIndex % m_workerCount;
    for (uint32_t j = 0; j < m_workerCount; ++j, index = index + 1 == m_workerCount ? 0 : index + 1) {
        Slice& slice = slices[index];
        PThreadPoolJob** next = slice.m_nextJob.load(std::memory_order_acquire);
        while (next < slice.m_end) {
            if (!slice.m_nextJob.compare_exchange_weak(next, next + 1, std::memory_order_acq_rel,
                                                       std::memory_order_acquire))
                continue;
            PThreadPoolJob* job = *next;
            if (!job)
                break;
            job->execute(scratch, m_scratchSizePerWorker, workerIndex);
            if (m_remaining[set].fetch_sub(1, std::memory_order_acq_rel) == 1)
                m_doneSemaphores[set].release(1);
            next = slice.m_nextJob.load(std::memory_order_acquire);
        }
    }
}

} // namespace Plinth
