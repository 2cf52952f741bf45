// The graphics tab: the spinners' texts, the apply button's rule, Done's three outcomes (nothing,
// kept at once, asked and put back), and Defaults on the monitor's size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/d3d11/PD3D11Display.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/screens/options/GraphicsChanges.h"
#include "game/screens/testsupport/OptionsRig.h"

namespace Vornak::dov {
namespace {

using Application::GraphicsOptions;
using Resolution = GraphicsOptions::Resolution;
using Texts = std::vector<std::string>;

// The record of the process on a list of sizes, at its defaults with the first size chosen.
GraphicsOptions& optionsOver(const std::vector<Resolution>& sizes)
{
    GraphicsOptions& options = GraphicsOptions::instance();
    options = GraphicsOptions();
    // A mode list lists each size once; the record keeps them sorted.
    std::vector<Plinth::PRendering::PDisplayMode> modes;
    for (const Resolution& size : sizes)
        modes.push_back({size.mWidth, size.mHeight, 60, 1, 0, 0, 0});
    options.scanResolutions(modes);
    return options;
}

const std::vector<Resolution> kSizes = {{1024, 768}, {1280, 720}, {1600, 900}, {1920, 1080}, {2560, 1440}};

TEST(GraphicsOptions, EachSpinnerShowsItsTextsAndRepeatsTheLastBeyondThem)
{
    const struct {
        GraphicsOptions::Field field;
        uint32_t count;
        Texts texts;
    } cases[] = {
        {GraphicsOptions::kDisplayMode, 4, {"Windowed", "Fullscreen (window)", "Fullscreen", "Fullscreen"}},
        {GraphicsOptions::kVsync, 3, {"on", "off", "off"}},
        {GraphicsOptions::kAnisotropy, 6, {"off", "2x", "4x", "8x", "16x", "16x"}},
        {GraphicsOptions::kMultisampling, 5, {"off", "2x", "4x", "8x", "16x"}},
        {GraphicsOptions::kShadow, 6, {"very low", "low", "medium", "high", "very high", "very high"}},
        {GraphicsOptions::kResolution, 3, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GraphicsOptions::optionTexts(c.field, c.count), c.texts) << c.field;
    EXPECT_EQ(optionsOver({{1920, 1080}, {1280, 720}}).getResolutionTexts(), (Texts{"1280 x 720", "1920 x 1080"}));
}

TEST(GraphicsChanges, TheApplyButtonShowsOnlyWhileTheValuesDifferFromTheCopy)
{
    GraphicsOptions& options = optionsOver(kSizes);
    GraphicsChanges changes;
    changes.takeSnapshot(options);
    EXPECT_FALSE(changes.differs(options));
    for (uint32_t field = 0; field < GraphicsOptions::kFieldCount; ++field) {
        int32_t& value = *options.getField(GraphicsOptions::Field(field));
        const int32_t before = value;
        value = before == 0 ? 1 : 0;
        EXPECT_TRUE(changes.differs(options)) << field;
        value = before;
        EXPECT_FALSE(changes.differs(options)) << field;
    }
}

TEST(GraphicsChanges, DoneKeepsAChangeAtOnceUnlessTheResolutionChanged)
{
    Testing::OptionsTestHost host;
    GraphicsOptions& options = optionsOver(kSizes);
    GraphicsChanges changes;
    changes.takeSnapshot(options);
    const GraphicsOptions::Values original = options.getValues();

    // Nothing changed: nothing applied, nothing saved.
    EXPECT_EQ(changes.apply(options, host), GraphicsChanges::Outcome::Unchanged);
    EXPECT_TRUE(host.mApplied.empty());
    EXPECT_FALSE(changes.wasApplied());

    // The anisotropy alone: applied and written at once.
    *options.getField(GraphicsOptions::kAnisotropy) = 3;
    EXPECT_EQ(changes.apply(options, host), GraphicsChanges::Outcome::Committed);
    EXPECT_EQ(host.mApplied.size(), 1u);
    EXPECT_EQ(host.mSaves, 1);
    EXPECT_STREQ(host.mConfig.getValue("anisotropy"), "8");
    EXPECT_TRUE(changes.wasApplied());
    EXPECT_FALSE(changes.differs(options));

    // A new resolution waits for the answer; a no (or the countdown's end) puts the copy back and
    // applies it again, saving nothing.
    GraphicsOptions::Values kept = options.getValues();
    *options.getField(GraphicsOptions::kResolution) = 3;
    EXPECT_EQ(changes.apply(options, host), GraphicsChanges::Outcome::AwaitingAnswer);
    EXPECT_EQ(host.mApplied.back()[GraphicsOptions::kResolution], 3);
    changes.revert(options, host);
    EXPECT_EQ(options.getValues(), kept);
    EXPECT_EQ(host.mApplied.back(), kept);
    EXPECT_EQ(host.mSaves, 1);

    // A yes keeps it and writes the size.
    *options.getField(GraphicsOptions::kResolution) = 4;
    EXPECT_EQ(changes.apply(options, host), GraphicsChanges::Outcome::AwaitingAnswer);
    changes.commit(options, host);
    EXPECT_EQ(host.mSaves, 2);
    EXPECT_STREQ(host.mConfig.getValue("resx"), "2560");
    EXPECT_STREQ(host.mConfig.getValue("resy"), "1440");
    EXPECT_FALSE(changes.differs(options));
    EXPECT_NE(options.getValues(), original);
}

TEST(GraphicsTab, ANewResolutionLeftUnansweredGoesBackAndLeavingDropsUnappliedEdits)
{
    // No question box on this level: the question goes unanswered, which counts as a no.
    Testing::OptionsRig rig;
    Testing::OptionsTestHost& host = rig.host;
    GraphicsOptions& options = optionsOver(kSizes);
    // The tab entered takes its copy; its first row, the resolution, steps on twice; Done applies.
    rig.open();
    const GraphicsOptions::Values before = options.getValues();
    rig.press("Button_Right");
    rig.press("Button_Right");
    ASSERT_EQ(options.getValues()[GraphicsOptions::kResolution], 2);
    rig.press("Button_Cross");
    ASSERT_EQ(host.mApplied.size(), 2u);
    EXPECT_EQ(host.mApplied[0][GraphicsOptions::kResolution], 2);
    EXPECT_EQ(host.mApplied[1], before);
    EXPECT_EQ(options.getValues(), before);
    EXPECT_EQ(host.mSaves, 0);

    *options.getField(GraphicsOptions::kShadow) = 1;
    rig.menu.selectTab(1);
    rig.frames(10);
    EXPECT_EQ(options.getValues(), before);
}

TEST(GraphicsTab, DefaultsPickTheMonitorsSizeOrTheNearestOfItsShape)
{
    const struct {
        uint32_t width;
        uint32_t height;
        Resolution chosen;
    } cases[] = {
        {1920, 1080, {1920, 1080, 60}},
        // Not listed: the 16:9 size nearest in pixels.
        {1440, 810, {1280, 720, 60}},
        {1536, 864, {1600, 900, 60}},
        // No 16:10 size: the first entry; so too an unreadable monitor.
        {1680, 1050, {1024, 768, 60}},
        {0, 0, {1024, 768, 60}},
    };
    for (const auto& c : cases) {
        Testing::OptionsRig rig;
        Testing::OptionsTestHost& host = rig.host;
        GraphicsOptions& options = optionsOver(kSizes);
        for (uint32_t field = 0; field < GraphicsOptions::kFieldCount; ++field)
            *options.getField(GraphicsOptions::Field(field)) = 1;
        host.mMonitorWidth = c.width;
        host.mMonitorHeight = c.height;
        // Defaults on the graphics tab.
        rig.open();
        rig.press("Button_Triangle");
        const GraphicsOptions::Values values = options.getValues();
        EXPECT_EQ(options.getResolutions()[size_t(values[GraphicsOptions::kResolution])], c.chosen) << c.width;
        EXPECT_EQ(values[GraphicsOptions::kDisplayMode], GraphicsOptions::kFullscreenWindow);
        EXPECT_EQ(values[GraphicsOptions::kVsync], 0);
        EXPECT_EQ(values[GraphicsOptions::kAnisotropy], 4);
        EXPECT_EQ(values[GraphicsOptions::kMultisampling], 2);
        EXPECT_EQ(values[GraphicsOptions::kShadow], 4);
        // Nothing is applied until Done.
        EXPECT_TRUE(host.mApplied.empty());
    }
}

} // namespace
} // namespace Vornak::dov
