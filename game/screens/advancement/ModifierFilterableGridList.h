#pragma once
// The modifiers overview's five grids behind its tab bar: every modifier group of the modifier
// system, then the groups of each category, as tiles cloned from one template in rows of a given
// length. A tab change shows that tab's grid, sounds 81 forward and 82 back, and lays the grid
// out again a moment later, once its windows have their new areas.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "base/ConnectionManager.h"
#include "game/menus/lists/FilterableGridList.h"
#include "game/screens/shared/SelectableModifierGroup.h"
#include "game/season/teams/PlayerRecord.h"

namespace Vornak::Game {
class SimulationComponent;
}
namespace Vornak::Gui {
class Layout;
class Window;
} // namespace Vornak::Gui

namespace Vornak::dov {

class ModifierSystem;
class SelectionBox;

class ModifierFilterableGridList : public FilterableGridList {
public:
    static constexpr const char* kTabBar = "ModifiersOverview/Background/ModifiersGrid/Fence/TabBar";
    static constexpr const char* kArrowUp = "ModifiersOverview/Background/ModifiersGrid/Fence/ArrowUp";
    static constexpr const char* kArrowDown = "ModifiersOverview/Background/ModifiersGrid/Fence/ArrowDown";
    static constexpr const char* kTabLabels[kGridCount] = {"All", "Gear", "Training", "Coaching", "Styling"};
    static constexpr int32_t kForwardSound = 81;
    static constexpr int32_t kBackSound = 82;
    // In simulation steps.
    static constexpr float kRelayoutSteps = 1.5f;

    // Where the grids and their tiles live on the overview's layout.
    struct Windows {
        Gui::Layout* mLayout = nullptr;
        // "%s/Grid%d": each grid's window, which moves under this clipper as it scrolls.
        const char* mGridsParent = nullptr;
        // Cloned as "modifier%d" (the group's place) into each grid's content window.
        Gui::Window* mTileTemplate = nullptr;
        SelectionBox* mSelectionBox = nullptr;
        // Runs the delayed layout; none lays the grid out at once.
        Game::SimulationComponent* mTimers = nullptr;
    };

    // The tab bar, the five grids of the system's groups at the player's level, the arrows. The
    // listener hears which group the cursor reaches.
    void build(const Windows& windows, const ModifierSystem& system, uint32_t columns, uint32_t visibleRows,
               int32_t level, ModifierGroupListener* listener);
    void onTabSelectionChanged(const TabSelection::TabSelectionChanged* event) override;
    // The delayed layout of the shown grid.
    void relayoutActiveGrid(float elapsed = 0.0f);

    SelectableGrid& activeGrid();

    TabSelection mTabSelection;
    // The groups as the tiles show them; their records stay in place while the tiles point at them.
    std::deque<ModifierRecord> mModifiers;
    std::deque<ModifierGroupRecord> mGroups;
    std::vector<std::unique_ptr<SelectableModifierGroup>> mTiles;
    Event::ConnectionManager mConnections;
    Game::SimulationComponent* mTimers = nullptr;
};

} // namespace Vornak::dov
