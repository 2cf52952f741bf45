#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/threads/PEvent.h"
#include "engine/core/memory/PFreelist.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/containers/PPreprocessRingBuffer.h"
#include "engine/core/diagnostics/PProcessorProfiler.h"
#include "engine/core/threads/PThreadPool.h"
#include "engine/core/threads/PThreadPoolImmediate.h"
#include "engine/core/threads/PThreadPoolWorkStealing.h"
#include "engine/testsupport/FileTestHelpers.h"
#include "engine/testsupport/ThreadCpuClock.h"
#include "engine/testsupport/ThreadTestHelpers.h"

using namespace Plinth;
using namespace Plinth::Testing;

namespace {

// Generous bound on a wait that only a broken pool would ever reach; no test relies on it.
constexpr uint32_t kDeadlockGuard = 30000;

uintptr_t address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Remembers how often, where and with what it ran, and adds its value to a shared total.
class RecordingJob : public PThreadPoolJob {
public:
    void execute(void* scratch, uint32_t scratchSize, uint32_t workerIndex) override
    {
        m_scratch = scratch;
        m_scratchSize = scratchSize;
        m_worker = workerIndex;
        m_priority = currentThreadPriority();
        if (m_total)
            m_total->fetch_add(m_value, std::memory_order_relaxed);
        m_runs.fetch_add(1, std::memory_order_release);
    }

    std::atomic<uint64_t>* m_total = nullptr;
    uint64_t m_value = 0;
    std::atomic<uint32_t> m_runs{0};
    void* m_scratch = nullptr;
    uint32_t m_scratchSize = 0;
    uint32_t m_worker = ~0u;
    int32_t m_priority = 99;
};

// A batch of recording jobs whose values add up to a known total.
struct JobSet {
    explicit JobSet(size_t count) : jobs(count)
    {
        for (size_t i = 0; i < count; ++i) {
            jobs[i].m_total = &total;
            jobs[i].m_value = 1000 + i * i;
            expectedTotal += jobs[i].m_value;
        }
    }
    uint32_t runsOf(size_t i) const { return jobs[i].m_runs.load(std::memory_order_acquire); }
    bool eachRanOnce(size_t first, size_t end) const
    {
        for (size_t i = first; i < end; ++i)
            if (runsOf(i) != 1)
                return false;
        return true;
    }

    std::vector<RecordingJob> jobs;
    std::atomic<uint64_t> total{0};
    uint64_t expectedTotal = 0;
};

// A work-stealing pool whose thread starts can be made to fail, and which counts the worker
// threads that have ended.
class ObservedPool : public PThreadPoolWorkStealing {
public:
    ObservedPool(uint32_t workerCount, uint32_t batchCapacity)
        : PThreadPoolWorkStealing(workerCount, batchCapacity), m_bodies(workerCount)
    {
    }
    ~ObservedPool() override { terminate(); }

    uint32_t m_failingWorker = ~0u;
    uint32_t m_started = 0;
    std::atomic<uint32_t> m_ended{0};
    uint32_t m_stackSize = 0;

protected:
    PResult startWorkerThread(PThread& thread, const PThread::StartInfo& info) override
    {
        const uint32_t index = static_cast<const WorkerRecord*>(info.m_argument)->m_index;
        m_stackSize = info.m_stackSize;
        if (index == m_failingWorker)
            return PE_UNKNOWN_ERROR;
        m_bodies[index] = {info.m_entry, info.m_argument, this};
        PThread::StartInfo counted = info;
        counted.m_entry = countedEntry;
        counted.m_argument = &m_bodies[index];
        const PResult result = PThreadPoolWorkStealing::startWorkerThread(thread, counted);
        if (result == PE_OK)
            ++m_started;
        return result;
    }

private:
    struct Body {
        PThread::EntryFunction entry;
        void* argument;
        ObservedPool* pool;
    };
    static uint32_t countedEntry(void* argument)
    {
        const Body& body = *static_cast<const Body*>(argument);
        const uint32_t exitCode = body.entry(body.argument);
        body.pool->m_ended.fetch_add(1);
        return exitCode;
    }

    std::vector<Body> m_bodies;
};

// Puts back the process-wide configuration a test changes.
class PThreadPoolSettings : public ::testing::Test {
protected:
    void TearDown() override
    {
        PThreadPool::setWorkerScratchSize(m_scratchSize);
        PThreadPool::setWorkerStackSize(m_stackSize);
    }

    const uint32_t m_scratchSize = PThreadPool::getWorkerScratchSize();
    const uint32_t m_stackSize = PThreadPool::getWorkerStackSize();
};

// Adds every job, flushing whenever a batch is full; answers how many batches went out.
uint32_t submitAll(PThreadPool& pool, JobSet& set)
{
    uint32_t flushes = 0;
    for (RecordingJob& job : set.jobs) {
        if (pool.addJob(&job) == PE_RESOURCE_UNAVAILABLE) {
            pool.flush();
            ++flushes;
            EXPECT_EQ(pool.addJob(&job), PE_OK);
        }
    }
    return flushes;
}

} // namespace

TEST(PThreadPool, PoolWithoutWorkersOrCapacityDoesNotStart)
{
    const struct {
        uint32_t workers;
        uint32_t capacity;
    } cases[] = {{0, 16}, {3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.workers << " workers, capacity " << c.capacity);
        ObservedPool pool(c.workers, c.capacity);
        EXPECT_EQ(pool.initialize(), PE_INSUFFICIENT_INFORMATION);
        EXPECT_EQ(pool.m_started, 0u);
        pool.terminate();
    }
}

TEST(PThreadPool, TerminateWithoutInitializeJoinsAndFreesNothing)
{
    ObservedPool pool(3, 16);
    pool.terminate();
    EXPECT_EQ(pool.m_ended.load(), 0u);
    EXPECT_EQ(pool.getScratchBlock(), nullptr);
}

TEST(PThreadPool, RunsEveryJobExactlyOnceOnItsWorkers)
{
    PThreadPoolWorkStealing pool(3, 64);
    ASSERT_EQ(pool.initialize(), PE_OK);
    const uint32_t scratchSize = PThreadPool::getWorkerScratchSize();
    ASSERT_EQ(pool.getScratchSizePerWorker(), scratchSize);
    const uintptr_t scratch = address(pool.getScratchBlock());
    ASSERT_EQ(scratch % 128, 0u);

    JobSet set(1000);
    EXPECT_EQ(submitAll(pool, set), 15u);
    // The last job is still in the open batch: waiting flushes it and returns once it is done.
    pool.waitForJob(&set.jobs.back());
    EXPECT_TRUE(set.eachRanOnce(960, 1000));
    EXPECT_EQ(set.jobs[960].getGeneration(), 15u);
    // Batches long done are not waited for again.
    pool.waitForJob(&set.jobs.front());
    pool.terminate();

    EXPECT_TRUE(set.eachRanOnce(0, 1000));
    EXPECT_EQ(set.total.load(), set.expectedTotal);
    for (const RecordingJob& job : set.jobs) {
        ASSERT_LT(job.m_worker, 3u);
        EXPECT_EQ(address(job.m_scratch), scratch + job.m_worker * uint64_t(scratchSize));
        EXPECT_EQ(job.m_scratchSize, scratchSize);
        EXPECT_EQ(job.m_priority, -1); // below normal
    }
}

TEST(PThreadPool, FullBatchRefusesTheJobAndKeepsItsOwn)
{
    PThreadPoolWorkStealing pool(2, 4);
    ASSERT_EQ(pool.initialize(), PE_OK);
    JobSet set(5);
    for (size_t i = 0; i < 4; ++i)
        ASSERT_EQ(pool.addJob(&set.jobs[i]), PE_OK);
    EXPECT_EQ(pool.addJob(&set.jobs[4]), PE_RESOURCE_UNAVAILABLE);
    EXPECT_EQ(set.jobs[4].getGeneration(), 0u); // stamped all the same
    pool.waitForJob(&set.jobs[0]);
    pool.terminate();
    EXPECT_TRUE(set.eachRanOnce(0, 4));
    EXPECT_EQ(set.runsOf(4), 0u);
}

TEST(PThreadPool, AddJobAndFlushSendsEachBatchOnceItIsFull)
{
    PThreadPoolWorkStealing pool(2, 4);
    ASSERT_EQ(pool.initialize(), PE_OK);
    JobSet set(11);
    // Plain adds fill the first batch; the next add-and-flush sends it before taking its job.
    for (size_t i = 0; i < 4; ++i)
        ASSERT_EQ(pool.addJob(&set.jobs[i]), PE_OK);
    for (size_t i = 4; i < 11; ++i)
        pool.addJobAndFlush(&set.jobs[i]);
    const uint32_t generations[] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2};
    for (size_t i = 0; i < 11; ++i)
        EXPECT_EQ(set.jobs[i].getGeneration(), generations[i]) << i;
    pool.waitForJob(&set.jobs[7]);
    EXPECT_TRUE(set.eachRanOnce(4, 8));
    // The third batch is not full, so only the wait sends it.
    EXPECT_EQ(set.runsOf(10), 0u);
    pool.waitForJob(&set.jobs[10]);
    EXPECT_TRUE(set.eachRanOnce(8, 11));
    pool.terminate();
    EXPECT_TRUE(set.eachRanOnce(0, 11));
    EXPECT_EQ(set.total.load(), set.expectedTotal);
}

TEST(PThreadPool, FlushOfAnEmptyBatchKeepsTheGeneration)
{
    PThreadPoolWorkStealing pool(2, 8);
    ASSERT_EQ(pool.initialize(), PE_OK);
    JobSet set(2);
    ASSERT_EQ(pool.addJob(&set.jobs[0]), PE_OK);
    pool.waitForJob(&set.jobs[0]);
    pool.flush();
    pool.flush();
    ASSERT_EQ(pool.addJob(&set.jobs[1]), PE_OK);
    EXPECT_EQ(set.jobs[0].getGeneration(), 0u);
    EXPECT_EQ(set.jobs[1].getGeneration(), 1u);
    pool.waitForJob(&set.jobs[1]);
    pool.terminate();
    EXPECT_TRUE(set.eachRanOnce(0, 2));
}

namespace {

// The first job each worker runs holds it until every worker has started one, so no worker
// can reach another's slice before its owner has taken the slice's first job.
class FirstJobBarrier : public PThreadPoolJob {
public:
    struct Shared {
        explicit Shared(uint32_t workers) : workers(workers) {}
        uint32_t workers;
        PEvent allArrived;
        std::atomic<uint32_t> arrived{0};
        std::atomic<bool> seen[8] = {};
        std::atomic<int32_t> firstJob[8] = {};
        std::atomic<uint32_t> runs{0};
    };

    void execute(void*, uint32_t, uint32_t workerIndex) override
    {
        m_shared->runs.fetch_add(1);
        if (m_shared->seen[workerIndex].exchange(true))
            return;
        m_shared->firstJob[workerIndex] = m_index;
        if (m_shared->arrived.fetch_add(1) + 1 == m_shared->workers)
            m_shared->allArrived.signal();
        else
            m_shared->allArrived.waitTimeout(kDeadlockGuard);
        m_clock = ThreadCpuClock::ofCurrentThread();
        m_cpuAtEnd_s = m_clock.seconds();
    }

    Shared* m_shared = nullptr;
    int32_t m_index = 0;
    // The processor clock of the worker that ran the job, and its reading as the job ended.
    ThreadCpuClock m_clock;
    double m_cpuAtEnd_s = 0.0;
};

// Holds its worker until another job has run, which only another worker can do.
class WaitingJob : public PThreadPoolJob {
public:
    void execute(void*, uint32_t, uint32_t workerIndex) override
    {
        m_worker = workerIndex;
        m_waitResult = m_released->waitTimeout(kDeadlockGuard);
    }
    PEvent* m_released = nullptr;
    uint32_t m_worker = ~0u;
    PResult m_waitResult = PE_UNKNOWN_ERROR;
};

// A waiting job that tells when a worker has taken it.
class HeldJob : public WaitingJob {
public:
    void execute(void* scratch, uint32_t scratchSize, uint32_t workerIndex) override
    {
        m_taken->signal();
        WaitingJob::execute(scratch, scratchSize, workerIndex);
    }
    PEvent* m_taken = nullptr;
};

class ReleasingJob : public PThreadPoolJob {
public:
    void execute(void*, uint32_t, uint32_t workerIndex) override
    {
        m_worker = workerIndex;
        m_release->signal();
    }
    PEvent* m_release = nullptr;
    uint32_t m_worker = ~0u;
};

} // namespace

TEST(PThreadPool, EachWorkerStartsWithItsOwnSlice)
{
    // Ten jobs over three workers are cut 0-3, 3-6, 6-10.
    PThreadPoolWorkStealing pool(3, 16);
    ASSERT_EQ(pool.initialize(), PE_OK);
    FirstJobBarrier::Shared shared(3);
    ASSERT_EQ(shared.allArrived.create(0), PE_OK); // manual reset
    FirstJobBarrier jobs[10];
    for (int32_t i = 0; i < 10; ++i) {
        jobs[i].m_shared = &shared;
        jobs[i].m_index = i;
        ASSERT_EQ(pool.addJob(&jobs[i]), PE_OK);
    }
    pool.waitForJob(&jobs[9]);
    EXPECT_EQ(shared.runs.load(), 10u);
    EXPECT_EQ(shared.firstJob[0].load(), 0);
    EXPECT_EQ(shared.firstJob[1].load(), 3);
    EXPECT_EQ(shared.firstJob[2].load(), 6);
    pool.terminate();
}

TEST(PThreadPool, IdleWorkerStealsFromABusyWorkersSlice)
{
    // Two workers, four jobs: slice 0 holds the waiting job and, behind it, the job that
    // releases it. The batch can only finish if the other worker takes that second job.
    PThreadPoolWorkStealing pool(2, 8);
    ASSERT_EQ(pool.initialize(), PE_OK);
    PEvent released;
    ASSERT_EQ(released.create(PEvent::AutoReset), PE_OK);
    WaitingJob waiting;
    waiting.m_released = &released;
    ReleasingJob releasing;
    releasing.m_release = &released;
    JobSet others(2);
    ASSERT_EQ(pool.addJob(&waiting), PE_OK);
    ASSERT_EQ(pool.addJob(&releasing), PE_OK);
    ASSERT_EQ(pool.addJob(&others.jobs[0]), PE_OK);
    ASSERT_EQ(pool.addJob(&others.jobs[1]), PE_OK);
    pool.waitForJob(&waiting);
    pool.terminate();
    EXPECT_EQ(waiting.m_waitResult, PE_OK);
    EXPECT_NE(waiting.m_worker, releasing.m_worker);
    EXPECT_TRUE(others.eachRanOnce(0, 2));
}

TEST(PThreadPool, BatchCompletesWhileAWorkerWithoutAShareIsStillBusy)
{
    // One worker is held inside the first batch's only job; the second batch's job runs on the
    // other, and waiting for it must not wait for the held worker to pass through that batch.
    PThreadPoolWorkStealing pool(2, 8);
    ASSERT_EQ(pool.initialize(), PE_OK);
    PEvent released;
    ASSERT_EQ(released.create(PEvent::AutoReset), PE_OK);
    WaitingJob waiting;
    waiting.m_released = &released;
    JobSet later(1);
    ASSERT_EQ(pool.addJob(&waiting), PE_OK);
    pool.flush();
    ASSERT_EQ(pool.addJob(&later.jobs[0]), PE_OK);
    pool.waitForJob(&later.jobs[0]);
    EXPECT_TRUE(later.eachRanOnce(0, 1));
    released.signal();
    pool.waitForJob(&waiting);
    pool.terminate();
    EXPECT_EQ(waiting.m_waitResult, PE_OK);
    EXPECT_NE(waiting.m_worker, later.jobs[0].m_worker);
}

TEST(PThreadPool, LaterBatchesRunWhileAnEarlierOneIsHeld)
{
    // The first batch's only job holds a worker; every batch after it, up to the one that would
    // reuse the held batch's buffers, is filled, run and waited for on the other worker. The
    // held job's wait ends by its guard only if one of these fills waited for the held batch.
    PThreadPoolWorkStealing pool(2, 8);
    ASSERT_EQ(pool.initialize(), PE_OK);
    PEvent released;
    ASSERT_EQ(released.create(PEvent::AutoReset), PE_OK);
    WaitingJob waiting;
    waiting.m_released = &released;
    ASSERT_EQ(pool.addJob(&waiting), PE_OK);
    pool.flush();
    JobSet later(PThreadPoolWorkStealing::BatchSets - 1);
    for (RecordingJob& job : later.jobs) {
        ASSERT_EQ(pool.addJob(&job), PE_OK);
        pool.waitForJob(&job);
    }
    EXPECT_TRUE(later.eachRanOnce(0, later.jobs.size()));
    released.signal();
    pool.waitForJob(&waiting);
    pool.terminate();
    EXPECT_EQ(waiting.m_waitResult, PE_OK);
    EXPECT_EQ(later.jobs.back().getGeneration(), PThreadPoolWorkStealing::BatchSets - 1);
}

TEST(PThreadPool, HelpingSubmitterRunsTheBatchItWaitsForWhileEveryWorkerIsHeld)
{
    // The only worker is held inside the first batch; the second batch can only run on the
    // submitter, as the worker past the last, in a scratch area of its own.
    PThreadPoolWorkStealing pool(1, 8, 256, true);
    ASSERT_EQ(pool.initialize(), PE_OK);
    PEvent released;
    PEvent taken;
    ASSERT_EQ(released.create(PEvent::AutoReset), PE_OK);
    ASSERT_EQ(taken.create(PEvent::AutoReset), PE_OK);
    HeldJob waiting;
    waiting.m_released = &released;
    waiting.m_taken = &taken;
    ASSERT_EQ(pool.addJob(&waiting), PE_OK);
    pool.flush();
    ASSERT_EQ(taken.waitTimeout(kDeadlockGuard), PE_OK);
    JobSet later(3);
    for (RecordingJob& job : later.jobs)
        ASSERT_EQ(pool.addJob(&job), PE_OK);
    pool.waitForJob(&later.jobs[0]);
    EXPECT_TRUE(later.eachRanOnce(0, 3));
    EXPECT_EQ(later.total.load(), later.expectedTotal);
    for (const RecordingJob& job : later.jobs) {
        EXPECT_EQ(job.m_worker, 1u);
        EXPECT_EQ(address(job.m_scratch), address(pool.getScratchBlock()) + 256);
        EXPECT_EQ(job.m_scratchSize, 256u);
    }
    released.signal();
    pool.waitForJob(&waiting);
    pool.terminate();
    EXPECT_EQ(waiting.m_waitResult, PE_OK);
    EXPECT_EQ(waiting.m_worker, 0u);
}

TEST(PThreadPool, IdleWorkersSleepAfterAShortSpinAndWakePromptlyForTheNextBatch)
{
    // Each batch holds one job per worker until every worker has started one, so a batch
    // completes only once every worker has woken for it.
    constexpr uint32_t kWorkers = 2;
    constexpr uint32_t kBatches = 3;
    // Going idle costs a worker a short spin and the system call that puts it to sleep, a
    // hundred microseconds or so; the long poll this replaced took a millisecond. The cheapest
    // idle spell: a busy machine's scheduler charges spells more, never less, than their spin.
    constexpr double kIdleCpu_s = 0.0004;
    // Only a pool whose sleepers missed the batch or polled for it would come near.
    constexpr double kPromptWake_s = 0.5;
    using Clock = std::chrono::steady_clock;
    PThreadPoolWorkStealing pool(kWorkers, 8);
    ASSERT_EQ(pool.initialize(), PE_OK);
    std::vector<double> idleCpu_s;
    for (uint32_t batch = 0; batch < kBatches; ++batch) {
        SCOPED_TRACE(testing::Message() << "batch " << batch);
        FirstJobBarrier::Shared shared(kWorkers);
        ASSERT_EQ(shared.allArrived.create(0), PE_OK); // manual reset
        FirstJobBarrier jobs[kWorkers];
        for (FirstJobBarrier& job : jobs) {
            job.m_shared = &shared;
            ASSERT_EQ(pool.addJob(&job), PE_OK);
        }
        const Clock::time_point submitted = Clock::now();
        pool.waitForJob(&jobs[0]);
        EXPECT_LT(std::chrono::duration<double>(Clock::now() - submitted).count(), kPromptWake_s);
        EXPECT_EQ(shared.arrived.load(), kWorkers);

        // The workers go to sleep by themselves; the test only watches for it.
        const Clock::time_point guard = Clock::now() + std::chrono::milliseconds(kDeadlockGuard);
        while (pool.getSleepingWorkerCount() < kWorkers) {
            ASSERT_LT(Clock::now(), guard);
            PThread::sleep(0);
        }
        // Asleep, they use no processor time while this thread works on.
        uint64_t value = 1;
        for (uint32_t i = 0; i < 4000000; ++i)
            value = value * 6364136223846793005ull + 1442695040888963407ull;
        EXPECT_NE(value, 0u);
        for (const FirstJobBarrier& job : jobs)
            idleCpu_s.push_back(job.m_clock.seconds() - job.m_cpuAtEnd_s);
    }
    pool.terminate();
    std::sort(idleCpu_s.begin(), idleCpu_s.end());
    EXPECT_LT(idleCpu_s.front(), kIdleCpu_s) << "longest idle spell " << idleCpu_s.back() << " s";
}

TEST_F(PThreadPoolSettings, ShutdownJoinsEveryWorkerAndTheNextStartRunsAgain)
{
    PThreadPool::setWorkerStackSize(0x8000);
    ObservedPool pool(3, 8);
    ThreadNameRecorder recorder;
    ASSERT_EQ(pool.initialize(), PE_OK);
    ASSERT_EQ(recorder.m_announcements.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(recorder.m_announcements[i].name, "PlinthEngineWorkerThread" + std::to_string(i));
    EXPECT_EQ(pool.m_stackSize, 0x8000u);

    // Three batches leave a set other than the first next; a restart must not care.
    JobSet first(8 * 2 + 1);
    EXPECT_EQ(submitAll(pool, first), 2u);
    pool.flush();
    pool.terminate();
    EXPECT_EQ(pool.m_ended.load(), 3u);
    EXPECT_TRUE(first.eachRanOnce(0, first.jobs.size()));
    EXPECT_EQ(pool.getScratchBlock(), nullptr);

    ASSERT_EQ(pool.initialize(), PE_OK);
    EXPECT_EQ(pool.m_started, 6u);
    JobSet second(8 * 2);
    submitAll(pool, second);
    pool.waitForJob(&second.jobs.back());
    pool.terminate();
    EXPECT_EQ(pool.m_ended.load(), 6u);
    EXPECT_TRUE(second.eachRanOnce(0, second.jobs.size()));
    EXPECT_EQ(second.total.load(), second.expectedTotal);
}

TEST(PThreadPool, JobsOfTheOpenBatchNeverRunAfterTerminate)
{
    ObservedPool pool(2, 8);
    ASSERT_EQ(pool.initialize(), PE_OK);
    JobSet set(3);
    for (RecordingJob& job : set.jobs)
        ASSERT_EQ(pool.addJob(&job), PE_OK);
    pool.terminate();
    EXPECT_EQ(pool.m_ended.load(), 2u);
    EXPECT_EQ(set.total.load(), 0u);
}

TEST_F(PThreadPoolSettings, FailedStartLeavesNoWorkerRunningAndCanBeRetried)
{
    const struct {
        const char* what;
        uint32_t workers;
        uint32_t failingWorker;
        uint32_t scratchSize;
        PResult result;
        uint32_t started;
    } cases[] = {
        {"third thread refused", 4, 2, 0x100, PE_UNKNOWN_ERROR, 2},
        {"first thread refused", 4, 0, 0x100, PE_UNKNOWN_ERROR, 0},
        // More scratch than any address space holds.
        {"scratch unavailable", 0xFFFF, ~0u, 0xFFFFFFFF, PE_OUT_OF_MEMORY, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PThreadPool::setWorkerScratchSize(c.scratchSize);
        ObservedPool pool(c.workers, 8);
        pool.m_failingWorker = c.failingWorker;
        EXPECT_EQ(pool.initialize(), c.result);
        EXPECT_EQ(pool.m_started, c.started);
        EXPECT_EQ(pool.m_ended.load(), c.started);
        EXPECT_EQ(pool.getScratchBlock(), nullptr);
        pool.terminate();

        PThreadPool::setWorkerScratchSize(0x100);
        ObservedPool retried(4, 8);
        ASSERT_EQ(retried.initialize(), PE_OK);
        JobSet set(20);
        submitAll(retried, set);
        retried.waitForJob(&set.jobs.back());
        retried.terminate();
        EXPECT_TRUE(set.eachRanOnce(0, 20));
        EXPECT_EQ(retried.m_ended.load(), 4u);
    }
}

TEST_F(PThreadPoolSettings, ImmediatePoolRunsEachJobAtOnceAsWorkerZero)
{
    PThreadPool::setWorkerScratchSize(0x1000);
    PThreadPoolImmediate pool;
    EXPECT_EQ(pool.getWorkerCount(), 0u);
    EXPECT_EQ(pool.getBatchCapacity(), 0u);
    ASSERT_EQ(pool.initialize(), PE_OK);
    ASSERT_NE(pool.getScratchBlock(), nullptr);
    EXPECT_EQ(address(pool.getScratchBlock()) % 128, 0u);

    JobSet set(2);
    EXPECT_EQ(pool.addJob(&set.jobs[0]), PE_OK);
    EXPECT_EQ(set.runsOf(0), 1u);
    pool.addJobAndFlush(&set.jobs[1]);
    EXPECT_EQ(set.runsOf(1), 1u);
    for (const RecordingJob& job : set.jobs) {
        EXPECT_EQ(job.m_worker, 0u);
        EXPECT_EQ(job.m_scratch, pool.getScratchBlock());
        EXPECT_EQ(job.m_scratchSize, 0x1000u);
        EXPECT_EQ(job.m_priority, currentThreadPriority());
    }
    pool.flush();
    pool.waitForJob(&set.jobs[0]);
    EXPECT_TRUE(set.eachRanOnce(0, 2));
    EXPECT_EQ(pool.workerThreadMain(nullptr), 0u);
    pool.terminate();
    EXPECT_EQ(pool.getScratchBlock(), nullptr);
}

namespace {

// Lives in an element of its submitter's pool, as particle jobs do.
class PooledJob : public PFreelistAllocatedThreadPoolJob {
public:
    explicit PooledJob(std::atomic<uint32_t>* runs)
        : PFreelistAllocatedThreadPoolJob("PPBBThreadPoolJob"), m_runs(runs)
    {
    }
    ~PooledJob() override { ++s_destroyed; }
    void execute(void*, uint32_t, uint32_t) override { m_runs->fetch_add(1); }

    static inline uint32_t s_destroyed = 0;
    std::atomic<uint32_t>* m_runs;
};

// Lives in a ring block, which it releases after its work.
class RingJob : public PRingBufferedThreadPoolJob {
public:
    RingJob(PPreprocessRingBufferBlock* block, std::atomic<uint64_t>* total, uint64_t value)
        : PRingBufferedThreadPoolJob(block), m_total(total), m_value(value)
    {
    }

protected:
    void run(void*, uint32_t, uint32_t) override { m_total->fetch_add(m_value); }

private:
    std::atomic<uint64_t>* m_total;
    uint64_t m_value;
};

} // namespace

TEST(PThreadPoolJob, DefaultNameIsJob)
{
    RecordingJob job;
    EXPECT_STREQ(job.getName(), "Job");
    EXPECT_EQ(job.getGeneration(), 0u);
}

TEST(PThreadPoolJob, PooledJobGoesBackToItsOwnersPoolNotToTheHeap)
{
    PFreelist freelist(sizeof(PooledJob), 128, alignof(PooledJob), "PPBBThreadPoolJob");
    PThreadPoolWorkStealing pool(2, 8);
    ASSERT_EQ(pool.initialize(), PE_OK);
    std::atomic<uint32_t> runs{0};
    void* element = freelist.allocate();
    ASSERT_NE(element, nullptr);
    PThreadPoolJob* job = new (element) PooledJob(&runs);
    ASSERT_EQ(pool.addJob(job), PE_OK);
    pool.waitForJob(job);
    EXPECT_EQ(runs.load(), 1u);
    EXPECT_STREQ(job->getName(), "PPBBThreadPoolJob");

    PooledJob::s_destroyed = 0;
    delete job;
    EXPECT_EQ(PooledJob::s_destroyed, 1u);
    freelist.release(element);
    EXPECT_EQ(freelist.allocate(), element);
    pool.terminate();
}

TEST(PThreadPoolJob, RingJobsReleaseTheirBlocksSoTheRingKeepsTurning)
{
    // Three batches of eight jobs at most are alive at once: far less than the ring, which the
    // thousand jobs go round many times.
    constexpr uint32_t kRingSize = 4096;
    void* memory = allocateAligned(kRingSize, 16);
    ASSERT_NE(memory, nullptr);
    PPreprocessRingBuffer ring;
    ASSERT_EQ(ring.initialise(memory, kRingSize), PE_OK);
    PThreadPoolWorkStealing pool(2, 8);
    ASSERT_EQ(pool.initialize(), PE_OK);

    std::atomic<uint64_t> total{0};
    uint64_t expected = 0;
    for (uint64_t i = 0; i < 1000; ++i) {
        PPreprocessRingBufferBlock* block = ring.allocate(sizeof(RingJob));
        ASSERT_NE(block, nullptr);
        pool.addJobAndFlush(new (block->getData()) RingJob(block, &total, i * 7 + 1));
        expected += i * 7 + 1;
    }
    pool.flush();
    pool.terminate();
    // Returns only once every block has been released.
    EXPECT_EQ(ring.terminate(), PE_OK);
    EXPECT_EQ(total.load(), expected);
    deallocate(memory);
}

TEST(PProcessorProfiler, EveryOperationSucceedsWithoutEffect)
{
    using namespace Plinth::PProfiling;
    PProcessorProfileTimelineCpu timeline;
    PProcessorProfileTimelineCpu neverRegistered;
    EXPECT_EQ(timeline.initialise("MainThread", 8192), PE_OK);
    EXPECT_EQ(PProcessorProfiler::registerTimeline(&timeline), PE_OK);
    EXPECT_EQ(PProcessorProfiler::registerTimeline(&timeline), PE_OK);
    EXPECT_EQ(timeline.record(1, 2, 3, 4), PE_OK);
    EXPECT_EQ(PProcessorProfiler::endFrame(&timeline, 1.0f / 60.0f), PE_OK);
    EXPECT_EQ(PProcessorProfiler::unregisterTimeline(&timeline), PE_OK);
    EXPECT_EQ(PProcessorProfiler::unregisterTimeline(&neverRegistered), PE_OK);
}

namespace {

// The global pool is made once per process, so each configuration runs in a child of its own,
// which leaves its name in a file when it has passed (a filter that matches nothing passes too).
const std::string ChildPassedSuffix = ".globalpool.txt";

void finishChild(const char* name)
{
    PThreadPool::getGlobalThreadPool().terminate();
    if (!::testing::Test::HasFailure())
        appendToFile(pathNextToThisProgram(ChildPassedSuffix), name);
}

// With fewer than two workers every job runs inside addJob, as worker 0.
void expectInlineGlobalPool()
{
    PThreadPool& pool = PThreadPool::getGlobalThreadPool();
    EXPECT_NE(dynamic_cast<PThreadPoolImmediate*>(&pool), nullptr);
    ASSERT_EQ(pool.initialize(), PE_OK);
    JobSet set(3);
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(pool.addJob(&set.jobs[i]), PE_OK);
        EXPECT_EQ(set.runsOf(i), 1u);
        EXPECT_EQ(set.jobs[i].m_worker, 0u);
        EXPECT_EQ(set.jobs[i].m_scratch, pool.getScratchBlock());
    }
}

} // namespace

TEST(PThreadPoolGlobalChild, DISABLED_NoWorkers)
{
    PThreadPool::setWorkerThreadCount(0);
    expectInlineGlobalPool();
    finishChild("NoWorkers");
}

TEST(PThreadPoolGlobalChild, DISABLED_DefaultOneWorker)
{
    EXPECT_EQ(PThreadPool::getWorkerThreadCount(), 1u);
    EXPECT_EQ(PThreadPool::getWorkerScratchSize(), 0x40000u);
    EXPECT_EQ(PThreadPool::getWorkerStackSize(), 0x2800u);
    EXPECT_EQ(PThreadPool::getMaxJobsPerBatch(), 1024u);
    expectInlineGlobalPool();
    EXPECT_EQ(&PThreadPool::getGlobalThreadPool(), &PThreadPool::getGlobalThreadPool());
    finishChild("DefaultOneWorker");
}

TEST(PThreadPoolGlobalChild, DISABLED_ThreeWorkers)
{
    PThreadPool::setWorkerThreadCount(3);
    PThreadPool::setMaxJobsPerBatch(16);
    PThreadPool& pool = PThreadPool::getGlobalThreadPool();
    // Made now: later settings no longer change it.
    PThreadPool::setWorkerThreadCount(1);
    ASSERT_NE(dynamic_cast<PThreadPoolWorkStealing*>(&pool), nullptr);
    EXPECT_EQ(&PThreadPool::getGlobalThreadPool(), &pool);
    EXPECT_EQ(pool.getWorkerCount(), 3u);
    EXPECT_EQ(pool.getBatchCapacity(), 16u);
    ASSERT_EQ(pool.initialize(), PE_OK);
    JobSet set(100);
    submitAll(pool, set);
    pool.waitForJob(&set.jobs.back());
    pool.terminate();
    EXPECT_TRUE(set.eachRanOnce(0, 100));
    EXPECT_EQ(set.total.load(), set.expectedTotal);
    finishChild("ThreeWorkers");
}

TEST(PThreadPool, GlobalPoolIsImmediateBelowTwoWorkersAndWorkStealingFromTwo)
{
    const std::string passed = pathNextToThisProgram(ChildPassedSuffix);
    for (const char* child : {"NoWorkers", "DefaultOneWorker", "ThreeWorkers"}) {
        SCOPED_TRACE(child);
        deleteFile(passed);
        const std::string filter = std::string("PThreadPoolGlobalChild.DISABLED_") + child;
        EXPECT_EQ(runThisProgram("--gtest_also_run_disabled_tests --gtest_filter=" + filter), 0u);
        EXPECT_EQ(readWholeFile(passed), child);
    }
    deleteFile(passed);
}
