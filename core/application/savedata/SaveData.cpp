/*
 * Runs save-data jobs on a worker thread and hands them back to the main thread. A queued job goes
 * into mPending and the work event wakes the thread, which runs it and moves it to mCompleted;
 * update then notifies the requester and deletes it. A job therefore has one owner at a time, and
 * the two locked queues are the points where it changes hands. While jobs run, the database thread
 * is held so that it starts no new batch.
 */
#include "application/savedata/SaveData.h"

#include "game/sql/DatabaseThread.h"
#include "platform/client/ISteamRemoteStorage.h"

using Plinth::PResult;

namespace Vornak::Game {

namespace {

constexpr uint32_t kThreadStackSize = 0x10000;

} // namespace

// The arguments are kept by reference and the database thread by pointer, so both must outlive
// this service.
SaveData::SaveData(const CommandLine& arguments, DatabaseThread* databaseThread)
    : mArguments(arguments), mDatabaseThread(databaseThread)
{
}

SaveData::~SaveData()
{
    // The thread must be gone before the queues are emptied, or it could still be running a job
    // deleted here.
    stopThread(nullptr);
    SaveDataJobWin32* job = nullptr;
    for (LockedQueue<SaveDataJobWin32*>* queue : {&mPending, &mCompleted}) {
        while (queue->popFront(job))
            delete job;
    }
}

PResult SaveData::startThread()
{
    mRemoteStorage = SteamRemoteStorage();
    const PResult created = mWorkEvent.create(0);
    if (created != Plinth::PE_OK)
        return created;
    Plinth::PThread::StartInfo info(&threadEntry);
    info.m_stackSize = kThreadStackSize;
    info.m_argument = this;
    info.m_priority = Plinth::PThread::PriorityBelowNormal;
    info.m_name = kThreadName;
    mStopRequested = false;
    // Before the start: the thread clears it when its body returns.
    mRunning = true;
    const PResult result = mThread.start(info);
    mStarted = true;
    // A thread that never started cannot clear the flag itself, and stopThread would wait on it
    // forever.
    if (result != Plinth::PE_OK)
        mRunning = false;
    return result;
}

uint32_t SaveData::threadEntry(void* argument)
{
    auto* service = static_cast<SaveData*>(argument);
    const uint32_t result = service->threadMain();
    service->mRunning = false;
    return result;
}

uint32_t SaveData::threadMain()
{
    for (;;) {
        mWorkEvent.wait();
        // Reset before the queue is drained, not after: a job pushed during the drain signals
        // again and causes another round, whereas a later reset could wipe out that signal.
        mWorkEvent.reset();
        // The database thread finishes its batch and starts no other while the file is moved.
        const bool holding = mDatabaseThread && mDatabaseThread->isStarted();
        if (holding) {
            mDatabaseThread->holdBatches(true);
            mDatabaseThread->waitUntilIdle();
        }
        SaveDataJobWin32* job = nullptr;
        // The return value of run is not needed, as the job keeps its outcome in its own result.
        // After pushBack the job belongs to the main thread and must not be touched here.
        while (mPending.popFront(job)) {
            job->run();
            mCompleted.pushBack(job);
        }
        if (holding)
            mDatabaseThread->holdBatches(false);
        // Tested only after the drain, so jobs queued before the stop request are still run.
        if (mStopRequested)
            return 0;
    }
}

PResult SaveData::queueLoad(const LoadRequest& request)
{
    auto* job = new LoadJobWin32(*this);
    return job ? queue(job, job->setUp(request)) : Plinth::PE_OUT_OF_MEMORY;
}

PResult SaveData::queueSave(const SaveRequest& request)
{
    auto* job = new SaveJobWin32(*this);
    return job ? queue(job, job->setUp(request)) : Plinth::PE_OUT_OF_MEMORY;
}

PResult SaveData::queue(SaveDataJobWin32* job, PResult setUp)
{
    // The job is not in any queue yet, so it has to be deleted here.
    if (setUp != Plinth::PE_OK) {
        delete job;
        return setUp;
    }
    mPending.pushBack(job);
    ++mUnnotified;
    return mWorkEvent.isCreated() ? mWorkEvent.signal() : Plinth::PE_OK;
}

PResult SaveData::update()
{
    SaveDataJobWin32* job = nullptr;
    while (mCompleted.popFront(job)) {
        // Lowered before the callback, so a callback that queues another job or waits finds a
        // count matching mCompleted.
        --mUnnotified;
        job->notify();
        delete job;
    }
    return Plinth::PE_OK;
}

void SaveData::waitForQueuedJobs() const
{
    // With three jobs queued and none notified, mUnnotified is 3 and the wait ends once mCompleted
    // holds 3.
    while (mRunning && !mStopRequested && mCompleted.getCount() < mUnnotified)
        Plinth::PThread::sleep(1);
}

PResult SaveData::stopThread(CommandBufferProcessor* network)
{
    if (!mStarted)
        return Plinth::PE_OK;
    // The flag is set before the signal so that the woken thread is sure to see it.
    mStopRequested = true;
    mWorkEvent.signal();
    while (mRunning) {
        if (network)
            network->processCommandBuffers();
        Plinth::PThread::sleep(1);
    }
    // The body has returned; the join only waits for the entry's last instructions.
    mThread.join(nullptr);
    mThread.release();
    // Makes a second call, such as the destructor's after an explicit stop, return at once.
    mStarted = false;
    mWorkEvent.destroy();
    return Plinth::PE_OK;
}

} // namespace Vornak::Game
