/*
 * Shows a page of statistics in two lists, one for the players and one for their figures, kept row
 * for row in step. A fill gives both lists the same row ids, the row numbers of the answer, and by
 * these ids one list is put in the other's order after a sort. Columns are counted across both
 * lists, name columns first, and selection, sorting and header clicks all use that count. A sort
 * also selects its column, while selecting a column leaves the order alone. The grid has to be
 * initialised before it is filled.
 */
#include "game/screens/season/stats/TeamGrid.h"

#include <cstdio>
#include <string>
#include <vector>

#include <CEGUI/ImageManager.h>
#include <CEGUI/widgets/ListHeader.h>
#include <CEGUI/widgets/ListHeaderSegment.h>
#include <CEGUI/widgets/ListboxItem.h>
#include <CEGUI/widgets/MultiColumnList.h>
#include <CEGUI/widgets/Scrollbar.h>

#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/menus/lists/ListCells.h"
#include "game/menus/lists/ListRows.h"
#include "game/menus/lists/PositionListboxItem.h"
#include "game/sql/DbQueryResult.h"

namespace Vornak::dov {

namespace {

constexpr const char* kCellBrush = "Fences/GenericBrush";
constexpr int32_t kPitcherPosition = 1;
constexpr int32_t kStarterRole = 1;
const CEGUI::Colour kSelectedColumnColour(1.0f, 0.8f, 0.0f, 0.25f);
const CEGUI::Colour kStripeColour(0.0f, 0.49f, 0.13f, 0.25f);

// The shares are fractions of the list's width and add up to 0.12 + 0.65 + 0.23 = 1, so the
// columns fill it exactly; widening one means narrowing another.
constexpr struct {
    const char* mName;
    float mShare;
} kNameColumnHeads[TeamGrid::kNameColumns] = {{"Rank", 0.12f}, {"Player", 0.65f}, {"POS", 0.23f}};

CEGUI::ListHeaderSegment::SortDirection headerDirection(TeamGrid::SortDirection direction)
{
    switch (direction) {
    case TeamGrid::SortDirection::Ascending: return CEGUI::ListHeaderSegment::Ascending;
    case TeamGrid::SortDirection::Descending: return CEGUI::ListHeaderSegment::Descending;
    default: return CEGUI::ListHeaderSegment::None;
    }
}

// A pitcher's cell is made from his role and place in the rotation, any other player's from lineup
// position and batting order, so the answer has to carry both sets of columns.
CEGUI::ListboxItem* positionCell(const Game::DbQueryResult& answer, uint32_t row)
{
    const Game::DbValue& player = answer.getValue(row, "playerID");
    if (answer.getValue(row, "primaryPositionID").getInt64() == kPitcherPosition)
        return makePitcherRoleItemFromRow(player, answer.getValue(row, "pitcherRole"),
                                          answer.getValue(row, "rotationIndex"));
    return makeLineupPositionItemFromRow(player, answer.getValue(row, "lineupPosition"),
                                         answer.getValue(row, "battingOrder"));
}

// Puts the rows of `follower` in the order of `sorted`'s row ids; the cells move, none is made anew.
void followOrder(CEGUI::MultiColumnList& follower, const CEGUI::MultiColumnList& sorted)
{
    const uint32_t rows = follower.getRowCount();
    const uint32_t columns = follower.getColumnCount();
    // Indexed by row id, not by current row: fill numbers the ids 0 to rows - 1, so each has a
    // slot of its own. If the sorted list reads 2, 0, 1, the cells of id 2 are put back first,
    // then those of 0 and 1.
    std::vector<std::vector<CEGUI::ListboxItem*>> cells(rows, std::vector<CEGUI::ListboxItem*>(columns, nullptr));
    for (uint32_t row = 0; row < rows; ++row) {
        const uint32_t id = follower.getRowID(row);
        if (id >= rows)
            return;
        for (uint32_t column = 0; column < columns; ++column) {
            CEGUI::ListboxItem* cell = follower.getItemAtGridReference(CEGUI::MCLGridRef(row, column));
            // Resetting a list deletes its auto-deleted cells, so they are taken out of its
            // ownership first and handed back once they are placed again below.
            if (cell)
                cell->setAutoDeleted(false);
            cells[id][column] = cell;
        }
    }
    follower.resetList();
    for (uint32_t row = 0; row < sorted.getRowCount() && row < rows; ++row) {
        const uint32_t id = sorted.getRowID(row);
        // addRow appends only while the follower has no sort direction; with one it would insert
        // by its own order. That is why sort sets the follower to None before coming here.
        const uint32_t placed = follower.addRow(id);
        for (uint32_t column = 0; column < columns; ++column) {
            if (CEGUI::ListboxItem* cell = cells[id][column]) {
                follower.setItem(cell, column, placed);
                cell->setAutoDeleted(true);
            }
        }
    }
}

} // namespace

void TeamGrid::initialise(Gui::Layout& layout, const char* pageWindow, Plinth::PArray<StatColumn>& columns,
                          uint32_t context, bool pitching, Event::ConnectionManager& connections)
{
    // Only the address is kept, and fill passes on pointers to the entries as column data, so the
    // array has to stay in place for as long as the grid uses it.
    mColumns = &columns;
    mContext = context;
    mPitching = pitching;
    mWindow = layout.getWindow(pageWindow);
    mNoRows = layout.getWindowFormatted("%s/NoRows", pageWindow);
    const std::string page = pageWindow;
    // The names get no arrow windows, since their position is set from the figures' scrollbar in
    // onStatsScrolled.
    mNames.initialise(layout, (page + "/Names").c_str(), nullptr, nullptr, connections);
    mStats.initialise(layout, (page + "/Stats").c_str(), (page + "/ArrowUp").c_str(), (page + "/ArrowDown").c_str(),
                      connections);
    for (GridControl* grid : {&mNames, &mStats})
        if (CEGUI::MultiColumnList* list = grid->getMultiColumnList())
            list->setUserSortControlEnabled(false);
    CEGUI::MultiColumnList* stats = mStats.getMultiColumnList();
    // The subscription holds the bare address of this grid, so the grid must stay where it is in
    // memory while connected.
    if (stats && stats->getVertScrollbar())
        mScrollFollower = stats->getVertScrollbar()->subscribeEvent(
            CEGUI::Scrollbar::EventScrollPositionChanged, CEGUI::Event::Subscriber(&TeamGrid::onStatsScrolled, this));
}

uint32_t TeamGrid::getRowCount() const
{
    // fill adds a row to both lists together, so the count of the names holds for the figures too.
    const CEGUI::MultiColumnList* names = mNames.getMultiColumnList();
    return names ? names->getRowCount() : 0;
}

void TeamGrid::fill(const Game::DbQueryResult& answer)
{
    for (GridControl* grid : {&mNames, &mStats}) {
        // Without a sort direction addRow appends, so each new row lands at its number in the
        // answer. The loop below relies on this when it fetches the cells of both lists by `row`.
        if (CEGUI::MultiColumnList* list = grid->getMultiColumnList())
            list->setSortDirection(CEGUI::ListHeaderSegment::None);
        resetMultiColumnList(*grid);
    }
    // The selected column outlives a fill, but with the direction forgotten the next header sort
    // begins with descending again.
    mSortDirection = SortDirection::None;
    CEGUI::MultiColumnList* names = mNames.getMultiColumnList();
    CEGUI::MultiColumnList* stats = mStats.getMultiColumnList();
    if (names)
        for (const auto& column : kNameColumnHeads)
            addHeaderColumn(*names, column.mName, CEGUI::UDim(column.mShare, 0.0f));
    const uint32_t statCount = mColumns ? mColumns->getCount() : 0;
    if (stats)
        for (uint32_t n = 0; n < statCount; ++n)
            addHeaderColumnWithData(*stats, (*mColumns)[n].mAbbreviation, CEGUI::UDim(0.1f, 0.0f), &(*mColumns)[n]);
    // The lists do not sort themselves (the other would not follow): a header click comes here.
    for (CEGUI::MultiColumnList* list : {names, stats}) {
        for (uint32_t column = 0; list && column < list->getColumnCount(); ++column) {
            CEGUI::ListHeaderSegment& segment = list->getHeaderSegmentForColumn(column);
            // A segment reports clicks only while it is clickable, and the user's sort control was
            // switched off for these lists in initialise.
            segment.setClickable(true);
            segment.subscribeEvent(CEGUI::ListHeaderSegment::EventSegmentClicked,
                                   CEGUI::Event::Subscriber(&TeamGrid::onHeaderClicked, this));
        }
    }
    // A failed answer counts as one without rows: the headings are still built and the no-rows
    // window shows.
    const uint32_t rows = answer.mResult == Plinth::PE_OK ? answer.getRowCount() : 0;
    if (mNoRows)
        mNoRows->setVisibility(rows == 0);
    if (!names || !stats)
        return;
    CEGUI::ImageManager& images = CEGUI::ImageManager::getSingleton();
    const CEGUI::Image* brush = images.isDefined(kCellBrush) ? &images.get(kCellBrush) : nullptr;
    for (uint32_t row = 0; row < rows; ++row) {
        const uint32_t nameRow = names->addRow(row);
        const uint32_t statRow = stats->addRow(row);
        placeCell(*names, makeCountItem(row + 1), 0, nameRow);
        const std::string player = std::string(answer.getValue(row, "firstName").getText()) + " " +
                                   answer.getValue(row, "lastName").getText();
        placeCell(*names, makePrefixedText("", player.c_str()), 1, nameRow);
        placeCell(*names, positionCell(answer, row), kPositionColumn, nameRow);
        for (uint32_t n = 0; n < statCount; ++n) {
            const StatColumn& column = (*mColumns)[n];
            // Statistic n of the table is column n of the list and column kNameColumns + n of the
            // grid; getSelectedStat counts back on the same basis.
            placeCell(*stats, column.mMakeCell(answer.getValue(row, column.mColumnName)), n, statRow);
        }
        for (CEGUI::MultiColumnList* list : {names, stats})
            for (uint32_t column = 0; column < list->getColumnCount(); ++column)
                if (CEGUI::ListboxItem* cell = list->getItemAtGridReference(CEGUI::MCLGridRef(row, column)))
                    cell->setSelectionBrushImage(brush);
    }
    updateScrollIndicators(mStats);
    paintCells();
}

void TeamGrid::onLoaded(const Game::DbQueryResult& answer)
{
    fill(answer);
    if (mPitching) {
        // Selected separately because sort returns at once when there are no rows, and the page
        // needs a selected statistic even then. Pitching opens on its second statistic, lowest
        // value first.
        selectColumn(kNameColumns + 1);
        sort(kNameColumns + 1, SortDirection::Ascending);
    } else {
        selectColumn(kNameColumns);
        // Sorting by player first brings both lists into name order, so the sort by the first
        // statistic starts from that arrangement. It also moves the selection to the player column
        // for a moment, and the second sort moves it back.
        sort(1, SortDirection::Descending);
        sort(kNameColumns, SortDirection::Descending);
    }
}

void TeamGrid::sort(uint32_t column, SortDirection direction)
{
    CEGUI::MultiColumnList* names = mNames.getMultiColumnList();
    CEGUI::MultiColumnList* stats = mStats.getMultiColumnList();
    if (!names || !stats || names->getRowCount() == 0)
        return;
    // Compared before the field is overwritten: sorting the column already selected changes the
    // order but raises no signal.
    const bool changed = column != mSelectedColumn;
    mSelectedColumn = column;
    mSortedColumn = column;
    mSortDirection = direction;
    const bool byName = column < kNameColumns;
    CEGUI::MultiColumnList& sorted = byName ? *names : *stats;
    CEGUI::MultiColumnList& follower = byName ? *stats : *names;
    const uint32_t listColumn = byName ? column : column - kNameColumns;
    if (listColumn >= sorted.getColumnCount())
        return;
    sorted.setSortColumn(listColumn);
    sorted.setSortDirection(headerDirection(direction));
    follower.setSortDirection(CEGUI::ListHeaderSegment::None);
    followOrder(follower, sorted);
    // Stripes and ranks belong to places in the list, not to players, so both are renewed only
    // after the two lists have their final order.
    paintCells();
    renumberRanks();
    if (changed)
        mSelectionChanged.raise(this);
}

void TeamGrid::sortSelectedColumn()
{
    sortByHeader(mSelectedColumn);
}

void TeamGrid::sortByHeader(uint32_t column)
{
    // Positions have one order of their own: the column never turns round.
    if (column == kPositionColumn) {
        sort(column, SortDirection::Ascending);
        return;
    }
    // A column not yet sorted starts with descending, and each further request turns it round:
    // descending, ascending, descending.
    const bool descending = mSortedColumn == column && mSortDirection == SortDirection::Descending;
    sort(column, descending ? SortDirection::Ascending : SortDirection::Descending);
}

bool TeamGrid::onHeaderClicked(const CEGUI::EventArgs& args)
{
    const auto* segment =
        dynamic_cast<const CEGUI::ListHeaderSegment*>(static_cast<const CEGUI::WindowEventArgs&>(args).window);
    for (GridControl* grid : {&mNames, &mStats}) {
        CEGUI::MultiColumnList* list = grid->getMultiColumnList();
        if (!segment || !list || !list->getListHeader()->isChild(segment))
            continue;
        // Each header counts its segments from 0. With three name columns, a click on the second
        // statistic's heading gives 3 + 1 = 4.
        const uint32_t firstColumn = grid == &mNames ? 0 : kNameColumns;
        sortByHeader(firstColumn + list->getListHeader()->getColumnFromSegment(*segment));
    }
    return true;
}

bool TeamGrid::selectColumn(uint32_t column)
{
    // Returning early on the same column avoids a needless repaint and signal, and tells the
    // caller that nothing moved.
    if (column == mSelectedColumn)
        return false;
    mSelectedColumn = column;
    paintCells();
    mSelectionChanged.raise(this);
    return true;
}

bool TeamGrid::stepColumn(int32_t step)
{
    // Steps stay within the statistic columns. With three name columns and ten statistics they run
    // from 3 to 12, so a step right from 12 is refused. Without statistics the last is 2, below
    // the first, and every step is refused.
    const uint32_t last = kNameColumns + (mColumns ? mColumns->getCount() : 0) - 1;
    // Signed and wider than the column, so a step left from column 0 gives -1 instead of wrapping
    // to a huge number.
    const int64_t wanted = int64_t(mSelectedColumn) + step;
    if (wanted < int64_t(kNameColumns) || wanted > int64_t(last))
        return false;
    return selectColumn(uint32_t(wanted));
}

bool TeamGrid::scroll(float steps)
{
    return mStats.scrollSteps(steps);
}

void TeamGrid::onScrollAction(const Input::DeviceEvent* event)
{
    mStats.onScrollAction(event);
}

const StatColumn* TeamGrid::getSelectedStat() const
{
    // The order of the tests matters: the subtraction is unsigned and would wrap for a name
    // column, which the middle test has already turned away.
    if (!mColumns || mSelectedColumn < kNameColumns || mSelectedColumn - kNameColumns >= mColumns->getCount())
        return nullptr;
    return &(*mColumns)[mSelectedColumn - kNameColumns];
}

bool TeamGrid::onStatsScrolled(const CEGUI::EventArgs&)
{
    const CEGUI::MultiColumnList* stats = mStats.getMultiColumnList();
    CEGUI::MultiColumnList* names = mNames.getMultiColumnList();
    if (stats && names && names->getVertScrollbar())
        names->getVertScrollbar()->setScrollPosition(stats->getVertScrollbar()->getScrollPosition());
    updateScrollIndicators(mStats);
    return true;
}

void TeamGrid::paintCells()
{
    // The selected state of a cell serves here as its background paint, not as a choice by the
    // user. The selected column wins over the stripes, which colour rows 1, 3, 5 and so on.
    for (GridControl* grid : {&mNames, &mStats}) {
        CEGUI::MultiColumnList* list = grid->getMultiColumnList();
        if (!list)
            continue;
        const uint32_t firstColumn = grid == &mNames ? 0 : kNameColumns;
        for (uint32_t row = 0; row < list->getRowCount(); ++row) {
            for (uint32_t column = 0; column < list->getColumnCount(); ++column) {
                CEGUI::ListboxItem* cell = list->getItemAtGridReference(CEGUI::MCLGridRef(row, column));
                if (!cell)
                    continue;
                if (firstColumn + column == mSelectedColumn) {
                    cell->setSelectionColours(kSelectedColumnColour);
                    cell->setSelected(true);
                } else if (row % 2 == 1) {
                    cell->setSelectionColours(kStripeColour);
                    cell->setSelected(true);
                } else {
                    // Needed because cells move with their rows: one that comes from a striped
                    // row, or from the column selected before, would otherwise keep its colour.
                    cell->setSelected(false);
                }
            }
        }
        // Changing a cell directly does not make the list redraw itself.
        list->invalidate();
    }
}

void TeamGrid::renumberRanks()
{
    CEGUI::MultiColumnList* names = mNames.getMultiColumnList();
    if (!names)
        return;
    for (uint32_t row = 0; row < names->getRowCount(); ++row) {
        // The rank cells travel with their players in a sort, so the numbers are written anew from
        // the top. If the old ranks now read 3, 1, 2, they become 1, 2, 3.
        auto* rank = dynamic_cast<CountListboxItem*>(names->getItemAtGridReference(CEGUI::MCLGridRef(row, 0)));
        if (!rank)
            continue;
        char text[16];
        std::snprintf(text, sizeof text, "%d", int32_t(row + 1));
        // The stored value is changed along with the text, so that the cell does not hold one
        // number and show another.
        rank->mValue = row + 1;
        rank->setText(text);
    }
    names->invalidate();
}

} // namespace Vornak::dov
