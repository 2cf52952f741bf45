/*
 * Turns season games into rows of a multi-column list, one batch a call. No cursor is stored
 * between calls: fillScheduleRows counts the rows already there and passes over as many matching
 * games before it writes. The caller must therefore keep the games, their order and the view
 * unchanged until the list is done, and empty it of rows and columns to start another view.
 * scheduleResultText builds the markup of the last column.
 */
#include "game/screens/season/progress/ScheduleList.h"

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

constexpr const char* kGold = "[colour='FFffd200']";
constexpr const char* kWhite = "[colour='FFFFFFFF']";

struct Column {
    const char* mName;
    float mWidth;
};
constexpr Column kMyColumns[] = {{"#", 0.05f}, {"Opponent", 0.4f}, {"Result/Pitchers", 0.55f}};
constexpr Column kLeagueColumns[] = {{"#", 0.05f}, {"Away", 0.2f}, {"Home", 0.2f}, {"Result/Pitchers", 0.55f}};

bool plays(const SeasonGameRecord& game, int32_t teamID)
{
    return game.mHomeTeamID == teamID || game.mAwayTeamID == teamID;
}

// Team IDs count from 1 and index the standings by position: ID 3 reads entry 2, so the span must
// be in team ID order. An ID outside it gives the static empty string, which keeps the returned
// reference valid.
const std::string& nameOf(std::span<const StandingsRecord> teams, int32_t teamID)
{
    static const std::string unknown;
    return teamID >= 1 && size_t(teamID) <= teams.size() ? teams[teamID - 1].mName : unknown;
}

std::string escaped(const std::string& text)
{
    return Gui::escapeMarkup(Gui::fromUtf8(text.c_str())).c_str();
}

// The texts between the logos sit centred on the logos' line, not on its foot.
CEGUI::ListboxItem* markupCell(const std::string& markup)
{
    const std::string centred = "[vert-alignment='centre']" + markup;
    return makePrefixedText(Gui::rewriteImageNames(Gui::fromUtf8(centred.c_str())).c_str(), "");
}

// One side of a game as the result column shows it.
struct Side {
    int32_t mTeamID;
    int32_t mRuns;
    // Refers into the game record, so a Side must not outlive it.
    const std::string& mPitcher;
};

} // namespace

std::string scheduleResultText(const SeasonGameRecord& game, const ScheduleView& view)
{
    const Side home{game.mHomeTeamID, game.mHomeRuns, game.mProbableHomePitcherLastName};
    const Side away{game.mAwayTeamID, game.mAwayRuns, game.mProbableAwayPitcherLastName};
    const bool userAtHome = game.mHomeTeamID == view.mUserTeamID;
    // The player's games: the opponent on the left.
    const Side& left = view.mAllGames || !userAtHome ? home : away;
    const Side& right = &left == &home ? away : home;
    // The closing tag sets white rather than restoring a colour, so the text around a side has to
    // be white.
    const auto open = [&view](const Side& side) { return side.mTeamID == view.mUserTeamID ? kGold : ""; };
    const auto close = [&view](const Side& side) { return side.mTeamID == view.mUserTeamID ? kWhite : ""; };
    // With team 5 at home to team 9 and winning 4 - 2, the player of team 5 reads W, logo 9, 2 -
    // 4, logo 5 in the team's own list; the league list puts the home side left, 4 - 2. A 3 - 3
    // tie would give the home player an L.
    if (game.mPlayed) {
        const int32_t winner = game.mHomeRuns > game.mAwayRuns ? game.mHomeTeamID : game.mAwayTeamID;
        const char* mark = !plays(game, view.mUserTeamID) ? "  " : winner == view.mUserTeamID ? "W " : "L ";
        return std::string(kGold) + mark + kWhite + microLogoMarkup(left.mTeamID) + " " + open(left) +
               std::to_string(left.mRuns) + close(left) + " - " + open(right) + std::to_string(right.mRuns) +
               close(right) + " " + microLogoMarkup(right.mTeamID);
    }
    return microLogoMarkup(left.mTeamID) + open(left) + escaped(left.mPitcher) + close(left) + " vs " + open(right) +
           escaped(right.mPitcher) + close(right) + microLogoMarkup(right.mTeamID);
}

bool fillScheduleRows(GridControl& grid, std::span<const SeasonGameRecord> games,
                      std::span<const StandingsRecord> teams, const ScheduleView& view, uint32_t rowLimit,
                      bool& follow)
{
    CEGUI::MultiColumnList* list = grid.getMultiColumnList();
    if (!list)
        return false;
    if (list->getColumnCount() == 0) {
        const std::span<const Column> columns =
            view.mAllGames ? std::span<const Column>(kLeagueColumns) : std::span<const Column>(kMyColumns);
        for (const Column& column : columns)
            addGoldColumn(grid, column.mName, CEGUI::UDim(column.mWidth, 0.0f));
    }
    // The games already listed are passed over: one row per listed game.
    uint32_t toSkip = list->getRowCount();
    uint32_t written = 0;
    int32_t firstUnplayedRow = -1;
    size_t index = 0;
    for (; index < games.size() && written < rowLimit; ++index) {
        const SeasonGameRecord& game = games[index];
        if (!view.mAllGames && !plays(game, view.mUserTeamID))
            continue;
        // With 20 rows listed, the first 20 games that match the view are passed over and the 21st
        // becomes row 20, numbered 21.
        if (toSkip > 0) {
            --toSkip;
            continue;
        }
        const uint32_t row = addListRow(grid);
        placeCell(*list, makeSpacedText(std::to_string(row + 1).c_str(), ""), 0, row);
        const auto nameCell = [&](int32_t teamID) {
            return makeSpacedText(nameOf(teams, teamID).c_str(), teamID == view.mUserTeamID ? kGold : "");
        };
        // Ends at 3 in the league list and at 2 in the player's, the result column of either.
        uint32_t column = 1;
        if (view.mAllGames) {
            placeCell(*list, nameCell(game.mAwayTeamID), column++, row);
            placeCell(*list, nameCell(game.mHomeTeamID), column++, row);
        } else {
            placeCell(*list, nameCell(game.mHomeTeamID == view.mUserTeamID ? game.mAwayTeamID : game.mHomeTeamID),
                      column++, row);
        }
        placeCell(*list, markupCell(scheduleResultText(game, view)), column, row);
        tintRow(grid, row, CEGUI::Colour(0.0f, 0.0f, 0.0f, row % 2 == 1 ? 0.1f : 0.2f));
        if (!game.mPlayed && firstUnplayedRow < 0)
            firstUnplayedRow = int32_t(row);
        ++written;
    }
    // A batch without an unplayed game scrolls to the last row and leaves follow set, so the next
    // batch looks again for the first unplayed game.
    if (follow && list->getRowCount() > 0) {
        list->ensureRowIsVisible(firstUnplayedRow >= 0 ? uint32_t(firstUnplayedRow) : list->getRowCount() - 1);
        if (firstUnplayedRow >= 0)
            follow = false;
        updateScrollIndicators(grid);
    }
    // Whether any game of the view is left after those written.
    for (; index < games.size(); ++index)
        if (view.mAllGames || plays(games[index], view.mUserTeamID))
            return true;
    // This comes with the batch that wrote the last game, so no further empty call is needed; a
    // grid without a list gives the same answer.
    return false;
}

} // namespace Vornak::dov
