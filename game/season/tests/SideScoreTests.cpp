// The star-point multiplier of a side's slot: the ego curve by category, the limits, and the
// midpoint taken only by the stronger of two users.
#include <gtest/gtest.h>

#include "game/season/teams/SideScore.h"

namespace Vornak::dov {
namespace {

struct Side {
    Side(uint32_t firstUser, const Egos& first, uint32_t secondUser = 0, const Egos& second = {})
    {
        mTeam.mSlots[0] = {firstUser, first};
        mTeam.mSlots[1] = {secondUser, second};
    }
    MatchTeam mTeam;
};

TEST(SideScore, EachCategoryReadsItsEgosOnTheCurveWithinOneToAHundred)
{
    const struct {
        const char* name;
        Egos egos;
        uint32_t category;
        float score;
    } cases[] = {
        {"top ego", {99, 0, 0, 0}, uint32_t(EgoCategory::Batting), 100.0f},
        {"no ego", {0, 99, 99, 99}, uint32_t(EgoCategory::Batting), 1.0f},
        {"pitching alone", {0, 0, 50, 0}, uint32_t(EgoCategory::Pitching), 22.836f},
        {"offense is the lower of two", {99, 50, 0, 0}, uint32_t(EgoCategory::Offense), 22.836f},
        {"defense is the lower of two", {0, 0, 99, 50}, uint32_t(EgoCategory::Defense), 22.836f},
        {"lowest of four", {99, 99, 20, 99}, uint32_t(EgoCategory::Lowest), 3.836f},
        {"unknown category", {99, 99, 99, 99}, 7, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Side team(1, c.egos);
        EXPECT_NEAR(computeSideScore(team.mTeam, 0, c.category), c.score, 0.01f);
    }
}

TEST(SideScore, TheStrongerOfTwoUsersIsScoredHalfwayAndTheWeakerAtHisOwn)
{
    const Side pair(1, {99, 0, 0, 0}, 2, {50, 0, 0, 0});
    const MatchTeam& team = pair.mTeam;
    EXPECT_NEAR(computeSideScore(team, 0, 0), 56.362f, 0.01f);
    EXPECT_NEAR(computeSideScore(team, 1, 0), 22.836f, 0.01f);
    // An empty second slot leaves the first at its own value, whatever egos it holds.
    EXPECT_NEAR(computeSideScore(Side(1, {99, 0, 0, 0}, 0, {0, 0, 0, 0}).mTeam, 0, 0), 100.0f, 0.01f);
    EXPECT_EQ(computeSideScore(team, 2, 0), 1.0f);
}

} // namespace
} // namespace Vornak::dov
