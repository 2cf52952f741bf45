#include "game/screens/advancement/CardGridNavigator.h"

namespace Vornak::dov {

void CardGridNavigator::setUp(std::vector<std::vector<GridSelectable*>> rows, uint32_t visibleColumns,
                              uint32_t visibleRows, Gui::Window* gridWindow, Gui::Window* contentWindow,
                              Gui::Window* upArrow, Gui::Window* downArrow, Event::ConnectionManager& connections)
{
    mGrid.initialise(gridWindow, contentWindow, upArrow, downArrow, connections);
    mGrid.mRows = std::move(rows);
    mGrid.mVisibleColumns = visibleColumns;
    mGrid.mVisibleRows = visibleRows;
}
bool CardGridNavigator::move(CardDirection) { return false; }
void CardGridNavigator::reset() {}

} // namespace Vornak::dov
