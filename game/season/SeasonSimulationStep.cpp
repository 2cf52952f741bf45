/*
 * Simulates the games due in a season step and stores them. Each game first has both teams' totals
 * loaded into a cache and is then started as a job; the started jobs and the cache together give
 * the queries to run. The regular season takes its games from a list that stops at the player's
 * next game, while the playoffs check before each game whether the series is already decided.
 * Failures are gathered in the step's result and do not stop the remaining work.
 */
#include "game/season/SeasonSimulationStep.h"

#include "game/season/SeasonResults.h"
#include "game/season/SeasonStatistics.h"

namespace Vornak::dov {

// The loads come before the job so that the totals are in the cache when the store adds this game
// to them. A failed load still lets the game start; a job that fails to start is dropped and so
// never stored.
void prepareTeamsForSimulation(Game::DbConnection& connection, TeamStatisticsCache& cache, const SeasonGameRecord& game,
                               RandomState& random, SimulationStepResult& step)
{
    keepFirstFailure(step.mResult, cache.load(connection, game.mAwayTeamID));
    keepFirstFailure(step.mResult, cache.load(connection, game.mHomeTeamID));
    auto job = std::make_unique<SimulatedSeasonGame>(game);
    const Plinth::PResult result = job->start(connection, 0, random);
    keepFirstFailure(step.mResult, result);
    if (result == Plinth::PE_OK)
        step.mJobs.push_back(std::move(job));
}

// The pointers refer into games, which must stay alive and unchanged while the list is used.
std::vector<const SeasonGameRecord*> buildRegularSeasonSimulationList(const std::vector<SeasonGameRecord>& games,
                                                                      int32_t playerTeamID)
{
    std::vector<const SeasonGameRecord*> list;
    for (const SeasonGameRecord& game : games) {
        // Tested before the player's team, so his played games are passed over and only his next
        // unplayed one ends the list. With a played game, two unplayed ones of others, his own and
        // one more, the list holds the two.
        if (game.mPlayed)
            continue;
        if (game.mHomeTeamID == playerTeamID || game.mAwayTeamID == playerTeamID)
            break;
        list.push_back(&game);
    }
    return list;
}

SimulationStepResult simulateGames(Game::DbConnection& connection, TeamStatisticsCache& cache,
                                   std::span<const SeasonGameRecord* const> games, RandomState& random)
{
    SimulationStepResult step;
    for (const SeasonGameRecord* game : games)
        prepareTeamsForSimulation(connection, cache, *game, random, step);
    return step;
}

SimulationStepResult simulateAndStore(Game::DbConnection& connection, int32_t seasonID, bool isPlayoffs,
                                      std::span<const SeasonGameRecord* const> games, uint32_t minEgo,
                                      RandomState& random)
{
    TeamStatisticsCache cache(seasonID, isPlayoffs, kLeagueTeamCount);
    SimulationStepResult step = simulateGames(connection, cache, games, random);
    // Runs even when a game failed to prepare; the jobs that did start are stored, and the earlier
    // code is the one kept.
    keepFirstFailure(step.mResult, runQueries(connection, storeSimulatedGames(step.mJobs, cache, minEgo)));
    return step;
}

// Adds the wins of this step's jobs to those the series already has, since the series itself does
// not change while the step runs.
bool seriesDecidedWithSimulations(const PlayoffSeries& series,
                                  std::span<const std::unique_ptr<SimulatedSeasonGame>> jobs)
{
    // Answered before anything asks an empty series for its teams or wins.
    if (series.mGames.empty())
        return false;
    if (series.isDecided())
        return true;
    auto [winsA, winsB] = series.getWins();
    for (const auto& job : jobs) {
        const SeasonGameRecord& game = job->getGame();
        if (game.mPlayoffSeriesNumber != series.mSeriesNumber)
            continue;
        const auto& runs = job->getState().mRuns;
        const bool homeWon = runs[kAwaySide] < runs[kHomeSide];
        const bool aAtHome = game.mHomeTeamID == series.teamA();
        // Team A wins when it is at home and the home side won, or away and the home side did not.
        // With 4 wins needed and A leading 3-2, one job won by A decides the series.
        ++(homeWon == aAtHome ? winsA : winsB);
        if (winsA >= series.needed() || winsB >= series.needed())
            return true;
    }
    return false;
}

SimulationStepResult simulatePlayoffStep(Game::DbConnection& connection, int32_t seasonID,
                                         const PlayoffTournament& tournament, uint32_t target, uint32_t minEgo,
                                         RandomState& random)
{
    std::vector<const SeasonGameRecord*> list;
    for (const PlayoffSeries* series : tournament.currentRound()) {
        if (series->isDecided())
            continue;
        // The target is the number of games a series should reach, not how many to add: with 2
        // played and a target of 4, the games at index 2 and 3 are listed. A shorter series simply
        // ends earlier.
        for (uint32_t i = series->played(); i < target && i < series->mGames.size(); ++i)
            list.push_back(&series->mGames[i]);
    }
    SimulationStepResult step;
    TeamStatisticsCache cache(seasonID, true, kLeagueTeamCount);
    for (const SeasonGameRecord* game : list) {
        // Checked anew for each game because step.mJobs grows in this loop: a game listed above is
        // left out once the jobs before it have settled its series.
        if (!seriesDecidedWithSimulations(tournament.getSeries(uint32_t(game->mPlayoffSeriesNumber)), step.mJobs))
            prepareTeamsForSimulation(connection, cache, *game, random, step);
    }
    const std::vector<Game::DbQuery> store = storePlayoffSimulation(step.mJobs, cache, minEgo, tournament);
    keepFirstFailure(step.mResult, runQueries(connection, store));
    return step;
}

std::vector<Game::DbQuery> storePlayoffSimulation(std::span<const std::unique_ptr<SimulatedSeasonGame>> jobs,
                                                  const TeamStatisticsCache& cache, uint32_t minEgo,
                                                  const PlayoffTournament& tournament)
{
    std::vector<Game::DbQuery> queries = storeSimulatedGames(jobs, cache, minEgo);
    // Goes over every series, not just the current round; empty ones answer false and are skipped.
    // The deletions go after the results in the batch, and runQueries keeps that order.
    for (uint32_t number = 0; number < PlayoffTournament::kSeriesCount; ++number) {
        if (seriesDecidedWithSimulations(tournament.getSeries(number), jobs))
            queries.push_back(deleteUnplayedSeriesGames(cache.getSeasonID(), int32_t(number)));
    }
    return queries;
}

} // namespace Vornak::dov
