/*
 * Marks the list rows that hold a given staff member's modifiers. Each row is searched through its
 * cells' user data and, if one matches, gone through again to tint it, so the test runs once to
 * choose the row and once to choose each cell's colour.
 */
#include "game/screens/advancement/HighlightedRows.h"

#include <CEGUI/widgets/ListboxItem.h>
#include <CEGUI/widgets/MultiColumnList.h>

#include "game/menus/lists/ListRows.h"
#include "game/screens/advancement/TeamAdvancementGridBase.h"
#include "game/season/advancement/ModifierSystem.h"

namespace Vornak::dov {

namespace {

bool holdsStaffModifier(const CEGUI::ListboxItem* item, int32_t staffID)
{
    return item && holdsStaffModifier(static_cast<const GridCellInfo*>(item->getUserData()), staffID);
}

} // namespace

bool holdsStaffModifier(const GridCellInfo* cell, int32_t staffID)
{
    // The kind is checked before the cast, because mData is untyped and is read as a ModifierSlot
    // only for slot cells.
    return cell && cell->mKind == GridCellKind::PlayerSlot && cell->mData &&
           static_cast<const ModifierSlot*>(cell->mData)->mEffect.mStaffID == staffID;
}

uint32_t highlightStaffRows(CEGUI::MultiColumnList& list, int32_t staffID, const CEGUI::Colour& rowColour,
                            const CEGUI::Colour& cellColour)
{
    const uint32_t columns = list.getColumnCount();
    uint32_t marked = 0;
    for (uint32_t row = 0; row < list.getRowCount(); ++row) {
        const auto at = [&list, row](uint32_t column) {
            return list.getItemAtGridReference(CEGUI::MCLGridRef(row, column));
        };
        // The search finishes before any tinting, since a match in column 4 also colours columns 0
        // to 3.
        bool holds = false;
        for (uint32_t column = 0; column < columns && !holds; ++column)
            holds = holdsStaffModifier(at(column), staffID);
        if (!holds)
            continue;
        ++marked;
        for (uint32_t column = 0; column < columns; ++column) {
            CEGUI::ListboxItem* item = at(column);
            // Empty grid positions are skipped, but their row still counts once.
            if (!item)
                continue;
            tintCell(*item, holdsStaffModifier(item, staffID) ? cellColour : rowColour);
        }
    }
    list.invalidate();
    return marked;
}

} // namespace Vornak::dov
