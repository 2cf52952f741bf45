#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/ApplicationSystem.h"
#include "application/StudioOptions.h"
#include "engine/serialization/PPath.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/EngineTestHelpers.h"
#include "engine/testsupport/FileTestHelpers.h"

namespace Vornak::Application {
namespace {

using Plinth::PString;

std::string textOf(const PString& text) { return text.getText() ? text.getText() : ""; }

// A case's arguments behind the program's name, and as one line for the failure messages.
struct ProgramArguments {
    explicit ProgramArguments(const std::vector<const char*>& given)
    {
        all.insert(all.end(), given.begin(), given.end());
        for (const char* argument : given)
            line += std::string(argument) + " ";
    }
    std::vector<const char*> all = {"Z:\\game\\Harvo.exe"};
    std::string line;
};

struct OptionsCase {
    std::vector<const char*> arguments;
    // -1: no log.
    int32_t logLevel;
    // -1: no "profileui".
    int32_t profileUi;
    const char* startLevel;
    bool timeManipulation;
    const char* captureFolder;
};

const OptionsCase kOptionCases[] = {
    {{}, -1, -1, nullptr, false, nullptr},
    {{"-log"}, 0, -1, nullptr, false, nullptr},
    {{"-log", "3"}, 3, -1, nullptr, false, nullptr},
    {{"-log", "loud"}, 0, -1, nullptr, false, nullptr},
    // "-log" is no value of "level": the start level stays, and the log takes the 2.
    {{"-level", "-log", "2"}, 2, -1, nullptr, false, nullptr},
    {{"--log", "2"}, -1, -1, nullptr, false, nullptr},
    {{"-Log", "2"}, -1, -1, nullptr, false, nullptr},
    {{"-level", "harvo/levels/park.lvl"}, -1, -1, "harvo/levels/park.lvl", false, nullptr},
    {{"-profileui"}, -1, 1, nullptr, false, nullptr},
    {{"-profileui", "4", "-timemanip"}, -1, 4, nullptr, true, nullptr},
    {{"-videocapture", "-timemanip"}, -1, -1, nullptr, true, nullptr},
    {{"-videocapture", "clips"}, -1, -1, nullptr, false, "clips"},
    // A one-character argument is a value even when it is a dash.
    {{"-level", "-", "-drawsettings", "-clear"}, -1, -1, "-", false, nullptr},
};

TEST(StudioOptions, SwitchesTakeTheirValueFromTheNextArgumentUnlessItIsAnOption)
{
    for (const OptionsCase& c : kOptionCases) {
        const ProgramArguments arguments(c.arguments);
        const CommandLine options(int32_t(arguments.all.size()), arguments.all.data());
        const std::string& line = arguments.line;

        int32_t level = -1;
        EXPECT_EQ(getLogLevel(options, level), c.logLevel >= 0) << line;
        EXPECT_EQ(level, c.logLevel) << line;

        StudioOptions read;
        read.read(options);
        EXPECT_EQ(read.mProfileUi, c.profileUi >= 0) << line;
        if (c.profileUi >= 0) {
            EXPECT_EQ(read.mProfileUiValue, c.profileUi) << line;
        }
        EXPECT_EQ(read.mHasStartLevel, c.startLevel != nullptr) << line;
        EXPECT_EQ(textOf(read.mStartLevel), c.startLevel ? c.startLevel : "") << line;
        EXPECT_EQ(read.mTimeManipulation, c.timeManipulation) << line;
        EXPECT_EQ(read.mVideoCapture, c.captureFolder != nullptr) << line;
        EXPECT_EQ(textOf(read.mCaptureFolder), c.captureFolder ? c.captureFolder : "") << line;
    }
}

struct UnknownCase {
    std::vector<const char*> arguments;
    std::vector<std::string> reported;
};

// A game's switches as the layer above hands them over: one with a value, one without, one with two.
const Switch kGameSwitches[] = {{"stadium", "<name>", "a stadium"},
                                {"still", nullptr, "no motion"},
                                {"shots", "<folder> <steps>", "pictures"}};

const UnknownCase kUnknownCases[] = {
    {{"-bogus"}, {"-bogus"}},
    {{"--resolution=720p"}, {"--resolution=720p"}},
    // The engine's options, the studio's switches with their values, and the game's.
    {{"-resolution=720p", "/fullscreen", "-msaa=4", "-vsync=0", "-log", "3", "-level", "harvo/media/x.plv.qz",
      "-campad", "1", "-resetSaveData", "-timemanip", "-drawsettings", "-clear", "-profileui", "-videocapture",
      "clips", "-stadium", "Park", "-still"},
     {}},
    // The studio does not know the game's switches of its own.
    {{"-noshadows", "-still", "1"}, {"-noshadows", "1"}},
    // The engine reports a resolution it does not know itself.
    {{"-resolution=4k"}, {}},
    // A switch without a value leaves the next word to nobody.
    {{"-timemanip", "1", "-level", "-", "fullscreen"}, {"1", "fullscreen"}},
    {{"-log", "-bogus", "5", "-Log", "--log", "-"}, {"-bogus", "5", "-Log", "--log", "-"}},
    // A switch of two values takes two words, no more.
    {{"-shots", "dir", "1,2", "3", "-shots", "dir", "-still"}, {"3"}},
};

TEST(StudioOptions, EveryArgumentThatNothingReadsIsReportedOnceAsAWarning)
{
    for (const UnknownCase& c : kUnknownCases) {
        const ProgramArguments arguments(c.arguments);
        const CommandLine options(int32_t(arguments.all.size()), arguments.all.data());
        const std::string& line = arguments.line;

        Plinth::Testing::CapturingSink sink;
        reportUnknownArguments(options, kGameSwitches);
        std::vector<std::string> reported;
        for (const Plinth::Testing::ReportedLine& report : sink.m_lines) {
            EXPECT_EQ(report.channel, 1) << line;
            reported.push_back(report.text);
        }
        std::vector<std::string> expected;
        for (const std::string& argument : c.reported)
            expected.push_back("Ignoring the command-line argument \"" + argument +
                               "\": it is not an option of the game\n");
        EXPECT_EQ(reported, expected) << line;
    }
}

// The usage text's lines of the studio's switches: each switch it reads once, with its argument
// after a blank; those that change nothing are left out.
TEST(StudioOptions, TheUsageListsEveryStudioSwitchThatDoesSomething)
{
    Plinth::Testing::CapturingSink sink;
    Plinth::PFramework::reportSwitchUsage(getStudioSwitches(), ' ');
    std::vector<std::string> listed;
    for (const Plinth::Testing::ReportedLine& report : sink.m_lines) {
        EXPECT_EQ(report.channel, 2) << report.text;
        // The switch in a column of 30 characters after two blanks, then what it does.
        ASSERT_GT(report.text.size(), 34u) << report.text;
        std::string syntax = report.text.substr(2, 30);
        syntax.erase(syntax.find_last_not_of(' ') + 1);
        listed.push_back(syntax);
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"-log [level]", "-profileui [value]", "-level <path>", "-timemanip",
                                                "-videocapture <folder>", "-campad <pad>", "-resetSaveData"}));
}

// "game.cfg" files in a folder of the test's own; the working folder is put back afterwards.
class GameConfigTest : public ::testing::Test {
protected:
    void SetUp() override { Plinth::PSerialization::absolutePath(".", mWorkingFolder); }
    void TearDown() override { Plinth::Testing::setCurrentDirectory(mWorkingFolder.getText()); }

    std::string workingFolder() const
    {
        PString folder;
        Plinth::PSerialization::absolutePath(".", folder);
        return textOf(folder);
    }

    Plinth::Testing::TemporaryFolder mFolder;
    PString mWorkingFolder;
};

TEST_F(GameConfigTest, TheFileBesideTheExecutableIsRead)
{
    PString path;
    getGameConfigPath(path);
    const std::string text = textOf(path);
    EXPECT_EQ(text.substr(text.size() - std::string("application/game.cfg").size()), "application/game.cfg");
}

TEST_F(GameConfigTest, TheFirstLineIsTheWorkingFolderAndTheSecondTheWorldSetUp)
{
    const std::string file = mFolder / "game.cfg";
    const std::string target = mFolder / "runtime";
    System::createFolder(target.c_str());
    Plinth::Testing::writeWholeFile(target + "\\marker", "");
    PString setup;

    Plinth::Testing::writeWholeFile(file, target + "\nworld set-up text\nignored\n");
    ASSERT_EQ(readGameConfig(file.c_str(), setup), Plinth::PE_OK);
    EXPECT_EQ(textOf(setup), "world set-up text");
    EXPECT_GE(Plinth::Testing::fileSize("marker"), 0);

    // One line: the set-up text becomes empty.
    Plinth::Testing::setCurrentDirectory(mWorkingFolder.getText());
    Plinth::Testing::writeWholeFile(file, target);
    ASSERT_EQ(readGameConfig(file.c_str(), setup), Plinth::PE_OK);
    EXPECT_EQ(textOf(setup), "");
    EXPECT_GE(Plinth::Testing::fileSize("marker"), 0);
}

TEST_F(GameConfigTest, AMissingFileChangesNothingAndAMissingFolderFails)
{
    PString setup;
    setup.set("kept");
    const std::string before = workingFolder();
    EXPECT_EQ(readGameConfig((mFolder / "absent.cfg").c_str(), setup), Plinth::PE_OK);
    Plinth::Testing::writeWholeFile(mFolder / "empty.cfg", "");
    EXPECT_EQ(readGameConfig((mFolder / "empty.cfg").c_str(), setup), Plinth::PE_OK);
    EXPECT_EQ(textOf(setup), "kept");
    EXPECT_EQ(workingFolder(), before);

    const std::string file = mFolder / "game.cfg";
    for (const std::string& content : {mFolder / "missing\nset-up\n", std::string("\nset-up\n")}) {
        Plinth::Testing::writeWholeFile(file, content);
        EXPECT_EQ(readGameConfig(file.c_str(), setup), Plinth::PE_UNKNOWN_ERROR) << content;
        EXPECT_EQ(textOf(setup), "kept");
        EXPECT_EQ(workingFolder(), before);
    }
}

} // namespace
} // namespace Vornak::Application
