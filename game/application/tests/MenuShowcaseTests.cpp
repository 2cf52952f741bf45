// The menu showcase in the game, driven by replay scripts at 1/20 s a step: its captured frames show
// the prompts' glyphs, the pointer arrow, the tab bar's selection box, the question and the notice,
// a lost pad's panel, the background cycle and the sliding fence where the showcase's layouts and
// the shared overlays put them; the media tree's run through it reaches the front end, and the
// keys it recorded replay to the same screens. Regions are fractions of the 1280 x 720 frame, as
// the layouts give them.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/testsupport/FileTestHelpers.h"
#include "game/application/tests/GameProcess.h"
#include "game/application/tests/StadiumCapture.h"

namespace Harvo::Testing {
namespace {

using Plinth::Testing::TemporaryFolder;

constexpr const char* kShowcaseLevel = "harvo/media/tests/MenuShowcase.plv.qz";
constexpr const char* kRunScript = "Z:" HARVO_MEDIA_SOURCE "/harvo/tests/MenuShowcaseRun.txt";
// The platform client's account names the players, who then join.
constexpr const char* kAccount = "HARVO_CLIENT_ACCOUNT=Tester";
// The run's report lines between these two come from pad presses, which an input log does not hold.
constexpr const char* kPadAnswersFrom = "pad answers\n";
constexpr const char* kPadAnswersTo = "pad answered\n";

struct Region {
    float x0, y0, x1, y1;
};

struct Rgb {
    int r, g, b;
};

bool isBlue(Rgb c) { return c.b > c.r + 60 && c.b > c.g + 30; }
bool isRed(Rgb c) { return c.r > c.g + 60 && c.r > c.b + 60; }
bool isPale(Rgb c) { return c.r > 200 && c.g > 200 && c.b > 190; }
bool isGreen(Rgb c) { return c.g > c.r + 40 && c.g > c.b + 30; }
// The menu arrow and the selection box.
bool isGold(Rgb c) { return c.r > 180 && c.g > 130 && c.b < 110 && c.r > c.b + 100; }
bool isWhite(Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }

Rgb pixel(const Frame& frame, int32_t x, int32_t y)
{
    const auto* at = reinterpret_cast<const uint8_t*>(frame.bytes.data()) + 54 +
                     size_t(frame.height - 1 - y) * size_t(frame.rowBytes()) + size_t(x) * 3;
    return {at[2], at[1], at[0]};
}

// The share of the region's pixels that pass.
float share(const Frame& frame, const Region& region, bool (*passes)(Rgb))
{
    const int32_t x0 = int32_t(region.x0 * kCaptureWidth), x1 = int32_t(region.x1 * kCaptureWidth);
    const int32_t y0 = int32_t(region.y0 * kCaptureHeight), y1 = int32_t(region.y1 * kCaptureHeight);
    int32_t passed = 0;
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x)
            passed += passes(pixel(frame, x, y)) ? 1 : 0;
    return float(passed) / float(std::max((x1 - x0) * (y1 - y0), 1));
}

// The share of pixels whose colours differ by more than 40 levels in all.
float differing(const Frame& a, const Frame& b)
{
    int64_t count = 0;
    for (int32_t y = 0; y < kCaptureHeight; ++y) {
        for (int32_t x = 0; x < kCaptureWidth; ++x) {
            const Rgb p = pixel(a, x, y), q = pixel(b, x, y);
            count += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 40 ? 1 : 0;
        }
    }
    return float(count) / float(kCaptureWidth * kCaptureHeight);
}

// A prompt's glyph: four pixels in from the prompt's top left, as high as the prompt less eight.
Region glyphOf(float left)
{
    constexpr float kTop = 0.88f, kHeight = 0.07f;
    const float x = left + 4.0f / kCaptureWidth, y = kTop + 4.0f / kCaptureHeight;
    const float side = kHeight - 8.0f / kCaptureHeight;
    return {x, y, x + side * kCaptureHeight / kCaptureWidth, y + side};
}

// Where the arrow stands against a menu entry (top edges 0.30, 0.41, 0.52, 0.63, 0.08 high, left
// edge 0.1): left of it, level with its middle.
Region arrowBeside(uint32_t entry)
{
    const float middle = 0.30f + 0.11f * float(entry) + 0.04f;
    return {0.05f, middle - 0.03f, 0.095f, middle + 0.03f};
}

// The strip six pixels high that the selection box shows above a tab of the bar (0.3 to 0.7 wide
// in three tabs, its top at 0.15).
Region aboveTab(uint32_t tab)
{
    const float left = 0.3f + 0.4f / 3.0f * float(tab);
    return {left + 0.01f, 0.15f - 5.0f / kCaptureHeight, left + 0.4f / 3.0f - 0.01f, 0.15f - 1.0f / kCaptureHeight};
}

// The tab's own area, inside its edges.
Region insideTab(uint32_t tab)
{
    const float left = 0.3f + 0.4f / 3.0f * float(tab);
    return {left + 0.005f, 0.155f, left + 0.4f / 3.0f - 0.005f, 0.205f};
}

// The dialog box and its cancel prompt, as the confirmation dialog's layout places them.
constexpr Region kDialogBox{0.31f, 0.345f, 0.69f, 0.585f};
constexpr Region kCancelPrompt{0.511f, 0.616f, 0.697f, 0.674f};

// A lost pad's panel where the overlay puts one alone (0.1875 x 0.1 from the point), beside it,
// and the first place of four.
constexpr Region kLonePanel{0.405f, 0.29f, 0.59f, 0.386f};
constexpr Region kBesidePanel{0.62f, 0.29f, 0.75f, 0.386f};
constexpr Region kFirstOfFour{0.218f, 0.182f, 0.403f, 0.278f};

// Nothing of the first state covers the background there.
constexpr Region kBackgroundOnly{0.75f, 0.45f, 0.85f, 0.55f};

Rgb meanColour(const Frame& frame, const Region& region)
{
    const Vectormath::Scalar::Aos::Vector3 c =
        frame.colourAt(int32_t((region.x0 + region.x1) * 0.5f * kCaptureWidth),
                       int32_t((region.y0 + region.y1) * 0.5f * kCaptureHeight));
    return {int(c.getX()), int(c.getY()), int(c.getZ())};
}

// How far the content of a band of rows moved left from `before` to `after`: the shift within
// half a lattice cell that matches best, with its mean difference and the unshifted one's.
struct Shift {
    int32_t pixels = 0;
    float best = 0.0f;
    float unshifted = 0.0f;
};

Shift horizontalShift(const Frame& before, const Frame& after, int32_t y0, int32_t y1, int32_t x0, int32_t x1)
{
    auto profile = [&](const Frame& frame) {
        std::vector<int32_t> sums;
        for (int32_t x = x0; x < x1; ++x) {
            int32_t sum = 0;
            for (int32_t y = y0; y < y1; ++y) {
                const Rgb p = pixel(frame, x, y);
                sum += p.r + p.g + p.b;
            }
            sums.push_back(sum);
        }
        return sums;
    };
    const std::vector<int32_t> a = profile(before), b = profile(after);
    auto mismatch = [&](int32_t shift) {
        int64_t total = 0, count = 0;
        for (int32_t x = 0; x < int32_t(a.size()); ++x) {
            if (x + shift < 0 || x + shift >= int32_t(a.size()))
                continue;
            total += std::abs(b[size_t(x)] - a[size_t(x + shift)]);
            ++count;
        }
        return float(total) / float(std::max<int64_t>(count, 1));
    };
    Shift found{0, mismatch(0), mismatch(0)};
    for (int32_t shift = -32; shift <= 32; ++shift) {
        if (const float m = mismatch(shift); m < found.best)
            found = {shift, m, found.unshifted};
    }
    return found;
}

struct ShowcaseRun {
    std::string report;
    // The first frame of every clip.
    std::vector<Frame> shots;
    // Every frame of every clip.
    std::vector<std::vector<Frame>> clips;
};

// The showcase level started with the options and a capture folder; the run lasts until the game
// ends by itself, or, with `clipsToClose`, until that many clips have a whole frame, when it is
// closed.
void runShowcase(const std::string& options, ShowcaseRun& run, size_t clipsToClose = 0)
{
    TemporaryFolder temp;
    TemporaryFolder captures;
    std::string folder = captures.path();
    folder.pop_back();
    GameProcess game(std::string("-resolution=720p -level ") + kShowcaseLevel + " " + options + " -videocapture " +
                         folder,
                     {"TEMP=" + temp.path(), kAccount});
    GameWindow window;
    ASSERT_TRUE(game.started() && game.waitForWindow(window)) << game.report();
    // A frame is whole once it reads back.
    game.waitFor([&] {
        game.activate(window);
        const std::vector<std::vector<std::string>> clips = listCaptureClips(folder);
        return clipsToClose > 0 && clips.size() >= clipsToClose && !clips.back().empty() &&
               Frame().read(clips.back().front());
    });
    if (clipsToClose > 0)
        game.close(window);
    EXPECT_EQ(game.waitForExit(), 0) << game.report();
    run.report = game.report();
    for (const std::vector<std::string>& files : listCaptureClips(folder)) {
        std::vector<Frame>& clip = run.clips.emplace_back();
        for (const std::string& file : files) {
            ASSERT_TRUE(clip.emplace_back().read(file)) << file;
            EXPECT_EQ(clip.back().width, kCaptureWidth) << file;
            EXPECT_EQ(clip.back().height, kCaptureHeight) << file;
        }
        run.shots.push_back(clip.empty() ? Frame() : clip.front());
    }
}

// The showcase's report lines ("MenuShowcase: ..."), with the lines from `from` to `to` of the
// report left out when both are given.
std::vector<std::string> showcaseLines(const std::string& report, const char* from = nullptr, const char* to = nullptr)
{
    std::vector<std::string> lines;
    bool skipping = false;
    for (size_t at = 0; at < report.size();) {
        const size_t end = std::min(report.find('\n', at), report.size());
        const std::string line = report.substr(at, end - at);
        if (from && line + "\n" == from)
            skipping = true;
        else if (to && line + "\n" == to)
            skipping = false;
        else if (!skipping && line.rfind("MenuShowcase: ", 0) == 0)
            lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Nine shots: the menu (0), the arrow one entry lower after "NAVUD" down (1), the second tab chosen
// (2), the question (3), the notice (4), the background after more than 5 s (5), the lost pad of a
// second player (6), and the fence of the second state twice, 0.2 s apart once it has faded in
// (7, 8), both before the background's second change at 10 s.
constexpr const char* kScreenshotScript = "Timestep(0.05)\n"
                                          "Frames(60)\n"
                                          "Keypress(Key_V)\nFrames(2)\nKeypress(Key_V)\n"
                                          "Keypress(Key_Down)\nFrames(6)\n"
                                          "Keypress(Key_V)\nFrames(2)\nKeypress(Key_V)\n"
                                          "Keypress(Key_E)\nFrames(4)\n"
                                          "Keypress(Key_V)\nFrames(2)\nKeypress(Key_V)\n"
                                          "Keypress(Key_Up)\nFrames(4)\nKeypress(Key_Enter)\nFrames(10)\n"
                                          "Keypress(Key_V)\nFrames(2)\nKeypress(Key_V)\n"
                                          "Keypress(Key_Enter)\nFrames(10)\n"
                                          "Keypress(Key_Down)\nFrames(4)\nKeypress(Key_Enter)\nFrames(10)\n"
                                          "Keypress(Key_V)\nFrames(2)\nKeypress(Key_V)\n"
                                          "Keypress(Key_Enter)\nFrames(16)\n"
                                          "Keypress(Key_V)\nFrames(2)\nKeypress(Key_V)\n"
                                          "PadConnect(1)\nFrames(8)\nPadDisconnect(1)\nFrames(16)\n"
                                          "Keypress(Key_V)\nFrames(2)\nKeypress(Key_V)\n"
                                          "PadConnect(1)\nFrames(8)\n"
                                          "Keypress(Key_X)\nFrames(18)\n"
                                          "Keypress(Key_V)\nFrames(2)\nKeypress(Key_V)\nFrames(2)\n"
                                          "Keypress(Key_V)\nFrames(2)\nKeypress(Key_V)\n"
                                          "Quit\n";

TEST(MenuShowcase, ItsWidgetsDialogsAndOverlaysShowWhereTheLayoutsPutThem)
{
    TemporaryFolder scripts;
    const std::string script = scripts / "shots.txt";
    Plinth::Testing::writeWholeFile(script, kScreenshotScript);
    ShowcaseRun run;
    runShowcase("-script=" + script, run);
    ASSERT_EQ(run.shots.size(), 9u) << run.report;
    const std::vector<Frame>& shot = run.shots;
    for (const auto& [index, name] : std::vector<std::pair<size_t, const char*>>{
             {0, "MenuShowcaseMain.bmp"}, {3, "MenuShowcaseQuestion.bmp"}, {6, "MenuShowcasePadLost.bmp"},
             {7, "MenuShowcaseWidgets.bmp"}})
        keepFrame(shot[index], name);

    // The prompts A and B show the player on the keyboard the caps of their keys, Enter and
    // Escape, on the prompts' colours.
    for (const float left : {0.04f, 0.28f})
        EXPECT_GT(share(shot[0], glyphOf(left), isPale), 0.35f) << left;
    EXPECT_GT(share(shot[0], {0.19f, 0.9f, 0.24f, 0.93f}, isBlue), 0.5f);
    EXPECT_GT(share(shot[0], {0.4f, 0.9f, 0.47f, 0.93f}, isRed), 0.5f);

    // The arrow beside the hovered entry, and after a step down beside the next one.
    for (uint32_t entry = 0; entry < 4; ++entry) {
        SCOPED_TRACE(entry);
        EXPECT_EQ(share(shot[0], arrowBeside(entry), isGold) > 0.05f, entry == 0);
        EXPECT_EQ(share(shot[1], arrowBeside(entry), isGold) > 0.05f, entry == 1);
    }

    // The selection box behind the second tab, which the bar shows chosen.
    for (uint32_t tab = 0; tab < 3; ++tab) {
        SCOPED_TRACE(tab);
        EXPECT_EQ(share(shot[2], aboveTab(tab), isGold) > 0.8f, tab == 1);
        EXPECT_EQ(share(shot[2], insideTab(tab), isBlue) > 0.5f, tab == 1);
    }

    // The question's box with its cancel prompt, the notice's without.
    EXPECT_GT(share(shot[3], kDialogBox, isGreen), 0.8f);
    EXPECT_GT(share(shot[3], kCancelPrompt, isRed), 0.5f);
    EXPECT_GT(share(shot[4], kDialogBox, isRed), 0.8f);
    EXPECT_LT(share(shot[4], kCancelPrompt, isRed), 0.01f);

    // Another background image after 5 s.
    const Rgb first = meanColour(shot[0], kBackgroundOnly), later = meanColour(shot[5], kBackgroundOnly);
    EXPECT_GT(std::abs(first.r - later.r) + std::abs(first.g - later.g) + std::abs(first.b - later.b), 60);

    // One lost pad: its panel where one is placed alone, with its name and arrows; nothing beside it
    // or at the first place of four.
    EXPECT_GT(share(shot[6], kLonePanel, isWhite), 0.02f);
    EXPECT_EQ(share(shot[6], kBesidePanel, isWhite), 0.0f);
    EXPECT_EQ(share(shot[6], kFirstOfFour, isWhite), 0.0f);
    EXPECT_EQ(share(shot[5], kLonePanel, isWhite), 0.0f);

    // The fence's strips slid between the two frames of the second state: the band under the title
    // matches itself some pixels over (a whole lattice cell apart, maybe), and not where it was.
    const Shift shift = horizontalShift(shot[7], shot[8], 92, 116, 64, 880);
    EXPECT_NE(shift.pixels, 0);
    EXPECT_LT(shift.best, shift.unshifted / 4.0f) << shift.pixels;

    const std::vector<std::string> lines = showcaseLines(run.report);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "MenuShowcase: pad 1 joined"), lines.end()) << run.report;
}

// The run of the media tree reaches the showcase, answers the question by key and by pad, types a
// name, shows the second state with its fence and the save overlay, and quits through the fade to
// the front end; its keys, logged, replay to the same screens without the pad's answers.
TEST(MenuShowcase, TheMediaTreesRunQuitsToTheFrontEndAndItsKeysReplayToTheSameScreens)
{
    TemporaryFolder logs;
    const std::string log = logs / "run.log";
    ShowcaseRun run;
    runShowcase(std::string("-script=") + kRunScript + " -timestep=0.05 -log=" + log, run);
    ASSERT_EQ(run.shots.size(), 8u) << run.report;
    const std::vector<std::vector<Frame>>& clip = run.clips;
    keepFrame(run.shots[4], "MenuShowcaseSaving.bmp");
    keepFrame(run.shots[7], "MenuShowcaseFrontEnd.bmp");

    EXPECT_EQ(showcaseLines(run.report),
              (std::vector<std::string>{
                  "MenuShowcase: entered Main",
                  "MenuShowcase: showing the question to pad 0",
                  "MenuShowcase: the question was answered yes",
                  "MenuShowcase: showing the text entry to pad 0",
                  "MenuShowcase: the name is \"kim\"",
                  "MenuShowcase: entered Widgets",
                  "MenuShowcase: saving",
                  "MenuShowcase: saved",
                  "MenuShowcase: entered Main",
                  "MenuShowcase: showing the question to pad 0",
                  "MenuShowcase: the question was answered no",
                  "MenuShowcase: asking to quit",
                  "MenuShowcase: the quit question was answered yes",
              }))
        << run.report;
    // The showcase was up before the first shot was taken.
    EXPECT_LT(run.report.find("MenuShowcase: entered Main"), run.report.find("shot 0:")) << run.report;

    // The question by key and by pad, the text entry among the frames of its clip, the state with the
    // fence (its strips moving in the next clip), the save overlay over the save prompt.
    EXPECT_GT(share(run.shots[1], kDialogBox, isGreen), 0.8f);
    EXPECT_GT(share(run.shots[5], kDialogBox, isGreen), 0.8f);
    EXPECT_GT(share(run.shots[5], kCancelPrompt, isRed), 0.5f);
    // The edit box lies dark over the background once the entry has opened.
    constexpr Region kEditBox{0.45f, 0.5f, 0.7f, 0.55f};
    auto isDark = [](Rgb c) { return c.r + c.g + c.b < 90; };
    EXPECT_LT(share(run.shots[2], kEditBox, isDark), 0.2f);
    EXPECT_TRUE(std::any_of(clip[2].begin(), clip[2].end(),
                            [&](const Frame& frame) { return share(frame, kEditBox, isDark) > 0.8f; }));
    const Shift fence = horizontalShift(run.shots[3], run.shots[4], 92, 116, 64, 880);
    EXPECT_NE(fence.pixels, 0);
    EXPECT_LT(fence.best, fence.unshifted / 4.0f) << fence.pixels;
    // The Y prompt's yellow plate lies under the overlay's progress box.
    EXPECT_GT(share(run.shots[3], {0.9f, 0.9f, 0.95f, 0.93f}, [](Rgb c) { return c.r > 150 && c.g > 150 && c.b < 80; }),
              0.5f);
    EXPECT_LT(share(run.shots[4], {0.9f, 0.9f, 0.95f, 0.93f}, [](Rgb c) { return c.r > 150 && c.g > 150 && c.b < 80; }),
              0.1f);
    // Through black to the front end, which opens its main menu: the arrow beside Exhibition.
    const std::vector<Frame>& fade = clip[6];
    EXPECT_TRUE(std::any_of(fade.begin(), fade.end(), [](const Frame& frame) {
        return share(frame, {0.0f, 0.0f, 1.0f, 1.0f}, [](Rgb c) { return c.r + c.g + c.b < 15; }) > 0.95f;
    }));
    EXPECT_GT(share(run.shots[7], {0.045f, 0.325f, 0.095f, 0.375f}, isGold), 0.05f);

    ShowcaseRun replay;
    runShowcase("-input=" + log, replay, run.clips.size());
    ASSERT_EQ(replay.shots.size(), run.shots.size()) << replay.report;
    EXPECT_EQ(joined(showcaseLines(replay.report)), joined(showcaseLines(run.report, kPadAnswersFrom, kPadAnswersTo)))
        << replay.report;
    // The same screens, but the pad's question.
    for (size_t index : {0u, 1u, 3u, 4u, 7u}) {
        SCOPED_TRACE(index);
        EXPECT_LT(differing(replay.shots[index], run.shots[index]), 0.02f);
    }
    EXPECT_LT(share(replay.shots[5], kCancelPrompt, isRed), 0.01f);
}

} // namespace
} // namespace Harvo::Testing
