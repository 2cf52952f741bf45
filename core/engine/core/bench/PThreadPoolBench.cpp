// The work-stealing job pool: its speedup on 1, 2, 4 and 8 workers over running the jobs on one
// thread, against plain engine threads that each run an equal share of the same jobs, and the
// fixed cost of one batch against one semaphore release and wait.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/core/bench/PCoreBench.h"
#include "engine/core/threads/PSemaphore.h"
#include "engine/core/threads/PThread.h"
#include "engine/core/threads/PThreadPoolJob.h"
#include "engine/core/threads/PThreadPoolWorkStealing.h"
#include "engine/testsupport/PBenchmark.h"

using namespace Plinth;

namespace {

// Measures how well equal compute jobs spread over threads. One job's step count is calibrated
// first, then the whole set is timed serially, and that time is the numerator of each speedup
// printed later. For each worker count a new pool runs the same jobs, plain threads run them in
// fixed slices, and batches of empty jobs show what the pool costs when there is no work to do.
constexpr uint32_t JobCount = 64;
constexpr uint32_t Repetitions = 9;
constexpr double JobSeconds = 0.001;

// Where results go so that the compiler keeps the work that made them.
volatile uint64_t g_sink = 0;

// Arithmetic the compiler cannot fold away.
__attribute__((noinline)) uint64_t spin(uint64_t steps, uint64_t seed)
{
    // The forced low bit keeps the state from being zero, which these shifts and xors would leave
    // at zero for good.
    uint64_t value = seed | 1;
    for (uint64_t i = 0; i < steps; ++i) {
        value ^= value << 13;
        value ^= value >> 7;
        value ^= value << 17;
    }
    return value;
}

class SpinJob : public PThreadPoolJob {
public:
    // Each run starts from the previous result, so repeated runs form a chain of dependent values
    // and none can be skipped. The pool's arguments are ignored, which lets runJobs pass null and
    // zeros.
    void execute(void*, uint32_t, uint32_t) override { m_result = spin(m_steps, m_result); }

    uint64_t m_steps = 0;
    uint64_t m_result = 1;
};

// The steps of one job of about JobSeconds.
uint64_t calibrate()
{
    uint64_t steps = 100000;
    for (;;) {
        const double seconds = PBench::bestOf(3, [&] { g_sink = spin(steps, 3); });
        // Quadruples the steps until a run is long enough to time well, then scales in proportion.
        // If 100000 steps take 0.00025 s, the answer is 100000 * 0.001 / 0.00025 = 400000.
        if (seconds > 0.0002)
            return uint64_t(double(steps) * JobSeconds / seconds);
        steps *= 4;
    }
}

void runJobs(SpinJob* jobs, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        jobs[i].execute(nullptr, 0, 0);
}

struct Share {
    SpinJob* m_jobs;
    uint32_t m_count;
};

uint32_t runShare(void* argument)
{
    const Share& share = *static_cast<Share*>(argument);
    runJobs(share.m_jobs, share.m_count);
    return 0;
}

// One engine thread per worker, each with the same slice the pool would cut for it.
double timePlainThreads(std::vector<SpinJob>& jobs, uint32_t workers)
{
    std::vector<Share> shares(workers);
    for (uint32_t i = 0; i < workers; ++i) {
        // Both ends of a slice come from the same formula, so neighbouring slices meet without gap
        // or overlap and no two threads touch the same job. With 4 workers, slice 1 starts at 64 *
        // 1 / 4 = 16 and holds 32 - 16 = 16 jobs.
        const uint32_t first = JobCount * i / workers;
        shares[i] = {jobs.data() + first, JobCount * (i + 1) / workers - first};
    }
    return PBench::bestOf(Repetitions, [&] {
        // Starting and joining the threads is part of the measured time. The shares were built
        // outside it and outlive the threads, which are joined before the lambda returns.
        std::vector<PThread> threads(workers);
        for (uint32_t i = 0; i < workers; ++i) {
            PThread::StartInfo info(runShare);
            info.m_argument = &shares[i];
            info.m_stackSize = PThreadPool::getWorkerStackSize();
            info.m_priority = PThread::PriorityBelowNormal;
            threads[i].start(info);
        }
        for (PThread& thread : threads) {
            thread.join(nullptr);
            thread.release();
        }
    });
}

double timePool(PThreadPool& pool, std::vector<SpinJob>& jobs)
{
    return PBench::bestOf(Repetitions, [&] {
        for (SpinJob& job : jobs)
            pool.addJob(&job);
        pool.waitForJob(&jobs.back());
    });
}

double timeSemaphorePair()
{
    PSemaphore semaphore;
    semaphore.create(0, 1);
    return PBench::bestOf(Repetitions * 20, [&] {
        // Release comes before wait on the same thread, so the pair measures the calls themselves
        // and not a switch to another thread.
        semaphore.release(1);
        semaphore.wait();
    });
}

} // namespace

int Plinth::PBench::runThreadPoolBench()
{
    std::vector<SpinJob> jobs(JobCount);
    const uint64_t steps = calibrate();
    for (SpinJob& job : jobs)
        job.m_steps = steps;
    // Taken on the calling thread with the same job objects the pool and the plain threads use
    // later. If this is 64 ms and the pool needs 16 ms, the printed speedup is 4.00x.
    const double serial = PBench::bestOf(Repetitions, [&] { runJobs(jobs.data(), JobCount); });
    char line[128];
    snprintf(line, sizeof line, "Job pool: %u equal jobs of %.2f ms (%.1f ms on one thread)", JobCount,
             serial * 1e3 / JobCount, serial * 1e3);
    PBench::printTitle(line);

    const double pair = timeSemaphorePair();
    // One job for each worker of the largest pool below. Their step count stays 0, so execute only
    // sets the result's low bit.
    std::vector<SpinJob> empty(8);
    for (uint32_t workers : {1u, 2u, 4u, 8u}) {
        PThreadPoolWorkStealing pool(workers, 1024);
        if (pool.initialize() != PE_OK) {
            fprintf(stderr, "The pool of %u workers could not start\n", workers);
            return 1;
        }
        const double pooled = timePool(pool, jobs);
        const double threads = timePlainThreads(jobs, workers);
        snprintf(line, sizeof line, "%u worker%s: pool speedup %.2fx, threads %.2fx", workers, workers == 1 ? "" : "s",
                 serial / pooled, serial / threads);
        PBench::printFigure(line, pooled, "plain threads", threads, PBench::PRatio::ShareOfSpeed);

        // Adds as many empty jobs as there are workers, so the batch grows with the pool while the
        // semaphore figure beside it stays the one measured before the loop.
        const double batch = PBench::bestOf(Repetitions * 10, [&] {
            for (uint32_t i = 0; i < workers; ++i)
                pool.addJob(&empty[i]);
            pool.waitForJob(&empty[0]);
        });
        snprintf(line, sizeof line, "%u worker%s: one batch of empty jobs", workers, workers == 1 ? "" : "s");
        PBench::printFigure(line, batch, "semaphore release+wait", pair, PBench::PRatio::MultipleOfTime);
        pool.terminate();
    }
    return 0;
}
