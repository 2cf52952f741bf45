// The front end as the game starts without a level, driven by a replay script at 1/20 s a step:
// the splash's title art, the intro's prompt, the title menu with its arrow at Play once the intro
// has left by itself, the main menu over the front-end ballpark with its arrow at Exhibition and
// the high-score window's title, its background changing, and the title again after going back.
// Regions are fractions of the 1280 x 720 frame, as the front end's layouts give them.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/testsupport/FileTestHelpers.h"
#include "game/application/tests/StadiumCapture.h"

namespace Harvo::Testing {
namespace {

using Plinth::Testing::TemporaryFolder;

using Region = FrameRegion;

bool isGold(const Vectormath::Scalar::Aos::Vector3& c)
{
    return c.getX() > 180 && c.getY() > 130 && c.getZ() < 110 && c.getX() > c.getZ() + 100;
}
bool isWhite(const Vectormath::Scalar::Aos::Vector3& c) { return c.getX() > 200 && c.getY() > 200 && c.getZ() > 200; }
bool isGreen(const Vectormath::Scalar::Aos::Vector3& c)
{
    return c.getY() > c.getX() + 40 && c.getY() > c.getZ() + 30;
}

// The share of pixels of the region whose colour steps by more than 12 levels to the pixel below:
// the ballpark's edges and mown stripes do, the smooth backgrounds alone do not.
float edgeShare(const Frame& frame, const Region& region)
{
    const int32_t x0 = int32_t(region.x0 * kCaptureWidth), x1 = int32_t(region.x1 * kCaptureWidth);
    const int32_t y0 = int32_t(region.y0 * kCaptureHeight), y1 = int32_t(region.y1 * kCaptureHeight);
    int32_t edges = 0;
    for (int32_t y = y0; y < y1; ++y) {
        for (int32_t x = x0; x < x1; ++x) {
            const Vectormath::Scalar::Aos::Vector3 step = frame.pixelAt(x, y) - frame.pixelAt(x, y + 1);
            edges += std::abs(step.getX()) + std::abs(step.getY()) + std::abs(step.getZ()) > 12.0f ? 1 : 0;
        }
    }
    return float(edges) / float(std::max((x1 - x0) * (y1 - y0), 1));
}

float colourDistance(const Frame& a, const Frame& b, const Region& region)
{
    const int32_t x = int32_t((region.x0 + region.x1) * 0.5f * kCaptureWidth);
    const int32_t y = int32_t((region.y0 + region.y1) * 0.5f * kCaptureHeight);
    const Vectormath::Scalar::Aos::Vector3 d = a.colourAt(x, y) - b.colourAt(x, y);
    return std::abs(d.getX()) + std::abs(d.getY()) + std::abs(d.getZ());
}

// Left of a menu item whose top and bottom edges these are, level with its middle.
Region arrowBeside(float top, float bottom)
{
    const float middle = (top + bottom) * 0.5f;
    return {0.045f, middle - 0.025f, 0.095f, middle + 0.025f};
}

constexpr Region kSplashArt{0.15f, 0.25f, 0.85f, 0.6f};
constexpr Region kIntroPrompt{0.3f, 0.72f, 0.7f, 0.82f};
constexpr Region kTitlePlay{0.0f, 0.32f, 0.0f, 0.39f};
constexpr Region kTitleCustomize{0.0f, 0.405f, 0.0f, 0.475f};
constexpr Region kExhibition{0.0f, 0.3f, 0.0f, 0.4f};
constexpr Region kSeason{0.0f, 0.44f, 0.0f, 0.54f};
// The high-score window's title label, inside the window's frame.
constexpr Region kBoardTitle{0.53f, 0.245f, 0.93f, 0.3f};
// Between the main menu's modes and its high-score window only the background and the ballpark.
constexpr Region kBackgroundOnly{0.43f, 0.58f, 0.49f, 0.8f};
constexpr Region kLowerField{0.0f, 0.75f, 1.0f, 1.0f};

// Six shots: the splash (0), the intro with its prompt (1), the title after the intro left by
// itself (2), the main menu after "NAVPROC" (3) and 5 s later (4), the title after "NAVBACK" (5).
// The long waits before the intro's and the title's shots pass in 0.2 s steps after their first 4
// frames: the same time in fewer frames.
constexpr const char* kFrontEndScript = "Timestep(0.05)\n"
                                        "Frames(40)\n"
                                        "Keypress(Key_V)\nFrames(2)\nKeypress(Key_V)\n"
                                        "Frames(4)\nTimestep(0.2)\nFrames(49)\nTimestep(0.05)\n"
                                        "Keypress(Key_V)\nFrames(2)\nKeypress(Key_V)\n"
                                        "Frames(4)\nTimestep(0.2)\nFrames(79)\nTimestep(0.05)\n"
                                        "Keypress(Key_V)\nFrames(2)\nKeypress(Key_V)\n"
                                        "Keypress(Key_Enter)\nFrames(30)\n"
                                        "Keypress(Key_V)\nFrames(2)\nKeypress(Key_V)\n"
                                        "Frames(98)\n"
                                        "Keypress(Key_V)\nFrames(2)\nKeypress(Key_V)\n"
                                        "Keypress(Key_Escape)\nFrames(30)\n"
                                        "Keypress(Key_V)\nFrames(2)\nKeypress(Key_V)\n"
                                        "Quit\n";

TEST(FrontEnd, TheGameStartsOnTheSplashAndReachesTheTitleAndTheMainMenuOverTheBallpark)
{
    TemporaryFolder temp;
    std::string report;
    const std::vector<Frame> shot =
        runScriptedCapture(kFrontEndScript, {"TEMP=" + temp.path(), "HARVO_CLIENT_ACCOUNT=Tester"}, report);
    EXPECT_EQ(report, "");
    ASSERT_EQ(shot.size(), 6u) << report;
    for (const auto& [index, name] : std::vector<std::pair<size_t, const char*>>{
             {0, "FrontEndSplash.bmp"}, {1, "FrontEndIntro.bmp"}, {2, "FrontEndTitle.bmp"}, {3, "FrontEndMainMenu.bmp"}})
        keepFrame(shot[index], name);

    // The splash's title art on its dark plate, no ballpark yet; then the intro's prompt over the
    // ballpark.
    EXPECT_GT(regionShare(shot[0], kSplashArt, isGold), 0.05f);
    EXPECT_LT(regionShare(shot[0], kLowerField, isGreen), 0.01f);
    EXPECT_GT(regionShare(shot[1], kIntroPrompt, isWhite), 0.05f);
    EXPECT_LT(regionShare(shot[0], kIntroPrompt, isWhite), 0.01f);
    EXPECT_GT(regionShare(shot[1], kLowerField, isGreen), 0.5f);

    // The title's arrow beside Play, on arrival and after coming back.
    for (size_t index : {2u, 5u}) {
        SCOPED_TRACE(index);
        EXPECT_GT(regionShare(shot[index], arrowBeside(kTitlePlay.y0, kTitlePlay.y1), isGold), 0.05f);
        EXPECT_LT(regionShare(shot[index], arrowBeside(kTitleCustomize.y0, kTitleCustomize.y1), isGold), 0.01f);
    }

    // The main menu's arrow beside Exhibition and the board's title written in the window.
    EXPECT_GT(regionShare(shot[3], arrowBeside(kExhibition.y0, kExhibition.y1), isGold), 0.05f);
    EXPECT_LT(regionShare(shot[3], arrowBeside(kSeason.y0, kSeason.y1), isGold), 0.01f);
    EXPECT_GT(regionShare(shot[3], kBoardTitle, isWhite), 0.03f);
    EXPECT_LT(regionShare(shot[2], kBoardTitle, isWhite), 0.01f);

    // Behind it the background has changed 5 s later, and the ballpark shows through it.
    EXPECT_GT(colourDistance(shot[3], shot[4], kBackgroundOnly), 30.0f);
    EXPECT_GT(edgeShare(shot[3], kBackgroundOnly), 0.01f);
}

} // namespace
} // namespace Harvo::Testing
