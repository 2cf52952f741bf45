#pragma once
// The job pool with worker threads. Batches take turns over eight sets of buffers (by their
// generation modulo eight), so a batch can be filled while the previous seven run: a submitter
// that hands over small batches one after another does not wait for the slowest job of the
// batch before last. Each flushed batch is cut into one slice per worker, and a worker that has
// finished its own slice helps with the others'. A batch is complete once its last job has run.
// A pool made for a waiting submitter lets the submitter help as well: waitForJob runs the batch's
// jobs that no worker has claimed yet on the waiting thread, as one more worker.
#include <atomic>
#include <cstdint>

#include "engine/core/diagnostics/PProcessorProfiler.h"
#include "engine/core/threads/PLightSemaphore.h"
#include "engine/core/threads/PThreadPool.h"

namespace Plinth {

class PThreadPoolWorkStealing : public PThreadPool {
public:
    static constexpr uint32_t TimelineCapacity = 8192;
    static constexpr uint32_t BatchSets = 8;
    // Polls of a worker waiting for its next batch before it sleeps, some tens of microseconds:
    // enough to take batches flushed back to back without a wake-up, little enough that workers
    // idle between a frame's batches give their processors back instead of keeping them busy.
    static constexpr uint32_t IdleSpins = 1024;

    // `scratchSize` bytes of scratch per worker; 0 takes the configured size. With `submitterHelps`
    // the submitter's waits run unclaimed jobs of the awaited batch themselves, with a scratch area
    // of their own and the worker index getWorkerCount().
    PThreadPoolWorkStealing(uint32_t workerCount, uint32_t batchCapacity, uint32_t scratchSize = 0,
                            bool submitterHelps = false)
        : PThreadPool(workerCount, batchCapacity), m_scratchSize(scratchSize), m_submitterHelps(submitterHelps)
    {
    }
    ~PThreadPoolWorkStealing() override;

    uint32_t workerThreadMain(WorkerRecord* record) override;
    // PE_INSUFFICIENT_INFORMATION without workers or batch capacity, PE_OUT_OF_MEMORY when memory
    // runs out, PE_UNKNOWN_ERROR when a semaphore or a worker thread cannot be made. A failed start
    // undoes itself: no worker keeps running.
    PResult initialize() override;
    // Lets the flushed batches finish, then stops and joins every worker. Jobs still in the
    // open batch never run.
    void terminate() override;
    PResult addJob(PThreadPoolJob* job) override;
    void addJobAndFlush(PThreadPoolJob* job) override;
    void flush() override;
    void waitForJob(PThreadPoolJob* job) override;
    // The workers asleep until a batch wakes them (or about to sleep).
    uint32_t getSleepingWorkerCount() const;

private:
    // One cache line each: workers claiming from neighbouring slices never contend for a line.
    struct alignas(64) Slice {
        PProfiling::PProcessorProfileTimelineCpu* m_timeline = nullptr;
        // Claimed one entry at a time by compare-exchange.
        std::atomic<PThreadPoolJob**> m_nextJob{nullptr};
        PThreadPoolJob** m_end = nullptr;
    };

    PResult start();
    void freeSlices();
    PResult createSemaphores();
    void destroySemaphores();
    void waitForGeneration(uint32_t generation);
    void appendToOpenBatch(PThreadPoolJob* job);
    static uint32_t setOf(uint32_t generation) { return generation % BatchSets; }
    PThreadPoolJob** jobArray(uint32_t set) const { return set ? m_jobArrays[set - 1] : m_jobArray0; }
    void runSlices(uint32_t set, void* scratch, uint32_t workerIndex);

    uint32_t m_scratchSize;
    bool m_submitterHelps;
    PProfiling::PProcessorProfileTimelineCpu* m_timelines = nullptr;
    // Light: a worker that finishes one batch while the next is being filled takes its start
    // count, and the submitter its done count, without a system call. A worker polls for its
    // start count IdleSpins times only before it sleeps.
    PLightSemaphore m_startSemaphores[BatchSets];
    // Released once per batch, by the worker that finishes its last job: a batch is complete once
    // its jobs are, without waiting for workers that had no share in it to wake and pass through.
    PLightSemaphore m_doneSemaphores[BatchSets];
    // Jobs of the set's batch not yet finished.
    std::atomic<uint32_t> m_remaining[BatchSets] = {};
    // Workers reading the set's slices, and whether the slices hold a batch: a flush empties
    // the slices' flag and waits for the readers to leave before it cuts the slices anew, so that
    // no worker late for an earlier batch claims from slices being rewritten.
    std::atomic<uint32_t> m_readers[BatchSets] = {};
    std::atomic<bool> m_slicesHeld[BatchSets] = {};
    // Of the open batch, the one being filled.
    uint32_t m_generation = 0;
    uint32_t m_lastFlushedGeneration = 0;
    // The job arrays of sets 1 and up; set 0 uses the base's.
    PThreadPoolJob** m_jobArrays[BatchSets - 1] = {};
    uint32_t m_openCount = 0;
    uint32_t m_flushedCount = 0;
    // Set once the last batch of the set has been waited for.
    bool m_done[BatchSets] = {};
    // One slice per worker for each set, set after set.
    Slice* m_slices = nullptr;
};

} // namespace Plinth
