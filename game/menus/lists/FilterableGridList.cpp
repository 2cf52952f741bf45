/*
 * Keeps one of the grids live, the one at the tab bar's selected index: a tab change runs
 * showActiveGrid, which walks all of them.
 */
#include "game/menus/lists/FilterableGridList.h"

#include "game/gui/Window.h"

namespace Vornak::dov {

void FilterableGridList::follow(TabSelection& tabs)
{
    mTabs = &tabs;
    mTabChanged = tabs.mChanged.connect(&FilterableGridList::onTabSelectionChanged, this);
}

void FilterableGridList::onTabSelectionChanged(const TabSelection::TabSelectionChanged*)
{
    showActiveGrid();
}

void FilterableGridList::showActiveGrid()
{
    // Without a bar the first grid shows; an index of 5 or more hides them all.
    const uint32_t active = mTabs ? mTabs->mSelectedIndex : 0;
    for (uint32_t index = 0; index < kGridCount; ++index) {
        SelectableGrid& grid = mGrids[index];
        const bool shown = index == active;
        grid.setScrollActionEnabled(shown);
        if (grid.mGridWindow)
            grid.mGridWindow->setVisibility(shown);
        // Hidden grids are not laid out.
        if (shown && !grid.layoutCardRow(false))
            onEmptyGrid();
    }
}

} // namespace Vornak::dov
