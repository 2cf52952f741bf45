#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/season/QueryRunner.h"
#include "game/season/SeasonSchedule.h"
#include "game/season/SeasonSimulationStep.h"
#include "game/season/SeasonStatistics.h"
#include "game/season/Standings.h"
#include "game/season/tests/SeasonFixtures.h"

using namespace Vornak::dov;
using Vornak::Game::DbQuery;
using Vornak::Game::DbQueryResult;
using Vornak::dov::Testing::SeasonSave;

namespace {

// A season whose first two games were simulated and stored.
struct SeasonWithGames : SeasonSave {
    void SetUp() override
    {
        SeasonSave::SetUp();
        writeSeason(1, 9);
        standings = readStandings(run(DbQuery(kSelectSeasonTeams)));
        ASSERT_EQ(readScheduleRows(run(scheduleQuery(seasonID, false)), standings, games), Plinth::PE_OK);
        const SeasonGameRecord* firstTwo[] = {&games[0], &games[1]};
        RandomState random{12};
        ASSERT_EQ(simulateAndStore(connection, seasonID, false, firstTwo, 40, random).mResult, Plinth::PE_OK);
    }

    std::vector<StandingsRecord> standings;
    std::vector<SeasonGameRecord> games;
};

} // namespace

TEST_F(SeasonWithGames, TeamListsShowEveryPlayerWithTheDisplayColumns)
{
    const int32_t team = games[0].mHomeTeamID;
    const struct {
        StatisticsList list;
        size_t columns;
        const char* sql;
    } lists[] = {
        {StatisticsList::Batting, 27, "select count(*) from v_season_stats_batting where teamID = %d and isPlayoffs = 0"},
        {StatisticsList::Pitching, 26, "select count(*) from v_season_stats_pitching where teamID = %d and isPlayoffs = 0"},
    };
    for (const auto& l : lists) {
        ASSERT_EQ(getStatisticsListColumns(l.list).size(), l.columns);
        const DbQueryResult rows = run(buildTeamStatsListQuery(l.list, team, seasonID, false));
        ASSERT_EQ(rows.mColumnNames.getCount(), 8 + l.columns);
        EXPECT_STREQ(rows.mColumnNames[7].getText(), "rotationIndex");
        EXPECT_STREQ(rows.mColumnNames[8].getText(), getStatisticsListColumns(l.list)[0]);
        char sql[200];
        snprintf(sql, sizeof sql, l.sql, team);
        EXPECT_GT(rows.getRowCount(), 0u);
        EXPECT_EQ(std::to_string(rows.getRowCount()), Vornak::Game::Testing::answerOf(connection, sql).at(0).at(0));
        // The playoffs have no rows yet.
        EXPECT_EQ(run(buildTeamStatsListQuery(l.list, team, seasonID, true)).getRowCount(), 0u);
    }
    // The stored batting rows of the team: one per player.
    const DbQueryResult batting = run(buildTeamBattingRowsQuery(seasonID, team));
    EXPECT_EQ(batting.getRowCount(), 18u);
    EXPECT_EQ(run(buildTeamBattingRowsQuery(seasonID + 1, team)).getRowCount(), 0u);
}

TEST_F(SeasonWithGames, TheCacheReadsEachTeamsTotalsAndRosterOnce)
{
    TeamStatisticsCache cache(seasonID, false, 12);
    const int32_t teams[] = {games[0].mHomeTeamID, 5, games[0].mHomeTeamID, 99};
    uint32_t index = 0;
    std::vector<Plinth::PResult> results;
    Plinth::PResult result = Plinth::PE_OK;
    while (cache.loadNext(connection, teams, index, result))
        results.push_back(result);
    // The repeated team is skipped; the one outside the league is refused.
    EXPECT_EQ(results, (std::vector<Plinth::PResult>{Plinth::PE_OK, Plinth::PE_OK, Plinth::PE_OUT_OF_RANGE}));
    EXPECT_EQ(index, 4u);
    const CumulativeStatistics& batch = cache.find(teams[0])->mBatch;
    ASSERT_EQ(batch.mPlayers.size(), 18u);
    for (const PlayerStatisticsIdentity& key : batch.mPlayers) {
        EXPECT_EQ(key.mTeamID, teams[0]);
        EXPECT_FALSE(key.mAnyTeam);
    }
    EXPECT_EQ(batch.mPlayers[0].mPlayerID, batch.mBatting[0].mIdentity.mPlayerID);

    // A roster short of eighteen keeps the keys it had.
    CumulativeStatistics copy = batch;
    EXPECT_FALSE(readTeamRoster(run(DbQuery("select 7 as playerID")), copy));
    EXPECT_EQ(copy.mPlayers, batch.mPlayers);
}
