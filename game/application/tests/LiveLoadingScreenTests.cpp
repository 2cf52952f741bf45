// The game entering a stadium as a match does, behind the game-entry loading screen: the frames
// captured while the stadium loads show the loading level with the "LoadingScreen" layout over it,
// its label's dots growing and a tip in its tip window; the frames after the load show the stadium
// without the layout, and the game reports no GUI error.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include "engine/testsupport/FileTestHelpers.h"
#include "game/application/tests/GameProcess.h"
#include "game/application/tests/StadiumCapture.h"

namespace Harvo::Testing {
namespace {

using namespace Vectormath::Scalar::Aos;
using Plinth::Testing::TemporaryFolder;

// The layout's regions at 1280 x 720: the blue bar with the label, the metal band between the bar
// and the tip panel, and the tip's text.
struct Region {
    int32_t left, top, right, bottom;
};
constexpr Region kLabel = {60, 588, 420, 672};
constexpr Region kTip = {470, 562, 1244, 698};
constexpr int32_t kBarX = 45, kBarY = 630;
constexpr int32_t kMetalX = 440, kMetalY = 630;

bool near(const Vector3& c, float r, float g, float b)
{
    return std::fabs(c.getX() - r) < 12 && std::fabs(c.getY() - g) < 12 && std::fabs(c.getZ() - b) < 12;
}
// The panels' colours as the static GUI cluster draws them.
bool isBlueBar(const Vector3& c) { return near(c, 0.10f * 255, 0.32f * 255, 0.85f * 255); }
bool isMetal(const Vector3& c) { return c.getX() > 60 && std::fabs(c.getX() - c.getY()) < 12 && c.getZ() > c.getX(); }
bool isGrass(const Vector3& c) { return c.getY() > c.getX() + 15 && c.getY() > c.getZ() + 15; }
bool isDirt(const Vector3& c) { return c.getX() > c.getY() + 10 && c.getY() > c.getZ() + 5; }

// Glyph pixels: light in every channel, which neither the bar nor the panels are.
int32_t glyphPixels(const Frame& frame, const Region& region)
{
    int32_t count = 0;
    for (int32_t y = region.top; y < region.bottom; ++y) {
        const auto* row = reinterpret_cast<const uint8_t*>(frame.bytes.data()) + 54 +
                          size_t(frame.height - 1 - y) * size_t(frame.rowBytes());
        for (int32_t x = region.left; x < region.right; ++x)
            count += row[x * 3] > 170 && row[x * 3 + 1] > 170 && row[x * 3 + 2] > 170;
    }
    return count;
}

struct LoadingFrame {
    int32_t label;
    int32_t tip;
};

TEST(LiveLoadingScreen, TheLoadingScreenShowsItsLabelAndTipsOverItsLevelUntilTheStadiumIsUp)
{
    DescribedCamera stadium;
    ASSERT_TRUE(stadium.read(YAML::LoadFile(HARVO_MEDIA_SOURCE "/harvo/Stadium03.plv.yaml")["level"]));
    int32_t grassX = 0, grassY = 0;
    stadium.project(Vector3(53.0f, 53.0f, 0.0f), grassX, grassY);

    std::vector<LoadingFrame> loading;
    std::string stray;
    const auto check = [&](const Frame& frame) -> std::string {
        const bool bar = isBlueBar(frame.colourAt(kBarX, kBarY));
        if (bar) {
            if (!isMetal(frame.colourAt(kMetalX, kMetalY)))
                stray += "the metal band is " + describeColour(frame.colourAt(kMetalX, kMetalY)) + "; ";
            // The loading level's dirt above the band.
            if (!isDirt(frame.colourAt(kCaptureWidth / 2, 300)))
                stray += "the loading level's centre is " + describeColour(frame.colourAt(kCaptureWidth / 2, 300)) +
                         "; ";
            loading.push_back({glyphPixels(frame, kLabel), glyphPixels(frame, kTip)});
            return "still loading";
        }
        if (loading.empty())
            return "no loading frame yet";
        if (!isGrass(frame.colourAt(grassX, grassY)))
            return "the stadium's grass is " + describeColour(frame.colourAt(grassX, grassY));
        return "";
    };
    // Fixed steps of 1/20 s, captured from the first frame on: the label's dots change by the
    // game's clock, so every text shows in the same frames however slowly the machine draws them.
    TemporaryFolder temp;
    TemporaryFolder scripts;
    const std::string script = scripts / "run.txt";
    Plinth::Testing::writeWholeFile(script, "Timestep(0.05)\nKeypress(Key_V)\nFrames(160)\nKeypress(Key_V)\nQuit\n");
    // Up to the first frame of the stadium after the loading frames.
    std::string failure = "no frame was captured";
    std::string report;
    runToItsQuit(
        "-matchlevel Stadium03 -holdlevelload 3 -script=" + script, {"TEMP=" + temp.path()},
        [&](const std::vector<std::vector<std::string>>& clips) {
            ASSERT_EQ(clips.size(), 1u) << report;
            for (size_t next = 0; next < clips.front().size() && !failure.empty(); ++next) {
                Frame frame;
                ASSERT_TRUE(frame.read(clips.front()[next])) << clips.front()[next];
                failure = check(frame);
            }
        },
        report);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(stray, "");

    // Each dot text shows for a run of frames, and the runs follow the cycle "LOADING" to
    // "LOADING..." and round again: four glyph counts, each run's count one step up from the last.
    ASSERT_GE(loading.size(), 8u);
    std::map<int32_t, int32_t> texts;
    for (const LoadingFrame& shown : loading) {
        texts.emplace(shown.label, 0);
        EXPECT_GT(shown.tip, 200) << "a frame without a tip";
    }
    ASSERT_EQ(texts.size(), 4u) << "the label showed other than four texts";
    int32_t rank = 0;
    for (auto& [pixels, index] : texts)
        index = rank++;
    std::vector<int32_t> runs;
    for (const LoadingFrame& shown : loading) {
        if (runs.empty() || runs.back() != texts[shown.label])
            runs.push_back(texts[shown.label]);
    }
    ASSERT_GE(runs.size(), 4u);
    for (size_t i = 1; i < runs.size(); ++i)
        EXPECT_EQ(runs[i], (runs[i - 1] + 1) % 4) << "run " << i;

    for (const char* error : {"CEGUI Error", "Layout ", "Error getting window", "UI Shader effect"})
        EXPECT_EQ(report.find(error), std::string::npos) << report;
}

} // namespace
} // namespace Harvo::Testing
