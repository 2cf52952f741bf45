#pragma once
// A worker thread that steps physics worlds in parallel with the frame. The main thread hands it
// jobs (step this world n times by dt), wakes it for one round per frame with kick and collects
// the finished jobs with dispatch, which waits for the round in flight. Urgent jobs run first and
// all their steps at once; the others run their per-round step limit (all their steps without
// one), so a game sees the same steps at the same frame however the threads are timed. Only
// pause, cancel and stop ask a round to yield early.
#include <atomic>
#include <cstdint>

#include "base/ImmediateSource.h"
#include "base/LockedQueue.h"
#include "base/Unique.h"
#include "engine/core/containers/PSimpleList.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/threads/PMutex.h"
#include "engine/core/threads/PLightSemaphore.h"
#include "engine/core/threads/PThread.h"
#include "game/physics/PhysicsWorldHook.h"

namespace Vornak::Physics {

class SimulationSchedulingThread {
public:
    static constexpr const char* kThreadName = "PhysicsSimulationSchedulingThread";

    class Job : public Unique, public Plinth::PSimpleListElement<Job> {
    public:
        // `maxStepsPerRound` 0: a non-urgent job runs all its steps unless a pause asks it to yield.
        Job(PhysicsWorldHook* hook, bool urgent, uint32_t steps, float timeStep_s, uint32_t maxStepsPerRound);

        // Raised on the main thread, with the number of rounds the job ran in, when its last step
        // has been collected; the job is destroyed right after.
        Event::ImmediateSource<unsigned int>& getCompletedSource() { return mCompleted; }
        bool isUrgent() const { return mUrgent; }
        uint32_t getRemainingSteps() const { return mRemainingSteps; }
        uint32_t getRounds() const { return mRounds; }

    private:
        friend class SimulationSchedulingThread;

        PhysicsWorldHook* mHook;
        bool mUrgent;
        uint32_t mRemainingSteps;
        float mTimeStep_s;
        uint32_t mRounds = 0;
        Event::ImmediateSource<unsigned int> mCompleted;
        uint32_t mMaxStepsPerRound;
    };

    SimulationSchedulingThread() = default;
    // Stops a thread still running.
    ~SimulationSchedulingThread();
    SimulationSchedulingThread(const SimulationSchedulingThread&) = delete;
    SimulationSchedulingThread& operator=(const SimulationSchedulingThread&) = delete;

    // The semaphores, the lock and the worker; PE_UNKNOWN_ERROR when one cannot be had.
    Plinth::PResult start();
    // Takes the job over and answers its id; while disabled the job is destroyed and 0 comes back.
    uint32_t submit(Job* job);
    // Main thread, first in every frame: waits for the round in flight, moves the scene targets
    // and raises the collision events of the jobs it ran, then the completion of each finished
    // job, and destroys those.
    // PE_NOT_INITIALISED when the worker is not running.
    Plinth::PResult dispatch();
    // dispatch, then wakes the worker for one round; PE_OK and nothing else while disabled.
    Plinth::PResult kick();
    // Wakes the worker for one round without dispatching first.
    Plinth::PResult resume();
    // Asks the worker to yield and waits for the round in flight.
    Plinth::PResult pause();
    // Pauses, then takes the job out wherever it waits (not yet run, running or collected) and
    // destroys it; a job cancelled before it ran never runs.
    void cancel(uint32_t jobId);
    // Lets the round in flight end, ends the worker and destroys every job it still held.
    Plinth::PResult stop();

    uint32_t getCompletedCount() const { return uint32_t(mCompleted.getCount()); }
    void disable() { mDisabled = true; }
    void enable() { mDisabled = false; }
    bool isDisabled() const { return mDisabled; }
    bool isRunning() const { return mRunning; }

private:
    static uint32_t run(void* argument);
    void runRound();
    // Runs the job's steps for this round; true when the walk may go on to the next job.
    bool runJob(Job& job);
    bool isYieldRequested();
    void setYieldRequested(bool requested);
    void waitForRoundInFlight();
    void destroyRemainingJobs();

    Plinth::PThread mThread;
    bool mStarted = false;
    // Counted in this process: a background prediction hands rounds back and forth many times a
    // frame, and a platform semaphore costs a round trip to another process at every hand-over.
    Plinth::PLightSemaphore mWorkSemaphore;
    Plinth::PLightSemaphore mRoundDoneSemaphore;
    std::atomic<bool> mStopRequested = false;
    bool mRunning = false;
    bool mYieldRequested = false;
    Plinth::PMutex mLock;
    bool mRoundPending = false;
    // The worker's own list: urgent jobs at the front.
    Job* mActiveJobs = nullptr;
    LockedQueue<Job*> mIncoming;
    LockedQueue<Job*> mCompleted;
    bool mDisabled = false;
};

} // namespace Vornak::Physics
