// The exhibition set-up in the game, reached from the main menu by a replay script at 1/20 s a
// step: the teams page with a player seated at home, captured before and after he marks ready. The
// home side's centre logo shows in its colour, and the seat's "READY" is drawn faint until the
// player is ready and bright after. Regions are fractions of the 1280 x 720 frame, as the page's
// layout gives them.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/testsupport/FileTestHelpers.h"
#include "game/application/tests/GameProcess.h"
#include "game/application/tests/StadiumCapture.h"

namespace Harvo::Testing {
namespace {

using Plinth::Testing::TemporaryFolder;

struct Region {
    float x0, y0, x1, y1;
};

using Test = bool (*)(const Vectormath::Scalar::Aos::Vector3&);

// The home side's first centre team (logo 10): a brown disc.
bool isHomeLogoBrown(const Vectormath::Scalar::Aos::Vector3& c)
{
    return c.getX() > 65 && c.getX() < 125 && c.getY() > 30 && c.getY() < 75 && c.getZ() < 50 &&
           c.getX() > c.getY() + 20;
}
bool isWhite(const Vectormath::Scalar::Aos::Vector3& c) { return c.getX() > 200 && c.getY() > 200 && c.getZ() > 200; }

float share(const Frame& frame, const Region& region, Test passes)
{
    const int32_t x0 = int32_t(region.x0 * kCaptureWidth), x1 = int32_t(region.x1 * kCaptureWidth);
    const int32_t y0 = int32_t(region.y0 * kCaptureHeight), y1 = int32_t(region.y1 * kCaptureHeight);
    int32_t passed = 0;
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x)
            passed += passes(frame.pixelAt(x, y)) ? 1 : 0;
    return float(passed) / float(std::max((x1 - x0) * (y1 - y0), 1));
}

// The middle slot of the home carousel, and the ready mark of the home side's first seat.
constexpr Region kHomeLogo{0.74f, 0.2f, 0.8f, 0.36f};
constexpr Region kHomeReady{0.83f, 0.505f, 0.93f, 0.54f};
constexpr Region kAwayReady{0.29f, 0.505f, 0.39f, 0.54f};

// Title, main menu, Exhibition; right from the box to the home side, shot (0); Ready, shot (1).
constexpr const char* kExhibitionScript = "Timestep(0.05)\n"
                                          "Frames(560)\n"
                                          "Keypress(Key_Enter)\nFrames(40)\n"
                                          "Keypress(Key_Enter)\nFrames(80)\n"
                                          "Keypress(Key_Right)\nFrames(20)\n"
                                          "Keypress(Key_V)\nFrames(2)\nKeypress(Key_V)\n"
                                          "Keypress(Key_Enter)\nFrames(20)\n"
                                          "Keypress(Key_V)\nFrames(2)\nKeypress(Key_V)\n"
                                          "Quit\n";

TEST(ExhibitionRun, APlayerSeatedAtHomeShowsTheHomeLogoAndHisReadyMarkLightsWhenReady)
{
    TemporaryFolder temp;
    TemporaryFolder scripts;
    TemporaryFolder captures;
    const std::string script = scripts / "exhibition.txt";
    Plinth::Testing::writeWholeFile(script, kExhibitionScript);
    std::string folder = captures.path();
    folder.pop_back();
    GameProcess game("-resolution=720p -script=" + script + " -videocapture " + folder,
                     {"TEMP=" + temp.path(), "HARVO_CLIENT_ACCOUNT=Tester"});
    GameWindow window;
    ASSERT_TRUE(game.started() && game.waitForWindow(window)) << game.report();
    game.waitFor([&] {
        game.activate(window);
        return false;
    });
    EXPECT_EQ(game.waitForExit(), 0) << game.report();
    std::vector<Frame> shot;
    for (const std::vector<std::string>& clip : listCaptureClips(folder)) {
        ASSERT_FALSE(clip.empty());
        ASSERT_TRUE(shot.emplace_back().read(clip.front())) << clip.front();
    }
    ASSERT_EQ(shot.size(), 2u) << game.report();
    keepFrame(shot[1], "ExhibitionTeamsReady.bmp");

    for (const Frame& frame : shot)
        EXPECT_GT(share(frame, kHomeLogo, isHomeLogoBrown), 0.25f);
    // Faint while not ready, bright once ready; the empty away seat shows no mark at all.
    EXPECT_LT(share(shot[0], kHomeReady, isWhite), 0.01f);
    EXPECT_GT(share(shot[1], kHomeReady, isWhite), 0.05f);
    EXPECT_LT(share(shot[1], kAwayReady, isWhite), 0.01f);
}

} // namespace
} // namespace Harvo::Testing
