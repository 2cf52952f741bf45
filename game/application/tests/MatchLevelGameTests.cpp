// The quick debug game played by the game process at a stadium entered from the command line,
// against the same game played headless: the line score and the decisions the game reports when it
// ends are the headless game's from the same counter and innings, and its captures are the frames
// of the steps asked for.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/testsupport/FileTestHelpers.h"
#include "game/application/tests/GameProcess.h"
#include "game/application/tests/StadiumCapture.h"
#include "game/players/testsupport/WholeGame.h"

namespace Vornak::dov {
namespace {

using Harvo::Testing::Frame;
using Harvo::Testing::GameProcess;
using Harvo::Testing::GameWindow;
using Plinth::Testing::TemporaryFolder;

constexpr uint32_t kDebugInnings = 2;
// The level, the save and the set-up before the game starts, on a busy machine.
constexpr uint32_t kGameStartPatience_ms = 10u * 60u * 1000u;
// A whole game of two innings, drawn frame by frame in the virtual display.
constexpr uint32_t kWholeGamePatience_ms = 60u * 60u * 1000u;

size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The line that starts with `prefix` in the report, without its end; empty when there is none.
std::string reportedLine(const std::string& report, const std::string& prefix)
{
    const size_t start = report.find(prefix);
    if (start == std::string::npos)
        return {};
    const size_t end = report.find('\n', start);
    return report.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Keeps the game's window in front, where it runs frames; true once the report holds the text.
bool isActiveWith(const GameProcess& game, const GameWindow& window, const std::string& text)
{
    game.activate(window);
    return game.report().find(text) != std::string::npos;
}

class MatchLevelGame : public Testing::WholeGame {};

// Counter 0, two innings: the headless game first, then the game process with the same counter at
// fixed steps. It reports its end once, holds its last shot, and ends with 0 when closed.
TEST_F(MatchLevelGame, TheGameProcessReportsTheHeadlessGamesLineScoreAndDecisions)
{
    startGame(0, kDebugInnings);
    ASSERT_TRUE(playToEnd(kLongestGame_s)) << lineScoreText();
    const std::string lineScore = "Line score: " + lineScoreText();
    const std::string decisions = "Decisions: " + decisionsText();

    TemporaryFolder temp;
    GameProcess game("-resolution=720p -matchlevel Stadium01 -seed 0 -fixedstep", {"TEMP=" + temp.path()});
    GameWindow window;
    ASSERT_TRUE(game.started() && game.waitForWindow(window)) << game.report();
    ASSERT_TRUE(game.waitFor([&] { return isActiveWith(game, window, "Decisions: "); }, kWholeGamePatience_ms))
        << game.report();
    // Three more seconds of the last shot: the end is told once.
    EXPECT_FALSE(game.waitFor([] { return false; }, 3000));
    const std::string report = game.report();
    EXPECT_EQ(reportedLine(report, "Line score: "), lineScore);
    EXPECT_EQ(reportedLine(report, "Decisions: "), decisions);
    EXPECT_EQ(occurrences(report, "Line score: "), 1u) << report;
    game.close(window);
    EXPECT_EQ(game.waitForExit(), 0) << game.report();
}

// "-capture FOLDER N,..." saves the frames of those steps from the game's start at the window's size;
// the stadium's crow finds its flights and flies them unreported.
TEST(MatchLevelCapture, SavesTheFramesOfTheStepsAskedForAt1280x720)
{
    TemporaryFolder temp;
    TemporaryFolder captures;
    std::string folder = captures.path();
    folder.pop_back();
    GameProcess game("-resolution=720p -matchlevel Stadium01 -seed 0 -fixedstep -capture " + folder + " 0,30",
                     {"TEMP=" + temp.path()});
    GameWindow window;
    ASSERT_TRUE(game.started() && game.waitForWindow(window)) << game.report();
    const std::vector<std::string> names = {folder + "/Step_0000.bmp", folder + "/Step_0030.bmp"};
    // A file is whole once its frame reads back; the later step's comes last.
    EXPECT_TRUE(game.waitFor(
        [&] {
            game.activate(window);
            return Frame().read(names.back());
        },
        kGameStartPatience_ms))
        << game.report();
    for (const std::string& name : names) {
        Frame frame;
        ASSERT_TRUE(frame.read(name)) << name;
        EXPECT_EQ(frame.width, Harvo::Testing::kCaptureWidth) << name;
        EXPECT_EQ(frame.height, Harvo::Testing::kCaptureHeight) << name;
    }
    EXPECT_LT(Plinth::Testing::fileSize(folder + "/Step_0001.bmp"), 0);
    EXPECT_EQ(game.report().find("Crow 1 has no path"), std::string::npos) << game.report();
    game.close(window);
    EXPECT_EQ(game.waitForExit(), 0) << game.report();
}

} // namespace
} // namespace Vornak::dov
