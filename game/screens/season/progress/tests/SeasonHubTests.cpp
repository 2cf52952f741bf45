#include <gtest/gtest.h>

#include "game/screens/season/SeasonTeamLogo.h"

using namespace Vornak::dov;

TEST(SeasonTeamLogo, OnlyTheTwelveLeagueTeamsHaveLogos)
{
    EXPECT_FALSE(isLeagueTeam(0));
    EXPECT_TRUE(isLeagueTeam(1));
    EXPECT_TRUE(isLeagueTeam(12));
    EXPECT_FALSE(isLeagueTeam(13));
}
