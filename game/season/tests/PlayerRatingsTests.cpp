/*
 * These tests check how player ratings are read from a query result, converted to and from a skill
 * array, summed and ranked. An in-memory database supplies the rows, so no save is needed.
 * Out-of-range values are limited to 0 to 1 during reading, after the arm has been derived.
 */
#include <gtest/gtest.h>

#include "game/season/teams/PlayerRatings.h"
#include "game/sql/DbConnection.h"
#include "game/sql/DbQuery.h"

using namespace Vornak::dov;
using Vornak::Game::DbConnection;
using Vornak::Game::DbQuery;
using Vornak::Game::DbQueryResult;

TEST(PlayerRatings, RatingsAreReadByColumnNameAndLimitedToZeroToOneAfterTheArmIsDerived)
{
    DbConnection connection;
    ASSERT_EQ(connection.open(":memory:"), Plinth::PE_OK);
    DbQueryResult result;
    ASSERT_EQ(connection.runQuery(DbQuery("SELECT 0.9 AS accuracy, 0.8 AS junk, 0.5 AS velocity, 0.6 AS mojo, "
                                          "0.1 AS arm, 0.4 AS fielding, 0.3 AS speed, -0.2 AS contact, 1.3 AS power "
                                          "UNION ALL SELECT 0, 0, 0, 0, 0.2, 0, 0, 0, 0 "
                                          "UNION ALL SELECT 0, 0, 1.3, 0, 0.2, 0, 0, 0, 0"),
                                  result),
              Plinth::PE_OK);
    // The columns are selected in another order than the skills, so reading by position would
    // fail. Contact -0.2 becomes 0, power 1.3 becomes 1, and with false the arm stays at 0.1.
    const PlayerRatings read = readRatings(result, 0, false);
    EXPECT_EQ(read.toSkills(), (SkillSet{1.0f, 0.0f, 0.3f, 0.4f, 0.1f, 0.6f, 0.5f, 0.8f, 0.9f}));

    // Rows 1 and 2 differ only in velocity, 0 and 1.3, and that lifts the derived arm from 0.8 to
    // 1.0.
    const struct {
        uint32_t row;
        float arm;
    } derived[] = {{0, 0.9f}, {1, 0.8f}, {2, 1.0f}};
    for (const auto& c : derived)
        EXPECT_NEAR(readRatings(result, c.row, true).mArm, c.arm, 0.0001f) << c.row;
}

TEST(PlayerRatings, TheSumAddsEveryRatingOfEveryPlayerAndTheRanksRunLargestFirst)
{
    const PlayerRatings first = PlayerRatings::fromSkills({0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f});
    const PlayerRatings second = PlayerRatings::fromSkills({1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f});
    const PlayerRatings* players[] = {&first, &second};
    // The first player's nine ratings add up to 4.5 and the second's to 1.5.
    EXPECT_NEAR(sumPlayerRatings(players), 6.0f, 0.0001f);
    EXPECT_EQ(sumPlayerRatings({}), 0.0f);

    const PlayerRatings mixed = PlayerRatings::fromSkills({0.3f, 0.9f, 0.1f, 0.52f, 0.0f, 0.7f, 0.2f, 0.4f, 0.6f});
    const auto ranked = sortedRatings(mixed);
    // Each number is a position in the skill array: index 1 holds 0.9, the largest, and index 4
    // holds 0.0, the smallest.
    const uint32_t order[] = {1, 5, 8, 3, 7, 0, 6, 2, 4};
    for (uint32_t i = 0; i < kSkillCount; ++i) {
        EXPECT_EQ(ranked[i].mIndex, order[i]) << i;
        EXPECT_EQ(ranked[i].mValue, mixed.toSkills()[order[i]]) << i;
    }
}
