#pragma once
// A grid of cells that a cursor moves over: the content window scrolls so that a window of
// visibleRows x visibleColumns cells shows, only those cells' windows are shown, the arrows tell
// whether rows lie above or below, and the cell under the cursor is the selected one (its
// selection box stretched over it). Every change ends in layoutCardRow, which deselects the cell
// the cursor left and selects the one it reached.
#include <cstdint>
#include <vector>

#include <CEGUI/UDim.h>
#include <CEGUI/Vector.h>

#include "base/Connection.h"
#include "base/ConnectionManager.h"
#include "base/Delegate.h"
#include "engine/core/diagnostics/PResult.h"
#include "game/menus/widgets/ImageButton.h"

namespace Vornak::Game {
class InputComponent;
}
namespace Vornak::Input {
struct DeviceEvent;
}

namespace Vornak::dov {

class GridSelectable;

class SelectableGrid {
public:
    // The content's position at the top-left scroll is the content window's own; each arrow
    // scrolls a row its way.
    void initialise(Gui::Window* gridWindow, Gui::Window* contentWindow, Gui::Window* upArrow, Gui::Window* downArrow,
                    Event::ConnectionManager& connections);

    // Positions the content, the arrows and the cells' windows, then moves the selection to the
    // cursor cell; `force` selects it again when it is selected already. False without rows.
    bool layoutCardRow(bool force);
    // The cursor moves by rows and columns, kept inside the grid, and the view follows it.
    void moveCursor(int32_t rows, int32_t columns);
    // The view moves by rows, kept inside the grid, and takes the cursor along when it leaves it.
    void scrollRows(int32_t rows);
    // Null when the cursor is on no cell.
    GridSelectable* getCursorCell() const;

    // "NAV_GRID_SCOLL" (held) into onScrollAction, replacing the grid's earlier binding.
    Plinth::PResult bindGridScrollAction(Game::InputComponent& input);
    // The binding stays and is switched off, or on again.
    void setScrollActionEnabled(bool enabled);
    // A push of the axis scrolls a row: up for a positive value, down for a negative one.
    void onScrollAction(const Input::DeviceEvent* event);
    void onUpArrow(const ButtonEvent* event);
    void onDownArrow(const ButtonEvent* event);

    // The cells of each row; the screen owns them.
    std::vector<std::vector<GridSelectable*>> mRows;
    uint32_t mVisibleColumns = 0;
    uint32_t mVisibleRows = 0;
    uint32_t mCursorRow = 0;
    uint32_t mCursorColumn = 0;
    // The cell that last became selected; -1 for none.
    int32_t mShownRow = -1;
    int32_t mShownColumn = -1;
    float mCellWidth = 0.0f;
    float mCellHeight = 0.0f;
    uint32_t mFirstRow = 0;
    uint32_t mFirstColumn = 0;
    CEGUI::UVector2 mContentOrigin;
    ImageButton mUpArrow;
    ImageButton mDownArrow;
    Gui::Window* mContentWindow = nullptr;
    Gui::Window* mGridWindow = nullptr;
    // Called at the end of every layout of a grid with rows, when bound.
    Delegate<> mOnSelectionChanged;
    Event::ConnectionHandle mScrollBinding;

private:
    GridSelectable* cellAt(int32_t row, int32_t column) const;
    // The view scrolled just far enough to hold the cursor.
    void followCursor();
    void showWindows() const;

    // The sign of the last scroll value: a held push scrolls once.
    int32_t mScrollHeld = 0;
};

} // namespace Vornak::dov
