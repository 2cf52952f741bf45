/*
 * Exercises the helpers that make the temporary folder, create nested folders, build the app-data
 * folder and open the log, against real folders on disk. The tests change state the whole process
 * shares, TEMP, the working folder and the engine's list of output sinks, so the fixture saves the
 * first two and puts them back. The log tests open a sink, report through the engine, close the
 * sink, and only then read the file.
 */
#include <gtest/gtest.h>

#include <string>

#include "application/ApplicationFolders.h"
#include "application/ApplicationSystem.h"
#include "application/Config.h"
#include "base/LogFileTTYCallback.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/diagnostics/PTTYCallback.h"
#include "engine/serialization/PPath.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/EngineTestHelpers.h"
#include "engine/testsupport/FileTestHelpers.h"

namespace Vornak::Application {
namespace {

using Plinth::PString;
using Plinth::Testing::isDirectory;

// Null text becomes an empty string, since a std::string must not be built from a null pointer.
std::string textOf(const PString& text) { return text.getText() ? text.getText() : ""; }

// A folder of the test's own, with TEMP and the working folder put back afterwards.
class FoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Remembers whether TEMP existed at all, so that TearDown can tell a missing variable from
        // one that was set.
        mHadTemp = System::getTempVariable(mTemp);
        Plinth::PSerialization::absolutePath(".", mWorkingFolder);
    }
    void TearDown() override
    {
        Plinth::Testing::setEnvironmentVariable("TEMP", mHadTemp ? mTemp.getText() : nullptr);
        // Runs before mFolder is destroyed, so the process is no longer inside that folder when it
        // goes.
        Plinth::Testing::setCurrentDirectory(mWorkingFolder.getText());
    }

    // The folder's path without its trailing separator.
    std::string base() const { return mFolder.path().substr(0, mFolder.path().size() - 1); }

    Plinth::Testing::TemporaryFolder mFolder;
    PString mTemp;
    bool mHadTemp = false;
    PString mWorkingFolder;
};

TEST_F(FoldersTest, TheTemporaryFolderIsMadeUnderTempWithoutADoubledSeparator)
{
    // TEMP bare, with a backslash and with a slash must all give the same path, with one separator
    // before Vornak.
    for (const std::string& temp : {base(), base() + "\\", base() + "/"}) {
        Plinth::Testing::setEnvironmentVariable("TEMP", temp.c_str());
        // Twice: folders that exist already are no failure.
        for (int run = 0; run < 2; ++run) {
            PString folder;
            ASSERT_EQ(makeTempFolder("DOV", folder), Plinth::PE_OK) << temp;
            EXPECT_EQ(textOf(folder), base() + "\\Vornak\\DOV") << temp;
            EXPECT_TRUE(isDirectory(textOf(folder)));
        }
    }
}

TEST_F(FoldersTest, WithoutAUsableTempThereIsNoTemporaryFolder)
{
    // A plain file in TEMP's place: the variable is set, but no folder can be made beneath it.
    const std::string blocked = mFolder / "file";
    Plinth::Testing::writeWholeFile(blocked, "x");
    for (const char* temp : {static_cast<const char*>(nullptr), "", blocked.c_str()}) {
        Plinth::Testing::setEnvironmentVariable("TEMP", temp);
        PString folder;
        // Text set beforehand shows that a failed call leaves the caller's string alone.
        folder.set("kept");
        EXPECT_EQ(makeTempFolder("DOV", folder), Plinth::PE_UNKNOWN_ERROR) << (temp ? temp : "missing");
        EXPECT_EQ(textOf(folder), "kept");
    }
}

TEST_F(FoldersTest, CreateFoldersMakesTheFolderPartOfAPath)
{
    // Mixes both separators and ends in one, which makes c a folder to create and not a file name.
    const std::string nested = mFolder / "a\\b/c\\";
    EXPECT_EQ(createFolders(nested.c_str()), Plinth::PE_OK);
    EXPECT_TRUE(isDirectory(mFolder / "a\\b\\c"));
    EXPECT_EQ(createFolders(nested.c_str()), Plinth::PE_OK);
    // A file path makes the folder that holds it, not the file.
    EXPECT_EQ(createFolders((mFolder / "d\\log.txt").c_str()), Plinth::PE_OK);
    EXPECT_TRUE(isDirectory(mFolder / "d"));
    EXPECT_FALSE(isDirectory(mFolder / "d\\log.txt"));

    Plinth::Testing::writeWholeFile(mFolder / "file", "x");
    EXPECT_EQ(createFolders((mFolder / "file\\inner\\").c_str()), Plinth::PE_UNKNOWN_ERROR);
    EXPECT_EQ(createFolders("no-separator"), Plinth::PE_UNKNOWN_ERROR);
}

TEST_F(FoldersTest, TheAppDataFolderIsTheSettingsFolderOfTheName)
{
    Plinth::Testing::CapturingSink sink;
    PString folder;
    buildAppDataFolder("Brindlecast", folder);
    Config config;
    config.setName("Brindlecast");
    PString settingsFolder;
    config.getPath(nullptr, settingsFolder);
    EXPECT_EQ(textOf(folder), textOf(settingsFolder));
    const std::string suffix = "\\Vornak\\Brindlecast\\";
    // Stops the test when the path is too short, as the unsigned subtraction below would wrap
    // round.
    ASSERT_GT(textOf(folder).size(), suffix.size());
    EXPECT_EQ(textOf(folder).substr(textOf(folder).size() - suffix.size()), suffix);
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, 0);
    EXPECT_EQ(sink.m_lines[0].text, "Appdata location : " + textOf(folder) + "\n");
}

struct LevelCase {
    int32_t level;
    uint32_t channels;
};

// Bit n stands for channel n: level 0 gives 0b011000, channels 3 and 4, and level 1 adds channel
// 1. Levels outside 0 to 3 act as the nearest end, so -1 matches 0 and 9 matches 3.
const LevelCase kLevels[] = {
    {-1, 0b011000}, {0, 0b011000}, {1, 0b011010}, {2, 0b011011}, {3, 0b111111}, {9, 0b111111},
};

TEST_F(FoldersTest, EachLogLevelWritesItsChannelsToAFreshFile)
{
    const std::string path = mFolder / "logs/log.txt";
    for (const LevelCase& c : kLevels) {
        EXPECT_EQ(getLogChannelMask(c.level), c.channels) << c.level;
        System::createFolder((mFolder / "logs").c_str());
        // Old content that must be gone after openLog, which shows the log is replaced and not
        // appended to.
        Plinth::Testing::writeWholeFile(path, "an older run\n");
        FlushingLogFileTTYCallback sink;
        ASSERT_EQ(openLog(sink, mFolder.path().c_str(), c.level), Plinth::PE_OK);
        EXPECT_TRUE(Plinth::PTTYCallback::isTTYCallback(&sink));
        // A second open of the same sink is refused, and the first stays in force for the reports
        // below.
        EXPECT_EQ(openLog(sink, mFolder.path().c_str(), c.level), Plinth::PE_ALREADY_SET);
        std::string expected;
        for (int32_t channel = 0; channel < 6; ++channel) {
            Plinth::PError::report(channel, "line %d\n", channel);
            // Collects the digits of the channels let through, so level 1 expects "134".
            if (c.channels & (1u << channel))
                expected += std::to_string(channel);
        }
        closeLog(sink);
        EXPECT_FALSE(Plinth::PTTYCallback::isTTYCallback(&sink));
        EXPECT_FALSE(sink.isOpen());
        std::string written;
        const std::string file = Plinth::Testing::readWholeFile(path);
        // The digit sits five characters after the start of "line ", and one character is enough
        // because channels stop at 5.
        for (size_t at = file.find("line "); at != std::string::npos; at = file.find("line ", at + 1))
            written += file[at + 5];
        EXPECT_EQ(written, expected) << c.level;
        EXPECT_EQ(file.find("older"), std::string::npos);
    }
}

TEST_F(FoldersTest, WithoutAnAppDataFolderTheLogIsUnderTheWorkingFolder)
{
    ASSERT_TRUE(Plinth::Testing::setCurrentDirectory(mFolder.path().c_str()));
    FlushingLogFileTTYCallback sink;
    ASSERT_EQ(openLog(sink, "", 0), Plinth::PE_OK);
    closeLog(sink);
    // A length of zero passes too; what counts is where the file was made.
    EXPECT_GE(Plinth::Testing::fileSize(mFolder / "logs\\log.txt"), 0);
    // Closing a sink that is not open leaves the engine's output alone.
    Plinth::Testing::CapturingSink capture;
    closeLog(sink);
    EXPECT_TRUE(Plinth::PTTYCallback::isTTYCallback(&capture));
}

} // namespace
} // namespace Vornak::Application
