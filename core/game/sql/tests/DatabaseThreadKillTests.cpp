#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/testsupport/ThreadTestHelpers.h"
#include "game/sql/DatabaseThread.h"
#include "game/testsupport/DbTestSupport.h"

using Vornak::Game::DatabaseThread;
using Vornak::Game::DbConnection;
using Vornak::Game::DbDescriptor;
using Vornak::Game::DbQuery;
using Vornak::Game::DbQueryResult;
using Vornak::Game::Testing::answerOf;
using Vornak::Game::Testing::Answer;

namespace {

constexpr int kBatches = 24;
constexpr int kRowsPerBatch = 3000;

// Shared by this program and the child it starts: one folder per build of the program.
std::filesystem::path sharedFolder()
{
    const size_t program = std::hash<std::string>{}(Plinth::Testing::pathNextToThisProgram(""));
    return std::filesystem::temp_directory_path() / ("harvo-db-kill-" + std::to_string(program));
}

struct SharedDescriptor : DbDescriptor {
    const char* getDatabasePath() const override { return mPath.c_str(); }
    std::string mPath = (sharedFolder() / "save.sqlite").string();
};

struct AnswerCounter {
    void onAnswer(const DbQueryResult* result)
    {
        EXPECT_EQ(result->mResult, Plinth::PE_OK);
        ++mAnswers;
    }
    int mAnswers = 0;
};

std::string batchScript(int batch)
{
    return " BEGIN TRANSACTION; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
           std::to_string(kRowsPerBatch) + ") INSERT INTO rows (batch, i, padding) SELECT " + std::to_string(batch) +
           ", i, hex(randomblob(64)) FROM n; COMMIT TRANSACTION;";
}

} // namespace

// Started by the test below: queues every batch, then dies without any shutdown once the given
// number of answers has arrived, while the worker is still writing.
TEST(DatabaseThreadKillChild, DISABLED_DiesWhileTheWorkerWrites)
{
    const SharedDescriptor database;
    int killAfter = 0;
    std::ifstream(sharedFolder() / "kill-after") >> killAfter;
    DatabaseThread thread;
    ASSERT_EQ(thread.start(sharedFolder().string().c_str()), Plinth::PE_OK);
    AnswerCounter counter;
    std::vector<Vornak::Event::ConnectionHandle> connections;
    for (int batch = 1; batch <= kBatches; ++batch)
        connections.push_back(thread.submit(database, DbQuery(batchScript(batch).c_str()), &AnswerCounter::onAnswer, &counter));
    while (counter.mAnswers < killAfter) {
        thread.dispatchFinished();
        Plinth::PThread::sleep(0);
    }
    std::ofstream(sharedFolder() / "killed") << counter.mAnswers;
    std::_Exit(0);
}

TEST(DatabaseThreadKill, AKilledWriterLeavesWholeBatchesInOrder)
{
    for (const int killAfter : {0, 1, 4, 9}) {
        SCOPED_TRACE(killAfter);
        std::filesystem::remove_all(sharedFolder());
        ASSERT_TRUE(std::filesystem::create_directories(sharedFolder()));
        const SharedDescriptor database;
        {
            DbConnection setup;
            ASSERT_EQ(setup.open(database.mPath.c_str()), Plinth::PE_OK);
            ASSERT_EQ(setup.exec("CREATE TABLE rows (batch INTEGER, i INTEGER, padding TEXT);"), Plinth::PE_OK);
        }
        std::ofstream(sharedFolder() / "kill-after") << killAfter;

        Plinth::Testing::runThisProgram(
            "--gtest_also_run_disabled_tests --gtest_filter=DatabaseThreadKillChild.DISABLED_DiesWhileTheWorkerWrites");
        // The child got as far as its kill point (a failure of its own would have ended it earlier);
        // answers come up to five at a time, so it may have seen a few more.
        int answersBeforeKill = -1;
        std::ifstream(sharedFolder() / "killed") >> answersBeforeKill;
        EXPECT_GE(answersBeforeKill, killAfter);

        DbConnection reader;
        ASSERT_EQ(reader.open(database.mPath.c_str()), Plinth::PE_OK);
        EXPECT_EQ(answerOf(reader, "PRAGMA integrity_check"), (Answer{{"ok"}}));
        // Every batch is there whole or not at all, and the whole ones are the first ones.
        const std::string partBatches =
            "SELECT count(*) FROM (SELECT batch FROM rows GROUP BY batch HAVING count(*) <> " +
            std::to_string(kRowsPerBatch) + ")";
        EXPECT_EQ(answerOf(reader, partBatches.c_str()), (Answer{{"0"}}));
        const Answer written = answerOf(reader, "SELECT count(DISTINCT batch), coalesce(max(batch), 0) FROM rows");
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(written[0][0], written[0][1]);
        EXPECT_GE(std::stoi(written[0][0]), answersBeforeKill);
        reader.close();
    }
    std::filesystem::remove_all(sharedFolder());
}
