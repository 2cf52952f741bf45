// The season's statistics and playoff clusters, as the build makes them, at the game's smallest
// resolution: every heading, title and prompt holds the longest text its screen writes there.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include <CEGUI/CEGUI.h>

#include "game/gui/Window.h"
#include "game/gui/testsupport/GuiMediaFixture.h"

namespace Vornak::Gui::Testing {
namespace {

// Both clusters are loaded once for the suite, so every test here works on the same loaded
// layouts.
class GuiSeasonMediaTest : public GuiMediaTest {
protected:
    static void SetUpTestSuite()
    {
        GuiMediaTest::SetUpTestSuite();
        // The assertion returns from this function on a fatal failure, so a first cluster that
        // fails to load leaves the second unloaded.
        for (const char* cluster : {"SeasonStatsScreens.ags", "SeasonPlayoffScreens.ags"})
            ASSERT_NO_FATAL_FAILURE(load(cluster));
    }
};

// The room a text has in its window: a label's whole width; a prompt's right of its glyph, whose
// width follows the glyph's shape, less the margins of the prompt's look.
float textRoom(Window& window)
{
    const float width = window.getPixelSize().d_x.d_offset;
    // Having the ButtonLabel property is what marks a window as a prompt; any other window counts
    // as a label and gives its full width.
    if (!window.hasProperty("ButtonLabel"))
        return width;
    const float height = window.getPixelSize().d_y.d_offset;
    CEGUI::String aspect;
    window.getProperty(aspect, "IconAspectRatio");
    // A prompt 200 wide and 40 high with an aspect of 2 has a glyph of (40 - 8) * 2 = 64, which
    // leaves 200 - 4 - 64 - 8 - 8 = 116 for the text. A prompt too narrow for its glyph gives a
    // negative room, which no text fits.
    const float glyph = (height - 8.0f) * CEGUI::PropertyHelper<float>::fromString(aspect);
    return width - 4.0f - glyph - 8.0f - 8.0f;
}

TEST_F(GuiSeasonMediaTest, TheStatisticsAndPlayoffPagesHoldTheirLongestTextsWhole)
{
    const struct {
        const char* layout;
        const char* window;
        const char* longest;
    } texts[] = {
        {"SeasonTeamStatsMenu", "Content/Background/BGTOPBAR/Heading", "Pitching: Regular Season"},
        {"SeasonTeamStatsMenu", "Content/LowerBox_Container/ButtonLeagueLeaders", "LEAGUE LEADERS"},
        {"SeasonTeamStatsMenu", "Content/LowerBox_Container/ButtonBack", "BACK"},
        {"SeasonTeamStatsMenu", "Content/LowerBox_Container/ButtonSort", "SORT"},
        {"SeasonTeamStatsMenu", "Content/LowerBox_Container/ButtonRoleToggle", "Pitching"},
        {"SeasonTeamStatsMenu", "Content/LowerBox_Container/ButtonContextToggle", "Reg. Season"},
        {"SeasonLeagueStatsMenu", "SeasonLeagueStatsMenu/Background/BGTOPBAR/Title", "Regular Season Leaders"},
        {"SeasonLeagueStatsMenu", "SeasonLeagueStatsMenu/Content/LowerBox_Container/ButtonTeamStats", "TEAM STATS"},
        {"SeasonLeagueStatsMenu", "SeasonLeagueStatsMenu/Content/LowerBox_Container/ButtonContextToggle",
         "Reg. Season"},
        {"SeasonPlayoffsBrackets", "SeasonPlayoffsBrackets/Content/LowerBox_Container/ButtonNextGame", "NEXT GAME"},
        {"SeasonPlayoffsBrackets", "SeasonPlayoffsBrackets/Content/LowerBox_Container/ButtonBack", "BACK"},
        {"SeasonPlayoffsBrackets", "SeasonPlayoffsBrackets/Content/LowerBox_Container/ButtonMyTeam", "MY TEAM"},
        {"SeasonPlayoffsBrackets", "SeasonPlayoffsBrackets/Content/LowerBox_Container/ButtonStatistics",
         "STATISTICS"},
        {"SeasonPlayoffsBrackets", "SeasonPlayoffsBrackets/Content/LowerBox_Container/ButtonRegularSeason",
         "REGULAR SEASON"},
    };
    for (const char* name : {"SeasonTeamStatsMenu", "SeasonLeagueStatsMenu", "SeasonPlayoffsBrackets"}) {
        Layout& page = layout(name);
        // Stays in scope for the whole pass over the page's texts, so every window is measured
        // while this object lives.
        const ShownAt720p shown(page);
        for (const auto& text : texts) {
            // Compares the characters, not the pointers. A row whose layout matches none of the
            // three names above is passed over without a failure, so a new layout must be added to
            // that list too.
            if (std::string(text.layout) != name)
                continue;
            SCOPED_TRACE(std::string(name) + " " + text.window);
            Window* window = page.findWindow(text.window);
            // A missing window ends the whole test, since the next line dereferences it; a text
            // that is too wide is only recorded, and the remaining rows are still measured.
            ASSERT_NE(window, nullptr);
            EXPECT_LE(extentOf(*window, text.longest), textRoom(*window)) << text.longest;
        }
    }
    EXPECT_EQ(ceguiErrors(), "");
}

} // namespace
} // namespace Vornak::Gui::Testing
