/*
 * Reads the staff member from column 0 of the selected row, whichever column the cursor is in.
 */
#include "game/screens/advancement/TeamAdvancementStaffViewGrids.h"

namespace Vornak::dov {

const StaffMemberBase* TeamAdvancementStaffViewGridBase::selectedMember() const
{
    const GridCellInfo* info = cellData(mSelectedRow, 0);
    return info && info->mKind == GridCellKind::Staff ? static_cast<const StaffMemberBase*>(info->mData) : nullptr;
}

} // namespace Vornak::dov
