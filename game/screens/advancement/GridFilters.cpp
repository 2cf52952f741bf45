#include "game/screens/advancement/GridFilters.h"

namespace Vornak::dov {

bool PlayerPassThruFilter::accepts(const LineupEntry&) const { return true; }

bool PlayerAssignedToStaffMemberFilter::accepts(const LineupEntry&) const { return false; }

bool PlayerSlotsFilter::accepts(const LineupEntry&) const { return false; }

StaffCategoryFilter StaffCategoryFilter::forTab(uint32_t tab)
{
    return tab == 0 ? StaffCategoryFilter(5, true) : StaffCategoryFilter(int32_t(tab), false);
}

bool StaffCategoryFilter::accepts(const StaffMemberBase&) const { return mShowAll; }

} // namespace Vornak::dov
