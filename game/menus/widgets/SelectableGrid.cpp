/*
 * Moves a cursor over rows of cells, scrolls the content to keep the cursor in view and tells
 * cells when they gain or lose the selection. Arrow clicks and the scroll axis go through
 * scrollRows into moveCursor, which clamps the cursor, lets followCursor adjust the first visible
 * row and column, and ends in layoutCardRow. The cursor position says where the selection belongs
 * and the shown position where it was last put; comparing the two tells the layout whether it
 * moved.
 */
#include "game/menus/widgets/SelectableGrid.h"

#include <algorithm>

#include "game/gui/Window.h"
#include "game/input/DeviceEvent.h"
#include "game/input/InputBinding.h"
#include "game/menus/widgets/GridSelectable.h"
#include "game/menus/widgets/SelectionBox.h"

namespace Vornak::dov {

namespace {

// The sum is made in 64 bits so that a step below zero clamps instead of wrapping: 0 moved by -1
// gives 0, and 4 moved by 1 in a count of 5 stays 4. An empty range returns 0 without reaching
// std::clamp, whose upper bound of -1 would lie below its lower one.
uint32_t clampedMove(uint32_t value, int32_t delta, uint32_t count)
{
    const int64_t moved = int64_t(value) + delta;
    return count == 0 ? 0 : uint32_t(std::clamp<int64_t>(moved, 0, int64_t(count) - 1));
}

} // namespace

void SelectableGrid::initialise(Gui::Window* gridWindow, Gui::Window* contentWindow, Gui::Window* upArrow,
                                Gui::Window* downArrow, Event::ConnectionManager& connections)
{
    mGridWindow = gridWindow;
    mContentWindow = contentWindow;
    // showWindows subtracts the scroll from this position, so it must be read while the content is
    // still unscrolled.
    if (mContentWindow)
        mContentWindow->getPosition(mContentOrigin);
    mUpArrow.initialise(upArrow, connections, &SelectableGrid::onUpArrow, this, false, false);
    mDownArrow.initialise(downArrow, connections, &SelectableGrid::onDownArrow, this, false, false);
}

// The indices are signed so that the -1 of an unset shown position yields null. The column is
// checked against its own row, as rows may differ in length.
GridSelectable* SelectableGrid::cellAt(int32_t row, int32_t column) const
{
    if (row < 0 || column < 0 || uint32_t(row) >= mRows.size() || uint32_t(column) >= mRows[size_t(row)].size())
        return nullptr;
    return mRows[size_t(row)][size_t(column)];
}

GridSelectable* SelectableGrid::getCursorCell() const
{
    return cellAt(int32_t(mCursorRow), int32_t(mCursorColumn));
}

void SelectableGrid::showWindows() const
{
    if (mContentWindow) {
        // Only the pixel offset moves, the relative part stays: with an origin offset of 20, cells
        // 50 high and a first row of 2, the content sits at -80.
        mContentWindow->setPosition(
            {{mContentOrigin.d_x.d_scale, mContentOrigin.d_x.d_offset - float(mFirstColumn) * mCellWidth},
             {mContentOrigin.d_y.d_scale, mContentOrigin.d_y.d_offset - float(mFirstRow) * mCellHeight}});
    }
    const uint32_t rowCount = uint32_t(mRows.size());
    setVisible(mUpArrow.mWindow, mFirstRow > 0);
    // With 5 rows and 3 visible, a first row of 1 still shows the arrow (1 + 3 + 1 <= 5), and a
    // first row of 2 hides it.
    setVisible(mDownArrow.mWindow, rowCount > mVisibleRows && mFirstRow + mVisibleRows + 1 <= rowCount);
    for (uint32_t row = 0; row < rowCount; ++row) {
        for (uint32_t column = 0; column < mRows[row].size(); ++column) {
            if (GridSelectable* cell = mRows[row][column]) {
                setVisible(cell->mWindow, row >= mFirstRow && row < mFirstRow + mVisibleRows &&
                                              column >= mFirstColumn && column < mFirstColumn + mVisibleColumns);
            }
        }
    }
}

bool SelectableGrid::layoutCardRow(bool force)
{
    // Runs before the empty check so that the content and arrows are updated for a grid without
    // rows too.
    showWindows();
    if (mRows.empty())
        return false;
    const bool onCursor = mShownRow == int32_t(mCursorRow) && mShownColumn == int32_t(mCursorColumn);
    GridSelectable* shown = cellAt(mShownRow, mShownColumn);
    // The old cell is deselected before the new one is selected, so two cells are not marked at
    // once.
    if (shown && !onCursor) {
        shown->mSelected = false;
        shown->onDeselected();
    }
    GridSelectable* cursor = getCursorCell();
    if (cursor && (mShownRow < 0 || mShownColumn < 0 || !onCursor || force)) {
        cursor->mSelected = true;
        if (cursor->mHighlight && cursor->mHighlight->mBox && cursor->mWindow) {
            cursor->mHighlight->mBox->show();
            cursor->mHighlight->moveTo(*cursor->mWindow);
        }
        cursor->onSelected();
    }
    // Recorded before the callback, which therefore sees the new position; it also runs when the
    // selection has not moved.
    mShownRow = int32_t(mCursorRow);
    mShownColumn = int32_t(mCursorColumn);
    if (mOnSelectionChanged)
        mOnSelectionChanged();
    return true;
}

void SelectableGrid::followCursor()
{
    // Scrolls by the least that helps: with 3 visible rows from row 0, a cursor on row 3 makes row
    // 1 the first. A visible count of zero skips the lower test, which would otherwise put the
    // first row past the cursor.
    if (mCursorRow < mFirstRow)
        mFirstRow = mCursorRow;
    else if (mVisibleRows > 0 && mCursorRow >= mFirstRow + mVisibleRows)
        mFirstRow = mCursorRow - mVisibleRows + 1;
    if (mCursorColumn < mFirstColumn)
        mFirstColumn = mCursorColumn;
    else if (mVisibleColumns > 0 && mCursorColumn >= mFirstColumn + mVisibleColumns)
        mFirstColumn = mCursorColumn - mVisibleColumns + 1;
}

void SelectableGrid::moveCursor(int32_t rows, int32_t columns)
{
    mCursorRow = clampedMove(mCursorRow, rows, uint32_t(mRows.size()));
    // The row is clamped first because the column limit comes from the row reached: column 4 moved
    // onto a row of two cells lands on column 1.
    const uint32_t rowLength = mRows.empty() ? 0 : uint32_t(mRows[mCursorRow].size());
    mCursorColumn = clampedMove(mCursorColumn, columns, rowLength);
    followCursor();
    layoutCardRow(false);
}

void SelectableGrid::scrollRows(int32_t rows)
{
    // Ten rows with four visible give a last first row of 6. The cursor is then pulled into the
    // view, since followCursor would otherwise scroll back to it.
    const uint32_t rowCount = uint32_t(mRows.size());
    const uint32_t lastFirst = rowCount > mVisibleRows ? rowCount - mVisibleRows : 0;
    mFirstRow = clampedMove(mFirstRow, rows, lastFirst + 1);
    // The cursor keeps its place on screen where it can.
    if (mCursorRow < mFirstRow)
        mCursorRow = mFirstRow;
    else if (mVisibleRows > 0 && mCursorRow >= mFirstRow + mVisibleRows)
        mCursorRow = mFirstRow + mVisibleRows - 1;
    moveCursor(0, 0);
}

Plinth::PResult SelectableGrid::bindGridScrollAction(Game::InputComponent& input)
{
    input.getBindings().disconnect(&SelectableGrid::onScrollAction, this);
    return Game::InputBinding::connect(input, mScrollBinding, "NAV_GRID_SCOLL", Input::kInputHeld, nullptr,
                                       &SelectableGrid::onScrollAction, this);
}

void SelectableGrid::setScrollActionEnabled(bool enabled)
{
    if (!mScrollBinding)
        return;
    if (enabled)
        mScrollBinding->resume();
    else
        mScrollBinding->suspend();
}

void SelectableGrid::onScrollAction(const Input::DeviceEvent* event)
{
    // A null event or a zero value counts as release and rearms the scroll. Values 0.4, 0.9, 0,
    // 0.5 scroll twice, and a direct swing from positive to negative scrolls without passing zero.
    const int32_t sign = !event || event->mValue == 0.0f ? 0 : event->mValue > 0.0f ? 1 : -1;
    if (sign != 0 && sign != mScrollHeld)
        scrollRows(-sign);
    mScrollHeld = sign;
}

void SelectableGrid::onUpArrow(const ButtonEvent*)
{
    scrollRows(-1);
}

void SelectableGrid::onDownArrow(const ButtonEvent*)
{
    scrollRows(1);
}

} // namespace Vornak::dov
