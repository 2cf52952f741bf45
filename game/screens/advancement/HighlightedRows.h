#pragma once
// The rows of a team-advancement list that hold one staff member's modifiers: every row with a
// slot cell filled by that member is selected under the "Fences/GenericBrush" brush in the row
// colour, the slot cells themselves in the cell colour.
#include <cstdint>

#include <CEGUI/Colour.h>

namespace CEGUI {
class MultiColumnList;
}

namespace Vornak::dov {

struct GridCellInfo;

// A player's slot cell whose rank comes from that staff member.
bool holdsStaffModifier(const GridCellInfo* cell, int32_t staffID);
// The number of rows marked; the list is redrawn.
uint32_t highlightStaffRows(CEGUI::MultiColumnList& list, int32_t staffID, const CEGUI::Colour& rowColour,
                            const CEGUI::Colour& cellColour);

} // namespace Vornak::dov
