#include "game/screens/advancement/TeamAvancementPlayerViewGrid.h"

namespace Vornak::dov {

GridEdge TeamAvancementPlayerViewGrid::onNavigate(GridDirection direction)
{
    return TeamAdvancementGridBase::onNavigate(direction);
}
void TeamAvancementPlayerViewGrid::onBeforeSelect() {}
void TeamAvancementPlayerViewGrid::onAfterSelect() {}
const LineupEntry* TeamAvancementPlayerViewGrid::selectedPlayer() const { return nullptr; }

} // namespace Vornak::dov
