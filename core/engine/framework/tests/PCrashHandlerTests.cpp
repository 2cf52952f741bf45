#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "CrashTestCalls.h"
#include "engine/core/diagnostics/PMessageBox.h"
#include "engine/framework/PCrashHandler_local.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/FileTestHelpers.h"
#include "engine/testsupport/ThreadTestHelpers.h"

using namespace Plinth;
using namespace Plinth::PFramework;
using namespace Plinth::Testing;

namespace {

struct Box {
    std::string caption;
    std::string text;
};
std::vector<Box> s_boxes;

// The dump goes under a fresh current folder, and its boxes are answered here.
class CrashDumpTest : public testing::Test {
protected:
    void SetUp() override
    {
        s_boxes.clear();
        m_previousHandler = PMessageBox::setHandler([](const char* caption, const char* text) {
            s_boxes.push_back({caption, text});
        });
    }
    void TearDown() override { PMessageBox::setHandler(m_previousHandler); }

    TemporaryFolder m_folder;
    CurrentFolder m_current{m_folder.path()};
    CapturingSink m_sink;
    PMessageBox::Handler m_previousHandler = nullptr;
};

} // namespace

TEST(PCrashHandler, DumpNameIsTheLocalTimeWithProcessAndThread)
{
    const struct {
        PCrashDumpTime time;
        uint32_t process;
        uint32_t thread;
        const char* expected;
    } cases[] = {
        {{2026, 12, 14, 16, 22, 54}, 1234, 88, "Crash\\DUMP-20261214-162254-1234-88.dmp"},
        // Another thread crashing in the same second gets a name of its own.
        {{2026, 12, 14, 16, 22, 54}, 1234, 89, "Crash\\DUMP-20261214-162254-1234-89.dmp"},
        {{999, 1, 2, 3, 4, 5}, 32, 0, "Crash\\DUMP-09990102-030405-32-0.dmp"},
        // The ids are printed as the platform's signed long.
        {{2016, 1, 1, 0, 0, 0}, 0xFFFFFFFFu, 0x80000000u, "Crash\\DUMP-20160101-000000--1--2147483648.dmp"},
    };
    for (const auto& c : cases) {
        char name[kCrashDumpNameSize];
        EXPECT_TRUE(formatProcessCrashDumpName(name, c.time, c.process, c.thread));
        EXPECT_EQ(std::string(name), c.expected);
    }
}

TEST_F(CrashDumpTest, TheDumpGoesIntoTheCrashFolderAndTheBoxSaysWhere)
{
    EXPECT_EQ(writeProcessCrashDump("CrashDump", nullptr), 1);

    ASSERT_EQ(s_boxes.size(), 1u);
    EXPECT_EQ(s_boxes[0].caption, "Crash Detected");
    const std::string prefix = "Crash Occurred. Check Minidump at:\n";
    ASSERT_EQ(s_boxes[0].text.compare(0, prefix.size(), prefix), 0) << s_boxes[0].text;
    const std::string name = s_boxes[0].text.substr(prefix.size());
    const std::regex form("Crash\\\\DUMP-[0-9]{8}-[0-9]{6}-" + std::to_string(currentProcessId()) + "-" +
                          std::to_string(currentThreadId()) + "\\.dmp");
    EXPECT_TRUE(std::regex_match(name, form)) << name;
    EXPECT_GT(fileSize(m_folder / name), 0);
    ASSERT_EQ(m_sink.m_lines.size(), 1u);
    EXPECT_EQ(m_sink.m_lines[0].channel, 2);
    EXPECT_EQ(m_sink.m_lines[0].text, "[CRASH] Minidump created at \"" + name + "\"\n");
}

// Older dumps of the folder beyond the last two go before a new one is written.
TEST_F(CrashDumpTest, TheCrashFolderKeepsTheLastFewDumps)
{
    // The first dump makes the folder; three from long ago and a file of another kind join it.
    EXPECT_EQ(writeProcessCrashDump("CrashDump", nullptr), 1);
    const std::vector<std::string> earlier = {"Crash\\DUMP-20000101-000001-1-1.dmp",
                                              "Crash\\DUMP-20000101-000002-1-1.dmp",
                                              "Crash\\DUMP-20000101-000003-1-1.dmp", "Crash\\notes.txt"};
    for (const std::string& file : earlier)
        writeWholeFile(m_folder / file, "an earlier file");
    EXPECT_EQ(writeProcessCrashDump("CrashDump", nullptr), 1);
    EXPECT_EQ(fileSize(m_folder / earlier[0]), -1);
    EXPECT_EQ(fileSize(m_folder / earlier[1]), -1);
    EXPECT_GT(fileSize(m_folder / earlier[2]), 0);
    EXPECT_GT(fileSize(m_folder / earlier[3]), 0);
}

TEST_F(CrashDumpTest, WithoutAPlaceForTheDumpTheBoxSaysItFailed)
{
    // A file where the folder should be: neither the folder nor the dump can be made.
    writeWholeFile(m_folder / "Crash", "not a folder");
    EXPECT_EQ(writeProcessCrashDump("CrashDump", nullptr), 1);
    ASSERT_EQ(s_boxes.size(), 1u);
    EXPECT_EQ(s_boxes[0].caption, "Crash Detected");
    EXPECT_EQ(s_boxes[0].text, "Crash Occurred but could not generate minidump.");
    EXPECT_TRUE(m_sink.m_lines.empty());
}
