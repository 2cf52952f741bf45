// The game's GUI clusters, as the build makes them, loaded into the GUI running over the engine
// renderer: the loading screen's windows, texts and tip imagery; the new batter's card, the new
// inning's line score and the HUD's pitch wheel and score lines at the game's smallest resolution.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <string>
#include <utility>
#include <vector>

#include "game/gui/Window.h"
#include "game/gui/WrappedLines.h"
#include "game/gui/testsupport/GuiMediaFixture.h"

namespace Vornak::Gui::Testing {
namespace {

// The window's box on the screen, in pixels, whether it shows or not.
CEGUI::Rectf boxOf(Layout& layout, const std::string& name)
{
    Window* window = layout.findWindow(name.c_str());
    EXPECT_NE(window, nullptr) << name;
    return window ? window->getWindow()->getUnclippedOuterRect().get() : CEGUI::Rectf();
}

bool overlap(const CEGUI::Rectf& a, const CEGUI::Rectf& b)
{
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}

// Every pair of the boxes apart.
void expectApart(Layout& layout, const std::vector<std::string>& names)
{
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = i + 1; j < names.size(); ++j)
            EXPECT_FALSE(overlap(boxOf(layout, names[i]), boxOf(layout, names[j]))) << names[i] << " / " << names[j];
}

// Whether the window's look wraps its text at the window's width.
bool wrapsItsText(const Window& window)
{
    const CEGUI::Window& cegui = *window.getWindow();
    const CEGUI::WidgetLookFeel& look = CEGUI::WidgetLookManager::getSingleton().getWidgetLook(cegui.getLookNFeel());
    for (const CEGUI::String& name : look.getImagerySectionNames()) {
        for (auto text = look.getImagerySection(name).getTextComponentIterator(); !text.isAtEnd(); ++text) {
            switch (text.getCurrentValue().getHorizontalFormatting(cegui)) {
            case CEGUI::HTF_WORDWRAP_LEFT_ALIGNED:
            case CEGUI::HTF_WORDWRAP_RIGHT_ALIGNED:
            case CEGUI::HTF_WORDWRAP_CENTRE_ALIGNED:
            case CEGUI::HTF_WORDWRAP_JUSTIFIED:
                return true;
            default:
                break;
            }
        }
    }
    return false;
}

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
    const float loading = extentOf(*label, "LOADING");
    EXPECT_GT(loading, 50.0f);
    EXPECT_GT(extentOf(*label, "LOADING..."), loading);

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
    const ShownAt720p shown(overlay);
    const char* const longest[] = {"3 for 4: home run, double, single, walk", "Earlier he reached on a fielder's choice.",
                                   "Playoffs: 1.000 AVG, 99 HR, 199 RBI"};
    std::vector<std::pair<std::string, const char*>> lines;
    for (const char* side : {"BatterL", "BatterR"}) {
        for (uint32_t line = 0; line < std::size(longest); ++line)
            lines.emplace_back("NewBatterOverlay/" + std::string(side) + "/Lines/StatLine" + std::to_string(line) +
                                   "/Label",
                               longest[line]);
    }
    expectHeld(overlay, lines);
    EXPECT_EQ(ceguiErrors(), "");
}

// A long team name fits its row, on two lines, beside the players' labels, and the inning columns
// start after them;
// the stadium does not show through the overlay's panels.
TEST_F(GuiMediaTest, TheNewInningsPanelsAreOpaqueAndItsLineScoreHoldsALongTeamName)
{
    Layout& overlay = layout("NewInningOverlay");
    const ShownAt720p shown(overlay);
    for (const char* panel : {"NewInningOverlay/ScoreBoard", "NewInningOverlay/NextBatterContainer",
                              "NewInningOverlay/CurrentPitcher"}) {
        CEGUI::String value;
        overlay.findWindow(panel)->getProperty(value, "BackgroundColours");
        const CEGUI::ColourRect colours = CEGUI::PropertyHelper<CEGUI::ColourRect>::fromString(value);
        for (const CEGUI::Colour& corner :
             {colours.d_top_left, colours.d_top_right, colours.d_bottom_left, colours.d_bottom_right})
            EXPECT_EQ(corner.getAlpha(), 1.0f) << panel;
    }
    const std::string board = "NewInningOverlay/ScoreBoard/ScoreBoxesContainer/";
    for (const char* side : {"Away", "Home"}) {
        SCOPED_TRACE(side);
        const std::string row = board + side;
        Window* team = overlay.findWindow((row + "_Team").c_str());
        ASSERT_NE(team, nullptr);
        team->setText("Cedar Falls Lumberjacks");
        EXPECT_TRUE(wrapsItsText(*team));
        EXPECT_LE(wrappedTextHeight(*team), team->getPixelSize().d_y.d_offset);
        expectHeld(overlay, {{row + "_Team", "Lumberjacks"}});
        expectApart(overlay, {row + "_Team", row + "_EgoControl_1", board + side + "_Score_1"});
        expectApart(overlay, {row + "_Team", row + "_EgoControl_2"});
        // A label's name above, in the font the line score gives it, and the ego and the difficulty
        // side by side below, in the label's own.
        const CEGUI::Font& nameFont = CEGUI::FontManager::getSingleton().get("DadizIzero_Tiny_Tight");
        for (const char* part : {"_EgoControl_1", "_EgoControl_2"}) {
            Window* label = overlay.findWindow((row + part).c_str());
            ASSERT_NE(label, nullptr);
            const CEGUI::Sizef size = label->getWindow()->getPixelSize();
            const CEGUI::Font& font = *label->getWindow()->getFont();
            EXPECT_LE(nameFont.getFontHeight(), size.d_height / 2.0f) << part;
            EXPECT_LE(nameFont.getTextExtent("P2"), size.d_width - 12.0f) << part;
            EXPECT_LE(font.getFontHeight(), size.d_height / 2.0f) << part;
            EXPECT_LE(font.getTextExtent("ego 100"), size.d_width / 2.0f - 6.0f) << part;
            EXPECT_LE(font.getTextExtent("casual"), size.d_width / 2.0f) << part;
        }
    }
    EXPECT_EQ(ceguiErrors(), "");
}

// The pitch wheel's eight names each whole and apart; the player's score, his best and the score he
// chases in the top right corner, apart from each other and from the players' roles; the pitch's
// speed clear of the batter's box at the foot of the screen's middle.
TEST_F(GuiMediaTest, TheHudsPitchWheelAndScoreLinesHoldTheirTextsApart)
{
    Layout& hud = layout("InGameHUD");
    const ShownAt720p shown(hud);
    std::vector<std::string> pitches;
    std::vector<std::pair<std::string, const char*>> names;
    for (int pitch = 0; pitch < 8; ++pitch) {
        pitches.push_back("InGameHUD/PitchingHelp/" + std::to_string(pitch));
        Window* label = hud.findWindow(pitches.back().c_str());
        ASSERT_NE(label, nullptr);
        names.emplace_back(pitches.back(), label->getText());
    }
    expectHeld(hud, names);
    std::vector<std::string> wheel = pitches;
    wheel.push_back("InGameHUD/PitchingHelp/Description");
    expectApart(hud, wheel);
    expectApart(hud, {"InGameHUD/PitchingHelp/Description", "InGameHUD/PitchingHelp/Speed"});
    expectHeld(hud, {{"InGameHUD/PitchingHelp/Description", "2 Seam Fastball"},
                     {"InGameHUD/PitchingHelp/Speed", "103 mph"}});

    expectHeld(hud, {{"InGameHUD/TopScoreContainer/PlayerName", "Player"},
                     {"InGameHUD/TopScoreContainer/AccountScore", "99,999"},
                     {"InGameHUD/ScoreContainer/PlayerName", "Player"},
                     {"InGameHUD/ScoreContainer/AccountScore", "99,999"},
                     {"InGameHUD/ScoreTarget/Name", "highscore"},
                     {"InGameHUD/ScoreTarget/Value", "99,999"}});
    expectApart(hud, {"InGameHUD/TopScoreContainer", "InGameHUD/ScoreContainer", "InGameHUD/ScoreTarget",
                      "InGameHUD/RolesContainer/P4Role", "InGameHUD/PitchingHelp"});
    const CEGUI::Rectf battersBox(0.3f * 1280.0f, 0.6f * 720.0f, 0.7f * 1280.0f, 720.0f);
    EXPECT_FALSE(overlap(boxOf(hud, "InGameHUD/PitchSpeedInfo"), battersBox));
    expectHeld(hud, {{"InGameHUD/PitchSpeedInfo/Text", "103 MPH"}});
    EXPECT_EQ(ceguiErrors(), "");
}

class GuiMatchMenusMediaTest : public GuiMediaTest {
protected:
    static void SetUpTestSuite()
    {
        GuiMediaTest::SetUpTestSuite();
        ASSERT_NO_FATAL_FAILURE(load("InMatchMenus.ags"));
    }
};

// A lesson's lines stacked in the story viewer: one that wraps pushes the next down, each stays at
// least a line's height, and the ones that fit keep the layout's own places.
TEST_F(GuiMatchMenusMediaTest, TheViewersLinesStackByTheirWrappedHeights)
{
    Layout& viewer = layout("InGameHelp");
    const ShownAt720p shown(viewer);
    std::vector<Window*> lines;
    for (int line = 1; line <= 6; ++line) {
        lines.push_back(viewer.getWindowFormatted("InGameHelp/HelpOverlay/HelpLines/%d", line));
        ASSERT_NE(lines.back(), nullptr);
    }
    const float rowHeight = lines[0]->getPixelSize().d_y.d_offset;
    const char* const texts[] = {"1. Aim", "2. Power Throw: Hold the button of the base you throw to, and the longer "
                                          "you hold it the harder the ball flies, up to the meter's end",
                                 "3. Throw", "", "", ""};
    for (size_t line = 0; line < lines.size(); ++line)
        lines[line]->setText(texts[line]);
    const float wrapped = wrappedTextHeight(*lines[1]);
    ASSERT_GT(wrapped, rowHeight) << "the long line wraps";
    stackWrappedLines(lines);
    const auto top = [&](size_t line) { return lines[line]->getWindow()->getUnclippedOuterRect().get().top(); };
    const auto height = [&](size_t line) { return lines[line]->getPixelSize().d_y.d_offset; };
    EXPECT_FLOAT_EQ(height(0), rowHeight);
    EXPECT_FLOAT_EQ(height(1), wrapped);
    EXPECT_FLOAT_EQ(top(1), top(0) + rowHeight);
    EXPECT_FLOAT_EQ(top(2), top(1) + wrapped);
    EXPECT_FLOAT_EQ(height(2), rowHeight);
    EXPECT_EQ(ceguiErrors(), "");
}

} // namespace
} // namespace Vornak::Gui::Testing
