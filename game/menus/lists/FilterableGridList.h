#pragma once
// Five selectable grids behind a tab bar: the grid of the selected tab shows with its scroll
// action on, the others hide with theirs off. A grid without cells calls onEmptyGrid, which an
// owner may use to show that nothing is there.
#include <array>
#include <cstdint>

#include "base/Connection.h"
#include "game/menus/widgets/SelectableGrid.h"
#include "game/menus/widgets/TabSelection.h"

namespace Vornak::dov {

class FilterableGridList {
public:
    static constexpr uint32_t kGridCount = 5;

    virtual ~FilterableGridList() = default;

    // Every change of the bar's tab shows that tab's grid.
    void follow(TabSelection& tabs);
    virtual void onEmptyGrid() {}
    virtual void onTabSelectionChanged(const TabSelection::TabSelectionChanged* event);
    void showActiveGrid();

    TabSelection* mTabs = nullptr;
    Event::ConnectionHandle mTabChanged;
    std::array<SelectableGrid, kGridCount> mGrids;
};

} // namespace Vornak::dov
