#include "game/physics/SimulationSchedulingThread.h"

namespace Vornak::Physics {

SimulationSchedulingThread::Job::Job(PhysicsWorldHook* hook, bool urgent, uint32_t steps, float timeStep_s,
                                     uint32_t maxStepsPerRound)
    : mHook(hook), mUrgent(urgent), mRemainingSteps(steps), mTimeStep_s(timeStep_s), mMaxStepsPerRound(maxStepsPerRound)
{
}

SimulationSchedulingThread::~SimulationSchedulingThread()
{
    if (mStarted)
        stop();
    else
        destroyRemainingJobs();
}

Plinth::PResult SimulationSchedulingThread::start()
{
    if (mStarted)
        return Plinth::PE_OK;
    Plinth::PResult result = mWorkSemaphore.create(0, 1);
    if (result == Plinth::PE_OK)
        result = mRoundDoneSemaphore.create(0, 1);
    if (result == Plinth::PE_OK)
        result = mLock.initialise();
    if (result == Plinth::PE_OK) {
        mRunning = true;
        mStopRequested = false;
        Plinth::PThread::StartInfo info(&SimulationSchedulingThread::run);
        info.m_argument = this;
        info.m_name = kThreadName;
        info.m_priority = Plinth::PThread::PriorityNormal;
        result = mThread.start(info);
    }
    if (result != Plinth::PE_OK) {
        mRunning = false;
        mWorkSemaphore.destroy();
        mRoundDoneSemaphore.destroy();
        mLock.terminate();
        return result;
    }
    mStarted = true;
    return Plinth::PE_OK;
}

uint32_t SimulationSchedulingThread::submit(Job* job)
{
    if (mDisabled) {
        delete job;
        return 0;
    }
    const uint32_t id = job->getId();
    mIncoming.pushBack(job);
    return id;
}

Plinth::PResult SimulationSchedulingThread::dispatch()
{
    if (!mRunning)
        return Plinth::PE_NOT_INITIALISED;
    // The round runs its whole share: a share cut wherever the frame happened to be would hand the
    // game different samples from one run to the next.
    waitForRoundInFlight();
    Job* job = nullptr;
    while (mCompleted.popFront(job)) {
        if (job->mHook)
            job->mHook->dispatchCollisions();
        // A job with steps left stays in the worker's list for the next round.
        if (job->mRemainingSteps == 0) {
            job->mCompleted.raise(job->mRounds);
            delete job;
        }
    }
    return Plinth::PE_OK;
}

Plinth::PResult SimulationSchedulingThread::kick()
{
    if (mDisabled)
        return Plinth::PE_OK;
    dispatch();
    return resume();
}

Plinth::PResult SimulationSchedulingThread::resume()
{
    if (mDisabled)
        return Plinth::PE_OK;
    if (!mRunning)
        return Plinth::PE_NOT_INITIALISED;
    setYieldRequested(false);
    mWorkSemaphore.release(1);
    mRoundPending = true;
    return Plinth::PE_OK;
}

Plinth::PResult SimulationSchedulingThread::pause()
{
    if (!mRunning)
        return Plinth::PE_NOT_INITIALISED;
    setYieldRequested(true);
    waitForRoundInFlight();
    return Plinth::PE_OK;
}

void SimulationSchedulingThread::cancel(uint32_t jobId)
{
    pause();
    const auto hasId = [jobId](const Job* job) { return job->getId() == jobId; };
    Job* cancelled = nullptr;
    mIncoming.takeFirst(hasId, cancelled);
    mCompleted.takeFirst(hasId, cancelled);
    for (Job** link = &mActiveJobs; *link; link = &(*link)->m_next) {
        if (hasId(*link)) {
            cancelled = *link;
            *link = cancelled->m_next;
            break;
        }
    }
    delete cancelled;
}

Plinth::PResult SimulationSchedulingThread::stop()
{
    if (!mStarted) {
        destroyRemainingJobs();
        return Plinth::PE_NOT_INITIALISED;
    }
    // The round in flight ends first: its job finishes the step it is in, and a job that may
    // yield gives way at once.
    pause();
    mStopRequested = true;
    mWorkSemaphore.release(1);
    mRoundDoneSemaphore.wait();
    mThread.join(nullptr);
    mThread.release();
    mStarted = false;
    mRunning = false;
    mRoundPending = false;
    mWorkSemaphore.destroy();
    mRoundDoneSemaphore.destroy();
    mLock.terminate();
    destroyRemainingJobs();
    return Plinth::PE_OK;
}

uint32_t SimulationSchedulingThread::run(void* argument)
{
    SimulationSchedulingThread& thread = *static_cast<SimulationSchedulingThread*>(argument);
    // Stop is only seen on waking: every wake-up then ends with exactly one round-done release,
    // which its waker takes. A wake-up by stop runs nothing, so waiting jobs never start.
    for (;;) {
        thread.mWorkSemaphore.wait();
        const bool stopping = thread.mStopRequested;
        if (!stopping)
            thread.runRound();
        thread.mRoundDoneSemaphore.release(1);
        if (stopping)
            return 0;
    }
}

void SimulationSchedulingThread::runRound()
{
    Job* incoming = nullptr;
    Job** tail = &mActiveJobs;
    while (*tail)
        tail = &(*tail)->m_next;
    while (mIncoming.popFront(incoming)) {
        if (incoming->mUrgent) {
            incoming->m_next = mActiveJobs;
            if (tail == &mActiveJobs)
                tail = &incoming->m_next;
            mActiveJobs = incoming;
        } else {
            incoming->m_next = nullptr;
            *tail = incoming;
            tail = &incoming->m_next;
        }
    }
    Job** link = &mActiveJobs;
    while (Job* job = *link) {
        const bool goOn = runJob(*job);
        if (job->mRemainingSteps == 0)
            *link = job->m_next;
        else
            link = &job->m_next;
        // Once collected, a finished job belongs to the main thread.
        mCompleted.pushBack(job);
        if (!goOn)
            break;
    }
}

bool SimulationSchedulingThread::runJob(Job& job)
{
    ++job.mRounds;
    uint32_t stepsThisRound = 0;
    while (job.mRemainingSteps > 0) {
        if (job.mHook && job.mTimeStep_s != 0.0f)
            job.mHook->stepWorld(job.mTimeStep_s);
        --job.mRemainingSteps;
        ++stepsThisRound;
        if (!job.mUrgent &&
            ((job.mMaxStepsPerRound != 0 && stepsThisRound >= job.mMaxStepsPerRound) || isYieldRequested()))
            break;
    }
    return job.mUrgent || !isYieldRequested();
}

bool SimulationSchedulingThread::isYieldRequested()
{
    Plinth::PMutexLock lock(mLock);
    return mYieldRequested;
}

void SimulationSchedulingThread::setYieldRequested(bool requested)
{
    Plinth::PMutexLock lock(mLock);
    mYieldRequested = requested;
}

void SimulationSchedulingThread::waitForRoundInFlight()
{
    if (!mRoundPending)
        return;
    mRoundDoneSemaphore.wait();
    mRoundPending = false;
}

void SimulationSchedulingThread::destroyRemainingJobs()
{
    // A collected job with steps left is still in the worker's list: it goes with the list.
    Job* job = nullptr;
    while (mCompleted.popFront(job)) {
        if (job->mRemainingSteps == 0)
            delete job;
    }
    while (Job* active = mActiveJobs) {
        mActiveJobs = active->m_next;
        delete active;
    }
    while (mIncoming.popFront(job))
        delete job;
}

} // namespace Vornak::Physics
