/*
 * Checks the share of the display each name may take, with exact limits.
 */
#include <gtest/gtest.h>

#include "game/screens/customize/editor/NameWidthCheck.h"

using namespace Vornak::dov;

TEST(NameWidth, TheLastNameHasTheNarrowerLimit)
{
    EXPECT_FLOAT_EQ(nameWidthLimit(AppearanceKind::LastName), 0.087f);
    EXPECT_FLOAT_EQ(nameWidthLimit(AppearanceKind::FirstName), 0.1f);
}
