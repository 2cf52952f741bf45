#include "game/sql/DatabaseThread.h"

#include <sqlite3.h>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"

using Plinth::PResult;

namespace Vornak::Game {

namespace {

constexpr uint32_t kWorkerStackSize = 0x10000;

PResult firstFailure(PResult first, PResult next) { return first != Plinth::PE_OK ? first : next; }

void setTemporaryFolder(const char* folder)
{
    sqlite3_free(sqlite3_temp_directory);
    sqlite3_temp_directory = folder ? sqlite3_mprintf("%s", folder) : nullptr;
}

} // namespace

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
    // Closed whenever anyone waits for the worker to be idle, which whoever touches the file does.
    mConnection.setHoldsLock(true);
    const PResult created = createEvents();
    if (created != Plinth::PE_OK)
        return created;
    mHeld = false;
    // Jobs queued while no worker ran start the first batch.
    if (!mPending.runIfEmpty([this] { mWorkerIdle = true; }))
        mWork.release(1);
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
    PResult result = mWork.create(0);
    if (result == Plinth::PE_OK)
        result = mRunGate.create(Plinth::PEvent::InitiallySignalled);
    if (result == Plinth::PE_OK)
        result = mIdleEvent.create(0);
    mIdleSignalled = false;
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
    bool wake = false;
    mPending.pushBackAll(jobs, [this, &wake] {
        wake = mWorkerIdle;
        mWorkerIdle = false;
        if (mIdleSignalled) {
            mIdleEvent.reset();
            mIdleSignalled = false;
        }
    });
    if (wake && mWork.isCreated())
        mWork.release(1);
    return Plinth::PE_OK;
}

PResult DatabaseThread::dispatchFinished()
{
    // A frame with nothing finished takes no lock that the worker might be waiting for.
    if (mFinishedCount.load(std::memory_order_acquire) == 0)
        return Plinth::PE_OK;
    DbQueryJob* job = nullptr;
    for (uint32_t i = 0; i < kResultsPerDispatch && mFinished.popFront(job); ++i) {
        mFinishedCount.fetch_sub(1, std::memory_order_relaxed);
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
        mWork.release(1);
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
    mWork.destroy();
    return firstFailure(mRunGate.destroy(), mIdleEvent.destroy());
}

void DatabaseThread::holdBatches(bool hold)
{
    if (!mRunGate.isCreated())
        return;
    // The gate closes before the flag shows it, and the flag clears before the gate opens: a worker
    // that sees the flag always finds the gate as the hold leaves it.
    if (hold) {
        mRunGate.reset();
        mHeld = true;
    } else {
        mHeld = false;
        mRunGate.signal();
    }
}

PResult DatabaseThread::waitUntilIdle()
{
    if (!mIdleEvent.isCreated())
        return Plinth::PE_NOT_INITIALISED;
    bool waiting = false;
    for (;;) {
        bool idle = false;
        // An idle worker touches its connection again only after a submit, which takes this lock.
        mPending.runLocked([this, &idle, &waiting] {
            idle = mWorkerIdle;
            if (idle) {
                mConnection.close();
                mIdleWaiters -= waiting ? 1 : 0;
            } else if (!waiting) {
                ++mIdleWaiters;
                waiting = true;
            }
        });
        if (idle)
            return Plinth::PE_OK;
        if (const PResult waited = mIdleEvent.wait(); waited != Plinth::PE_OK) {
            mPending.runLocked([this] { --mIdleWaiters; });
            return waited;
        }
    }
}

uint32_t DatabaseThread::workerEntry(void* argument)
{
    static_cast<DatabaseThread*>(argument)->runWorker();
    return 0;
}

void DatabaseThread::runWorker()
{
    for (;;) {
        mWork.wait();
        if (mHeld)
            mRunGate.wait();
        DbQueryJob* job = nullptr;
        for (;;) {
            while (mPending.popFront(job)) {
                runJob(*job);
                mFinished.pushBack(job);
                mFinishedCount.fetch_add(1, std::memory_order_release);
            }
            // A transaction that a batch left open ends with it, rolled back by the close.
            if (mStopRequested || mConnection.isInTransaction())
                mConnection.close();
            if (mPending.runIfEmpty([this] {
                    mWorkerIdle = true;
                    if (mIdleWaiters > 0 && !mIdleSignalled) {
                        mIdleEvent.signal();
                        mIdleSignalled = true;
                    }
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
    const PResult opened = mConnection.open(job.getDatabase().getDatabasePath());
    const DbTransactionPart part = job.getTransactionPart();
    // A part whose database cannot be opened still fails the later parts of its transaction.
    if (opened == Plinth::PE_OK || part != DbTransactionPart::None)
        mConnection.runQuery(job.getQuery(), result, part);
    if (opened != Plinth::PE_OK)
        result.mResult = opened;
}

void DatabaseThread::freeAll(LockedQueue<DbQueryJob*>& queue)
{
    DbQueryJob* job = nullptr;
    while (queue.popFront(job))
        delete job;
}

} // namespace Vornak::Game
