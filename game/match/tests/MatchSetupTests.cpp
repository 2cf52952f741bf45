/*
 * Checks how a stadium's number becomes its level's name, and that resetting the shared setup
 * drops its hold on a side without destroying it under another holder.
 */
#include <gtest/gtest.h>

#include "game/match/setup/MatchSetup.h"

namespace Vornak::dov {
namespace {

TEST(MatchSetupTests, NamesTheStadiumLevelByItsNumber)
{
    MatchSetup setup;
    setup.setStadium(7);
    EXPECT_EQ(setup.mStadiumNumber, 7u);
    EXPECT_EQ(setup.mStadiumName, "Stadium7");
}

TEST(MatchSetupTests, ResettingReleasesTheSidesButNotWhileAnotherHolderKeepsThem)
{
    resetMatchSetup();
    MatchTeamRef kept = getMatchSetup().mHomeTeam;
    // One reference is the setup's, the other is `kept`.
    EXPECT_EQ(kept->mReferenceCount, 2);
    resetMatchSetup();
    EXPECT_EQ(kept->mReferenceCount, 1);
    // The reset makes a new side instead of clearing the old one.
    EXPECT_NE(getMatchSetup().mHomeTeam.get(), kept.get());
    EXPECT_EQ(getMatchSetup().mScheduledInnings, 9u);
}

} // namespace
} // namespace Vornak::dov
