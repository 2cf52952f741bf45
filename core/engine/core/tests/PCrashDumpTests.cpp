#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <vector>
#include <string>

#include "engine/testsupport/CapturingSink.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PCrashDump.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/threads/PThread.h"
#include "engine/core/diagnostics/PTTYCallback.h"
#include "engine/testsupport/FileTestHelpers.h"
#include "engine/testsupport/ThreadTestHelpers.h"

using namespace Plinth;
using namespace Plinth::Testing;

TEST(PCrashDump, NameIsTheExecutableFollowedByTheLocalTime)
{
    const struct {
        std::string executable;
        PCrashDumpTime time;
        std::string expected;
    } cases[] = {
        {"C:\\Game\\game.exe", {2015, 8, 23, 21, 3, 26}, "C:\\Game\\game.exe.20150823_210326.dmp"},
        {"C:\\Game\\game.exe", {2016, 1, 1, 0, 0, 5}, "C:\\Game\\game.exe.20160101_000005.dmp"},
        {"x", {999, 12, 31, 23, 59, 59}, "x.09991231_235959.dmp"},
        // The longest path that still fits 260 bytes with its terminator, and one byte more.
        {std::string(239, 'p'), {2016, 1, 1, 0, 0, 5}, std::string(239, 'p') + ".20160101_000005.dmp"},
        {std::string(240, 'p'), {2016, 1, 1, 0, 0, 5}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        char name[kCrashDumpNameSize];
        EXPECT_EQ(formatCrashDumpName(name, c.executable.c_str(), c.time), !c.expected.empty());
        EXPECT_EQ(std::string(name), c.expected);
    }
}

// A new dump leaves the newest two before it: the oldest of the others go, by the time in their names.
TEST(PCrashDump, ANewDumpLeavesRoomForTheLastFewOnly)
{
    const struct {
        std::vector<std::string> existing;
        std::vector<std::string> removed;
    } cases[] = {
        {{}, {}},
        {{"g.exe.20150823_210326.dmp", "g.exe.20140101_000000.dmp"}, {}},
        {{"g.exe.20160101_000005.dmp", "g.exe.20150823_210326.dmp", "g.exe.20160101_000004.dmp"},
         {"g.exe.20150823_210326.dmp"}},
        {{"g.exe.20161231_235959.dmp", "g.exe.20150823_210326.dmp", "g.exe.20170101_000000.dmp",
          "g.exe.20160101_000005.dmp"},
         {"g.exe.20150823_210326.dmp", "g.exe.20160101_000005.dmp"}},
    };
    static_assert(kKeptCrashDumps == 3);
    for (const auto& c : cases)
        EXPECT_EQ(crashDumpsToRemove(c.existing), c.removed) << c.existing.size();
}

namespace {

// Every frame line takes one of the four forms.
bool isFrameLine(const std::string& text)
{
    static const std::regex forms("(0x)?[0-9a-fA-F]+ ( *[^ ].* - (Line +[0-9]+: .*|Unknown location)|"
                                  "Line +[0-9]+: .*|Unable to find information for this address)\n");
    return std::regex_match(text, forms);
}

} // namespace

// The first frame is the faulting context's own; further frames are only as good as the
// platform's unwinding, so only the first is pinned.
TEST(PCrashDump, TraceStartsAtTheFaultingContextAndTheDumpIsSaved)
{
    TemporaryFolder folder;
    const std::string fileName = folder.path() + "engine.dmp";
    CapturingSink sink;
    EXPECT_EQ(dumpWithTheContextOfThisFunction(fileName.c_str()), 1);

    ASSERT_GE(sink.m_lines.size(), 2u);
    EXPECT_NE(sink.m_lines[0].text.find("dumpWithTheContextOfThisFunction"), std::string::npos)
        << sink.m_lines[0].text;
    for (size_t i = 0; i + 1 < sink.m_lines.size(); ++i) {
        EXPECT_EQ(sink.m_lines[i].channel, PChannel::Detail);
        EXPECT_TRUE(isFrameLine(sink.m_lines[i].text)) << sink.m_lines[i].text;
    }
    EXPECT_EQ(sink.m_lines.back().channel, PChannel::Detail);
    EXPECT_EQ(sink.m_lines.back().text, "Minidump file saved to " + fileName + "\n");
    EXPECT_GT(fileSize(fileName), 0);
}

TEST(PCrashDump, FileThatCannotBeCreatedIsReportedAsAFailure)
{
    TemporaryFolder folder;
    const std::string fileName = folder.path() + "missing\\engine.dmp";
    CapturingSink sink;
    EXPECT_EQ(writeCrashDumpToFile(nullptr, fileName.c_str()), 1);

    ASSERT_FALSE(sink.m_lines.empty());
    EXPECT_EQ(sink.m_lines.back().channel, PChannel::Error);
    EXPECT_EQ(sink.m_lines.back().text, "Minidump file could not be saved to " + fileName + "\n");
    for (const ReportedLine& line : sink.m_lines)
        EXPECT_EQ(line.text.find("Minidump file saved"), std::string::npos);
    EXPECT_EQ(fileSize(fileName), -1);
}

namespace {

const std::string ChildReportSuffix = ".crashreports.txt";

// The child's reports go to a file the parent reads after the child has died.
class FileSink : public PTTYCallback {
public:
    void print(int32_t, const char* text) override { appendToFile(pathNextToThisProgram(ChildReportSuffix), text); }
};

uint32_t faultingEntry(void*)
{
    faultWithAccessViolation();
    return 0;
}

// The string's destructor gives this frame a cleanup, and so a personality routine in its unwind
// data.
__attribute__((noinline)) void faultHoldingAString()
{
    const std::string held = pathNextToThisProgram(ChildReportSuffix);
    faultWithAccessViolation();
    PError::report(PChannel::Error, "%s\n", held.c_str());
}

uint32_t faultingEntryWithCleanup(void*)
{
    faultHoldingAString();
    return 0;
}

// The answer that the C++ personality routine gave Wine's dispatcher before it was kept away from
// it: 3, a collided unwind, after which the dispatcher faults itself.
extern "C" int collidingFrameHandler() { return 3; }

// A frame whose unwind data names that handler, above a fault.
extern "C" void faultBeneathAFrameTheDispatcherCannotPass();
asm(R"(
    .text
    .globl faultBeneathAFrameTheDispatcherCannotPass
    .type faultBeneathAFrameTheDispatcherCannotPass, @function
faultBeneathAFrameTheDispatcherCannotPass:
    .cfi_startproc
    .cfi_personality 0x9b, collidingFrameHandlerSlot
    subq $8, %rsp
    .cfi_def_cfa_offset 16
    call _ZN6Plinth7Testing24faultWithAccessViolationEv@PLT
    addq $8, %rsp
    .cfi_def_cfa_offset 8
    ret
    .cfi_endproc
    .size faultBeneathAFrameTheDispatcherCannotPass, .-faultBeneathAFrameTheDispatcherCannotPass
    .section .data.rel.local,"aw"
    .align 8
collidingFrameHandlerSlot:
    .quad collidingFrameHandler
    .text
)");

uint32_t faultingEntryBeneathACollidingFrame(void*)
{
    faultBeneathAFrameTheDispatcherCannotPass();
    return 0;
}

uint32_t idleEntry(void*) { return 0; }

void runEngineThread(PThread::EntryFunction entry)
{
    PThread thread;
    ASSERT_EQ(thread.start(PThread::StartInfo(entry)), PE_OK);
    thread.join(nullptr);
}

constexpr uint32_t AccessViolation = 0xC0000005;

// The child's reports go to the file, and nothing may follow the fault.
class CrashChild : public testing::Test {
protected:
    void SetUp() override { PTTYCallback::setTTYCallback(&m_sink); }
    void TearDown() override { PError::report(PChannel::Error, "the process outlived the fault\n"); }

    FileSink m_sink;
};

} // namespace

// Run only as children of the test below: the process ends inside each.
TEST_F(CrashChild, DISABLED_FaultInAnEngineThread) { runEngineThread(faultingEntry); }

TEST_F(CrashChild, DISABLED_FaultBeneathAFrameWithCleanups) { runEngineThread(faultingEntryWithCleanup); }

TEST_F(CrashChild, DISABLED_FaultInAThreadTheEngineDidNotStart)
{
    // The engine's threads have started, as in any program that runs the engine.
    runEngineThread(idleEntry);
    runOnPlatformThread(faultWithAccessViolation);
}

TEST_F(CrashChild, DISABLED_FaultBeneathAFrameTheDispatcherCannotPass)
{
    runEngineThread(faultingEntryBeneathACollidingFrame);
}

// Dumps of earlier crashes beyond the last two go when the next crash writes its own.
TEST(PCrashDump, ACrashKeepsTheLastFewDumpsOfTheProgram)
{
    for (const std::string& dump : crashDumpsNextToThisProgram())
        deleteFile(dump);
    const std::vector<std::string> earlier = {pathNextToThisProgram(".20000101_000001.dmp"),
                                              pathNextToThisProgram(".20000101_000002.dmp"),
                                              pathNextToThisProgram(".20000101_000003.dmp"),
                                              pathNextToThisProgram(".20000101_000004.dmp")};
    for (const std::string& dump : earlier)
        writeWholeFile(dump, "an earlier dump");
    runThisProgram("--gtest_also_run_disabled_tests --gtest_filter=CrashChild.DISABLED_FaultInAnEngineThread");
    std::vector<std::string> dumps = crashDumpsNextToThisProgram();
    for (const std::string& dump : dumps)
        deleteFile(dump);
    deleteFile(pathNextToThisProgram(ChildReportSuffix));

    std::sort(dumps.begin(), dumps.end());
    ASSERT_EQ(dumps.size(), kKeptCrashDumps);
    EXPECT_EQ(dumps[0], earlier[2]);
    EXPECT_EQ(dumps[1], earlier[3]);
}

TEST(PCrashDump, AFaultOnAnyThreadLeavesTraceAndDumpAndEndsTheProcessWithItsCode)
{
    const std::string reports = pathNextToThisProgram(ChildReportSuffix);
    auto removeLeftovers = [&] {
        deleteFile(reports);
        for (const std::string& dump : crashDumpsNextToThisProgram())
            deleteFile(dump);
    };
    for (const char* child : {"FaultInAnEngineThread", "FaultBeneathAFrameWithCleanups",
                              "FaultInAThreadTheEngineDidNotStart", "FaultBeneathAFrameTheDispatcherCannotPass"}) {
        SCOPED_TRACE(child);
        removeLeftovers();
        const uint32_t exitCode =
            runThisProgram(std::string("--gtest_also_run_disabled_tests --gtest_filter=CrashChild.DISABLED_") + child);
        const std::string text = readWholeFile(reports);
        const std::vector<std::string> dumps = crashDumpsNextToThisProgram();
        const int64_t dumpSize = dumps.empty() ? -1 : fileSize(dumps[0]);
        removeLeftovers();

        EXPECT_EQ(exitCode, AccessViolation) << text;
        ASSERT_EQ(dumps.size(), 1u) << text;
        EXPECT_GT(dumpSize, 0);
        // The faulting function heads the trace; the dump's message ends the reports.
        const std::string firstLine = text.substr(0, text.find('\n'));
        EXPECT_NE(firstLine.find("faultWithAccessViolation"), std::string::npos) << text;
        const std::string saved = "Minidump file saved to " + dumps[0] + "\n";
        EXPECT_TRUE(text.size() >= saved.size() && text.compare(text.size() - saved.size(), saved.size(), saved) == 0)
            << text;
    }
}
