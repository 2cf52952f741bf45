// The pause menu and the help over a computer game at the first stadium, driven by its replay
// script at 1/20 s a step: a tap of the pause key shows the seven buttons with the selection box on
// the first, the key again closes it after its fade, the help button opens the first-time view,
// whose Next shows the controls' tab, and a gameplay lesson reveals one line per Next. Regions are
// fractions of the 1280 x 720 frame, as the match menus' layouts place their windows.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/testsupport/FileTestHelpers.h"
#include "game/application/tests/GameProcess.h"
#include "game/application/tests/StadiumCapture.h"

namespace Harvo::Testing {
namespace {

using Plinth::Testing::TemporaryFolder;

constexpr const char* kRunScript = "Z:" HARVO_MEDIA_SOURCE "/harvo/tests/PauseRun.txt";
// The platform client's account names the keyboard's player, who then joins and may pause.
constexpr const char* kAccount = "HARVO_CLIENT_ACCOUNT=Tester";

struct Region {
    float x0, y0, x1, y1;
};

// The pixels of the region whose colour passes, each pixel as it was drawn.
template <class Passes>
int32_t countPixels(const Frame& frame, const Region& region, Passes passes)
{
    int32_t count = 0;
    for (int32_t y = int32_t(region.y0 * kCaptureHeight); y < int32_t(region.y1 * kCaptureHeight); ++y) {
        for (int32_t x = int32_t(region.x0 * kCaptureWidth); x < int32_t(region.x1 * kCaptureWidth); ++x) {
            const Vectormath::Scalar::Aos::Vector3 c = frame.pixelAt(x, y);
            count += passes(float(c.getX()), float(c.getY()), float(c.getZ())) ? 1 : 0;
        }
    }
    return count;
}

int32_t area(const Region& region)
{
    return (int32_t(region.x1 * kCaptureWidth) - int32_t(region.x0 * kCaptureWidth)) *
           (int32_t(region.y1 * kCaptureHeight) - int32_t(region.y0 * kCaptureHeight));
}

// The selection box, the tab marker and a lesson's newest line.
bool isGold(float r, float g, float b) { return r > 180 && g > 130 && b < 110 && r > b + 100; }
bool isButtonGreen(float r, float g, float b) { return g > r + 40 && g > b + 40 && g > 90; }
bool isPromptBlue(float r, float g, float b) { return b > r + 60 && b > g + 30; }

// The fence's column (0.33 to 0.67 wide, 0.16 to 0.86 high): the selection box's left margin beside
// the first button, and the middle of the third button (options).
constexpr Region kBoxMarginBesideButton1{0.3575f, 0.262f, 0.3625f, 0.302f};
constexpr Region kButton3{0.40f, 0.405f, 0.60f, 0.44f};
// The first-time view's Next prompt, and the tab bar's marker under the first and the second tab.
constexpr Region kFirstTimeNext{0.40f, 0.825f, 0.60f, 0.885f};
constexpr Region kMarkerOfTab0{0.10f, 0.09f, 0.24f, 0.135f};
constexpr Region kMarkerOfTab1{0.28f, 0.09f, 0.42f, 0.135f};
// The viewer's first two line windows.
constexpr Region kLine1{0.0864f, 0.164f, 0.4824f, 0.2067f};
constexpr Region kLine2{0.0864f, 0.2067f, 0.4824f, 0.2493f};

TEST(PauseRun, ATapPausesTheHelpShowsTheFirstTimeViewThenTheControlsAndALessonRevealsALineANext)
{
    TemporaryFolder temp;
    TemporaryFolder captures;
    std::string folder = captures.path();
    folder.pop_back();
    GameProcess game(std::string("-resolution=720p -matchlevel Stadium01 -seed 0 -script=") + kRunScript +
                         " -videocapture " + folder,
                     {"TEMP=" + temp.path(), kAccount});
    GameWindow window;
    ASSERT_TRUE(game.started() && game.waitForWindow(window)) << game.report();
    EXPECT_EQ(game.waitForExit(), 0) << game.report();
    std::vector<Frame> shots;
    for (const std::vector<std::string>& clip : listCaptureClips(folder)) {
        ASSERT_FALSE(clip.empty());
        ASSERT_TRUE(shots.emplace_back().read(clip.front())) << clip.front();
    }
    ASSERT_EQ(shots.size(), 6u) << game.report();
    for (size_t shot = 0; shot < shots.size(); ++shot)
        keepFrame(shots[shot], "PauseRun_" + std::to_string(shot) + ".bmp");

    // The menu, its box on the first button; gone again after the resume's fade.
    EXPECT_GT(countPixels(shots[0], kBoxMarginBesideButton1, isGold), area(kBoxMarginBesideButton1) / 2);
    EXPECT_GT(countPixels(shots[0], kButton3, isButtonGreen), area(kButton3) / 3);
    EXPECT_EQ(countPixels(shots[1], kBoxMarginBesideButton1, isGold), 0);

    // The first-time view's prompt, then the controls' tab marked.
    EXPECT_GT(countPixels(shots[2], kFirstTimeNext, isPromptBlue), area(kFirstTimeNext) / 4);
    EXPECT_GT(countPixels(shots[3], kMarkerOfTab0, isGold), area(kMarkerOfTab0) / 2);
    EXPECT_LT(countPixels(shots[3], kMarkerOfTab1, isGold), area(kMarkerOfTab1) / 10);

    // The lesson's newest line is gold: first the first alone, then the second with the first white.
    constexpr int32_t kTextPixels = 20;
    EXPECT_GT(countPixels(shots[4], kLine1, isGold), kTextPixels);
    EXPECT_EQ(countPixels(shots[4], kLine2, isGold), 0);
    EXPECT_GT(countPixels(shots[5], kLine2, isGold), kTextPixels);
    EXPECT_LT(countPixels(shots[5], kLine1, isGold), kTextPixels / 2);
}

} // namespace
} // namespace Harvo::Testing
