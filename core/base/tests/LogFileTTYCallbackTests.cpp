/*
 * Tests two log sinks that write printed text to a file. The flushing sink prefixes each line with
 * its channel's name and has it in the file before the file is closed, while the buffered one
 * queues unprefixed text that must be complete once closeFile returns. Both refuse a second open
 * while a file is open, replace an old file's contents, and can be opened again after a failure or
 * a close. Most tests run in a temporary folder and compare the whole file; one also uses a second
 * thread to show that closing waits for the print lock.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/testsupport/FileTestHelpers.h"
#include "base/LogFileTTYCallback.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/threads/PMutex.h"
#include "engine/core/threads/PThread.h"

using namespace Vornak;
using Plinth::PE_ALREADY_SET;
using Plinth::PE_OK;
using Plinth::PTTYCallback;
using Plinth::Testing::readWholeFile;
using Plinth::Testing::TemporaryFolder;

namespace Plinth {
// Reads the mutex's private waiter count, so a test can see that another thread is blocked instead
// of guessing with a delay.
struct PMutexTestAccess {
    static int32_t waiters(const PMutex& mutex) { return mutex.m_waiters; }
};
} // namespace Plinth

namespace Vornak {
// Hands out the sink's own lock, so a test can stand in for a thread that is busy printing.
struct FlushingLogFileTTYCallbackTestAccess {
    static Plinth::PMutex& lock(FlushingLogFileTTYCallback& sink) { return sink.mLock; }
};
} // namespace Vornak

namespace {

// Makes a sink current for one test and puts the default back afterwards.
class CurrentSink {
public:
    explicit CurrentSink(PTTYCallback& sink) { PTTYCallback::setTTYCallback(&sink); }
    ~CurrentSink() { PTTYCallback::resetTTYCallback(); }
};

TEST(FlushingLogFileTTYCallback, PrefixesEveryChannelAndWritesTheTextAsFormatted)
{
    TemporaryFolder folder;
    // The test does not make the logs folder itself; openFile has to.
    const std::string path = folder / "logs\\log.txt";
    FlushingLogFileTTYCallback sink;
    ASSERT_EQ(sink.openFile(path.c_str()), PE_OK);
    EXPECT_TRUE(sink.isOpen());
    for (int32_t channel = 0; channel <= 5; ++channel)
        sink.print(channel, ("line " + std::to_string(channel) + "\n").c_str());
    // A null text is logged as "NULL Pointer" with no line break, so the next prefix lands on the
    // same line.
    sink.print(Plinth::PChannel::Error, nullptr);
    sink.print(Plinth::PChannel::Information, "no line break");
    // Read while the sink is still open, so this passes only if the text is flushed without help
    // from closeFile. Channels 0 and 2 share the INFO prefix.
    EXPECT_EQ(readWholeFile(path), "INFO : line 0\n"
                                   "WARN : line 1\n"
                                   "INFO : line 2\n"
                                   "ERROR : line 3\n"
                                   "ASSERT : line 4\n"
                                   "SCRIPT : line 5\n"
                                   "ERROR : NULL Pointer"
                                   "INFO : no line break");
    EXPECT_EQ(sink.closeFile(), PE_OK);
    EXPECT_FALSE(sink.isOpen());
}

TEST(FlushingLogFileTTYCallback, RefusedChannelsNeverReachTheFile)
{
    TemporaryFolder folder;
    const std::string path = folder / "log.txt";
    FlushingLogFileTTYCallback sink;
    ASSERT_EQ(sink.openFile(path.c_str()), PE_OK);
    // The lowest log level: errors and assertions only.
    sink.setAllChannels(false);
    sink.setChannel(Plinth::PChannel::Error, true);
    sink.setChannel(Plinth::PChannel::Assertion, true);
    EXPECT_FALSE(sink.isChannelEnabled(Plinth::PChannel::Warning));
    EXPECT_TRUE(sink.isChannelEnabled(Plinth::PChannel::Error));
    // A number 32 above Error must answer as Error does, not be refused.
    EXPECT_TRUE(sink.isChannelEnabled(Plinth::PChannel::Error + 32));
    {
        // Reports reach this sink only while it is current. The block ends before the sink is
        // changed and closed, which puts the default callback back first.
        CurrentSink current(sink);
        Plinth::PError::report(Plinth::PChannel::Warning, "warned %d\n", 1);
        Plinth::PError::report(Plinth::PChannel::Error, "failed %d\n", 2);
    }
    sink.setChannel(Plinth::PChannel::Error, false);
    EXPECT_FALSE(sink.isChannelEnabled(Plinth::PChannel::Error));
    sink.setAllChannels(true);
    EXPECT_TRUE(sink.isChannelEnabled(Plinth::PChannel::Script));
    sink.closeFile();
    EXPECT_EQ(readWholeFile(path), "ERROR : failed 2\n");
}

TEST(FlushingLogFileTTYCallback, OpeningStartsAFreshFileAndASecondOpenKeepsTheFirst)
{
    TemporaryFolder folder;
    const std::string first = folder / "log.txt";
    const std::string second = folder / "other.txt";
    Plinth::Testing::writeWholeFile(first, "an earlier run's lines\n");
    FlushingLogFileTTYCallback sink;
    ASSERT_EQ(sink.openFile(first.c_str()), PE_OK);
    // The old contents vanish at the open itself, not at the first print.
    EXPECT_EQ(readWholeFile(first), "");
    EXPECT_EQ(sink.openFile(second.c_str()), PE_ALREADY_SET);
    // No existing file has a size of -1, so the refused open created nothing.
    EXPECT_EQ(Plinth::Testing::fileSize(second), -1);
    sink.print(Plinth::PChannel::Warning, "kept\n");
    sink.closeFile();
    EXPECT_EQ(readWholeFile(first), "WARN : kept\n");
}

TEST(FlushingLogFileTTYCallback, AFileThatCannotBeCreatedFailsTheOpen)
{
    TemporaryFolder folder;
    // A file stands where the log's folder would have to be.
    Plinth::Testing::writeWholeFile(folder / "logs", "x");
    const std::string path = folder / "logs\\log.txt";
    FlushingLogFileTTYCallback sink;
    EXPECT_NE(sink.openFile(path.c_str()), PE_OK);
    EXPECT_FALSE(sink.isOpen());
    // Printing still works, to the debugger only.
    sink.print(Plinth::PChannel::Error, "only the debugger\n");
    EXPECT_EQ(readWholeFile(folder / "logs"), "x");
    // A later open on a good path succeeds.
    EXPECT_EQ(sink.openFile((folder / "log.txt").c_str()), PE_OK);
    sink.closeFile();
}

// Closes the sink from a second thread. The result starts as an error, so the PE_OK checked after
// the join can only come from closeFile.
struct ClosingThread {
    static uint32_t run(void* argument)
    {
        auto& self = *static_cast<ClosingThread*>(argument);
        self.mResult = self.mSink->closeFile();
        self.mDone = true;
        return 0;
    }

    FlushingLogFileTTYCallback* mSink;
    Plinth::PResult mResult = Plinth::PE_UNKNOWN_ERROR;
    // Volatile makes the polling loop read it again on each pass.
    volatile bool mDone = false;
};

TEST(FlushingLogFileTTYCallback, ClosingWaitsForTheLineBeingPrinted)
{
    TemporaryFolder folder;
    const std::string path = folder / "log.txt";
    FlushingLogFileTTYCallback sink;
    ASSERT_EQ(sink.openFile(path.c_str()), PE_OK);
    Plinth::PMutex& printing = FlushingLogFileTTYCallbackTestAccess::lock(sink);

    // Another thread is in the middle of a line: it holds the lock.
    ASSERT_EQ(printing.lock(), PE_OK);
    ClosingThread closer{&sink};
    Plinth::PThread thread;
    Plinth::PThread::StartInfo info(&ClosingThread::run);
    info.m_argument = &closer;
    ASSERT_EQ(thread.start(info), PE_OK);
    // Until the closer either queues for the lock or has closed without it.
    while (Plinth::PMutexTestAccess::waiters(printing) == 0 && !closer.mDone)
        Plinth::PThread::sleep(0);
    // If closeFile ignored the lock, the loop would end through mDone and this check would fail
    // instead of the test hanging. With a waiter queued, the file must still be open.
    EXPECT_FALSE(closer.mDone);
    EXPECT_TRUE(sink.isOpen());
    // Must come before the join: the closer is waiting for this lock, so joining first would never
    // return.
    printing.unlock();

    thread.join(nullptr);
    EXPECT_EQ(closer.mResult, PE_OK);
    EXPECT_FALSE(sink.isOpen());
}

TEST(BufferedLogFileTTYCallback, ClosingWritesEveryQueuedLineUnprefixed)
{
    TemporaryFolder folder;
    const std::string path = folder / "logs\\buffered.txt";
    // Gives the refused second open a file with known contents, to show later that it was not
    // truncated.
    Plinth::Testing::writeWholeFile(folder / "stale.txt", "stale");
    BufferedLogFileTTYCallback sink;
    ASSERT_EQ(sink.openFile(path.c_str()), PE_OK);
    EXPECT_TRUE(sink.isOpen());
    EXPECT_TRUE(sink.isChannelEnabled(Plinth::PChannel::Script));
    EXPECT_EQ(sink.openFile((folder / "stale.txt").c_str()), PE_ALREADY_SET);
    std::string expected;
    // Taking i modulo 6 cycles through channels 0 to 5, none of which may add a prefix. The file
    // is read only after closeFile, because until then lines may still be queued.
    for (int i = 0; i < 500; ++i) {
        const std::string text = "line " + std::to_string(i) + "\n";
        sink.print(i % 6, text.c_str());
        expected += text;
    }
    // An empty text must add nothing to the file, not even a line break.
    sink.print(Plinth::PChannel::Error, "");
    EXPECT_EQ(sink.closeFile(), PE_OK);
    EXPECT_FALSE(sink.isOpen());
    EXPECT_EQ(readWholeFile(path), expected);
    EXPECT_EQ(readWholeFile(folder / "stale.txt"), "stale");
}

TEST(BufferedLogFileTTYCallback, OpeningReplacesAnOldFileAndCanFollowAClose)
{
    TemporaryFolder folder;
    const std::string path = folder / "log.txt";
    Plinth::Testing::writeWholeFile(path, "an earlier run's lines\n");
    BufferedLogFileTTYCallback sink;
    ASSERT_EQ(sink.openFile(path.c_str()), PE_OK);
    sink.print(0, "first run\n");
    sink.closeFile();
    // The same sink must be reusable after a close, and its second open again replaces the file,
    // so only the second run remains.
    ASSERT_EQ(sink.openFile(path.c_str()), PE_OK);
    sink.print(0, "second run\n");
    sink.closeFile();
    EXPECT_EQ(readWholeFile(path), "second run\n");
}

TEST(BufferedLogFileTTYCallback, AFileThatCannotBeCreatedStartsNoThread)
{
    TemporaryFolder folder;
    Plinth::Testing::writeWholeFile(folder / "logs", "x");
    BufferedLogFileTTYCallback sink;
    EXPECT_NE(sink.openFile((folder / "logs\\log.txt").c_str()), PE_OK);
    EXPECT_FALSE(sink.isOpen());
    // Closing a sink whose open failed is harmless.
    EXPECT_EQ(sink.closeFile(), PE_OK);
}

} // namespace
