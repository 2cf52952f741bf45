/*
 * Checks the playoff bracket first on series built in memory, then on a season written into a copy
 * of the template database. Most database tests follow one cycle: build or simulate something, run
 * the resulting queries on the connection, then call reload() so that standings, schedule and
 * tournament show what was stored. The vectors and the tournament are snapshots, so a stored
 * result stays invisible to them until that reload. The exception is revealing a result, which
 * changes the tournament in memory without touching the database.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/season/records/PlayoffTournament.h"
#include "game/season/records/SeasonResults.h"
#include "game/season/records/SeasonSimulationStep.h"
#include "game/season/statistics/SeasonStatistics.h"
#include "game/season/tests/SeasonFixtures.h"

using namespace Vornak::dov;
using Vornak::RandomState;
using Vornak::Game::DbQuery;
using Vornak::Game::Testing::answerOf;
using Vornak::dov::Testing::SeasonSave;
using Vornak::Game::Testing::Answer;

namespace {

// Builds a finished game with the runs in home, away order. The game ID keeps its default, so
// these records suit the in-memory series only, not calls that look a game up by its ID.
SeasonGameRecord played(int32_t home, int32_t away, int32_t homeRuns, int32_t awayRuns, int32_t series)
{
    SeasonGameRecord game;
    game.mHomeTeamID = home;
    game.mAwayTeamID = away;
    game.mHomeRuns = homeRuns;
    game.mAwayRuns = awayRuns;
    game.mPlayed = true;
    game.mPlayoffSeriesNumber = series;
    return game;
}

// Keeps one snapshot of the season as members, so that a test can compare the state before and
// after a store by choosing when to reload.
struct SeasonInProgress : SeasonSave {
    // Standings come first because both the schedule rows and the tournament are read against
    // them. The flag false selects the regular season for games, and true the playoff rows for the
    // tournament. A failed ASSERT here leaves only this method, not the test that called it.
    void reload()
    {
        standings = readStandings(run(DbQuery(kSelectSeasonTeams)));
        ASSERT_EQ(readScheduleRows(run(scheduleQuery(seasonID, false)), standings, games), Plinth::PE_OK);
        ASSERT_EQ(tournament.read(run(scheduleQuery(seasonID, true)), standings, 3), Plinth::PE_OK);
    }

    // Returns the first column of the first row as text, which is why expected counts below are
    // written as strings.
    std::string single(const char* sql) { return answerOf(connection, sql).at(0).at(0); }

    std::vector<StandingsRecord> standings;
    std::vector<SeasonGameRecord> games;
    PlayoffTournament tournament;
};

} // namespace

TEST(PlayoffTournament, SeriesArithmeticAndHomePatterns)
{
    PlayoffSeries series;
    series.mSeriesLength = 5;
    // Team 4 is home in the first game and so is team A, the first number of getWins(). It wins
    // 3-1 at home and 5-0 away, team 2 gets the tie, and the empty record added next is not
    // counted: 2-1 with three games played.
    series.mGames = {played(4, 2, 3, 1, 1), played(4, 2, 2, 2, 1), played(2, 4, 0, 5, 1)};
    series.mGames.push_back(SeasonGameRecord());
    EXPECT_EQ(series.getWins(), (std::pair<uint32_t, uint32_t>{2, 1})); // the 2-2 tie went to the away team
    EXPECT_EQ(series.played(), 3u);
    // A best-of-5 needs 5 / 2 + 1 = 3 wins, and team 4 has two.
    EXPECT_FALSE(series.isDecided());
    // Filling the fourth game with a 6-1 away win gives team 4 its third win, which decides the
    // series without a fifth game.
    series.mGames[3] = played(2, 4, 1, 6, 1);
    EXPECT_EQ(series.winner(), 4);

    const std::string patterns[] = {"HAH", "HHAAH", "HHAAAHH"};
    for (uint32_t length : {3u, 5u, 7u}) {
        std::string pattern;
        for (uint32_t game = 0; game < length; ++game)
            pattern += isTeamAAtHome(length, game) ? 'H' : 'A';
        // Length 3 gives index 3 / 2 - 1 = 0, length 5 gives 1 and length 7 gives 2. In all three
        // patterns team A has one home game more than team B, and the last game is at its ground.
        EXPECT_EQ(pattern, patterns[length / 2 - 1]);
    }
}

TEST(PlayoffTournament, EachTeamsWinsAndTheWinnerOfABestOfThree)
{
    // Team 4 is team A (home in the first game); a game not yet played counts for nobody.
    const SeasonGameRecord aWins = played(4, 2, 3, 1, 1), bWins = played(2, 4, 5, 0, 1);
    const SeasonGameRecord aWinsAway = played(2, 4, 0, 2, 1);
    const SeasonGameRecord unplayed = [] {
        SeasonGameRecord game;
        game.mHomeTeamID = 4;
        game.mAwayTeamID = 2;
        // The nine runs are there on purpose while mPlayed keeps its default: a count that looked
        // at the score instead of the flag would credit team 4 with a win.
        game.mHomeRuns = 9;
        return game;
    }();
    const struct {
        const char* what;
        std::vector<SeasonGameRecord> games;
        uint32_t winsOf4, winsOf2;
        int32_t winner;
    } cases[] = {
        {"nothing played", {unplayed, unplayed, unplayed}, 0, 0, 0},
        {"1-1", {aWins, bWins, unplayed}, 1, 1, 0},
        {"2-0", {aWins, aWinsAway, unplayed}, 2, 0, 4},
        {"1-2", {aWins, bWins, played(4, 2, 1, 4, 1)}, 1, 2, 2},
    };
    for (const auto& c : cases) {
        PlayoffSeries series;
        series.mSeriesLength = 3;
        series.mGames = c.games;
        EXPECT_EQ(series.countWins(4), c.winsOf4) << c.what;
        EXPECT_EQ(series.countWins(2), c.winsOf2) << c.what;
        // Wins seen from the other side must agree: the opponent wins of team 4 are the wins of
        // team 2, and the reverse.
        EXPECT_EQ(series.countOpponentWins(4), c.winsOf2) << c.what;
        EXPECT_EQ(series.countOpponentWins(2), c.winsOf4) << c.what;
        EXPECT_EQ(series.winner(), c.winner) << c.what;
        // A winner of 0 means that nobody has won yet, so isDecided() has to be true exactly when
        // winner() is not 0.
        EXPECT_EQ(series.isDecided(), c.winner != 0) << c.what;
    }
}

// The stored pair is in home, away order whichever side the player is on. An away player leading
// 5-2 is stored as a 1-0 home win, while one trailing 2-5 keeps the score as it stood.
TEST(SeasonResults, LeavingAGameLosesItUnlessAlreadyBehind)
{
    const struct {
        int32_t home, away;
        bool playerIsHome;
        std::pair<int32_t, int32_t> stored;
    } cases[] = {
        {5, 2, true, {0, 1}}, {2, 5, true, {2, 5}}, {3, 3, true, {0, 1}},
        {5, 2, false, {5, 2}}, {2, 5, false, {1, 0}}, {0, 0, false, {1, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(forfeitScore(c.home, c.away, c.playerIsHome), c.stored) << c.home << "-" << c.away;
}

TEST_F(SeasonInProgress, AWholeSeasonIsSimulatedStoredAndPlayedToAChampion)
{
    writeSeason(3, 2026);
    RandomState random{500};
    reload();
    // The player's games are simulated too, in batches of up to ten.
    uint32_t pitches = 0;
    uint32_t runs = 0;
    // The loop ends only because reload() marks the stored games as played. Were a step to store
    // nothing, the same game would be found again, so the result is asserted on every pass.
    while (const SeasonGameRecord* next = firstUnplayedGame(games)) {
        std::vector<const SeasonGameRecord*> batch;
        // The pointer difference turns the found game into its index, and the batch takes up to
        // ten rows from there. The batch points into games, so the vector must not be reloaded
        // before the step has finished with it.
        for (auto game = games.begin() + (next - games.data()); game != games.end() && batch.size() < 10; ++game)
            batch.push_back(&*game);
        const SimulationStepResult step = simulateAndStore(connection, seasonID, false, batch, 42, random);
        ASSERT_EQ(step.mResult, Plinth::PE_OK);
        ASSERT_EQ(step.mJobs.size(), batch.size());
        // Runs and pitches are added up from the simulated states themselves, which gives totals
        // independent of the database to hold the stored sums against.
        for (const auto& job : step.mJobs) {
            runs += uint32_t(job->getState().mRuns[0] + job->getState().mRuns[1]);
            for (const auto& side : job->getState().mStatistics)
                for (const auto& record : side.mPitching)
                    pitches += record.mTotalPitches;
        }
        reload();
    }
    // Twelve teams with 16 games each make 12 * 16 / 2 = 96 games. The 42 passed to each
    // simulation step must arrive in the minEgo column of every one of them.
    EXPECT_EQ(single("select count(*) from season_game_results where minEgo = 42"), "96");
    uint32_t wins = 0;
    for (const StandingsRecord& record : standings) {
        // Each game gives one win and one loss, ties included, so every team reaches 16 and the
        // wins of the league add up to the number of games.
        EXPECT_EQ(record.mWins + record.mLosses, 16u) << record.mTeamID;
        wins += record.mWins;
    }
    EXPECT_EQ(wins, 96u);
    // The statistics tables hold the sums of the games.
    const std::string regularRbi = single("select sum(rbi) from season_stats_batting where isPlayoffs = 0");
    EXPECT_EQ(regularRbi, std::to_string(runs));
    EXPECT_EQ(single("select sum(homeRunsScored + awayRunsScored) from season_game_results"), std::to_string(runs));
    EXPECT_EQ(single("select sum(pitchCount) from season_game_pitching"), std::to_string(pitches));
    // A pitcher who threw nothing gets no row, so a row in this table always stands for real work
    // on the mound.
    EXPECT_EQ(single("select count(*) from season_game_pitching where pitchCount = 0"), "0");
    // One starter for each side of 96 games makes 192 starts.
    EXPECT_EQ(single("select sum(gamesStarted), max(gamesBatting) <= 16 from season_stats_pitching, (select "
                     "max(gamesBatting) as gamesBatting from season_stats_batting)"),
              "192");
    // Every hit is booked twice, for the batter and against the pitcher, so both tables must give
    // the same sum. The comparison itself is done in SQL and answers 1 when it holds.
    EXPECT_EQ(single("select (select sum(hits) from season_stats_batting) = (select sum(hits) from "
                     "season_stats_pitching)"),
              "1");

    // The playoffs: seeded from the standings, played round by round to a champion.
    bool madePlayoffs = false;
    // Seeding only builds the queries and sets madePlayoffs; nothing is in the schedule until
    // runQueries has run them, and nothing is in the tournament until the reload after it.
    ASSERT_EQ(runQueries(connection, PlayoffTournament::seedPlayoffs(seasonID, standings, 3, 3, random, madePlayoffs)),
              Plinth::PE_OK);
    reload();
    // The field is worked out again from the same standings. Series 1 belongs to the first
    // division and series 2 to the second, with the better seed as team A and the other as team B.
    const PlayoffField field = pickPlayoffField(standings, 3);
    EXPECT_EQ(madePlayoffs, field.mMadePlayoffs);
    EXPECT_EQ(tournament.getSeries(1).teamA(), field.mDivision1[0]->mTeamID);
    EXPECT_EQ(tournament.getSeries(2).teamB(), field.mDivision2[1]->mTeamID);
    // The first pass plays both opening series and schedules the final, the second plays the
    // final. The reload between simulating and advancing is needed because advanceBracket() judges
    // the winners held in memory, and the one after it brings in the new games.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(simulatePlayoffStep(connection, seasonID, tournament, 3, 42, random).mResult, Plinth::PE_OK);
        reload();
        std::vector<DbQuery> next;
        ASSERT_EQ(tournament.advanceBracket(seasonID, 3, standings, random, next), Plinth::PE_OK);
        ASSERT_EQ(runQueries(connection, next), Plinth::PE_OK);
        reload();
    }
    const int32_t champion = tournament.champion();
    ASSERT_NE(champion, 0);
    const PlayoffSeries& final = tournament.getSeries(0);
    // Series 0 is the final, so its winner must have come through series 1 or 2. The check after
    // this one finds a team at its ID minus one, and so relies on the standings being in team ID
    // order.
    EXPECT_TRUE(champion == tournament.getSeries(1).winner() || champion == tournament.getSeries(2).winner());
    // The better regular season is at home in the final's first game.
    EXPECT_TRUE(standingsBefore(standings[size_t(final.teamA() - 1)], standings[size_t(final.teamB() - 1)]));
    // A decided series keeps only its played games; playoff totals are rows of their own.
    for (uint32_t number = 0; number < 3; ++number)
        EXPECT_EQ(tournament.getSeries(number).played(), tournament.getSeries(number).mGames.size()) << number;
    // The regular season's sum was taken before the playoffs began and must not have moved.
    EXPECT_EQ(single("select sum(rbi) from season_stats_batting where isPlayoffs = 0"), regularRbi);
    // Two teams from each division play, so four teams own playoff batting rows.
    EXPECT_EQ(single("select count(distinct p.teamID) from season_stats_batting s join baseball_players p on p.ID = "
                     "s.playerID where s.isPlayoffs = 1"),
              "4");
    EXPECT_EQ(single("select sum(rbi) from season_stats_batting where isPlayoffs = 1"),
              single("select sum(homeRunsScored + awayRunsScored) from season_game_results r join "
                     "season_scheduled_games g on g.ID = r.ID where g.playoffSeriesNumber is not null"));
}

TEST_F(SeasonInProgress, ADecidedSeriesLosesItsRemainingGames)
{
    writeSeason(1, 3);
    RandomState random;
    std::vector<DbQuery> queries = PlayoffTournament::scheduleSeries(seasonID, 1, {2, 5}, 3, random);
    ASSERT_EQ(runQueries(connection, queries), Plinth::PE_OK);
    reload();
    const PlayoffSeries& series = tournament.getSeries(1);
    ASSERT_EQ(series.mGames.size(), 3u);
    // In the home pattern of a best-of-3 the second game is at team B, here team 5.
    EXPECT_EQ(series.mGames[1].mHomeTeamID, 5);
    // Team A wins the first two: game 3 goes.
    ASSERT_EQ(connection.exec(("insert into season_game_results (ID, homeRunsScored, awayRunsScored) values (" +
                               std::to_string(series.mGames[0].mGameID) + ", 3, 1), (" +
                               std::to_string(series.mGames[1].mGameID) + ", 0, 2);")
                                  .c_str()),
              Plinth::PE_OK);
    // The results were inserted by hand, so the deletion has to be asked for separately. It is
    // given the deciding game and removes what follows it in the series.
    run(deleteRestOfSeries(series.mGames[1].mGameID));
    reload();
    EXPECT_EQ(tournament.getSeries(1).mGames.size(), 2u);
    EXPECT_EQ(tournament.getSeries(1).winner(), 2);
    // The current round is the first round until the final has games.
    EXPECT_EQ(tournament.currentRound().size(), 2u);

    // Series 2 decided for team 7 as well: the final is between 2 and 7, unless the standings
    // cannot place a winner.
    queries = PlayoffTournament::scheduleSeries(seasonID, 2, {7, 9}, 3, random);
    ASSERT_EQ(runQueries(connection, queries), Plinth::PE_OK);
    reload();
    const PlayoffSeries& other = tournament.getSeries(2);
    ASSERT_EQ(other.mGames.size(), 3u);
    ASSERT_EQ(connection.exec(("insert into season_game_results (ID, homeRunsScored, awayRunsScored) values (" +
                               std::to_string(other.mGames[0].mGameID) + ", 4, 0), (" +
                               std::to_string(other.mGames[1].mGameID) + ", 1, 3);")
                                  .c_str()),
              Plinth::PE_OK);
    reload();
    // Nothing was deleted this time, so the third game is still scheduled. The series counts as
    // decided by its two wins, not by having no games left.
    ASSERT_EQ(tournament.getSeries(2).winner(), 7);
    std::vector<DbQuery> final;
    // The first six rows hold teams 1 to 6, so the winner 7 has no place in them. The call must
    // then add no queries, also because the same vector is used for the successful call and its
    // count of three.
    EXPECT_EQ(tournament.advanceBracket(seasonID, 3, std::span(standings).first(6), random, final),
              Plinth::PE_OUT_OF_RANGE);
    EXPECT_TRUE(final.empty());
    ASSERT_EQ(tournament.advanceBracket(seasonID, 3, standings, random, final), Plinth::PE_OK);
    EXPECT_EQ(final.size(), 3u);
}

TEST_F(SeasonInProgress, AGameShownPlayedThatDecidesItsSeriesTakesTheUnplayedRestAwayAsTheStoreDoes)
{
    writeSeason(1, 3);
    RandomState random;
    ASSERT_EQ(runQueries(connection, PlayoffTournament::scheduleSeries(seasonID, 1, {2, 5}, 3, random)), Plinth::PE_OK);
    reload();
    // The reference looks into the tournament itself, so each revealed result shows through it
    // without a reload.
    const PlayoffSeries& series = tournament.getSeries(1);
    ASSERT_EQ(series.mGames.size(), 3u);
    // Team 2 wins the first at home: two games left; then away: the series is his and game 3 goes.
    ASSERT_EQ(tournament.revealResult(series.mGames[0], 3, 1), Plinth::PE_OK);
    EXPECT_EQ(series.mGames.size(), 3u);
    // The second win shortens mGames from three to two, so a reference to the third game would not
    // survive this call.
    ASSERT_EQ(tournament.revealResult(series.mGames[1], 0, 2), Plinth::PE_OK);
    ASSERT_EQ(series.mGames.size(), 2u);
    EXPECT_EQ(series.winner(), 2);
    EXPECT_TRUE(series.mGames[0].mPlayed && series.mGames[1].mPlayed);
    EXPECT_EQ(series.mGames[1].mAwayRuns, 2);
    SeasonGameRecord other;
    // A record that belongs to none of the tournament's games is refused.
    EXPECT_EQ(tournament.revealResult(other, 1, 0), Plinth::PE_NOT_FOUND);
}

TEST_F(SeasonInProgress, PreparingAGameReadsOnlyTheTeamsTheCacheLacks)
{
    writeSeason(3, 2026);
    reload();
    TeamStatisticsCache cache(seasonID, false, kLeagueTeamCount);
    RandomState random{77};
    SimulationStepResult step;
    const SeasonGameRecord& game = games.front();
    prepareTeamsForSimulation(connection, cache, game, random, step);
    ASSERT_EQ(step.mResult, Plinth::PE_OK);
    ASSERT_EQ(step.mJobs.size(), 1u);
    // Lists the loaded teams in ascending ID order, which is why the expected pair is sorted
    // before the comparison. The cache has an entry for a team even before its totals are read.
    const auto loadedTeams = [&] {
        std::vector<int32_t> teams;
        for (int32_t team = 1; team <= int32_t(kLeagueTeamCount); ++team)
            if (cache.find(team)->mLoaded)
                teams.push_back(team);
        return teams;
    };
    std::vector<int32_t> both = {game.mHomeTeamID, game.mAwayTeamID};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(loadedTeams(), both);

    // Totals stored since are not read again for a team the cache holds: the rematch starts at once.
    ASSERT_EQ(connection.exec(("insert into season_stats_batting (seasonID, playerID, isPlayoffs, hits) select " +
                               std::to_string(seasonID) + ", ID, 0, 5 from baseball_players where teamID = " +
                               std::to_string(game.mHomeTeamID) + ";")
                                  .c_str()),
              Plinth::PE_OK);
    SeasonGameRecord rematch = game;
    std::swap(rematch.mHomeTeamID, rematch.mAwayTeamID);
    // The same step is passed again, so the rematch is added behind the first job and the count
    // becomes two.
    prepareTeamsForSimulation(connection, cache, rematch, random, step);
    EXPECT_EQ(step.mJobs.size(), 2u);
    EXPECT_EQ(loadedTeams(), both);
    for (const OffensiveStatistics& record : cache.find(game.mHomeTeamID)->mBatch.mBatting)
        EXPECT_EQ(record.mHits, 0u);
}
