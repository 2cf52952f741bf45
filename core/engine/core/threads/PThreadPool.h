#pragma once
// The process-wide job pool. One submitting thread collects jobs into a batch, flushes it and
// later waits for a job of it; the work-stealing pool runs batches on its worker threads, the
// immediate pool runs every job at once on the submitting thread.
#include <atomic>
#include <cstdint>

#include "engine/core/memory/PMemory.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/threads/PThread.h"
#include "engine/core/threads/PThreadPoolJob.h"

namespace Plinth {

class PThreadPool : public PMemoryBase {
public:
    static constexpr uint32_t ScratchAlignment = 128;

    struct WorkerRecord : PMemoryBase {
        PThreadPool* m_pool = nullptr;
        void* m_scratch = nullptr;
        PThread m_thread;
        bool m_started = false;
        uint16_t m_index = 0;
        uint16_t m_workerCount = 0;
        std::atomic<bool> m_stop{false};
    };

    PThreadPool(uint32_t workerCount, uint32_t batchCapacity);
    PThreadPool(const PThreadPool&) = delete;
    PThreadPool& operator=(const PThreadPool&) = delete;

    // The body of one worker thread; answers its exit code.
    virtual uint32_t workerThreadMain(WorkerRecord* record) = 0;
    virtual ~PThreadPool();
    virtual PResult initialize() = 0;
    virtual void terminate() = 0;
    // PE_RESOURCE_UNAVAILABLE when the open batch is full: the job is not added and the submitter
    // releases it.
    virtual PResult addJob(PThreadPoolJob* job) = 0;
    // Adds the job and flushes once the batch is full.
    virtual void addJobAndFlush(PThreadPoolJob* job) = 0;
    virtual void flush() = 0;
    // Returns once every worker has finished the batch that holds the job.
    virtual void waitForJob(PThreadPoolJob* job) = 0;

    // Made on first use from the configuration below: immediate with fewer than two workers,
    // work-stealing otherwise.
    static PThreadPool& getGlobalThreadPool();
    // The count and the batch size count only before the global pool is made, the scratch and
    // stack sizes only before it is initialised.
    static void setWorkerThreadCount(uint32_t count);
    static uint32_t getWorkerThreadCount();
    static void setWorkerScratchSize(uint32_t bytes);
    static uint32_t getWorkerScratchSize();
    static void setWorkerStackSize(uint32_t bytes);
    static uint32_t getWorkerStackSize();
    static void setMaxJobsPerBatch(uint32_t count);
    static uint32_t getMaxJobsPerBatch();

    // Whether added jobs run: on the work-stealing pool only from a successful initialize to
    // terminate.
    bool isRunning() const { return m_running; }
    uint32_t getWorkerCount() const { return m_workerCount; }
    uint32_t getBatchCapacity() const { return m_batchCapacity; }
    void* getScratchBlock() const { return m_scratchBlock; }
    uint32_t getScratchSizePerWorker() const { return m_scratchSizePerWorker; }

protected:
    // Worker records, job array 0 and the scratch (one area per worker and `extraScratchAreas`
    // after them), then one thread per worker. A failure leaves the threads already started
    // running; the caller stops them.
    PResult startWorkerThreads(uint32_t scratchSize, uint32_t stackSize, uint32_t extraScratchAreas = 0);
    // The first scratch area after the workers'; null without scratch.
    void* getSubmitterScratch() const
    {
        return m_scratchBlock ? static_cast<uint8_t*>(m_scratchBlock) + size_t(m_workerCount) * m_scratchSizePerWorker
                              : nullptr;
    }
    // Joins every started worker (the caller has told them to stop) and frees what
    // startWorkerThreads made.
    void stopWorkerThreads();
    // Starts one worker's thread; its own step so that a test can make a start fail.
    virtual PResult startWorkerThread(PThread& thread, const PThread::StartInfo& info);
    // Batch capacity entries, all null; null when memory runs out.
    PThreadPoolJob** allocateJobArray() const;

    WorkerRecord* m_workers = nullptr;
    uint32_t m_workerCount;
    void* m_scratchBlock = nullptr;
    uint32_t m_scratchSizePerWorker = 0;
    uint32_t m_batchCapacity;
    PThreadPoolJob** m_jobArray0 = nullptr;
    bool m_running = false;
};

} // namespace Plinth
