// Which players and staff the team-advancement grids list.
#include <gtest/gtest.h>

#include "game/screens/advancement/GridFilters.h"

namespace Vornak::dov {
namespace {

TEST(StaffCategoryFilter, TheAllTabHoldsCategoryFiveWithTheAllFlag)
{
    const StaffCategoryFilter all = StaffCategoryFilter::forTab(0);
    EXPECT_EQ(all.mCategoryID, 5);
    EXPECT_TRUE(all.mShowAll);
    const StaffCategoryFilter gear = StaffCategoryFilter::forTab(1);
    EXPECT_EQ(gear.mCategoryID, 1);
    EXPECT_FALSE(gear.mShowAll);
}

} // namespace
} // namespace Vornak::dov
