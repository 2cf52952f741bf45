/*
 * Runs DatabaseThread over real SQLite files and checks order, batching, failures and shutdown.
 * Most tests submit SQL, call waitUntilIdle so that the worker has finished, and then call
 * dispatchFinished, which hands the answers to the receivers. Each Owner appends what it gets to
 * one shared log, so the log shows the delivery order across owners. Tests that need several jobs
 * in one batch queue them between holdBatches(true) and holdBatches(false).
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/FailingAllocations.h"
#include "engine/testsupport/ThreadTestHelpers.h"
#include "game/sql/DatabaseThread.h"
#include "game/testsupport/DbTestSupport.h"

using Vornak::Event::ConnectionHandle;
using Vornak::Game::DatabaseThread;
using Vornak::Game::DbConnection;
using Vornak::Game::DbDescriptor;
using Vornak::Game::DbQuery;
using Vornak::Game::DbQueryJob;
using Vornak::Game::DbQueryResult;
using Vornak::Game::DbValue;
using Vornak::Game::Testing::answerOf;
using Vornak::Game::Testing::DatabaseFolder;
using Vornak::Game::Testing::Answer;

namespace {

struct PathDescriptor : DbDescriptor {
    explicit PathDescriptor(std::string path) : mPath(std::move(path)) {}
    // The pointer stays valid only while this descriptor lives and mPath is unchanged.
    const char* getDatabasePath() const override { return mPath.c_str(); }
    std::string mPath;
};

// What one handler saw, in delivery order across every owner.
struct Delivery {
    std::string owner;
    int32_t result;
    Answer answer;
    // Compared by address, so the descriptor given at submission must be the very object that
    // comes back.
    const DbDescriptor* database;
};

struct Owner {
    Owner(std::vector<Delivery>& log, std::string name) : mLog(log), mName(std::move(name)) {}

    void onResult(const DbQueryResult* result)
    {
        Answer answer;
        for (uint32_t r = 0; r < result->getRowCount(); ++r) {
            std::vector<std::string> cells;
            for (uint32_t c = 0; c < result->mRows[r].getCount(); ++c) {
                const DbValue& cell = result->getValueAt(r, int32_t(c));
                // A cell that is not text is read as an integer, so a null cell appears in the log
                // as "0".
                cells.push_back(cell.getType() == DbValue::kText ? cell.getText() : std::to_string(cell.getInt64()));
            }
            answer.push_back(cells);
        }
        // Column names come only with rows: an answer without rows must have none, and otherwise
        // there is one name for each cell of the first row.
        EXPECT_EQ(result->mColumnNames.getCount(), answer.empty() ? 0u : answer[0].size());
        mLog.push_back({mName, result->mResult, answer, result->getDatabase()});
    }

    std::vector<Delivery>& mLog;
    std::string mName;
};

// A started thread over one database file with a table of numbers.
struct RunningThread : ::testing::Test {
    void SetUp() override
    {
        // The table is made on a connection local to SetUp, which is gone before the first job can
        // run.
        DbConnection setup;
        ASSERT_EQ(setup.open(database.mPath.c_str()), Plinth::PE_OK);
        ASSERT_EQ(setup.exec("CREATE TABLE t (x INTEGER UNIQUE);"), Plinth::PE_OK);
        ASSERT_EQ(thread.start(folder.path().c_str()), Plinth::PE_OK);
    }
    void TearDown() override { EXPECT_EQ(thread.stop(), Plinth::PE_OK); }

    // Without `on`, the job goes to the fixture's own database file.
    void submit(Owner& owner, const char* sql, const DbDescriptor* on = nullptr)
    {
        mHandles.push_back(thread.submit(on ? *on : database, DbQuery(sql), &Owner::onResult, &owner));
    }

    // Reads the file on a connection of the test's own.
    Answer fileAnswer(const char* sql)
    {
        DbConnection reader;
        EXPECT_EQ(reader.open(database.mPath.c_str()), Plinth::PE_OK);
        return answerOf(reader, sql);
    }

    // Members are destroyed in reverse order, so the handles go before the owners and the log, and
    // the thread goes before the folder that holds its file.
    DatabaseFolder folder;
    PathDescriptor database{folder / "save.sqlite"};
    DatabaseThread thread;
    std::vector<Delivery> log;
    Owner first{log, "first"};
    Owner second{log, "second"};
    std::vector<ConnectionHandle> mHandles;
};

std::vector<std::string> ownersOf(const std::vector<Delivery>& log)
{
    std::vector<std::string> owners;
    for (const Delivery& delivery : log)
        owners.push_back(delivery.owner);
    return owners;
}

} // namespace

TEST_F(RunningThread, JobsRunInSubmissionOrderAndAtMostFiveAnswersArrivePerDispatch)
{
    submit(first, "INSERT INTO t VALUES (1)");
    submit(second, "SELECT count(*) FROM t");
    submit(first, "INSERT INTO t VALUES (2)");
    submit(second, "SELECT count(*) FROM t");
    submit(second, "INSERT INTO t VALUES (3)");
    submit(first, "SELECT 0");
    // All six jobs are finished before the first dispatch, so the sixth answer is held back by the
    // limit of five and not by a slow worker.
    ASSERT_EQ(thread.waitUntilIdle(), Plinth::PE_OK);

    ASSERT_EQ(thread.dispatchFinished(), Plinth::PE_OK);
    EXPECT_EQ(ownersOf(log), (std::vector<std::string>{"first", "second", "first", "second", "second"}));
    // A later query sees the earlier write, whichever owner issued it.
    EXPECT_EQ(log[1].answer, (Answer{{"1"}}));
    EXPECT_EQ(log[3].answer, (Answer{{"2"}}));
    EXPECT_EQ(log[0].database, &database);

    ASSERT_EQ(thread.dispatchFinished(), Plinth::PE_OK);
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[5].answer, (Answer{{"0"}}));
    // Nothing is left by now, and an empty dispatch still succeeds without delivering an answer
    // twice.
    ASSERT_EQ(thread.dispatchFinished(), Plinth::PE_OK);
    EXPECT_EQ(log.size(), 6u);
}

// An answer whose receiver asks again waits for the next dispatch, even when the worker has
// already answered it: a dispatch hands over only what had finished when it began.
TEST_F(RunningThread, AQueryAskedWhileAnswersAreHandedOverIsAnsweredInTheNextDispatch)
{
    struct Chainer {
        RunningThread& test;
        void onResult(const DbQueryResult*)
        {
            test.submit(test.second, "SELECT 2");
            // Waiting inside the handler makes sure the new answer is finished while the first
            // dispatch is still running, which is the case under test.
            ASSERT_EQ(test.thread.waitUntilIdle(), Plinth::PE_OK);
        }
    } chainer{*this};
    mHandles.push_back(thread.submit(database, DbQuery("SELECT 1"), &Chainer::onResult, &chainer));
    ASSERT_EQ(thread.waitUntilIdle(), Plinth::PE_OK);
    ASSERT_EQ(thread.dispatchFinished(), Plinth::PE_OK);
    // The chainer writes nothing to the log, so an entry here would be the second query's answer
    // arriving too early.
    EXPECT_TRUE(log.empty());
    ASSERT_EQ(thread.dispatchFinished(), Plinth::PE_OK);
    EXPECT_EQ(ownersOf(log), (std::vector<std::string>{"second"}));
}

// A wait that finds the thread idle returns without the idle event; one asked right after a
// submission must still wait for the answer, however soon the worker went idle before.
TEST_F(RunningThread, EveryWaitAfterASubmissionReturnsWithItsAnswerReady)
{
    for (int round = 1; round <= 20; ++round) {
        // This wait finds the thread idle from the round before; the one after the submission must
        // not return on that earlier idle state.
        ASSERT_EQ(thread.waitUntilIdle(), Plinth::PE_OK);
        submit(first, ("SELECT " + std::to_string(round)).c_str());
        ASSERT_EQ(thread.waitUntilIdle(), Plinth::PE_OK);
        ASSERT_EQ(thread.dispatchFinished(), Plinth::PE_OK);
        ASSERT_EQ(log.size(), size_t(round));
        ASSERT_EQ(log.back().answer, (Answer{{std::to_string(round)}}));
    }
}

TEST_F(RunningThread, AJobWhoseDatabaseCannotOpenAnswersFailureWithoutRows)
{
    const PathDescriptor missing(folder / "no-such-folder/save.sqlite");
    const PathDescriptor empty("");
    Plinth::Testing::CapturingSink sink;
    submit(first, "SELECT 1", &missing);
    submit(first, "SELECT 1", &empty);
    // Checked before the wait: the empty path has already been reported when submit returns, yet
    // its job is still queued and answered with a failure like the other.
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].text, "NULL DB\n");
    ASSERT_EQ(thread.waitUntilIdle(), Plinth::PE_OK);
    thread.dispatchFinished();
    ASSERT_EQ(log.size(), 2u);
    for (const Delivery& delivery : log) {
        EXPECT_EQ(delivery.result, Plinth::PE_UNKNOWN_ERROR);
        EXPECT_TRUE(delivery.answer.empty());
    }
}

TEST_F(RunningThread, ABatchSharesOneConnectionThatClosesWhenTheQueueRunsDry)
{
    // Holding the worker keeps the first job from finishing, and its connection from closing,
    // before the second is queued.
    thread.holdBatches(true);
    submit(first, "CREATE TEMP TABLE scratch (a); INSERT INTO scratch VALUES (4);");
    submit(first, "SELECT a FROM scratch");
    thread.holdBatches(false);
    ASSERT_EQ(thread.waitUntilIdle(), Plinth::PE_OK);
    // SQLite drops a temporary table with the connection that made it. The queue ran dry at the
    // wait above, so this job gets a new connection and finds no scratch table.
    submit(first, "SELECT a FROM scratch");
    ASSERT_EQ(thread.waitUntilIdle(), Plinth::PE_OK);
    {
        Plinth::Testing::CapturingSink quiet;
        thread.dispatchFinished();
    }
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1].answer, (Answer{{"4"}}));
    EXPECT_EQ(log[2].result, Plinth::PE_UNKNOWN_ERROR);
}

TEST_F(RunningThread, AQueryWhoseJobCannotBeMadeIsNotQueued)
{
    {
        Plinth::Testing::FailingAllocations none;
        // With allocations failing no job can be made, and the returned handle tests false.
        EXPECT_FALSE(thread.submit(database, DbQuery("INSERT INTO t VALUES (1)"), &Owner::onResult, &first));
    }
    submit(first, "SELECT count(*) FROM t");
    ASSERT_EQ(thread.waitUntilIdle(), Plinth::PE_OK);
    thread.dispatchFinished();
    ASSERT_EQ(log.size(), 1u);
    // A count of 0 shows that the refused INSERT was not run later either.
    EXPECT_EQ(log[0].answer, (Answer{{"0"}}));
}

TEST_F(RunningThread, AFailedScriptDoesNotTakeTheJobsBehindItDown)
{
    thread.holdBatches(true);
    // The second INSERT breaks the UNIQUE rule inside an open transaction, so the script fails
    // before its COMMIT.
    submit(first, " BEGIN TRANSACTION; INSERT INTO t VALUES (1); INSERT INTO t VALUES (1); COMMIT TRANSACTION;");
    submit(second, "INSERT INTO t VALUES (2)");
    {
        Plinth::Testing::CapturingSink quiet;
        thread.holdBatches(false);
        ASSERT_EQ(thread.waitUntilIdle(), Plinth::PE_OK);
    }
    thread.dispatchFinished();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].result, Plinth::PE_UNKNOWN_ERROR);
    EXPECT_EQ(log[1].result, Plinth::PE_OK);
    // The first script's 1 was rolled back with it. Had its transaction stayed open, the 2 would
    // have joined it and been lost when the connection closed.
    EXPECT_EQ(fileAnswer("SELECT x FROM t"), (Answer{{"2"}}));
}

TEST(DatabaseThread, StartsOnceAndKeepsTheTemporaryFolderUntilTheWorkerHasStopped)
{
    DatabaseFolder folder;
    const PathDescriptor database(folder / "save.sqlite");
    DatabaseThread thread;
    {
        Plinth::Testing::ThreadNameRecorder names;
        ASSERT_EQ(thread.start(folder.path().c_str()), Plinth::PE_OK);
        ASSERT_FALSE(names.m_announcements.empty());
        EXPECT_EQ(names.m_announcements.back().name, "DatabaseThread");
    }
    // A second start is refused and leaves the running thread as it was.
    EXPECT_EQ(thread.start(folder.path().c_str()), Plinth::PE_ALREADY_SET);
    // SQLite's temporary folder is one global of the whole process, so the test can read it
    // directly.
    ASSERT_NE(sqlite3_temp_directory, nullptr);
    EXPECT_EQ(std::string(sqlite3_temp_directory), folder.path());

    // Still queued when stop comes: the worker runs it before it sees the stop.
    std::vector<Delivery> log;
    Owner owner(log, "owner");
    thread.holdBatches(true);
    // The test builds the job itself so that the owner is connected to its finished source before
    // the worker can see it.
    auto* job = new DbQueryJob(database, DbQuery("PRAGMA temp_store_directory"));
    ConnectionHandle handle = job->getFinishedSource().connect(&Owner::onResult, &owner);
    thread.submit(job);
    ASSERT_EQ(thread.stop(), Plinth::PE_OK);
    EXPECT_FALSE(thread.isStarted());
    EXPECT_EQ(sqlite3_temp_directory, nullptr);
    // Finished answers outlast the worker: they can still be handed over after stop.
    thread.dispatchFinished();
    ASSERT_EQ(log.size(), 1u);
    // The job saw the folder although the global is null by now, so it was cleared only after the
    // queued job had run.
    EXPECT_EQ(log[0].answer, (Answer{{folder.path()}}));
}
