#pragma once
// The worker that runs every query of the game, in submission order, on a connection of its own
// that it opens for each batch and closes when its queue runs dry; the statements it compiles are
// reused within the batch. Finished jobs come back through a second queue; the main thread hands at
// most kResultsPerDispatch of them to their handlers per frame.
#include <atomic>
#include <cstdint>
#include <span>

#include "base/LockedQueue.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/threads/PEvent.h"
#include "engine/core/threads/PThread.h"
#include "game/sql/DbConnection.h"
#include "game/sql/DbQueryJob.h"

namespace Vornak::Game {

class DatabaseThread : public Plinth::PMemoryBase {
public:
    static constexpr uint32_t kResultsPerDispatch = 5;
    static constexpr const char* kThreadName = "DatabaseThread";

    DatabaseThread() = default;
    // Stops a running worker, then frees the jobs that were never dispatched.
    ~DatabaseThread();
    DatabaseThread(const DatabaseThread&) = delete;
    DatabaseThread& operator=(const DatabaseThread&) = delete;

    // Gives SQLite its temporary-file folder, then starts the worker; PE_ALREADY_SET when it runs.
    Plinth::PResult start(const char* temporaryFolder);
    // Takes ownership of the job. A job without a database path is reported and still queued: its
    // open fails on the worker.
    Plinth::PResult submit(DbQueryJob* job);
    // One query of an owner: a job with a copy of the query whose finished source calls the owner's
    // answer, queued at once. The handle holds the connection until the answer has run; it is null
    // (and nothing is queued) when the job or its connection cannot be made.
    template <class Owner, class Declarer>
    Event::ConnectionHandle submit(const DbDescriptor& database, const DbQuery& query,
                                   void (Declarer::*answer)(const DbQueryResult*), Owner* owner);
    // That job, made and connected but not queued; both null when it cannot be made.
    template <class Owner, class Declarer>
    static Event::ConnectionHandle makeJob(const DbDescriptor& database, const DbQuery& query,
                                           void (Declarer::*answer)(const DbQueryResult*), Owner* owner,
                                           DbQueryJob*& job);
    // Takes ownership of the jobs and queues them together: the worker takes none of them before
    // the last is in, and runs them with no other job between them.
    Plinth::PResult submitAll(std::span<DbQueryJob* const> jobs);
    // Main thread, once per frame: raises and frees up to kResultsPerDispatch finished jobs.
    Plinth::PResult dispatchFinished();
    // Lets the worker drain what is queued, joins it, and only then takes the temporary folder
    // from SQLite; the first failure is returned.
    Plinth::PResult stop();

    // While held, the worker starts no new batch; what is submitted meanwhile runs as one batch.
    void holdBatches(bool hold);
    // Returns when every submitted job has finished and the worker's connection is closed.
    Plinth::PResult waitUntilIdle();
    bool isStarted() const { return mStarted; }

private:
    static uint32_t workerEntry(void* argument);
    void runWorker();
    void runJob(DbQueryJob& job);
    static void freeAll(LockedQueue<DbQueryJob*>& queue);
    Plinth::PResult createEvents();
    Plinth::PResult closeEvents();

    Plinth::PThread mThread;
    bool mStarted = false;
    Plinth::PEvent mWorkEvent;
    std::atomic<bool> mStopRequested = false;
    Plinth::PEvent mRunGate;
    Plinth::PEvent mIdleEvent;
    // Whether the idle event is signalled, changed with it under the pending queue's lock: a wait
    // for a thread that is idle already then costs no system call.
    std::atomic<bool> mIdle = true;
    LockedQueue<DbQueryJob*> mPending;
    LockedQueue<DbQueryJob*> mFinished;
    // Jobs in mFinished, read without its lock.
    std::atomic<uint32_t> mFinishedCount = 0;
    // Used by the worker only.
    DbConnection mConnection;
};

template <class Owner, class Declarer>
Event::ConnectionHandle DatabaseThread::submit(const DbDescriptor& database, const DbQuery& query,
                                               void (Declarer::*answer)(const DbQueryResult*), Owner* owner)
{
    DbQueryJob* job = nullptr;
    Event::ConnectionHandle connection = makeJob(database, query, answer, owner, job);
    if (connection)
        submit(job);
    return connection;
}

template <class Owner, class Declarer>
Event::ConnectionHandle DatabaseThread::makeJob(const DbDescriptor& database, const DbQuery& query,
                                                void (Declarer::*answer)(const DbQueryResult*), Owner* owner,
                                                DbQueryJob*& job)
{
    job = new DbQueryJob(database, query);
    if (!job)
        return {};
    Event::ConnectionHandle connection = job->getFinishedSource().connect(answer, owner);
    if (!connection) {
        delete job;
        job = nullptr;
    }
    return connection;
}

} // namespace Vornak::Game
