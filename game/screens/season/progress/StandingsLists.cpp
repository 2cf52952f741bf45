/*
 * Builds a division's table from the season's records. fillStandingsList() clears the grid, takes
 * the teams from divisionOrder() and writes a row for each, using the two text functions for the
 * last two columns. The first team in that order is the leader that the games behind are measured
 * from, so the sorting must come before any row is written.
 */
#include "game/screens/season/progress/StandingsLists.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <CEGUI/Colour.h>
#include <CEGUI/widgets/MultiColumnList.h>

#include "game/gui/GuiText.h"
#include "game/menus/lists/ListCells.h"
#include "game/menus/lists/ListRows.h"
#include "game/menus/widgets/GridControl.h"
#include "game/screens/shared/SeasonTeamLogo.h"

namespace Vornak::dov {

namespace {

constexpr const char* kUserColour = "[colour='FFffd200']";
constexpr float kTitleWidth = 0.5f;
// Five number columns of 0.1 and the title's 0.5 add up to the full width; a further column needs
// the others narrowed.
constexpr float kNumberWidth = 0.1f;
constexpr const char* kNumberColumns[] = {"GP", "W", "L", "PCT", "GB"};
const CEGUI::Colour kPresentedTint(1.0f, 0.97f, 0.0f, 0.3f);

} // namespace

std::string winningPercentageText(uint32_t wins, uint32_t losses)
{
    if (wins + losses == 0)
        return "-";
    // The three-digit form below cannot show a full share: 1000 thousandths would come out as
    // ".1000".
    if (losses == 0)
        return "1.0";
    char text[16];
    // The product is taken in 64 bits so that it cannot wrap. Padding keeps leading zeros: 1 win
    // and 19 losses give 50, shown as ".050".
    std::snprintf(text, sizeof text, ".%.3d", int32_t(uint64_t(wins) * 1000 / (uint64_t(wins) + losses)));
    return text;
}

std::string gamesBehindText(const StandingsRecord& leader, const StandingsRecord& team)
{
    // The counts are unsigned, so they are cast before subtracting to allow negative differences.
    // A leader at 10-4 and a team at 8-7 give (2 + 3) / 2 = 2.5.
    const float behind = float((int32_t(leader.mWins) - int32_t(team.mWins)) +
                               (int32_t(team.mLosses) - int32_t(leader.mLosses))) /
                         2.0f;
    if (std::fabs(behind) < 0.0001f)
        return "-";
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", behind);
    return text;
}

std::vector<const StandingsRecord*> divisionOrder(std::span<const StandingsRecord> standings, int32_t division)
{
    std::vector<const StandingsRecord*> teams;
    for (const StandingsRecord& team : standings)
        if (team.mDivisionID == division)
            teams.push_back(&team);
    // The pointers refer to the caller's records and last only as long as those do. Teams that
    // standingsBefore() does not separate keep the caller's order.
    std::stable_sort(teams.begin(), teams.end(),
                     [](const StandingsRecord* a, const StandingsRecord* b) { return standingsBefore(*a, *b); });
    return teams;
}

void fillStandingsList(GridControl& grid, std::span<const StandingsRecord> standings, int32_t division,
                       int32_t userTeamID, std::array<int32_t, 2> highlightedTeams)
{
    resetMultiColumnList(grid);
    CEGUI::MultiColumnList* list = grid.getMultiColumnList();
    if (!list)
        return;
    const bool knownDivision = division == 1 || division == 2;
    addGoldColumn(grid, knownDivision ? kDivisionTitles[division - 1] : "", CEGUI::UDim(kTitleWidth, 0.0f));
    for (const char* column : kNumberColumns)
        addGoldColumn(grid, column, CEGUI::UDim(kNumberWidth, 0.0f));

    const std::vector<const StandingsRecord*> teams = divisionOrder(standings, division);
    // An empty division adds no rows, so teams.front() is only read when a leader exists; the
    // leader's own row shows "-".
    for (const StandingsRecord* team : teams) {
        const uint32_t row = addListRow(grid);
        const char* colour = team->mTeamID == userTeamID ? kUserColour : "";
        const std::string nameMarkup = "[vert-alignment='centre']" + microLogoMarkup(team->mTeamID) + colour;
        placeCell(*list, makePrefixedText(Gui::rewriteImageNames(Gui::fromUtf8(nameMarkup.c_str())).c_str(),
                                          team->mName.c_str()),
                  0, row);
        const std::string numbers[] = {std::to_string(team->mWins + team->mLosses), std::to_string(team->mWins),
                                       std::to_string(team->mLosses),
                                       winningPercentageText(team->mWins, team->mLosses),
                                       gamesBehindText(*teams.front(), *team)};
        // Column 0 holds the name, hence the shift by one. The order of numbers has to match
        // kNumberColumns.
        for (uint32_t column = 0; column < std::size(numbers); ++column)
            placeCell(*list, makeSpacedText(numbers[column].c_str(), colour), column + 1, row);
        // The default pair is {0, 0}, which tints nothing as long as no team has the ID 0.
        if (team->mTeamID == highlightedTeams[0] || team->mTeamID == highlightedTeams[1])
            tintRow(grid, row, kPresentedTint);
    }
    updateScrollIndicators(grid);
}

} // namespace Vornak::dov
