// The graphics options' tables: the resolution list from display modes, "Config.ini" values read
// into option levels and written back, and the resolution chosen by size and aspect.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "application/Config.h"
#include "engine/d3d11/PD3D11Context.h"
#include "game/screens/options/GraphicsOptions.h"

namespace Harvo::Testing {
namespace {

using Plinth::PRendering::PDisplayMode;
using Vornak::Application::Config;
using Vornak::Application::GraphicsOptions;
using Resolution = GraphicsOptions::Resolution;
using Pairs = std::vector<std::pair<const char*, const char*>>;

// The refresh rate is a fraction: 59940 over 1000 stands for 59.94 Hz, and a numerator alone for
// whole hertz.
PDisplayMode mode(uint32_t width, uint32_t height, uint32_t numerator, uint32_t denominator = 1)
{
    return {width, height, numerator, denominator, 28, 0, 0};
}

// Holds only the given pairs, so a test can leave a key out to see how its absence is handled.
Config configOf(const Pairs& pairs)
{
    Config config;
    for (const auto& [key, value] : pairs)
        config.setValue(key, value);
    return config;
}

// Returning std::string makes EXPECT_EQ compare characters with the expected const char*, not one
// pointer with another.
std::string valueOf(const Config& config, const char* key) { return config.getValue(key); }

// Options over the given sizes, with nothing read yet.
GraphicsOptions optionsOver(const std::vector<Resolution>& sizes)
{
    std::vector<PDisplayMode> modes;
    // Only width and height are taken from each size; the rate is 60 for all. As scanResolutions
    // sorts, the indices that tests expect count in the sorted list, not in the order given here.
    for (const Resolution& size : sizes)
        modes.push_back(mode(size.mWidth, size.mHeight, 60));
    GraphicsOptions options;
    options.scanResolutions(modes);
    return options;
}

// A size keeps the rate of its first mode: 1920 x 1080 comes at 60 and then 144, and stays at 60.
// Height decides among equal widths, so 1280 x 720 goes before 1280 x 1024 although it is given
// after it. Rates lose their fraction: 59940 / 1000 gives 59.
TEST(GraphicsOptions, TheResolutionListHasOneEntryPerSizeSortedByWidthThenHeight)
{
    const struct {
        const char* name;
        std::vector<PDisplayMode> modes;
        std::vector<Resolution> expected;
    } cases[] = {
        {"sorted, the first refresh rate of a size kept",
         {mode(1920, 1080, 60), mode(800, 600, 75), mode(1920, 1080, 144), mode(1280, 1024, 60), mode(1280, 720, 50)},
         {{800, 600, 75}, {1280, 720, 50}, {1280, 1024, 60}, {1920, 1080, 60}}},
        {"rates by integer division; a zero denominator gives 1",
         {mode(1024, 768, 59940, 1000), mode(640, 480, 60, 0)},
         {{640, 480, 1}, {1024, 768, 59}}},
        {"no mode: the fixed list",
         {},
         {{640, 480, 60}, {800, 600, 60}, {1024, 768, 60}, {1280, 720, 60}, {1280, 800, 60}, {1280, 1024, 60},
          {1366, 768, 60}, {1440, 900, 60}, {1680, 1050, 60}, {1920, 1080, 60}, {1920, 1200, 60}}},
    };
    for (const auto& test : cases) {
        GraphicsOptions options;
        options.scanResolutions(test.modes);
        EXPECT_EQ(options.getResolutions(), test.expected) << test.name;
    }
}

// Values go down to the nearest step: shadowres "2047" gives 1024 and anisotropy "15.9" gives 8,
// while "32" stops at the top, 16. msaa "1" is different: it goes up to the first step, 2. Text
// that is no number reads like 0. The vsync index runs backwards: 0 is on and 1 is off.
TEST(GraphicsOptions, LevelsReadFromConfigIniAndWrittenBack)
{
    const struct {
        const char* key;
        const char* value;
        int32_t (GraphicsOptions::*level)() const;
        int32_t expectedLevel;
        const char* written;
    } cases[] = {
        {"vsync", "1", &GraphicsOptions::getVsyncIndex, 0, "1"},
        {"vsync", "0", &GraphicsOptions::getVsyncIndex, 1, "0"},
        {"vsync", "0.5", &GraphicsOptions::getVsyncIndex, 0, "1"},
        {"vsync", "off", &GraphicsOptions::getVsyncIndex, 1, "0"},
        {"anisotropy", "4x", &GraphicsOptions::getAnisotropyLevel, 2, "4x"},
        {"anisotropy", "3", &GraphicsOptions::getAnisotropyLevel, 1, "2"},
        {"anisotropy", "0", &GraphicsOptions::getAnisotropyLevel, 0, "0"},
        {"anisotropy", "8", &GraphicsOptions::getAnisotropyLevel, 3, "8"},
        {"anisotropy", "15.9", &GraphicsOptions::getAnisotropyLevel, 3, "8"},
        {"anisotropy", "32", &GraphicsOptions::getAnisotropyLevel, 4, "16"},
        {"msaa", "-5", &GraphicsOptions::getMultisamplingLevel, 0, "0"},
        {"msaa", "1", &GraphicsOptions::getMultisamplingLevel, 1, "2"},
        {"msaa", "7", &GraphicsOptions::getMultisamplingLevel, 2, "4"},
        {"msaa", "100", &GraphicsOptions::getMultisamplingLevel, 4, "16"},
        {"msaa", "nan", &GraphicsOptions::getMultisamplingLevel, 0, "0"},
        {"shadowres", "300", &GraphicsOptions::getShadowLevel, 0, "256"},
        {"shadowres", "512", &GraphicsOptions::getShadowLevel, 1, "512"},
        {"shadowres", "2047", &GraphicsOptions::getShadowLevel, 2, "1024"},
        {"shadowres", "4095", &GraphicsOptions::getShadowLevel, 3, "2048"},
        {"shadowres", "1e9", &GraphicsOptions::getShadowLevel, 4, "4096"},
        {"shadowres", "words", &GraphicsOptions::getShadowLevel, 0, "256"},
    };
    for (const auto& test : cases) {
        // A new config and new options for each case, so that no key or level carries over from
        // the one before.
        Config config = configOf({{test.key, test.value}});
        GraphicsOptions options = optionsOver({{1280, 720, 60}});
        options.readValues(config);
        EXPECT_EQ((options.*test.level)(), test.expectedLevel) << test.key << " " << test.value;
        // Writing replaces a text that does not match its level, as "3" becomes "2", yet "4x" is
        // expected back as it was.
        options.writeValues(config);
        EXPECT_EQ(valueOf(config, test.key), test.written) << test.key << " " << test.value;
    }
}

// With an empty config, what is written back are the defaults themselves: anisotropy and shadows
// at their top level, msaa at 4 and the fullscreen window. The resolution is the list's first
// entry, 800 x 600, not its largest.
TEST(GraphicsOptions, MissingKeysKeepTheDefaultsWhichAreWrittenInFull)
{
    Config config;
    GraphicsOptions options = optionsOver({{800, 600, 60}, {1280, 720, 60}});
    options.readValues(config);
    options.writeValues(config);
    const Pairs expected = {{"vsync", "1"},      {"anisotropy", "16"},        {"msaa", "4"},   {"shadowres", "4096"},
                            {"fullscreen", "1"}, {"fullscreenWindowed", "1"}, {"resx", "800"}, {"resy", "600"}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(valueOf(config, key), value) << key;
}

// The first two cases differ only in "fullscreenWindowed", which must come back as it was when the
// mode is windowed. A key on its own is not used: "fullscreen" at "0" alone still gives the
// fullscreen window, and is then overwritten with "1".
TEST(GraphicsOptions, DisplayModeNeedsBothFullscreenKeysAndWindowedLeavesTheSecondAlone)
{
    const struct {
        Pairs values;
        int32_t expectedMode;
        const char* writtenFullscreen;
        const char* writtenWindowed;
    } cases[] = {
        {{{"fullscreen", "0"}, {"fullscreenWindowed", "1"}}, GraphicsOptions::kWindowed, "0", "1"},
        {{{"fullscreen", "0"}, {"fullscreenWindowed", "0"}}, GraphicsOptions::kWindowed, "0", "0"},
        {{{"fullscreen", "1"}, {"fullscreenWindowed", "1"}}, GraphicsOptions::kFullscreenWindow, "1", "1"},
        {{{"fullscreen", "1"}, {"fullscreenWindowed", "0"}}, GraphicsOptions::kExclusiveFullscreen, "1", "0"},
        {{{"fullscreen", "1"}}, GraphicsOptions::kFullscreenWindow, "1", "1"},
        {{{"fullscreen", "0"}}, GraphicsOptions::kFullscreenWindow, "1", "1"},
    };
    for (const auto& test : cases) {
        Config config = configOf(test.values);
        GraphicsOptions options = optionsOver({{1280, 720, 60}});
        options.readValues(config);
        // The number of keys in the message tells the one-key cases from the two-key ones.
        EXPECT_EQ(options.getDisplayMode(), test.expectedMode) << test.values.size();
        options.writeValues(config);
        EXPECT_EQ(valueOf(config, "fullscreen"), test.writtenFullscreen) << test.expectedMode;
        EXPECT_EQ(valueOf(config, "fullscreenWindowed"), test.writtenWindowed) << test.expectedMode;
    }
}

// Nearness is the difference in pixel count. 1600 x 900 has 1440000 pixels, 518400 more than 1280
// x 720 and 633600 fewer than 1920 x 1080, so index 2 is chosen. The aspect must match exactly:
// for 1800 x 1013, 1800 * 9 is 16200 but 1013 * 16 is 16208. A height of 0 selects nothing.
TEST(GraphicsOptions, ResolutionByExactSizeElseNearestPixelCountOfTheSameAspect)
{
    const std::vector<Resolution> list = {
        {640, 480, 60}, {1024, 768, 60}, {1280, 720, 60}, {1600, 1200, 60}, {1920, 1080, 60}, {2560, 1440, 60}};
    const struct {
        uint32_t width;
        uint32_t height;
        bool chosen;
        int32_t index;
    } cases[] = {
        {1280, 720, true, 2},
        {1600, 900, true, 2},   // 16:9, nearer 1280 x 720 than 1920 x 1080
        {1800, 1013, false, 0}, // not quite 16:9
        {2000, 1125, true, 4},
        {800, 600, true, 0},    // 4:3, nearer 640 x 480 than 1024 x 768
        {4000, 3000, true, 3},
        {1280, 1024, false, 0},
        {1280, 0, false, 0},
    };
    for (const auto& test : cases) {
        // New options for each case: a failed selection is expected to leave index 0, which an
        // earlier choice would hide.
        GraphicsOptions options = optionsOver(list);
        EXPECT_EQ(options.selectResolution(test.width, test.height), test.chosen) << test.width << "x" << test.height;
        EXPECT_EQ(options.getResolutionIndex(), test.index) << test.width << "x" << test.height;
    }
}

TEST(GraphicsOptions, AnEqualPixelCountDifferenceKeepsTheEarlierEntry)
{
    // 2000 x 1500 lies 2880000 pixels from both 400 x 300 and 2800 x 2100.
    GraphicsOptions options = optionsOver({{2800, 2100, 60}, {400, 300, 60}});
    EXPECT_TRUE(options.selectResolution(2000, 1500));
    // Index 0 is 400 x 300: the list is sorted, so "earlier" means the smaller size here, although
    // 2800 x 2100 is passed first.
    EXPECT_EQ(options.getResolutionIndex(), 0);
}

// The config asks for 7000 x 3000, which is expected to be cut to 5012 x 2880 before the search.
// The aspect compared is that of the cut size: 1253 x 720 is a quarter of it and 2506 x 1440 half,
// so both match, and the larger is nearer in pixels. The 7:3 of the original request matches no
// entry.
TEST(GraphicsOptions, AResolutionBeyondTheClampsSelectsTheClampedSizeOrItsAspect)
{
    const struct {
        const char* name;
        std::vector<Resolution> list;
        const char* resx;
        const char* resy;
    } cases[] = {
        {"the clamped size listed", {{1280, 720, 60}, {5012, 2880, 60}}, "5012", "2880"},
        {"the nearest of its aspect", {{1280, 720, 60}, {1253, 720, 60}, {2506, 1440, 60}}, "2506", "1440"},
        {"neither: the first entry", {{800, 600, 60}, {1280, 720, 60}}, "800", "600"},
    };
    for (const auto& test : cases) {
        Config config = configOf({{"resx", "7000"}, {"resy", "3000"}});
        GraphicsOptions options = optionsOver(test.list);
        options.readValues(config);
        // Writing back shows which entry was selected, as resx and resy then hold its size and no
        // longer 7000 and 3000.
        options.writeValues(config);
        EXPECT_EQ(valueOf(config, "resx"), test.resx) << test.name;
        EXPECT_EQ(valueOf(config, "resy"), test.resy) << test.name;
    }
}

// The width alone would fit 1280 x 720 at index 1, but without "resy" it is ignored and the first
// entry stays selected.
TEST(GraphicsOptions, AResolutionNeedsBothKeys)
{
    Config config = configOf({{"resx", "1280"}});
    GraphicsOptions options = optionsOver({{800, 600, 60}, {1280, 720, 60}});
    options.readValues(config);
    EXPECT_EQ(options.getResolutionIndex(), 0);
}

} // namespace
} // namespace Harvo::Testing
