/*
 * Checks how game results turn into standings and how a stored season is read, updated and
 * replaced. The first test works on records in memory, while the fixture tests write a season to a
 * database, add result rows by SQL and hand query results to the readers. Standings have to be
 * read before the schedule, because readScheduleRows credits played games to rows already in that
 * table, found by team ID minus one. Later expectations build on totals and rows left by earlier
 * steps, so statement order matters within a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/season/records/SeasonRecords.h"
#include "game/season/records/SeasonSchedule.h"
#include "game/season/records/Standings.h"
#include "game/season/tests/SeasonFixtures.h"

using namespace Vornak::dov;
using Vornak::Game::DbQuery;
using Vornak::Game::DbQueryResult;
using Vornak::Game::Testing::answerOf;
using Vornak::dov::Testing::SeasonSave;
using Vornak::Game::Testing::Answer;

namespace {

// Team IDs start at 1 and follow table order, so team n sits at index n - 1. The head-to-head list
// needs one counter per team in the table, hence the size 2.
std::vector<StandingsRecord> twoTeams()
{
    std::vector<StandingsRecord> standings(2);
    for (int32_t i = 0; i < 2; ++i) {
        standings[size_t(i)].mTeamID = i + 1;
        standings[size_t(i)].mHeadToHeadWins.assign(2, 0);
    }
    return standings;
}

} // namespace

TEST(SeasonSchedule, RecordResultCreditsWinnerAndCountsATieForTheAwayTeam)
{
    std::vector<StandingsRecord> standings = twoTeams();
    SeasonGameRecord game;
    game.mHomeTeamID = 1;
    game.mAwayTeamID = 2;
    // Recording adds to the totals and does not refuse a game already played, so one record serves
    // for both results: the home side scores 5 + 4 = 9 and allows 3 + 4 = 7.
    ASSERT_EQ(recordResult(game, standings, 5, 3), Plinth::PE_OK);
    ASSERT_EQ(recordResult(game, standings, 4, 4), Plinth::PE_OK);
    EXPECT_TRUE(game.mPlayed);
    const StandingsRecord& home = standings[0];
    const StandingsRecord& away = standings[1];
    EXPECT_EQ(home.mWins, 1u);
    EXPECT_EQ(home.mLosses, 1u);
    EXPECT_EQ(away.mWins, 1u);
    EXPECT_EQ(home.mRunsScored, 9);
    EXPECT_EQ(home.mRunsAllowed, 7);
    EXPECT_EQ(away.mRunsScored, 7);
    // The slot is the opponent's ID minus one: the win over team 2 lands in slot 1, and a team's
    // own slot stays 0.
    EXPECT_EQ(home.mHeadToHeadWins, (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(away.mHeadToHeadWins, (std::vector<uint32_t>{1, 0}));

    // An edited save's team ID outside the table is refused without a write.
    for (const int32_t badTeam : {0, 3, -5}) {
        SeasonGameRecord bad;
        bad.mHomeTeamID = 1;
        bad.mAwayTeamID = badTeam;
        EXPECT_EQ(recordResult(bad, standings, 1, 0), Plinth::PE_OUT_OF_RANGE);
        EXPECT_FALSE(bad.mPlayed);
    }
    // The refused calls were 1-0 home wins, so a count still at 1 shows that the valid home team
    // is not credited before the away ID is checked.
    EXPECT_EQ(standings[0].mWins, 1u);
}

TEST_F(SeasonSave, ScheduleRowsFillGamesAndStandings)
{
    writeSeason(2, 11);
    ASSERT_EQ(connection.exec("insert into season_game_results (ID, homeRunsScored, awayRunsScored) values (1, 4, 2), "
                              "(2, 1, 3), (3, 0, 0);"),
              Plinth::PE_OK);
    std::vector<StandingsRecord> standings = readStandings(run(DbQuery(kSelectSeasonTeams)));
    ASSERT_EQ(standings.size(), 12u);
    EXPECT_EQ(standings[6].mName, "Lakeshore Herons");
    EXPECT_EQ(standings[6].mDivisionID, 2);

    std::vector<SeasonGameRecord> games;
    // Kept in a variable because the same rows are read again below against a table that is too
    // short.
    const DbQueryResult regular = run(scheduleQuery(seasonID, false));
    ASSERT_EQ(readScheduleRows(regular, standings, games), Plinth::PE_OK);
    ASSERT_EQ(games.size(), 96u);
    EXPECT_TRUE(games[0].mPlayed);
    EXPECT_FALSE(games[3].mPlayed);
    // The pointer goes into the games vector itself, so it lasts only as long as that vector is
    // not resized or refilled.
    EXPECT_EQ(firstUnplayedGame(games), &games[3]);
    EXPECT_FALSE(games[3].mProbableHomePitcherLastName.empty());
    EXPECT_EQ(games[0].mPlayoffSeriesNumber, kRegularSeasonSeries);
    // The player's first game is game 1 and his game number there is 0.
    EXPECT_EQ(games[0].mHomeTeamID == 2 ? games[0].mHomeGameNumber : games[0].mAwayGameNumber, 0);
    uint32_t wins = 0, losses = 0;
    for (const StandingsRecord& record : standings) {
        wins += record.mWins;
        losses += record.mLosses;
    }
    EXPECT_EQ(wins, 3u);
    EXPECT_EQ(losses, 3u);
    // The 0-0 game went to its away team.
    EXPECT_EQ(standings[size_t(games[2].mAwayTeamID - 1)].mWins, 1u);

    // Reading the playoffs (none yet) never touches the standings.
    const std::vector<StandingsRecord> before = standings;
    std::vector<SeasonGameRecord> series;
    ASSERT_EQ(readScheduleRows(run(scheduleQuery(seasonID, true)), standings, series, 1), Plinth::PE_OK);
    EXPECT_TRUE(series.empty());
    EXPECT_EQ(standings[0].mWins, before[0].mWins);

    // A table too small for the schedule's teams refuses the rows and keeps the caller's games.
    std::vector<StandingsRecord> tooFew(standings.begin(), standings.begin() + 6);
    EXPECT_EQ(readScheduleRows(regular, tooFew, games), Plinth::PE_OUT_OF_RANGE);
    // Still 96 means that a failed read neither clears the vector nor appends to it.
    EXPECT_EQ(games.size(), 96u);
}

TEST_F(SeasonSave, NewSeasonReplacesTheOldAndTheAverageEgoFollowsStoredGames)
{
    writeSeason(5, 1);
    const Egos egos{30, 40, 50, 60};
    EXPECT_EQ(answerOf(connection, kSelectCurrentSeason), (Answer{{"1", "5", "30", "40", "50", "60", "3", "5"}}));
    // Before any game is stored the average is the smallest current ego.
    EXPECT_EQ(onSeasonAverageEgo(run(seasonAverageEgoQuery(5, seasonID)), {70, 35, 90, 80}), 35u);
    ASSERT_EQ(connection.exec("insert into season_game_results (ID, homeRunsScored, awayRunsScored, minEgo) values "
                              "(1, 1, 0, 79), (2, 1, 0, 80);"),
              Plinth::PE_OK);
    // Game 1 is the team's (79 alone); with game 2 too, 79 and 80 average to 79 (truncated).
    EXPECT_EQ(onSeasonAverageEgo(run(seasonAverageEgoQuery(5, seasonID)), egos), 79u);

    run(updateSeasonEgos({11, 22, 33, 44}, seasonID));
    EXPECT_EQ(answerOf(connection, "select battingEgo, fieldingEgo from seasons"), (Answer{{"11", "44"}}));

    // A new season deletes the old row with its schedule, results and joins.
    int32_t newID = 0;
    ASSERT_TRUE(readNewSeasonID(run(DbQuery(writeNewSeason(7, 2, egos).getText())), newID));
    // The ID moves on to 2 although the old row is gone, so the number of a deleted season is not
    // reused.
    EXPECT_EQ(newID, 2);
    EXPECT_EQ(answerOf(connection, "select (select count(*) from seasons), (select count(*) from "
                                   "season_scheduled_games), (select count(*) from season_game_results), (select "
                                   "count(*) from season_team_configuration_joins), (select playoffSeriesLength from "
                                   "seasons)"),
              (Answer{{"1", "0", "0", "0", "7"}}));
}
