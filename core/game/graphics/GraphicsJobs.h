#pragma once
// Per-object work of one class cut into jobs of at most kObjectsPerJob objects that follow each
// other in their pooled list, run on the global job pool. The starters return only once every job
// they submitted has finished: the pool's own wait covers the batch of the last job, not batches
// that are generations older, so each starter also counts its jobs down to none.
// Jobs live in blocks of the preprocess ring and free their block themselves; a job that the ring
// cannot hold at all runs on the calling thread.
#include <atomic>
#include <cstdint>
#include <new>

#include "engine/core/containers/PPreprocessRingBuffer.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/threads/PThreadPool.h"
#include "engine/core/threads/PThreadPoolJob.h"
#include "engine/core/world/PInstanceList.h"

namespace Plinth {
class PCluster;
class PWorld;
namespace PRendering {
class PMeshInstance;
class PRendererBase;
} // namespace PRendering
namespace PScene {
class PNode;
}
} // namespace Plinth

namespace Vornak {

// A block of objects of class T (or of a class derived from it) laid out `stride` bytes apart.
template <class T>
class PProcessObjectBlockThreadPoolJob : public Plinth::PRingBufferedThreadPoolJob {
public:
    explicit PProcessObjectBlockThreadPoolJob(Plinth::PPreprocessRingBufferBlock* block)
        : PRingBufferedThreadPoolJob(block)
    {
    }

    void setBlock(void* first, uint32_t count, uint32_t stride, std::atomic<uint32_t>* pending)
    {
        mFirst = static_cast<unsigned char*>(first);
        mCount = count;
        mStride = stride;
        mPending = pending;
    }
    uint32_t getCount() const { return mCount; }
    uint32_t getStride() const { return mStride; }
    T& getObject(uint32_t index) const
    {
        return *static_cast<T*>(reinterpret_cast<Plinth::PBase*>(mFirst + size_t(index) * mStride));
    }

protected:
    // The work on one object of the block.
    virtual void process(T& object) = 0;

private:
    void run(void*, uint32_t, uint32_t) final
    {
        for (uint32_t i = 0; i < mCount; ++i)
            process(getObject(i));
        if (mPending)
            mPending->fetch_sub(1, std::memory_order_release);
    }

    unsigned char* mFirst = nullptr;
    uint32_t mCount = 0;
    uint32_t mStride = 0;
    std::atomic<uint32_t>* mPending = nullptr;
};

namespace Graphics {

constexpr uint32_t kObjectsPerJob = 100;

// The job placed in a new block of the process-wide preprocess ring (which waits while older
// blocks are still busy); null when the ring is not set up or could never hold the job.
template <class Job>
Job* AllocateRingBufferedJob()
{
    Plinth::PPreprocessRingBufferBlock* block = Plinth::PPreprocessRingBuffer::instance().allocate(uint32_t(sizeof(Job)));
    return block ? new (block->getData()) Job(block) : nullptr;
}

// One Job per block of at most `blockSize` objects that lie one after the other in their list,
// for every object the iterator (a world's or a cluster's object iterator) visits; returns once
// all of them have run.
template <class Job, class Iterator>
void RunBlockJobs(Iterator& objects, uint32_t blockSize)
{
    Plinth::PThreadPool& pool = Plinth::PThreadPool::getGlobalThreadPool();
    std::atomic<uint32_t> pending{0};
    bool submitted = false;
    const auto submit = [&](void* first, uint32_t count, uint32_t stride) {
        Job* job = AllocateRingBufferedJob<Job>();
        if (!job) {
            // Without room in the ring the block runs here, on a header of its own.
            Plinth::PPreprocessRingBufferBlock local(nullptr, 1, 0);
            Job inPlace(&local);
            inPlace.setBlock(first, count, stride, nullptr);
            inPlace.execute(nullptr, 0, 0);
            return;
        }
        job->setBlock(first, count, stride, &pending);
        pending.fetch_add(1, std::memory_order_relaxed);
        pool.addJobAndFlush(job);
        // Flushed at once: a block still busy in the ring always belongs to a job that can run.
        pool.flush();
        submitted = true;
    };
    while (void* object = objects.getObject()) {
        // The run of live objects that follow this one without a gap in the same list.
        const Plinth::PInstanceList* list = objects.getInstanceList();
        const uint32_t stride = list->getClassSize();
        unsigned char* first = static_cast<unsigned char*>(object);
        unsigned char* expected = first;
        uint32_t length = 0;
        while (objects.getObject() == expected && objects.getInstanceList() == list) {
            ++length;
            expected += stride;
            objects.next();
        }
        while (length > 0) {
            const uint32_t count = length < blockSize ? length : blockSize;
            submit(first, count, stride);
            first += size_t(count) * stride;
            length -= count;
        }
    }
    if (!submitted)
        return;
    // A marker of the starter's own: the pool's wait runs or waits for the newest batch, whose
    // jobs may already have given their blocks back; the count covers the older batches.
    struct Marker : Plinth::PThreadPoolJob {
        void execute(void*, uint32_t, uint32_t) override {}
    } marker;
    pool.addJobAndFlush(&marker);
    pool.waitForJob(&marker);
    while (pending.load(std::memory_order_acquire) != 0)
        Plinth::PThread::sleep(0);
}

// World matrices from the local matrices up each node's parent chain; nodes without a world
// matrix are left alone.
class PUpdateLocalMatrixJob : public PProcessObjectBlockThreadPoolJob<Plinth::PScene::PNode> {
public:
    using PProcessObjectBlockThreadPoolJob::PProcessObjectBlockThreadPoolJob;

private:
    void process(Plinth::PScene::PNode& node) override;
};

// Each segment with a material caches the context variant the effect chooses for it under the
// scene render state of the running precalculation, and the material's effect variant.
class PrecalculateMeshSegmentContextJob : public PProcessObjectBlockThreadPoolJob<Plinth::PRendering::PMeshInstance> {
public:
    using PProcessObjectBlockThreadPoolJob::PProcessObjectBlockThreadPoolJob;

private:
    void process(Plinth::PRendering::PMeshInstance& instance) override;
};

// Each instance's bounds from its skeleton's pose.
class UpdateSkeletalBoundsJob : public PProcessObjectBlockThreadPoolJob<Plinth::PRendering::PMeshInstance> {
public:
    using PProcessObjectBlockThreadPoolJob::PProcessObjectBlockThreadPoolJob;

private:
    void process(Plinth::PRendering::PMeshInstance& instance) override;
};

// Every scene node of the world, or of the cluster (a scene rendered on its own).
void UpdateNodeMatrices(const Plinth::PWorld& world);
void UpdateNodeMatrices(const Plinth::PCluster& cluster);
// Every mesh instance of the world, under `state`, which the jobs read while this runs.
void PrecalculateMeshSegmentContexts(const Plinth::PWorld& world, const Plinth::PRendering::PRendererBase& state);
void UpdateSkeletalBounds(const Plinth::PWorld& world);

} // namespace Graphics
} // namespace Vornak
