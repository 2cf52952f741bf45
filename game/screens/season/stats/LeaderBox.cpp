/*
 * Turns the answer of a leaders query into the cells of one on-screen list. The grid reads the
 * answer first, and the heading, the empty-box window and the rows are then taken from the grid,
 * not from the answer. The list is rebuilt from nothing at each load, so a box can be loaded again
 * at will. initialise has to find the windows first; a window it did not find is skipped.
 */
#include "game/screens/season/stats/LeaderBox.h"

#include <cstdio>

#include <CEGUI/widgets/MultiColumnList.h>

#include "base/TextFormatting.h"
#include "game/gui/GuiText.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/menus/lists/ListCells.h"
#include "game/menus/lists/ListRows.h"
#include "game/screens/shared/SeasonTeamLogo.h"
#include "game/screens/shared/StatColumns.h"
#include "game/sql/DbQueryResult.h"

namespace Vornak::dov {

namespace {

constexpr const char* kHighlight = "[colour='FFffd200']";
// Shares of the list's width in the order rank, logo, name, value. They add up to 1, and the cell
// indices 0 to 3 below follow this order.
constexpr float kColumnShares[] = {0.1f, 0.1f, 0.6f, 0.2f};
constexpr const char* kPitchingView = "v_season_stats_pitching";

// The same column can arrive as an integer or a real, so the stored type decides which getter is
// used.
double numberOf(const Game::DbValue& value)
{
    return value.getType() == Game::DbValue::kInteger ? double(value.getInt64()) : value.getReal();
}

// The category's long name from the column tables.
const char* categoryTitle(const LeaderCategory& category)
{
    // Any view other than the pitching one is looked up in the batting table. A column missing
    // from the table gives an empty title.
    const Plinth::PArray<StatColumn>& columns =
        std::string(category.mView) == kPitchingView ? pitchingStatColumns() : battingStatColumns();
    for (uint32_t i = 0; i < columns.getCount(); ++i)
        if (std::string(columns[i].mColumnName) == category.mColumn)
            return columns[i].mTitle;
    return "";
}

} // namespace

std::string leaderValueText(LeaderFormat format, const Game::DbValue& value)
{
    if (value.isNull())
        return {};
    char text[64];
    switch (format) {
    case LeaderFormat::Average: {
        Plinth::PString average;
        formatAverage(average, numberOf(value));
        return average.getText() ? average.getText() : "";
    }
    case LeaderFormat::TwoDecimal:
        std::snprintf(text, sizeof text, "%.2f", numberOf(value));
        return text;
    default:
        // The cast drops the fraction and does not round: 12.9 shows as 12.
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(numberOf(value)));
        return text;
    }
}

LeadersTitle leadersTitle(uint32_t context)
{
    return context == 1 ? LeadersTitle{"Playoff Leaders", "Reg. Season"} : LeadersTitle{"Regular Season Leaders", "Playoffs"};
}

void LeaderBox::initialise(Gui::Layout& layout, const char* gridWindow)
{
    mList = layout.getWindow(gridWindow);
    mHeading = layout.getWindowFormatted("%s/Heading", gridWindow);
    mNoQualifiers = layout.getWindowFormatted("%s/NoQualifiers", gridWindow);
}

void LeaderBox::onLeadersLoaded(const Game::DbQueryResult& answer, int32_t highlightedTeam)
{
    mGrid.onLeadersLoaded(answer);
    const std::span<const LeaderCategory> categories = getLeaderCategories();
    const uint32_t category = mGrid.getCategory();
    if (mHeading && category < categories.size())
        mHeading->setText(categoryTitle(categories[category]));
    // Set before the early return below, so the window is right even when the list itself cannot
    // be filled.
    if (mNoQualifiers)
        mNoQualifiers->setVisibility(mGrid.getRows().empty());
    auto* list = mList ? dynamic_cast<CEGUI::MultiColumnList*>(mList->getWindow()) : nullptr;
    if (!list || category >= categories.size())
        return;
    list->resetList();
    // Columns are removed from the front because the others move down by one. Without this each
    // load would add four more columns to the old ones.
    while (list->getColumnCount() > 0)
        list->removeColumn(0);
    for (float share : kColumnShares)
        addListColumnScaled(*list, share);
    for (uint32_t rank = 0; rank < mGrid.getRows().size(); ++rank) {
        const LeaderRow& leader = mGrid.getRows()[rank];
        const char* prefix = leader.mTeamID == highlightedTeam ? kHighlight : "";
        // The cells go to the row index the list returns, not to the rank, so placing them does
        // not depend on how the list numbers its rows.
        const uint32_t row = list->addRow(0);
        char text[160];
        std::snprintf(text, sizeof text, "%d", int32_t(rank + 1));
        placeCell(*list, makePrefixedText(prefix, text), 0, row);
        // A team outside the league (an edited save) shows no logo rather than a missing image.
        const std::string logo = isLeagueTeam(leader.mTeamID)
                                     ? "[vert-alignment='centre']" + microLogoMarkup(leader.mTeamID)
                                     : std::string();
        placeCell(*list, makePrefixedText(Gui::rewriteImageNames(Gui::fromUtf8(logo.c_str())).c_str(), ""), 1, row);
        const std::string name = leader.mFirstName + " " + leader.mLastName;
        placeCell(*list, makePrefixedText(prefix, name.c_str()), 2, row);
        const std::string value = leaderValueText(categories[category].mFormat, leader.mValue);
        placeCell(*list, makePrefixedText(prefix, value.c_str()), 3, row);
    }
}

} // namespace Vornak::dov
