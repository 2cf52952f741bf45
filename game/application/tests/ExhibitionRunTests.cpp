// The exhibition set-up in the game, reached from the main menu by a replay script at 1/20 s a
// step: the teams page with a player seated at home, captured before and after he marks ready. The
// home side's centre logo shows in its colour, and the seat's "READY" is drawn faint until the
// player is ready and bright after. Regions are fractions of the 1280 x 720 frame, as the page's
// layout gives them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/testsupport/FileTestHelpers.h"
#include "game/application/tests/StadiumCapture.h"

namespace Harvo::Testing {
namespace {

using Plinth::Testing::TemporaryFolder;

// The home side's first centre team (logo 10): a brown disc.
bool isHomeLogoBrown(const Vectormath::Scalar::Aos::Vector3& c)
{
    return c.getX() > 65 && c.getX() < 125 && c.getY() > 30 && c.getY() < 75 && c.getZ() < 50 &&
           c.getX() > c.getY() + 20;
}
bool isWhite(const Vectormath::Scalar::Aos::Vector3& c) { return c.getX() > 200 && c.getY() > 200 && c.getZ() > 200; }

// The middle slot of the home carousel, and the ready mark of the home side's first seat.
constexpr FrameRegion kHomeLogo{0.74f, 0.2f, 0.8f, 0.36f};
constexpr FrameRegion kHomeReady{0.83f, 0.505f, 0.93f, 0.54f};
constexpr FrameRegion kAwayReady{0.29f, 0.505f, 0.39f, 0.54f};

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
    std::string report;
    const std::vector<Frame> shot =
        runScriptedCapture(kExhibitionScript, {"TEMP=" + temp.path(), "HARVO_CLIENT_ACCOUNT=Tester"}, report);
    EXPECT_EQ(report, "");
    ASSERT_EQ(shot.size(), 2u) << report;
    keepFrame(shot[1], "ExhibitionTeamsReady.bmp");

    for (const Frame& frame : shot)
        EXPECT_GT(regionShare(frame, kHomeLogo, isHomeLogoBrown), 0.25f);
    // Faint while not ready, bright once ready; the empty away seat shows no mark at all.
    EXPECT_LT(regionShare(shot[0], kHomeReady, isWhite), 0.01f);
    EXPECT_GT(regionShare(shot[1], kHomeReady, isWhite), 0.05f);
    EXPECT_LT(regionShare(shot[1], kAwayReady, isWhite), 0.01f);
}

} // namespace
} // namespace Harvo::Testing
