/*
 * Checks how teams are ranked by their records and which of them reach the playoffs. A small
 * builder makes the records from literals, so the tests need no save. Two tests exercise the
 * comparison, first rule by rule and then as a sort predicate, and the last one runs the choice of
 * two teams per division.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/season/records/Standings.h"

using namespace Vornak::dov;

namespace {

StandingsRecord team(int32_t id, int32_t division, uint32_t wins, uint32_t losses, int32_t scored = 0,
                     int32_t allowed = 0)
{
    StandingsRecord record;
    record.mTeamID = id;
    record.mDivisionID = division;
    record.mWins = wins;
    record.mLosses = losses;
    record.mRunsScored = scored;
    record.mRunsAllowed = allowed;
    return record;
}

} // namespace

TEST(Standings, SevenRulesInTurn)
{
    // The teams of a case tie on the rules before the named one. A 3-1 record is .750 and beats
    // 5-3 at .625 despite fewer wins; 20-10 and 10-5 are both two thirds, so the margin of 10
    // beats 5.
    const struct {
        const char* rule;
        StandingsRecord first, second;
    } cases[] = {
        {"a team that played comes first", team(1, 1, 0, 10), team(2, 1, 0, 0)},
        {"higher percentage", team(1, 1, 3, 1), team(2, 1, 5, 3)},
        {"equal percentage: greater margin", team(1, 1, 20, 10), team(2, 1, 10, 5)},
        {"greater run difference", team(1, 1, 5, 5, 40, 30), team(2, 1, 5, 5, 30, 25)},
        {"more runs scored", team(1, 1, 5, 5, 40, 30), team(2, 1, 5, 5, 30, 20)},
        {"higher team ID", team(9, 1, 5, 5, 30, 20), team(3, 1, 5, 5, 30, 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        EXPECT_LT(standingsOrder(c.first, c.second), 0);
        // Swapped arguments must flip the sign, or a sorted table would depend on its input order.
        EXPECT_GT(standingsOrder(c.second, c.first), 0);
        EXPECT_EQ(standingsOrder(c.first, c.first), 0);
    }
    // Runs allowed can never decide alone: equal difference and equal runs scored make them equal.
    EXPECT_EQ(standingsOrder(team(1, 1, 0, 0), team(2, 2, 0, 0)), 0);
}

TEST(Standings, OrderIsAStrictWeakOrderForSorting)
{
    // Percentages that differ by less than 0.0001 in a float would chain ties that are not
    // transitive; the exact comparison keeps every pair consistent.
    std::vector<StandingsRecord> table;
    int32_t id = 1;
    // 17 win counts times 10 loss counts give 170 teams, from 0-0 to 48-45. They include exact
    // ties in percentage, such as 3-5 and 6-10.
    for (uint32_t wins = 0; wins <= 48; wins += 3) {
        for (uint32_t losses = 0; losses <= 48; losses += 5) {
            table.push_back(team(id, 1 + id % 2, wins, losses, int32_t(wins * 4), int32_t(losses * 3)));
            ++id;
        }
    }
    const auto equivalent = [](const StandingsRecord& x, const StandingsRecord& y) {
        return !standingsBefore(x, y) && !standingsBefore(y, x);
    };
    for (const auto& a : table) {
        ASSERT_FALSE(standingsBefore(a, a));
        for (const auto& b : table) {
            for (const auto& c : table) {
                if (standingsBefore(a, b) && standingsBefore(b, c)) {
                    ASSERT_TRUE(standingsBefore(a, c)) << a.mTeamID << " " << b.mTeamID << " " << c.mTeamID;
                }
                if (equivalent(a, b) && equivalent(b, c)) {
                    ASSERT_TRUE(equivalent(a, c)) << a.mTeamID << " " << b.mTeamID << " " << c.mTeamID;
                }
            }
        }
    }
}

TEST(Standings, PlayoffFieldTakesTheBestTwoOfEachDivision)
{
    const std::vector<StandingsRecord> table{
        team(1, 1, 10, 2), team(2, 1, 9, 3), team(3, 1, 8, 4), team(4, 1, 1, 11),
        team(7, 2, 5, 7),  team(8, 2, 7, 5), team(9, 2, 2, 10),
    };
    // Team 3 at 8-4 misses out while team 7 at 5-7 gets in, because places are filled per
    // division. Team 7 stands before team 8 in the table, so input order can't decide.
    const PlayoffField withThird = pickPlayoffField(table, 3);
    EXPECT_FALSE(withThird.mMadePlayoffs);
    // Division 1's third team is skipped; division 2's best two complete the field.
    EXPECT_EQ(withThird.mDivision1[0]->mTeamID, 1);
    EXPECT_EQ(withThird.mDivision1[1]->mTeamID, 2);
    EXPECT_EQ(withThird.mDivision2[0]->mTeamID, 8);
    EXPECT_EQ(withThird.mDivision2[1]->mTeamID, 7);
    EXPECT_TRUE(pickPlayoffField(table, 7).mMadePlayoffs);

    const std::vector<StandingsRecord> lonely{team(1, 1, 3, 0), team(7, 2, 1, 2)};
    const PlayoffField short_ = pickPlayoffField(lonely, 1);
    // A division with one team leaves its second place null, so readers must test the pointer.
    EXPECT_EQ(short_.mDivision1[1], nullptr);
    EXPECT_EQ(short_.mDivision2[1], nullptr);
    EXPECT_TRUE(short_.mMadePlayoffs);
}
