/*
 * Checks the season's statistics queries and the objects that hold their answers against a save in
 * which two games were simulated. The fixture writes a season, reads its standings and schedule
 * and stores the results; the tests then compare the built statements with counts and names read
 * by plain SQL. One test needs no save, since it compares statement text and bound values. The
 * leader grid works in two steps throughout: a request gives the query for a category, and the
 * answer is then handed back to the same grid.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "game/season/records/QueryRunner.h"
#include "game/season/records/SeasonSchedule.h"
#include "game/season/records/SeasonSimulationStep.h"
#include "game/season/records/Standings.h"
#include "game/season/statistics/LeagueLeaders.h"
#include "game/season/statistics/SeasonStatistics.h"
#include "game/season/tests/SeasonFixtures.h"

using namespace Vornak::dov;
using Vornak::RandomState;
using Vornak::Game::DbQuery;
using Vornak::Game::DbQueryResult;
using Vornak::dov::Testing::SeasonSave;

namespace {

// A season whose first two games were simulated and stored.
struct SeasonWithGames : SeasonSave {
    // The steps build on each other: reading the schedule takes the standings, and the simulation
    // takes pointers into the loaded games. A failed ASSERT here keeps the test body from running,
    // so the tests may use games[0] without a check.
    void SetUp() override
    {
        SeasonSave::SetUp();
        writeSeason(1, 9);
        standings = readStandings(run(DbQuery(kSelectSeasonTeams)));
        ASSERT_EQ(readScheduleRows(run(scheduleQuery(seasonID, false)), standings, games), Plinth::PE_OK);
        const SeasonGameRecord* firstTwo[] = {&games[0], &games[1]};
        // The fixed seed keeps the simulation's draws the same from run to run.
        RandomState random{12};
        ASSERT_EQ(simulateAndStore(connection, seasonID, false, firstTwo, 40, random).mResult, Plinth::PE_OK);
    }

    std::vector<StandingsRecord> standings;
    std::vector<SeasonGameRecord> games;
};

} // namespace

TEST_F(SeasonWithGames, TeamListsShowEveryPlayerWithTheColumnsOfTheirTable)
{
    // The home team of the first game is sure to have stored statistics, because that game is one
    // of the two simulated.
    const int32_t team = games[0].mHomeTeamID;
    // Two columns of each view, in an order of the test's own: the statement keeps the table's order.
    const StatColumn battingColumns[] = {{"rbi", nullptr, "RBI", "", ""}, {"gamesBatting", nullptr, "G", "", ""}};
    const StatColumn pitchingColumns[] = {{"outsPitched", nullptr, "IP", "", ""}, {"wins", nullptr, "W", "", ""}};
    // The spans only refer to the two arrays above, which must therefore outlive this table.
    const struct {
        StatisticsList list;
        std::span<const StatColumn> columns;
        const char* sql;
    } lists[] = {
        {StatisticsList::Batting, battingColumns, "select count(*) from v_season_stats_batting where teamID = %d and isPlayoffs = 0"},
        {StatisticsList::Pitching, pitchingColumns, "select count(*) from v_season_stats_pitching where teamID = %d and isPlayoffs = 0"},
    };
    for (const auto& l : lists) {
        const DbQueryResult rows = run(buildTeamStatsListQuery(l.list, l.columns, team, seasonID, false));
        // Eight fixed columns come first, the last of them rotationIndex at index 7. The two
        // requested ones follow at 8 and 9, which makes 10.
        ASSERT_EQ(rows.mColumnNames.getCount(), 10u);
        EXPECT_STREQ(rows.mColumnNames[7].getText(), "rotationIndex");
        EXPECT_STREQ(rows.mColumnNames[8].getText(), l.columns[0].mColumnName);
        EXPECT_STREQ(rows.mColumnNames[9].getText(), l.columns[1].mColumnName);
        char sql[200];
        snprintf(sql, sizeof sql, l.sql, team);
        EXPECT_GT(rows.getRowCount(), 0u);
        // Equal counts show that the list neither drops nor repeats a player of the view. The
        // counting statement names no season, so it relies on the save holding statistics of just
        // one. Its answer comes back as text, hence the conversion.
        EXPECT_EQ(std::to_string(rows.getRowCount()), Vornak::Game::Testing::answerOf(connection, sql).at(0).at(0));
        // The playoffs have no rows yet.
        EXPECT_EQ(run(buildTeamStatsListQuery(l.list, l.columns, team, seasonID, true)).getRowCount(), 0u);
    }
    // The stored batting rows of the team: one per player.
    const DbQueryResult batting = run(buildTeamBattingRowsQuery(seasonID, team));
    EXPECT_EQ(batting.getRowCount(), 18u);
    // A season that was not written has no rows, which shows that the statement filters by season
    // as well as by team.
    EXPECT_EQ(run(buildTeamBattingRowsQuery(seasonID + 1, team)).getRowCount(), 0u);
}

TEST_F(SeasonWithGames, TheCacheReadsEachTeamsTotalsAndRosterOnce)
{
    TeamStatisticsCache cache(seasonID, false, 12);
    // The four entries cover a first load, a second team, a repeat and an ID beyond the twelve
    // teams. The expected results need the home team to be another than 5, or 5 would count as a
    // repeat too.
    const int32_t teams[] = {games[0].mHomeTeamID, 5, games[0].mHomeTeamID, 99};
    uint32_t index = 0;
    std::vector<Plinth::PResult> results;
    Plinth::PResult result = Plinth::PE_OK;
    // A refused team still makes the call return true, with its error in the result, so the loop
    // ends when the list is used up and not at the first failure. The repeat adds no result, so
    // four IDs give three.
    while (cache.loadNext(connection, teams, index, result))
        results.push_back(result);
    // The repeated team is skipped; the one outside the league is refused.
    EXPECT_EQ(results, (std::vector<Plinth::PResult>{Plinth::PE_OK, Plinth::PE_OK, Plinth::PE_OUT_OF_RANGE}));
    EXPECT_EQ(index, 4u);
    const CumulativeStatistics& batch = cache.find(teams[0])->mBatch;
    ASSERT_EQ(batch.mPlayers.size(), 18u);
    // Each key must name the team itself; a key that matched any team could mix in what a player
    // did elsewhere.
    for (const PlayerStatisticsIdentity& key : batch.mPlayers) {
        EXPECT_EQ(key.mTeamID, teams[0]);
        EXPECT_FALSE(key.mAnyTeam);
    }
    // The roster and the batting rows must start with the same player.
    EXPECT_EQ(batch.mPlayers[0].mPlayerID, batch.mBatting[0].mIdentity.mPlayerID);

    // A roster short of eighteen keeps the keys it had.
    CumulativeStatistics copy = batch;
    // One row is too few for a roster, so the read returns false. It works on a copy because the
    // cache's own batch is const.
    EXPECT_FALSE(readTeamRoster(run(DbQuery("select 7 as playerID")), copy));
    EXPECT_EQ(copy.mPlayers, batch.mPlayers);
}

TEST(LeagueLeaders, EachCategorySelectsItsTenBestWithItsQualifier)
{
    ASSERT_EQ(getLeaderCategories().size(), 21u);
    // The samples cover a batting rate with a minimum of plate appearances, a count that must be
    // above zero, and ERA, where the lowest value leads. Index 21 is one past the last category
    // and gives an empty statement. The texts are compared exactly, runs of spaces included.
    const struct {
        uint32_t category;
        const char* sql;
    } golden[] = {
        {0, "select      battingAverage,      teamID, firstName, lastName from v_season_stats_batting stats where "
            "seasonID = :1 and isPlayoffs = :2 and battingAverage NOT NULL and plateAppearancesPerGame >= 3.1 order "
            "by battingAverage desc, lastName collate NOCASE asc, firstName collate NOCASE asc limit 10;"},
        {5, "select      onBasePlusSlugging,      teamID, firstName, lastName from v_season_stats_batting stats where "
            "stats.[seasonID] = :1 and isPlayoffs = :2 and onBasePlusSlugging NOT NULL and plateAppearancesPerGame >= "
            "3.1 order by onBasePlusSlugging desc, lastName collate NOCASE asc, firstName collate NOCASE asc limit 10;"},
        {11, "select      caughtStealing,      teamID, firstName, lastName from v_season_stats_batting stats where "
             "seasonID = :1 and isPlayoffs = :2 and caughtStealing > 0 order by caughtStealing desc, lastName collate "
             "NOCASE asc, firstName collate NOCASE asc limit 10;"},
        {13, "select      ERA,      teamID, firstName, lastName from v_season_stats_pitching stats where seasonID = :1 "
             "and isPlayoffs = :2 and ERA NOT NULL and inningsPitchedPerGame >= 1.0 order by ERA asc, lastName collate "
             "NOCASE asc, firstName collate NOCASE asc limit 10;"},
        {21, ""},
    };
    for (const auto& g : golden)
        EXPECT_EQ(leaderStatement(g.category), g.sql) << g.category;
    LeaderGrid grid;
    const DbQuery query = grid.request(17, 4, true);
    EXPECT_EQ(grid.getCategory(), 17u);
    // The season is bound first and the playoffs flag second, as 1 for true, to match :1 and :2 in
    // the statements.
    ASSERT_EQ(query.getValues().getCount(), 2u);
    EXPECT_EQ(query.getValues()[0].getInt64(), 4);
    EXPECT_EQ(query.getValues()[1].getInt64(), 1);
}

TEST_F(SeasonWithGames, LeadersAreRankedByValueThenByNameAndQualifyByPlateAppearances)
{
    // Two perfect hitters of a team: 3.0 plate appearances per game do not qualify, 3.1 and more do.
    const int32_t team = games[0].mHomeTeamID;
    // Ordering by ID makes the two picks below, at offsets 0 and 1, distinct and repeatable.
    const std::string ids = "select p.ID from baseball_players p where p.teamID = " + std::to_string(team) +
                            " and p.primaryPositionID <> 1 order by p.ID";
    const auto answer = [&](const std::string& sql) { return Vornak::Game::Testing::answerOf(connection, sql.c_str()); };
    const std::string gamesPlayed =
        "(select count(*) from season_game_results r join season_scheduled_games g on g.ID = r.ID where g.homeTeamID = " +
        std::to_string(team) + " or g.awayTeamID = " + std::to_string(team) + ")";
    const std::string shortOne = answer(ids + " limit 1").at(0).at(0);
    const std::string regular = answer(ids + " limit 1 offset 1").at(0).at(0);
    // With walks, hit batsmen and sacrifices at zero, plate appearances equal at bats, and as many
    // hits give an average of 1.0. After one game the players have 3 and 4 at bats, so 3.0 and 4.0
    // per game; after two they have 6 and 7, so 3.0 and 3.5. The limit of 3.1 lies between them
    // either way.
    for (const auto& [player, extra] : {std::pair{shortOne, "0"}, std::pair{regular, "1"}})
        ASSERT_EQ(connection.exec(("update season_stats_batting set atBats = 3 * " + gamesPlayed + " + " + extra +
                                   ", hits = 3 * " + gamesPlayed + " + " + extra +
                                   ", baseOnBalls = 0, hitByPitch = 0, sacrificeHits = 0, sacrificeFlies = 0 where "
                                   "playerID = " + player + " and seasonID = " + std::to_string(seasonID) + ";")
                                      .c_str()),
                  Plinth::PE_OK);
    const auto nameOf = [&](const std::string& player) {
        const auto row = answer("select firstName || ' ' || lastName from v_season_stats_batting where playerID = " +
                                player + " and isPlayoffs = 0");
        return row.at(0).at(0);
    };

    for (uint32_t category = 0; category < getLeaderCategories().size(); ++category) {
        SCOPED_TRACE(category);
        const LeaderCategory& c = getLeaderCategories()[category];
        LeaderGrid grid;
        const DbQueryResult rows = run(grid.request(category, seasonID, false));
        ASSERT_EQ(rows.mResult, Plinth::PE_OK);
        grid.onLeadersLoaded(rows);
        ASSERT_EQ(grid.getRows().size(), rows.getRowCount());
        EXPECT_LE(rows.getRowCount(), 10u);
        // A category's value can arrive as an integer or a real, so both are brought to double
        // before they are compared.
        const auto number = [](const Vornak::Game::DbValue& value) {
            return value.getType() == Vornak::Game::DbValue::kReal ? value.getReal() : double(value.getInt64());
        };
        // Lower case stands in for the statement's NOCASE collation. The unsigned char parameter
        // matters because tolower is undefined for negative values other than EOF.
        const auto lower = [](std::string text) {
            std::transform(text.begin(), text.end(), text.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
            return text;
        };
        // Starting at 1 compares neighbours and skips grids with no row or a single one.
        for (size_t i = 1; i < grid.getRows().size(); ++i) {
            const LeaderRow& a = grid.getRows()[i - 1];
            const LeaderRow& b = grid.getRows()[i];
            const double x = number(a.mValue), y = number(b.mValue);
            EXPECT_TRUE(c.mAscending ? x <= y : x >= y) << i;
            if (x == y) {
                // The separator sorts below any letter, so last names decide before first names:
                // "lee" stays ahead of "leeds", whatever first names follow.
                EXPECT_LE(lower(a.mLastName) + "\x01" + lower(a.mFirstName),
                          lower(b.mLastName) + "\x01" + lower(b.mFirstName))
                    << i;
            }
        }
        if (category == 0) {
            std::vector<std::string> names;
            for (const LeaderRow& row : grid.getRows())
                names.push_back(row.mFirstName + " " + row.mLastName);
            EXPECT_NE(std::find(names.begin(), names.end(), nameOf(regular)), names.end());
            EXPECT_EQ(std::find(names.begin(), names.end(), nameOf(shortOne)), names.end());
            ASSERT_FALSE(grid.getRows().empty());
            EXPECT_DOUBLE_EQ(grid.getRows()[0].mValue.getReal(), 1.0);
        }
    }
    // A failed answer keeps what the grid shows.
    LeaderGrid grid;
    grid.onLeadersLoaded(run(grid.request(2, seasonID, false)));
    const size_t shown = grid.getRows().size();
    // With an empty grid the last check would pass even if the failed answer had cleared it.
    ASSERT_GT(shown, 0u);
    DbQueryResult failed;
    failed.mResult = Plinth::PE_UNKNOWN_ERROR;
    grid.onLeadersLoaded(failed);
    EXPECT_EQ(grid.getRows().size(), shown);
}
