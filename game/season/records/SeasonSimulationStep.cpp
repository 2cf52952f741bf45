/*
 * Simulates a run of unplayed games and stores them together at the end of the step. A list
 * builder picks the games, nextGameToSimulate hands them out one at a time, and each becomes a
 * running job whose numbered reads are answered through onSimulationAnswer. The last answer plays
 * the game and moves it to the finished jobs. Those jobs then feed both the check for decided
 * series and the store statements, so a playoff series can end within a step before anything is
 * written.
 */
#include "game/season/records/SeasonSimulationStep.h"

#include "game/season/records/SeasonResults.h"
#include "game/season/statistics/SeasonStatistics.h"

namespace Vornak::dov {

// Steps are numbered in three blocks: the away team's totals, the home team's, then the game's own
// reads. If kLoadSteps were 4, the home team's read 1 would be step 5. A team for which beginLoad
// gives 0 steps adds no reads, but the numbering of the others stays the same.
std::vector<SimulationRead> prepareTeamsForSimulation(TeamStatisticsCache& cache, const SeasonGameRecord& game,
                                                      SimulationStepResult& step)
{
    std::vector<SimulationRead> reads;
    const int32_t teams[2] = {game.mAwayTeamID, game.mHomeTeamID};
    for (uint32_t side = 0; side < 2; ++side) {
        uint32_t steps = 0;
        keepFirstFailure(step.mResult, cache.beginLoad(teams[side], steps));
        for (uint32_t read = 0; read < steps; ++read)
            reads.push_back({side * TeamStatisticsCache::kLoadSteps + read, cache.loadQuery(teams[side], read)});
    }
    SimulatedSeasonGame& job = *step.mRunning.emplace_back(std::make_unique<SimulatedSeasonGame>(game));
    job.beginLoad(0);
    for (uint32_t read = 0; read < SimulatedSeasonGame::kLoadSteps; ++read)
        reads.push_back({kTeamTotalsSteps + read, job.loadQuery(read)});
    return reads;
}

// Answers carry only a step number, not a game, and go to the front running job. They must
// therefore arrive game by game, in the order the games were prepared, with the last step at the
// end. An answer with no running job is ignored.
void onSimulationAnswer(TeamStatisticsCache& cache, SimulationStepResult& step, uint32_t readStep,
                        const Game::DbQueryResult& answer, RandomState& random)
{
    if (step.mRunning.empty())
        return;
    keepFirstFailure(step.mResult, answer.mResult);
    SimulatedSeasonGame& job = *step.mRunning.front();
    const SeasonGameRecord& game = job.getGame();
    if (readStep < TeamStatisticsCache::kLoadSteps) {
        cache.onLoadAnswer(game.mAwayTeamID, readStep, answer);
        return;
    }
    if (readStep < kTeamTotalsSteps) {
        cache.onLoadAnswer(game.mHomeTeamID, readStep - TeamStatisticsCache::kLoadSteps, answer);
        return;
    }
    job.onLoadAnswer(readStep - kTeamTotalsSteps, answer);
    if (readStep + 1 < kSimulationReadSteps)
        return;
    // The game draws from the shared random state here, so the order in which games complete
    // affects their outcomes.
    const Plinth::PResult result = job.onLineupsLoaded(random);
    keepFirstFailure(step.mResult, result);
    // A game that fails is not moved to the finished jobs and is destroyed by the pop below, so it
    // is never stored.
    if (result == Plinth::PE_OK)
        step.mJobs.push_back(std::move(step.mRunning.front()));
    // Must come last, as job and game refer to the front entry.
    step.mRunning.pop_front();
}

// Runs each read and delivers its answer before the next, so the game has left the running queue
// when this returns.
void prepareTeamsForSimulation(Game::DbConnection& connection, TeamStatisticsCache& cache, const SeasonGameRecord& game,
                               RandomState& random, SimulationStepResult& step)
{
    for (const SimulationRead& read : prepareTeamsForSimulation(cache, game, step))
        onSimulationAnswer(cache, step, read.mStep, runQuery(connection, read.mQuery), random);
}

const SeasonGameRecord* nextGameToSimulate(std::span<const SeasonGameRecord* const> games, uint32_t& index,
                                           const PlayoffTournament* tournament, const SimulationStepResult& step)
{
    while (index < games.size()) {
        const SeasonGameRecord* game = games[index++];
        // The series is checked when a game is handed out, not when the list is built, so games
        // finished earlier in the step count. With 4 wins needed and 3 on record, one simulated
        // win makes the series' later games be skipped. Given a tournament, every game must carry
        // a real series number.
        if (!tournament ||
            !seriesDecidedWithSimulations(tournament->getSeries(uint32_t(game->mPlayoffSeriesNumber)), step.mJobs))
            return game;
    }
    return nullptr;
}

std::vector<const SeasonGameRecord*> buildRegularSeasonSimulationList(const std::vector<SeasonGameRecord>& games,
                                                                      int32_t playerTeamID)
{
    std::vector<const SeasonGameRecord*> list;
    for (const SeasonGameRecord& game : games) {
        // Played games are passed over before the team check, so the player's past games do not
        // end the list.
        if (game.mPlayed)
            continue;
        // Stops at the player's next game instead of skipping it, so the simulation never runs
        // past a game the player has yet to play.
        if (game.mHomeTeamID == playerTeamID || game.mAwayTeamID == playerTeamID)
            break;
        list.push_back(&game);
    }
    return list;
}

// A failed game does not stop the loop; the remaining games are still simulated and the failure
// shows in the step's result.
SimulationStepResult simulateGames(Game::DbConnection& connection, TeamStatisticsCache& cache,
                                   std::span<const SeasonGameRecord* const> games, RandomState& random,
                                   const PlayoffTournament* tournament)
{
    SimulationStepResult step;
    uint32_t index = 0;
    while (const SeasonGameRecord* game = nextGameToSimulate(games, index, tournament, step))
        prepareTeamsForSimulation(connection, cache, *game, random, step);
    return step;
}

SimulationStepResult simulateAndStore(Game::DbConnection& connection, int32_t seasonID, bool isPlayoffs,
                                      std::span<const SeasonGameRecord* const> games, uint32_t minEgo,
                                      RandomState& random)
{
    // The cache lives for one step, so a later step loads the totals again, with this step's games
    // included once stored.
    TeamStatisticsCache cache(seasonID, isPlayoffs, kLeagueTeamCount);
    SimulationStepResult step = simulateGames(connection, cache, games, random);
    keepFirstFailure(step.mResult, runQueries(connection, storeSimulatedGames(step.mJobs, cache, minEgo)));
    return step;
}

// Adds the simulated games to the wins on record without changing the series. At 3-2 with 4
// needed, one simulated win for the first team decides it.
bool seriesDecidedWithSimulations(const PlayoffSeries& series,
                                  std::span<const std::unique_ptr<SimulatedSeasonGame>> jobs)
{
    // A series without games is undecided and is not asked for its teams or wins.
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
        // The first team won if it was at home and the home side won, or if it was away and the
        // home side did not. When it visits and the score is 2-5, both flags are false and the win
        // is its own.
        ++(homeWon == aAtHome ? winsA : winsB);
        if (winsA >= series.needed() || winsB >= series.needed())
            return true;
    }
    return false;
}

// The target is a number of games per series, not a number to add: with 2 played and a target of
// 4, the third and fourth are listed. A series already at the target adds none. The pointers refer
// into the tournament, which must outlive the list.
std::vector<const SeasonGameRecord*> buildPlayoffSimulationList(const PlayoffTournament& tournament, uint32_t target)
{
    std::vector<const SeasonGameRecord*> list;
    for (const PlayoffSeries* series : tournament.currentRound()) {
        if (series->isDecided())
            continue;
        for (uint32_t i = series->played(); i < target && i < series->mGames.size(); ++i)
            list.push_back(&series->mGames[i]);
    }
    return list;
}

SimulationStepResult simulatePlayoffStep(Game::DbConnection& connection, int32_t seasonID,
                                         const PlayoffTournament& tournament, uint32_t target, uint32_t minEgo,
                                         RandomState& random)
{
    TeamStatisticsCache cache(seasonID, true, kLeagueTeamCount);
    // The list is a temporary that lasts until this call returns, which is long enough because the
    // step does not keep the span.
    SimulationStepResult step =
        simulateGames(connection, cache, buildPlayoffSimulationList(tournament, target), random, &tournament);
    const std::vector<Game::DbQuery> store = storePlayoffSimulation(step.mJobs, cache, minEgo, tournament);
    keepFirstFailure(step.mResult, runQueries(connection, store));
    return step;
}

// The deletes follow the result inserts, so the simulated games have their results before the rest
// of their series goes. Every series is checked, so one decided before this step gets its delete
// again.
std::vector<Game::DbQuery> storePlayoffSimulation(std::span<const std::unique_ptr<SimulatedSeasonGame>> jobs,
                                                  const TeamStatisticsCache& cache, uint32_t minEgo,
                                                  const PlayoffTournament& tournament)
{
    std::vector<Game::DbQuery> queries = storeSimulatedGames(jobs, cache, minEgo);
    for (uint32_t number = 0; number < PlayoffTournament::kSeriesCount; ++number) {
        if (seriesDecidedWithSimulations(tournament.getSeries(number), jobs))
            queries.push_back(deleteUnplayedSeriesGames(cache.getSeasonID(), int32_t(number)));
    }
    return queries;
}

} // namespace Vornak::dov
