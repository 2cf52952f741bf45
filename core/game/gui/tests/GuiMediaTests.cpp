// The game's GUI clusters, as the build makes them, loaded into the GUI running over the engine
// renderer: the loading screen's windows, texts and tip imagery; the new batter's card at the
// game's smallest resolution.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include "game/gui/Window.h"
#include "game/gui/testsupport/GuiMediaFixture.h"

namespace Vornak::Gui::Testing {
namespace {

TEST_F(GuiMediaTest, LoadingScreenLoadsWithItsLabelAndTipImagery)
{
    Layout& screen = layout("LoadingScreen");
    ASSERT_EQ(screen.load(), Plinth::PE_OK);
    GuiTestEnvironment::sContext.attachLayout(*screen.getRootWindow());

    Window* label = screen.findWindow("LoadingScreen/MetalBG/BlueBar/Label");
    Window* tip = screen.findWindow("LoadingScreen/MetalBG/ProTipContainer/ProTipLabel1");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(tip, nullptr);
    EXPECT_STREQ(label->getText(), "LOADING");
    // The game's font is the default, and its glyphs have width.
    Plinth::PString text;
    text.set("LOADING");
    const float loading = label->getTextExtent(text);
    text.set("LOADING...");
    EXPECT_GT(loading, 50.0f);
    EXPECT_GT(label->getTextExtent(text), loading);

    // The first loading tip, in the older image form.
    tip->setText("Press and hold [image-size='w:112 h:50'][image='set:Xbox360ControllerWidgets image:ButtonStart'] "
                 "to get help about your current role.");
    EXPECT_NE(CEGUI::String(tip->getText()).find("[image='Xbox360ControllerWidgets/ButtonStart']"), CEGUI::String::npos);
    EXPECT_TRUE(CEGUI::ImageManager::getSingleton().isDefined("Xbox360ControllerWidgets/ButtonStart"));
    // Some tips already name their images in the newer form.
    tip->setText("Step out with [image-size='w:28 h:28'][image='Xbox360ControllerWidgets/TriggerRight'].");
    EXPECT_TRUE(CEGUI::ImageManager::getSingleton().isDefined("Xbox360ControllerWidgets/TriggerRight"));

    GuiTestEnvironment::sContext.update(0.1f);
    GuiTestEnvironment::sContext.render(GuiTestEnvironment::sEngineRenderer);
    EXPECT_EQ(ceguiErrors(), "");
    screen.unload();
}

// At 1280 x 720 each line of the new batter's card holds the longest text the card writes there,
// on either side: today's line, his earlier at-bat and his season or playoff line.
TEST_F(GuiMediaTest, TheNewBattersCardHoldsItsLongestLinesWhole)
{
    Layout& overlay = layout("NewBatterOverlay");
    ASSERT_EQ(overlay.load(), Plinth::PE_OK);
    GuiTestEnvironment::sContext.attachLayout(*overlay.getRootWindow());
    const CEGUI::Sizef display = GuiTestEnvironment::renderer().getDisplaySize();
    GuiTestEnvironment::sContext.resize(1280, 720);
    const char* const longest[] = {"3 for 4: home run, double, single, walk", "Earlier he reached on a fielder's choice.",
                                   "Playoffs: 1.000 AVG, 99 HR, 199 RBI"};
    for (const char* side : {"BatterL", "BatterR"}) {
        for (uint32_t line = 0; line < std::size(longest); ++line) {
            SCOPED_TRACE(std::string(side) + " line " + std::to_string(line));
            Window* label = overlay.getWindowFormatted("NewBatterOverlay/%s/Lines/StatLine%u/Label", side, line);
            ASSERT_NE(label, nullptr);
            Plinth::PString text;
            text.set(longest[line]);
            EXPECT_LE(label->getTextExtent(text), label->getPixelSize().d_x.d_offset);
        }
    }
    EXPECT_EQ(ceguiErrors(), "");
    GuiTestEnvironment::sContext.resize(uint32_t(display.d_width), uint32_t(display.d_height));
    overlay.unload();
}

} // namespace
} // namespace Vornak::Gui::Testing
