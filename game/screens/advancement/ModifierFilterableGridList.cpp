/*
 * Builds five grids of modifier-group tiles and switches between them by tab. The build first
 * turns the system's groups into records, then clones a tile per group into grid 0 and into the
 * grid of its category, so both tiles share one record. The grids hold plain pointers to tiles
 * owned by mTiles, which in turn refer to the records, so these are rebuilt together. A tab change
 * shows the chosen grid at once and lays it out later through the timers, if there are any.
 */
#include "game/screens/advancement/ModifierFilterableGridList.h"

#include <cstdio>
#include <string>

#include <CEGUI/Window.h>

#include "base/SimulationClock.h"
#include "game/SimulationComponent.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/menus/framework/MenuHost.h"
#include "game/season/advancement/ModifierSystem.h"

namespace Vornak::dov {

namespace {

// The group as a tile shows it: its ranks by the level that unlocks each.
ModifierGroupRecord groupRecord(const ModifierGroup& group, std::deque<ModifierRecord>& modifiers)
{
    ModifierGroupRecord record;
    for (const ModifierRank* rank : group) {
        // The tier keeps the address of the element just added. A deque leaves existing elements
        // in place when it grows at the end, where a vector could move them and break earlier
        // tiers.
        modifiers.push_back({rank->mRank, rank->mIconName, rank->mRank});
        record.mTiers.push_back({&modifiers.back(), int32_t(rank->mLevelRequired)});
    }
    return record;
}

} // namespace

void ModifierFilterableGridList::build(const Windows& windows, const ModifierSystem& system, uint32_t columns,
                                       uint32_t visibleRows, int32_t level, ModifierGroupListener* listener)
{
    // Old handlers go first, so none can run while the tiles are torn down; the tiles then go
    // before the records they refer to.
    mConnections.disconnectAll();
    mTiles.clear();
    mGroups.clear();
    mModifiers.clear();
    mTimers = windows.mTimers;
    for (SelectableGrid& grid : mGrids) {
        // These rows still hold pointers to the tiles just destroyed, so they are emptied even
        // when there is no layout to build from.
        grid.mRows.clear();
        grid.mCursorRow = grid.mCursorColumn = grid.mFirstRow = grid.mFirstColumn = 0;
        grid.mShownRow = grid.mShownColumn = -1;
    }
    if (!windows.mLayout)
        return;
    Gui::Layout& layout = *windows.mLayout;
    mTabs = &mTabSelection;
    mTabChanged = mTabSelection.initialise(layout, kTabBar, kTabLabels, &ModifierFilterableGridList::onTabSelectionChanged,
                                           this, mConnections);
    // One record per group in the system's order, empty groups included, so that mGroups[place]
    // below matches groups[place].
    for (const ModifierGroup& group : system.groups())
        mGroups.push_back(groupRecord(group, mModifiers));

    const std::string templateName = windows.mTileTemplate ? windows.mTileTemplate->getName() : std::string();
    // Tiles are laid side by side from the template's place, a template's size apart.
    CEGUI::UVector2 origin;
    CEGUI::Sizef tileSize;
    if (windows.mTileTemplate) {
        windows.mTileTemplate->getPosition(origin);
        tileSize = windows.mTileTemplate->getWindow()->getPixelSize();
    }
    for (uint32_t index = 0; index < kGridCount; ++index) {
        SelectableGrid& grid = mGrids[index];
        char gridName[256];
        std::snprintf(gridName, sizeof gridName, "%s/Grid%u", windows.mGridsParent ? windows.mGridsParent : "",
                      index);
        Gui::Window* gridWindow = layout.getWindow(gridName);
        grid.initialise(gridWindow, gridWindow, layout.getWindow(kArrowUp), layout.getWindow(kArrowDown),
                        mConnections);
        grid.mVisibleColumns = columns;
        grid.mVisibleRows = visibleRows;
        grid.mCellWidth = tileSize.d_width;
        grid.mCellHeight = tileSize.d_height;
        // Without a window or a template the grid keeps its set-up but gets no tiles.
        if (!gridWindow || templateName.empty())
            continue;
        const std::vector<ModifierGroup>& groups = system.groups();
        for (uint32_t place = 0; place < groups.size(); ++place) {
            const ModifierGroup& group = groups[place];
            // Grid 0 takes every group, even an empty one. Grid 2 takes those whose first rank has
            // category 2; the emptiness test guards front().
            if (index != 0 && (group.empty() || group.front()->mCategoryID != int32_t(index)))
                continue;
            char child[32];
            // The number is the group's place in the whole system, not in this grid, so group 7 is
            // "modifier7" in both of its grids.
            std::snprintf(child, sizeof child, "modifier%u", place);
            Gui::Window* cell = layout.cloneWindow(templateName.c_str(), gridName, child);
            if (!cell)
                continue;
            // The tile's own look draws its "Icon" and "Stars".
            auto tile = std::make_unique<SelectableModifierGroup>(mGroups[place], cell, cell, windows.mSelectionBox,
                                                                  level);
            tile->mListener = listener;
            // A new row starts when the last is full: with 4 columns, the fifth tile opens row 1
            // at column 0.
            if (grid.mRows.empty() || grid.mRows.back().size() >= columns)
                grid.mRows.emplace_back();
            const float row = float(grid.mRows.size() - 1);
            // Read before the tile is added, so the row's size is still this tile's column.
            const float column = float(grid.mRows.back().size());
            cell->setPosition({{origin.d_x.d_scale, origin.d_x.d_offset + column * tileSize.d_width},
                               {origin.d_y.d_scale, origin.d_y.d_offset + row * tileSize.d_height}});
            grid.mRows.back().push_back(tile.get());
            mTiles.push_back(std::move(tile));
        }
    }
    if (windows.mTileTemplate)
        windows.mTileTemplate->hide();
    showActiveGrid();
}

void ModifierFilterableGridList::onTabSelectionChanged(const TabSelection::TabSelectionChanged* event)
{
    showActiveGrid();
    playInterfaceSound(event && event->mForward == 1 ? kForwardSound : kBackSound);
    // Without timers the layout cannot be delayed, so it runs at once.
    if (!mTimers) {
        relayoutActiveGrid();
        return;
    }
    // The delay is counted in scaled steps: if a step were 0.02 s, the layout would follow after
    // 0.03 s.
    mConnections.add(mTimers->connectOnce(kRelayoutSteps * SimulationClock::instance().getScaledTimeStep(),
                                          &ModifierFilterableGridList::relayoutActiveGrid, this, true));
}

void ModifierFilterableGridList::relayoutActiveGrid(float) { activeGrid().layoutCardRow(true); }

SelectableGrid& ModifierFilterableGridList::activeGrid()
{
    const uint32_t index = mTabSelection.mSelectedIndex;
    // A tab index outside the five grids falls back to grid 0.
    return mGrids[index < kGridCount ? index : 0];
}

} // namespace Vornak::dov
