// The quick debug game played by the game process at a stadium entered from the command line: its
// captures are the frames of the steps asked for.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/testsupport/FileTestHelpers.h"
#include "game/application/tests/GameProcess.h"
#include "game/application/tests/StadiumCapture.h"

namespace Vornak::dov {
namespace {

using Harvo::Testing::Frame;
using Harvo::Testing::GameProcess;
using Harvo::Testing::GameWindow;
using Plinth::Testing::TemporaryFolder;

// The level, the save and the set-up before the game starts, on a busy machine.
constexpr uint32_t kGameStartPatience_ms = 10u * 60u * 1000u;

// "-capture FOLDER N,..." saves the frames of those steps from the game's start at the window's size;
// the stadium's crow, whose path animation the stadium lacks, is reported and the game plays on.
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
    EXPECT_NE(game.report().find("Crow 1 has no path animation \"Crow01Path\""), std::string::npos) << game.report();
    game.close(window);
    EXPECT_EQ(game.waitForExit(), 0) << game.report();
}

} // namespace
} // namespace Vornak::dov
