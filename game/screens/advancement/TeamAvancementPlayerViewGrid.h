#pragma once
// The team's players with their modifier slots and ratings. Moving the cursor takes the mark off
// the player it leaves and puts it on the player it reaches.
#include "game/screens/advancement/GridFilters.h"
#include "game/screens/advancement/TeamAdvancementGridBase.h"

namespace Vornak::dov {

class TeamAvancementPlayerViewGrid : public TeamAdvancementGridBase {
public:
    using PlayerGridFilter = dov::PlayerGridFilter;

    GridEdge onNavigate(GridDirection direction) override;
    void onBeforeSelect() override;
    void onAfterSelect() override;

    // The player of the selected row; null without one.
    const LineupEntry* selectedPlayer() const;
};

} // namespace Vornak::dov
