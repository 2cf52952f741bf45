/*
 * Checks which games are simulated for the computer's teams, on a season written to a database and
 * read into progress. The fixtures write the season, and the tests store results and load again
 * before they ask for a list. The regular season is checked against the schedule, the playoffs
 * against the series the player is not in. The lists hold pointers into the loaded games, so they
 * are collected after the last load and compared by address. The last test loads a series number
 * the bracket has no place for.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/GlobalRandomState.h"
#include "game/gui/testsupport/GuiLayerFixture.h"
#include "game/screens/season/progress/SeasonSimulationGames.h"
#include "game/screens/season/progress/tests/SimulationSeasonSave.h"
#include "game/season/records/QueryRunner.h"
#include "game/season/records/SeasonResults.h"

using namespace Vornak::dov;
using Vornak::RandomState;
using Vornak::dov::Testing::SimulationSeasonSave;

namespace {

constexpr int32_t kPlayerTeam = 3;

struct RegularSeason : SimulationSeasonSave {
    // The base fixture comes first, then the season is written for the player's team, and only
    // then loaded.
    void SetUp() override
    {
        SimulationSeasonSave::SetUp();
        writeSeason(kPlayerTeam);
        load();
    }
};

// The player's team can be on either side, so both IDs are compared.
bool hasPlayer(const SeasonGameRecord& game)
{
    return game.mHomeTeamID == kPlayerTeam || game.mAwayTeamID == kPlayerTeam;
}

} // namespace

TEST_F(RegularSeason, NothingIsSimulatedWhileThePlayersGameIsNext)
{
    ASSERT_TRUE(hasPlayer(*firstUnplayedGame(progress.getGames())));
    EXPECT_TRUE(collectRegularSeasonSimGames(progress).empty());
}

TEST_F(RegularSeason, TheComputerGamesUpToThePlayersNextAreSimulatedInScheduleOrder)
{
    const std::vector<SeasonGameRecord>& games = progress.getGames();
    // The schedule opens with the player's game, as the test above asserts. Storing its result
    // brings the computer's games to the front.
    storeResult(games.front());
    load();
    const std::vector<const SeasonGameRecord*> list = collectRegularSeasonSimGames(progress);
    ASSERT_FALSE(list.empty());
    // The run starts at the first unplayed game and ends right before the player's next one.
    EXPECT_EQ(list.front(), firstUnplayedGame(games));
    for (size_t i = 0; i < list.size(); ++i) {
        // Equal addresses show that the run has no gaps: entry i lies i records after the first in
        // the loaded schedule.
        EXPECT_EQ(list[i], list.front() + i);
        EXPECT_FALSE(hasPlayer(*list[i]));
        EXPECT_FALSE(list[i]->mPlayed);
    }
    // Reads the record right after the run, which exists only while the player has a game left.
    EXPECT_TRUE(hasPlayer(*(list.back() + 1)));
}

TEST_F(RegularSeason, OnceThePlayerHasPlayedOutEveryUnplayedGameIsSimulated)
{
    size_t unplayed = 0;
    for (const SeasonGameRecord& game : progress.getGames()) {
        if (hasPlayer(game))
            storeResult(game);
        else if (game.mGameID % 3 == 0)
            storeResult(game);
        else
            ++unplayed;
    }
    // Loading waits for the end of the loop, which walks the very games that a load refills.
    load();
    const std::vector<const SeasonGameRecord*> list = collectRegularSeasonSimGames(progress);
    ASSERT_EQ(list.size(), unplayed);
    for (const SeasonGameRecord* game : list)
        EXPECT_FALSE(game->mPlayed);
}

namespace {

// Series 1 is the player's against team 4, series 2 team 7 against team 8, best of seven.
struct Playoffs : SimulationSeasonSave {
    void SetUp() override
    {
        SimulationSeasonSave::SetUp();
        writeSeason(kPlayerTeam);
        exec("update seasons set playoffSeriesLength = 7;");
        // Every game scheduled so far gets a 2-1 result. This must come before the series are
        // scheduled, or their games would count as played too.
        exec("insert into season_game_results (ID, homeRunsScored, awayRunsScored) select ID, 2, 1 from "
             "season_scheduled_games;");
        // A fixed seed gives the same series on each run.
        RandomState random{9};
        ASSERT_EQ(Vornak::dov::runQueries(connection, PlayoffTournament::scheduleSeries(seasonID, 1, {kPlayerTeam, 4}, 7, random)),
                  Plinth::PE_OK);
        ASSERT_EQ(Vornak::dov::runQueries(connection, PlayoffTournament::scheduleSeries(seasonID, 2, {7, 8}, 7, random)),
                  Plinth::PE_OK);
        load();
    }

    // The player's team wins its series' next game; the deciding win drops the series' other games.
    void playerWins(uint32_t games)
    {
        for (uint32_t i = 0; i < games; ++i) {
            // Fetched anew on each pass, since the load at the end of the pass refreshes the
            // tournament. played() is then the index of the next open game.
            const PlayoffSeries& series = progress.getTournament().getSeries(1);
            const SeasonGameRecord& game = series.mGames[series.played()];
            const bool atHome = game.mHomeTeamID == kPlayerTeam;
            storeResult(game, atHome ? 5 : 1, atHome ? 1 : 5);
            // The wins are still those from before this game: with 3 of them, 3 + 1 equals the 4
            // needed, so this win decides the series.
            if (series.getWins().first + 1 == series.needed()) {
                const std::vector<Vornak::Game::DbQuery> rest{deleteRestOfSeries(game.mGameID)};
                ASSERT_EQ(Vornak::dov::runQueries(connection, rest), Plinth::PE_OK);
            }
            load();
        }
    }
};

} // namespace

TEST_F(Playoffs, TheOtherSeriesCatchesUpToThePlayersSeries)
{
    struct Case {
        uint32_t mPlayerWins;
        size_t mExpected;
    };
    // Before the player's first game nothing is due; at 2 played the other series plays 2; after
    // a four-game sweep it plays up to all seven.
    for (const Case& c : {Case{0, 0}, Case{2, 2}, Case{4, 7}}) {
        SCOPED_TRACE(c.mPlayerWins);
        // The cases build on each other: 0, then 2 - 0 = 2 wins, then 4 - 2 = 2 more. The
        // difference is unsigned, so the cases must not go down.
        playerWins(c.mPlayerWins - progress.getTournament().getSeries(1).played());
        const std::vector<const SeasonGameRecord*> list = collectPlayoffSimGames(progress);
        ASSERT_EQ(list.size(), c.mExpected);
        const PlayoffSeries& other = progress.getTournament().getSeries(2);
        for (size_t i = 0; i < list.size(); ++i)
            EXPECT_EQ(list[i], &other.mGames[i]);
        EXPECT_EQ(firstSimGameNumber(progress), c.mExpected ? 2 : 1);
    }
}

TEST_F(Playoffs, ASeriesOutsideTheBracketIsRefusedAndTheOthersStay)
{
    exec(("insert into season_scheduled_games (seasonID, homeTeamID, awayTeamID, stadiumID, playoffSeriesNumber) "
          "values (" + std::to_string(seasonID) + ", 1, 2, 1, 5);")
             .c_str());
    // Set up before the load, so that it catches the error line the load writes.
    Vornak::Gui::Testing::ErrorSink errors;
    EXPECT_EQ(progress.loadSeason(connection, seasonID, {}), Plinth::PE_OUT_OF_RANGE);
    EXPECT_EQ(errors.errorLines(), (std::vector<std::string>{"playoff series 5 outside the bracket\n"}));
    const PlayoffTournament& bracket = progress.getTournament();
    // The refused load must leave both series as they were, the second with all its seven games.
    EXPECT_EQ(bracket.getSeries(1).teamA(), kPlayerTeam);
    EXPECT_EQ(bracket.getSeries(2).teamA(), 7);
    EXPECT_EQ(bracket.getSeries(2).mGames.size(), 7u);
}
