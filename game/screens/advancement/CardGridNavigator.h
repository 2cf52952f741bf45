#pragma once
// The cursor of a card grid (the my-team cards, the modifiers overview): rows of cards, each row
// with its own length, seen through a window of columns and rows. A row or a column count that
// fits the window wraps around at its ends; a longer one stops there and scrolls the view along.
#include <cstdint>
#include <vector>

#include "base/Delegate.h"
#include "game/menus/widgets/SelectableGrid.h"

namespace Vornak::dov {

enum class CardDirection : uint32_t { Left = 0, Right = 1, Up = 2, Down = 3 };

class CardGridNavigator {
public:
    // The cards by row, seen `visibleColumns` x `visibleRows` at a time in the grid's window; the
    // content window moves under it, the arrows show whether rows lie above or below. The handler
    // runs after every layout.
    template <class Owner>
    void setUp(std::vector<std::vector<GridSelectable*>> rows, uint32_t visibleColumns, uint32_t visibleRows,
               Gui::Window* gridWindow, Gui::Window* contentWindow, Gui::Window* upArrow, Gui::Window* downArrow,
               Event::ConnectionManager& connections, void (Owner::*handler)(), Owner* owner)
    {
        setUp(std::move(rows), visibleColumns, visibleRows, gridWindow, contentWindow, upArrow, downArrow,
              connections);
        mGrid.mOnSelectionChanged.bind(owner, handler);
    }
    void setUp(std::vector<std::vector<GridSelectable*>> rows, uint32_t visibleColumns, uint32_t visibleRows,
               Gui::Window* gridWindow, Gui::Window* contentWindow, Gui::Window* upArrow, Gui::Window* downArrow,
               Event::ConnectionManager& connections);

    // The cursor moved, the grid laid out and the reached card selected; false without rows.
    bool move(CardDirection direction);
    // Rows, scroll and window cleared, no card selected, no handler.
    void reset();

    uint32_t getRow() const { return mGrid.mCursorRow; }
    uint32_t getColumn() const { return mGrid.mCursorColumn; }
    GridSelectable* getSelected() const { return mGrid.getCursorCell(); }

    SelectableGrid mGrid;
};

} // namespace Vornak::dov
