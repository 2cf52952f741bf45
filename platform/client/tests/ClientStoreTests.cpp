#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/threads/PThread.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ThreadTestHelpers.h"
#include "platform/client/ClientStore.h"
#include "platform/client/tests/ClientTestFixture.h"

namespace ClientTests {
namespace {

std::string bytesOf(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

using ClientStoreFiles = ClientFixture;

TEST_F(ClientStoreFiles, AFileThatIsNoStoreOfOursIsSetAsideWithItsBytesAndTheStoreStartsEmpty)
{
    const std::string garbage(3000, '\x5a');
    struct Case {
        const char* name;
        bool sqlite;
    };
    for (const Case c : {Case{"garbage", false}, Case{"another database", true}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(mFolder);
        std::filesystem::create_directories(mFolder);
        if (c.sqlite) {
            sqlite3* other = nullptr;
            ASSERT_EQ(sqlite3_open(storePath().c_str(), &other), SQLITE_OK);
            sqlite3_exec(other, "CREATE TABLE stats(x); INSERT INTO stats VALUES(1);", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        } else {
            std::ofstream(storePath(), std::ios::binary) << garbage;
        }
        const std::string before = bytesOf(storePath());
        Plinth::Testing::CapturingSink sink;
        ClientStore store;
        ASSERT_TRUE(store.open(storePath()));
        EXPECT_EQ(bytesOf(storePath() + ".damaged"), before);
        EXPECT_TRUE(sink.has(Plinth::PChannel::Warning, "The client's store " + storePath() + " is damaged: set aside as " +
                                                            storePath() + ".damaged\n"));
        EXPECT_EQ(sink.m_lines.size(), 1u);
        EXPECT_EQ(store.getStat(1, "Wins"), 0);
        EXPECT_TRUE(store.setStat(1, "Wins", 2));
        store.close();

        // A second damaged file finds a name of its own: nothing set aside is overwritten.
        std::ofstream(storePath(), std::ios::binary | std::ios::trunc) << "not a store";
        ASSERT_TRUE(store.open(storePath()));
        EXPECT_EQ(bytesOf(storePath() + ".damaged"), before);
        EXPECT_EQ(bytesOf(storePath() + ".damaged.1"), "not a store");
    }
}

TEST_F(ClientStoreFiles, AStoreOfOursOpensAgainWithItsData)
{
    ClientStore store;
    ASSERT_TRUE(store.open(storePath()));
    const uint64_t board = store.findBoard("Board");
    ASSERT_TRUE(store.upload(board, 3, true, 70, {1, 2}).stored);
    store.close();
    Plinth::Testing::CapturingSink sink;
    ASSERT_TRUE(store.open(storePath()));
    EXPECT_TRUE(sink.m_lines.empty());
    EXPECT_EQ(store.findBoard("Board"), board);
    ASSERT_EQ(store.entries(board).size(), 1u);
    EXPECT_EQ(store.entries(board)[0].details, (std::vector<int32_t>{1, 2}));
}

// Shared by this program and the child it starts: one folder per build of the program.
std::filesystem::path killFolder()
{
    const size_t program = std::hash<std::string>{}(Plinth::Testing::pathNextToThisProgram(""));
    return std::filesystem::temp_directory_path() / ("harvo-client-kill-" + std::to_string(program));
}

constexpr int kWrites = 50;
std::atomic<int> gWritten{0};

// Each write: an upload and a statistic, each its own transaction.
uint32_t writeOnAndOn(void*)
{
    ClientStore store;
    if (!store.open((killFolder() / "client.sqlite").string()))
        return 1;
    const uint64_t board = store.findBoard("Board");
    for (int i = 1; i <= kWrites; ++i) {
        store.upload(board, 1, false, i, {i, i, i});
        store.setStat(1, "Writes", i);
        gWritten = i;
    }
    return 0;
}

} // namespace

// Started by the test below: writes on a thread and dies without any shutdown once the given
// number of writes has been made, while the thread is still writing.
TEST(ClientStoreKillChild, DISABLED_DiesWhileTheStoreWrites)
{
    int killAfter = 0;
    std::ifstream(killFolder() / "kill-after") >> killAfter;
    Plinth::PThread writer;
    Plinth::PThread::StartInfo info(&writeOnAndOn);
    ASSERT_EQ(writer.start(info), Plinth::PE_OK);
    while (gWritten < killAfter)
        Plinth::PThread::sleep(0);
    std::ofstream(killFolder() / "killed") << gWritten.load();
    std::_Exit(0);
}

TEST(ClientStoreKill, EveryStartAfterAKillReadsTheLastCommittedState)
{
    for (const int killAfter : {0, 1, 7, 23, 41, 49}) {
        SCOPED_TRACE(killAfter);
        std::filesystem::remove_all(killFolder());
        ASSERT_TRUE(std::filesystem::create_directories(killFolder()));
        std::ofstream(killFolder() / "kill-after") << killAfter;
        Plinth::Testing::runThisProgram(
            "--gtest_also_run_disabled_tests --gtest_filter=ClientStoreKillChild.DISABLED_DiesWhileTheStoreWrites");
        int writtenBeforeKill = -1;
        std::ifstream(killFolder() / "killed") >> writtenBeforeKill;
        EXPECT_GE(writtenBeforeKill, killAfter);

        Plinth::Testing::CapturingSink sink;
        ClientStore store;
        ASSERT_TRUE(store.open((killFolder() / "client.sqlite").string()));
        EXPECT_TRUE(sink.m_lines.empty());
        const std::vector<ClientStore::Entry> entries = store.entries(store.findBoard("Board"));
        const int32_t score = entries.empty() ? 0 : entries[0].score;
        const int32_t writes = store.getStat(1, "Writes").value_or(-1);
        EXPECT_GE(writes, writtenBeforeKill);
        // The upload of a write commits before its statistic.
        EXPECT_TRUE(score == writes || score == writes + 1) << score << " " << writes;
        if (!entries.empty()) {
            EXPECT_EQ(entries[0].details, (std::vector<int32_t>{score, score, score}));
        }
        store.close();
    }
    std::filesystem::remove_all(killFolder());
}

} // namespace ClientTests
