#pragma once
// One unit of parallel work for the job pool, and the two storage disciplines of jobs that do
// not live on the heap: elements of a submitter's pool, and blocks of the transient ring.
#include <cstdint>

#include <new>

#include "engine/core/memory/PFreelist.h"
#include "engine/core/memory/PMemory.h"

namespace Plinth {

class PPreprocessRingBufferBlock;

class PThreadPoolJob : public PMemoryBase {
public:
    explicit PThreadPoolJob(const char* name = "Job") : m_name(name) {}
    virtual ~PThreadPoolJob() = default;

    // Scratch is the calling worker's private block. A job must not assume which worker runs
    // it, nor that the jobs of one batch run in order.
    virtual void execute(void* scratch, uint32_t scratchSize, uint32_t workerIndex) = 0;

    const char* getName() const { return m_name; }
    // The batch the job joined when it was added.
    uint32_t getGeneration() const { return m_generation; }

private:
    const char* m_name;
    uint32_t m_generation = 0;

    friend class PThreadPoolWorkStealing;
};

// Lives in an element of a PFreelist: deleting it only runs the destructor, and the owner
// gives the element back to its pool.
class PFreelistAllocatedThreadPoolJob : public PThreadPoolJob {
public:
    using PThreadPoolJob::PThreadPoolJob;

    static void* operator new(size_t, void* element) noexcept { return element; }
    static void operator delete(void*) noexcept {}
    static void operator delete(void*, void*) noexcept {}
};

// The function-static pool, 100 jobs a block, that one class of pooled jobs comes from (named by
// the class's kPoolName), built on first use and freed at exit; used by one thread at a time.
template <class Job>
class PFreelistJobPool {
public:
    static PFreelist& get()
    {
        static PFreelist pool(uint32_t(sizeof(Job)), 100, uint32_t(alignof(Job)), Job::kPoolName);
        return pool;
    }
    // Null when the pool cannot grow.
    static Job* create()
    {
        void* element = get().allocate();
        return element ? new (element) Job : nullptr;
    }
    static void destroy(Job* job)
    {
        job->~Job();
        get().release(job);
    }
};

// Lives in the data of a ring block and releases that block as the very last thing it does,
// after which its own storage may already be reused.
class PRingBufferedThreadPoolJob : public PThreadPoolJob {
public:
    PRingBufferedThreadPoolJob(PPreprocessRingBufferBlock* block, const char* name = "Job")
        : PThreadPoolJob(name), m_block(block)
    {
    }

    void execute(void* scratch, uint32_t scratchSize, uint32_t workerIndex) final;

protected:
    // The job's work; the block is still busy while it runs.
    virtual void run(void* scratch, uint32_t scratchSize, uint32_t workerIndex) = 0;

private:
    PPreprocessRingBufferBlock* m_block;
};

} // namespace Plinth
