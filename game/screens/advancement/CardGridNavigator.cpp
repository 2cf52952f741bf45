#include "game/screens/advancement/CardGridNavigator.h"

#include <algorithm>

#include <CEGUI/Window.h>

#include "game/gui/Window.h"
#include "game/menus/widgets/GridSelectable.h"

namespace Vornak::dov {

namespace {

// One step from `at` among `count`: stopping at the ends when they do not all fit the window,
// else wrapping around.
uint32_t step(uint32_t at, uint32_t count, uint32_t visible, bool forward)
{
    if (count == 0)
        return 0;
    if (count > visible)
        return forward ? std::min(at + 1, count - 1) : (at == 0 ? 0 : at - 1);
    if (forward)
        return at + 1 >= count ? 0 : at + 1;
    return at == 0 ? count - 1 : at - 1;
}

CEGUI::Rectf cellRect(const GridSelectable* cell)
{
    return cell && cell->mWindow && cell->mWindow->getWindow() ? cell->mWindow->getWindow()->getUnclippedOuterRect().get()
                                                             : CEGUI::Rectf();
}

// The content scrolls by the cards' pitch: from one card to the next, else one card's size.
void measurePitch(SelectableGrid& grid)
{
    const std::vector<std::vector<GridSelectable*>>& rows = grid.mRows;
    if (rows.empty() || rows[0].empty())
        return;
    const CEGUI::Rectf first = cellRect(rows[0][0]);
    grid.mCellWidth = rows[0].size() > 1 ? cellRect(rows[0][1]).left() - first.left() : first.getWidth();
    grid.mCellHeight = rows.size() > 1 && !rows[1].empty() ? cellRect(rows[1][0]).top() - first.top()
                                                           : first.getHeight();
}

} // namespace

void CardGridNavigator::setUp(std::vector<std::vector<GridSelectable*>> rows, uint32_t visibleColumns,
                              uint32_t visibleRows, Gui::Window* gridWindow, Gui::Window* contentWindow,
                              Gui::Window* upArrow, Gui::Window* downArrow, Event::ConnectionManager& connections)
{
    reset();
    mGrid.initialise(gridWindow, contentWindow, upArrow, downArrow, connections);
    mGrid.mRows = std::move(rows);
    mGrid.mVisibleColumns = visibleColumns;
    mGrid.mVisibleRows = visibleRows;
    measurePitch(mGrid);
}

bool CardGridNavigator::move(CardDirection direction)
{
    std::vector<std::vector<GridSelectable*>>& rows = mGrid.mRows;
    if (rows.empty())
        return false;
    uint32_t& row = mGrid.mCursorRow;
    uint32_t& column = mGrid.mCursorColumn;
    row = std::min(row, uint32_t(rows.size()) - 1);
    switch (direction) {
    case CardDirection::Left:
    case CardDirection::Right:
        column = step(column, uint32_t(rows[row].size()), mGrid.mVisibleColumns, direction == CardDirection::Right);
        break;
    case CardDirection::Up:
    case CardDirection::Down: {
        // A short last row without a card under the cursor is passed over.
        uint32_t count = uint32_t(rows.size());
        if (count > 1 && rows.back().size() <= column)
            --count;
        row = step(std::min(row, count - 1), count, mGrid.mVisibleRows, direction == CardDirection::Down);
        break;
    }
    }
    // Keeps the cursor inside its row, scrolls the view after it and lays the grid out.
    mGrid.moveCursor(0, 0);
    return true;
}

void CardGridNavigator::reset()
{
    mGrid.mRows.clear();
    mGrid.mVisibleColumns = 0;
    mGrid.mVisibleRows = 0;
    mGrid.mCursorRow = 0;
    mGrid.mCursorColumn = 0;
    mGrid.mFirstRow = 0;
    mGrid.mFirstColumn = 0;
    mGrid.mShownRow = -1;
    mGrid.mShownColumn = -1;
    mGrid.mCellWidth = 0.0f;
    mGrid.mCellHeight = 0.0f;
    mGrid.mOnSelectionChanged = Delegate<>();
}

} // namespace Vornak::dov
