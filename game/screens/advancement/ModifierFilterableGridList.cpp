#include "game/screens/advancement/ModifierFilterableGridList.h"

namespace Vornak::dov {

void ModifierFilterableGridList::build(const Windows&, const ModifierSystem&, uint32_t, uint32_t, int32_t,
                                       ModifierGroupListener*)
{
}
void ModifierFilterableGridList::onTabSelectionChanged(const TabSelection::TabSelectionChanged* event)
{
    FilterableGridList::onTabSelectionChanged(event);
}
void ModifierFilterableGridList::relayoutActiveGrid() {}
SelectableGrid& ModifierFilterableGridList::activeGrid() { return mGrids[0]; }

} // namespace Vornak::dov
