/*
 * Runs database jobs one after another on a background thread and hands the results back to the
 * thread that asks for them. submit queues a job in mPending; the worker opens its database, runs
 * its query and moves the job to mFinished, from where dispatchFinished raises its event and
 * deletes it. Each queue has its own mutex, and three events steer the worker: one wakes it, one
 * can hold it between batches, and one tells waiters that the queue has run dry.
 */
#include "game/db/DatabaseThread.h"

#include <sqlite3.h>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"

using Plinth::PResult;

namespace Vornak::Game {

namespace {

constexpr uint32_t kWorkerStackSize = 0x10000;

PResult firstFailure(PResult first, PResult next) { return first != Plinth::PE_OK ? first : next; }

// SQLite keeps this folder in one variable for the whole process and frees it with its own
// allocator, hence sqlite3_mprintf. Null returns to SQLite's default.
void setTemporaryFolder(const char* folder)
{
    sqlite3_free(sqlite3_temp_directory);
    sqlite3_temp_directory = folder ? sqlite3_mprintf("%s", folder) : nullptr;
}

} // namespace

DatabaseThread::DatabaseThread()
{
    mPending.mMutex.initialise();
    mFinished.mMutex.initialise();
}

DatabaseThread::~DatabaseThread()
{
    if (mStarted)
        stop();
    freeAll(mPending);
    freeAll(mFinished);
}

PResult DatabaseThread::start(const char* temporaryFolder)
{
    if (mStarted)
        return Plinth::PE_ALREADY_SET;
    setTemporaryFolder(temporaryFolder);
    mStopRequested = false;
    const PResult created = createEvents();
    if (created != Plinth::PE_OK)
        return created;
    Plinth::PThread::StartInfo info(&workerEntry);
    info.m_stackSize = kWorkerStackSize;
    info.m_argument = this;
    info.m_priority = Plinth::PThread::PriorityBelowNormal;
    info.m_name = kThreadName;
    const PResult result = mThread.start(info);
    mStarted = result == Plinth::PE_OK;
    return result;
}

PResult DatabaseThread::createEvents()
{
    PResult result = mWorkEvent.create(0);
    mWorkEventCreated = result == Plinth::PE_OK;
    if (result == Plinth::PE_OK) {
        result = mRunGate.create(Plinth::PEvent::InitiallySignalled);
        mRunGateCreated = result == Plinth::PE_OK;
    }
    if (result == Plinth::PE_OK) {
        result = mIdleEvent.create(Plinth::PEvent::InitiallySignalled);
        mIdleEventCreated = result == Plinth::PE_OK;
    }
    return result;
}

// Takes over the job: dispatchFinished or the destructor deletes it. A missing path is only
// reported, and the job is queued all the same.
PResult DatabaseThread::submit(DbQueryJob* job)
{
    const char* path = job->getDatabase().getDatabasePath();
    if (!path || !*path)
        Plinth::PError::report(Plinth::PChannel::Error, "NULL DB\n");
    {
        Plinth::PMutexLock lock(mPending.mMutex);
        mPending.mJobs.push_back(job);
        // Under the queue's lock, so the worker cannot call itself idle past this job.
        if (mIdleEventCreated)
            mIdleEvent.reset();
    }
    if (mWorkEventCreated)
        mWorkEvent.signal();
    return Plinth::PE_OK;
}

PResult DatabaseThread::dispatchFinished()
{
    // The cap bounds the results one call hands out; the rest wait for the next call. The result
    // dies with its job right after raise, so a handler must copy what it wants to keep.
    for (uint32_t i = 0; i < kResultsPerDispatch; ++i) {
        DbQueryJob* job = takeFront(mFinished);
        if (!job)
            break;
        job->getFinishedSource().raise(&job->getResult());
        delete job;
    }
    return Plinth::PE_OK;
}

PResult DatabaseThread::stop()
{
    PResult result = Plinth::PE_OK;
    if (mStarted) {
        mStopRequested = true;
        // The flag is set before this signal, and opening the gate frees a worker that holdBatches
        // has stopped. Jobs still pending are run, not dropped.
        mWorkEvent.signal();
        mRunGate.signal();
        result = mThread.join(nullptr);
        mThread.release();
        mStarted = false;
    }
    // Only now: the worker's last batch may still have needed the folder.
    setTemporaryFolder(nullptr);
    return firstFailure(result, closeEvents());
}

PResult DatabaseThread::closeEvents()
{
    PResult result = Plinth::PE_OK;
    if (mWorkEventCreated)
        result = firstFailure(result, mWorkEvent.destroy());
    if (mRunGateCreated)
        result = firstFailure(result, mRunGate.destroy());
    if (mIdleEventCreated)
        result = firstFailure(result, mIdleEvent.destroy());
    mWorkEventCreated = mRunGateCreated = mIdleEventCreated = false;
    return result;
}

// Acts between batches: one already under way runs on until the queue is empty.
void DatabaseThread::holdBatches(bool hold)
{
    if (mRunGateCreated)
        hold ? mRunGate.reset() : mRunGate.signal();
}

PResult DatabaseThread::waitUntilIdle() { return mIdleEventCreated ? mIdleEvent.wait() : Plinth::PE_NOT_INITIALISED; }

uint32_t DatabaseThread::workerEntry(void* argument)
{
    static_cast<DatabaseThread*>(argument)->runWorker();
    return 0;
}

void DatabaseThread::runWorker()
{
    for (;;) {
        mWorkEvent.wait();
        // Reset before draining, so that a job submitted from here on signals again and cannot be
        // missed. Three submits while the gate is shut make one batch of three.
        mWorkEvent.reset();
        mRunGate.wait();
        mIdleEvent.reset();
        for (;;) {
            while (DbQueryJob* job = takeFront(mPending)) {
                DbQueryResult& result = job->getResult();
                result.mResult = mConnection.open(job->getDatabase().getDatabasePath());
                if (result.mResult == Plinth::PE_OK)
                    mConnection.runQuery(job->getQuery(), result);
                Plinth::PMutexLock lock(mFinished.mMutex);
                mFinished.mJobs.push_back(job);
            }
            // Closed before idle is signalled, so a waiter finds the connection closed. A job that
            // arrived meanwhile is seen under the lock below and starts another round.
            mConnection.close();
            Plinth::PMutexLock lock(mPending.mMutex);
            if (mPending.mJobs.empty()) {
                mIdleEvent.signal();
                break;
            }
        }
        if (mStopRequested)
            return;
    }
}

DbQueryJob* DatabaseThread::takeFront(JobQueue& queue)
{
    Plinth::PMutexLock lock(queue.mMutex);
    if (queue.mJobs.empty())
        return nullptr;
    DbQueryJob* job = queue.mJobs.front();
    queue.mJobs.pop_front();
    return job;
}

void DatabaseThread::freeAll(JobQueue& queue)
{
    while (DbQueryJob* job = takeFront(queue))
        delete job;
}

} // namespace Vornak::Game
