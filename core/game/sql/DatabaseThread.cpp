/*
 * Carries query jobs from the submitting thread to one worker and brings the answered ones back. A
 * job enters through mPending, runs on the worker's connection and lands in mFinished, where
 * dispatchFinished raises its source and deletes it. The work event wakes the worker, the run gate
 * can hold it before a batch, and the idle event with mIdle tells waiters that the queue has run
 * dry. start creates these events before the thread that uses them, and stop joins the thread
 * before it destroys them.
 */
#include "game/sql/DatabaseThread.h"

#include <algorithm>

#include <sqlite3.h>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"

using Plinth::PResult;

namespace Vornak::Game {

namespace {

constexpr uint32_t kWorkerStackSize = 0x10000;

// Both arguments are evaluated before the call, so a chain of these still carries out every later
// step after an early failure and keeps the first error.
PResult firstFailure(PResult first, PResult next) { return first != Plinth::PE_OK ? first : next; }

void setTemporaryFolder(const char* folder)
{
    // SQLite expects this global to hold memory from its own allocator, hence sqlite3_mprintf here
    // and sqlite3_free for the previous value, which may be null.
    sqlite3_free(sqlite3_temp_directory);
    sqlite3_temp_directory = folder ? sqlite3_mprintf("%s", folder) : nullptr;
}

} // namespace

DatabaseThread::~DatabaseThread()
{
    // The worker pops from one queue and pushes to the other, so it has to be joined before either
    // is emptied.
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
    // Stays false when the thread did not start, so stop skips the join but still destroys the
    // events.
    mStarted = result == Plinth::PE_OK;
    return result;
}

PResult DatabaseThread::createEvents()
{
    PResult result = mWorkEvent.create(0);
    if (result == Plinth::PE_OK)
        result = mRunGate.create(Plinth::PEvent::InitiallySignalled);
    if (result == Plinth::PE_OK)
        result = mIdleEvent.create(Plinth::PEvent::InitiallySignalled);
    mIdle.store(true, std::memory_order_relaxed);
    return result;
}

PResult DatabaseThread::submit(DbQueryJob* job) { return submitAll(std::span<DbQueryJob* const>(&job, 1)); }

PResult DatabaseThread::submitAll(std::span<DbQueryJob* const> jobs)
{
    for (const DbQueryJob* job : jobs) {
        const char* path = job->getDatabase().getDatabasePath();
        if (!path || !*path)
            Plinth::PError::report(Plinth::PChannel::Error, "NULL DB\n");
    }
    // Under the queue's lock, so the worker cannot call itself idle past these jobs.
    mPending.pushBackAll(jobs, [this] {
        mIdle.store(false, std::memory_order_relaxed);
        if (mIdleEvent.isCreated())
            mIdleEvent.reset();
    });
    // Signalled after the push, so a worker that wakes finds the jobs. A signal that comes while
    // it is still draining costs at most one wake-up with an empty queue.
    if (mWorkEvent.isCreated())
        mWorkEvent.signal();
    return Plinth::PE_OK;
}

PResult DatabaseThread::dispatchFinished()
{
    // A frame with nothing finished takes no lock that the worker might be waiting for.
    const uint32_t finished = mFinishedCount.load(std::memory_order_acquire);
    if (finished == 0)
        return Plinth::PE_OK;
    // Only what had finished when the dispatch began: a query a receiver asks here is answered in
    // a later frame however fast the worker is, so a frame's answers never depend on its timing.
    DbQueryJob* job = nullptr;
    // With 7 finished jobs this call hands out 5 and leaves 2 for the next one.
    for (uint32_t i = 0; i < std::min(finished, kResultsPerDispatch) && mFinished.popFront(job); ++i) {
        mFinishedCount.fetch_sub(1, std::memory_order_relaxed);
        // The receiver gets a pointer into the job, which is valid only until the delete below.
        job->getFinishedSource().raise(&job->getResult());
        delete job;
    }
    return Plinth::PE_OK;
}

PResult DatabaseThread::stop()
{
    PResult result = Plinth::PE_OK;
    if (mStarted) {
        // Set before the signals, so the worker sees it at the end of the batch they release. The
        // gate is opened too, since a held worker would otherwise never reach that check and the
        // join would hang.
        mStopRequested = true;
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
    PResult result = mWorkEvent.destroy();
    result = firstFailure(result, mRunGate.destroy());
    return firstFailure(result, mIdleEvent.destroy());
}

void DatabaseThread::holdBatches(bool hold)
{
    if (mRunGate.isCreated())
        hold ? mRunGate.reset() : mRunGate.signal();
}

PResult DatabaseThread::waitUntilIdle()
{
    if (!mIdleEvent.isCreated())
        return Plinth::PE_NOT_INITIALISED;
    // Jobs queued behind a held gate keep this waiting until the gate opens. Idle means run, not
    // delivered: the answers still need dispatchFinished.
    return mIdle.load(std::memory_order_acquire) ? Plinth::PE_OK : mIdleEvent.wait();
}

uint32_t DatabaseThread::workerEntry(void* argument)
{
    static_cast<DatabaseThread*>(argument)->runWorker();
    return 0;
}

void DatabaseThread::runWorker()
{
    for (;;) {
        mWorkEvent.wait();
        // Reset before draining: a job submitted from here on signals again. A reset after the
        // drain could wipe out the signal of a job that had just arrived.
        mWorkEvent.reset();
        mRunGate.wait();
        mIdleEvent.reset();
        DbQueryJob* job = nullptr;
        for (;;) {
            while (mPending.popFront(job)) {
                runJob(*job);
                mFinished.pushBack(job);
                // Counted after the push, so the count never promises more than the queue holds.
                // The release pairs with the acquire in dispatchFinished.
                mFinishedCount.fetch_add(1, std::memory_order_release);
            }
            // Each batch opens the database once; closing it also rolls back a transaction that a
            // failed script left open.
            mConnection.close();
            // A job that arrived while the connection was closing makes this false, and the loop
            // drains again on a reopened connection.
            if (mPending.runIfEmpty([this] {
                    mIdleEvent.signal();
                    mIdle.store(true, std::memory_order_release);
                }))
                break;
        }
        if (mStopRequested)
            return;
    }
}

void DatabaseThread::runJob(DbQueryJob& job)
{
    DbQueryResult& result = job.getResult();
    // Returns at once when the previous job of the batch left the same path open. A failed open is
    // stored in the result, and the job still travels back to its receiver.
    result.mResult = mConnection.open(job.getDatabase().getDatabasePath());
    if (result.mResult == Plinth::PE_OK)
        mConnection.runQuery(job.getQuery(), result);
}

void DatabaseThread::freeAll(LockedQueue<DbQueryJob*>& queue)
{
    DbQueryJob* job = nullptr;
    // These jobs are deleted without raising their finished source, so their receivers hear
    // nothing.
    while (queue.popFront(job))
        delete job;
}

} // namespace Vornak::Game
