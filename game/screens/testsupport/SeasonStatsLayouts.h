/*
 * Writes the markup of the statistics screen's two layouts as strings, which a test hands to the
 * screen's entity as layout files. Both functions nest window calls from the inside out, and take
 * page names and counts from SeasonStatsMenu so that the windows match what the screen looks up.
 */
#pragma once
// Small layouts of the season statistics screen for its tests and its benchmark: every window the
// screen finds, its lists of the menu tests' scheme, nothing else.
#include <cstdint>
#include <cstring>
#include <string>

#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/screens/season/stats/SeasonStatsMenu.h"

namespace Vornak::dov::Testing {

inline const std::string kStatsListArea = "{{0,0},{0,0},{0,400},{0,300}}";

inline std::string statsList(const std::string& name, const std::string& inside = "")
{
    return window("MenuTests/List", name, kStatsListArea, inside);
}

inline std::string teamLayout()
{
    // leadersLayout names widgets of the same scheme without loading it, so a caller using that
    // one alone has to see to the scheme itself.
    loadMenuTestsScheme();
    std::string pages;
    // The page names are full paths that begin with Content/. That part is cut off because the
    // pages are hung below the Content window at the end, where keeping it would double the level.
    for (const char* page : SeasonStatsMenu::TeamStatsState::kPageWindows)
        pages += window(std::string(page).substr(std::strlen("Content/")),
                        statsList("Names") + statsList("Stats") + window("ArrowUp") + window("ArrowDown") + window("NoRows"));
    // The logo is written out by hand to give it the panel type without an area.
    const std::string top =
        window("Background", window("BGTOPBAR", "<Window type=\"MenuTests/Panel\" name=\"TeamLogo\"/>" + window("Heading")));
    std::string buttons;
    for (const char* button :
         {"ButtonLeagueLeaders", "ButtonBack", "ButtonSort", "ButtonRoleToggle", "ButtonContextToggle"})
        buttons += glyphButton(button);
    return layoutFile(window("Content", top + window("SelectedStat", window("Name") + window("Description")) + pages +
                                            window("LowerBox_Container", buttons)));
}

inline std::string leadersLayout()
{
    std::string pages;
    for (uint32_t p = 0; p < SeasonStatsMenu::kLeaderPages; ++p) {
        std::string contexts;
        for (const char* context : {"RegularSeason", "Playoffs"}) {
            std::string grids;
            // Grid numbers run on over the pages: page 1 holds Grid3, Grid4 and Grid5. Both
            // contexts repeat the same numbers, so a box is told apart by page, context and grid
            // together. The three here has to agree with kBoxesPerPage, by which the test rig
            // divides a grid number to find its page: 4 / 3 gives Page1.
            for (uint32_t b = 0; b < 3; ++b)
                grids += statsList("Grid" + std::to_string(3 * p + b), window("Heading") + window("NoQualifiers"));
            contexts += window(context, grids);
        }
        pages += window("Page" + std::to_string(p), contexts);
    }
    std::string buttons;
    for (const char* button : {"ButtonTeamStats", "ButtonBack", "ButtonContextToggle"})
        buttons += glyphButton(button);
    // The tab bars' parts as their look makes them.
    const std::string whole = "{{0,0},{0,0},{1,0},{1,0}}";
    const std::string small = "{{0,0},{0,0},{0,10},{0,10}}";
    std::string bars;
    // The selected colour is opaque red and the hover colour opaque green at all four corners, so
    // a test can tell the two apart.
    for (const char* bar : {"BattingTab", "PitchingTab"})
        bars += window("MenuTests/Panel", bar, std::string("{{0,0},{0,0},{0,400},{0,40}}"),
                       property("SelectedColor", "tl:FFFF0000 tr:FFFF0000 bl:FFFF0000 br:FFFF0000") +
                           property("MouseHoverColor", "tl:FF00FF00 tr:FF00FF00 bl:FF00FF00 br:FF00FF00") +
                           window("MenuTests/Panel", "__auto_selection", small) +
                           window("DefaultWindow", "__auto_background", whole) +
                           window("DefaultWindow", "__auto_container", whole) +
                           window("MenuTests/Panel", "_auto_labeltemplate", small) +
                           window("DefaultWindow", "__auto_fence", whole));
    // Here Content lies below a root of its own, while in the team layout Content is the root.
    // Paths into this layout therefore begin with SeasonLeagueStatsMenu/Content.
    return layoutFile(window("SeasonLeagueStatsMenu",
                             window("Background", window("BGTOPBAR", window("Title"))) +
                                 window("Content", bars + pages + window("LowerBox_Container", buttons))));
}

} // namespace Vornak::dov::Testing
