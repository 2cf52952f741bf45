/*
 * Moves the selection mark with the cursor: onNavigate clears the row being left, lets the base
 * grid change the selection, then marks the row reached. Both hooks read mSelectedRow, so one must
 * run before the base call and the other after it.
 */
#include "game/screens/advancement/TeamAvancementPlayerViewGrid.h"

#include <CEGUI/widgets/ListboxItem.h>
#include <CEGUI/widgets/MultiColumnList.h>

namespace Vornak::dov {

GridEdge TeamAvancementPlayerViewGrid::onNavigate(GridDirection direction)
{
    onBeforeSelect();
    const GridEdge edge = TeamAdvancementGridBase::onNavigate(direction);
    onAfterSelect();
    return edge;
}

void TeamAvancementPlayerViewGrid::onBeforeSelect()
{
    for (uint32_t column = 0; column < getColumnCount(); ++column)
        if (CEGUI::ListboxItem* item = itemAt(mSelectedRow, column))
            item->setSelected(false);
}

void TeamAvancementPlayerViewGrid::onAfterSelect()
{
    // A row without a player is not marked here.
    if (selectedPlayer())
        selectCell(mSelectedRow, mSelectedColumn, false);
}

const LineupEntry* TeamAvancementPlayerViewGrid::selectedPlayer() const
{
    const GridCellInfo* info = cellData(mSelectedRow, 0);
    return info && info->mKind == GridCellKind::PlayerName ? static_cast<const LineupEntry*>(info->mData) : nullptr;
}

} // namespace Vornak::dov
