#pragma once
// The simulation steps of the season progress screen: the run of computer games before the
// player's next game, and a playoff step that simulates each undecided series of the round up to a
// target, skipping games of a series the step has decided. Games are played one after another,
// each once its teams' totals and its line-ups are read; the reads come by step, answered through
// the database thread by the progress logic or run here on a connection, and the batch is stored
// once.
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "base/GlobalRandomState.h"
#include "engine/core/diagnostics/PResult.h"
#include "game/season/records/PlayoffTournament.h"
#include "game/season/records/QueryRunner.h"
#include "game/season/records/SeasonSchedule.h"
#include "game/season/records/SimulatedSeasonGame.h"
#include "game/season/statistics/SeasonStatistics.h"
#include "game/sql/DbConnection.h"

namespace Vornak::dov {

constexpr uint32_t kLeagueTeamCount = 12;

struct SimulationStepResult {
    std::vector<std::unique_ptr<SimulatedSeasonGame>> mJobs;
    // The games whose reads are under way, oldest first; each leaves when its last answer plays it.
    std::deque<std::unique_ptr<SimulatedSeasonGame>> mRunning;
    // The first failing read or write; the step goes on past it.
    Plinth::PResult mResult = Plinth::PE_OK;
};

// A game's reads by step: the away team's totals and roster (0 to 2) and the home team's (3 to 5),
// each only when the cache lacks them, then the two line-ups; the last answer plays the game.
struct SimulationRead {
    uint32_t mStep = 0;
    Game::DbQuery mQuery;
};
constexpr uint32_t kTeamTotalsSteps = 2 * TeamStatisticsCache::kLoadSteps;
constexpr uint32_t kSimulationReadSteps = kTeamTotalsSteps + SimulatedSeasonGame::kLoadSteps;

// Makes the quick simulation of the game the step's newest running job; its reads in queue order.
// Answers come back in the order their reads were queued, so each belongs to the oldest running game.
std::vector<SimulationRead> prepareTeamsForSimulation(TeamStatisticsCache& cache, const SeasonGameRecord& game,
                                                      SimulationStepResult& step);
// Hands one read's answer to the cache or to the oldest running job, its code to the step; the last
// one plays the game, which leaves the running jobs and joins the step's jobs when it could be played.
void onSimulationAnswer(TeamStatisticsCache& cache, SimulationStepResult& step, uint32_t readStep,
                        const Game::DbQueryResult& answer, RandomState& random);
// The same game with its reads run on a connection.
void prepareTeamsForSimulation(Game::DbConnection& connection, TeamStatisticsCache& cache, const SeasonGameRecord& game,
                               RandomState& random, SimulationStepResult& step);

// The next game of the list from `index` on to simulate, moving past it; with a tournament, a game
// of a series that the step's simulations have decided is passed over. Null when none is left.
const SeasonGameRecord* nextGameToSimulate(std::span<const SeasonGameRecord* const> games, uint32_t& index,
                                           const PlayoffTournament* tournament, const SimulationStepResult& step);

// The unplayed regular-season games from the first one up to, not including, the player's next.
std::vector<const SeasonGameRecord*> buildRegularSeasonSimulationList(const std::vector<SeasonGameRecord>& games,
                                                                      int32_t playerTeamID);

// Plays the games in order, reading each team's totals into the cache before its first game; with
// a tournament, games of a series the step has decided are passed over.
SimulationStepResult simulateGames(Game::DbConnection& connection, TeamStatisticsCache& cache,
                                   std::span<const SeasonGameRecord* const> games, RandomState& random,
                                   const PlayoffTournament* tournament = nullptr);
// Plays the games in order and stores them as one batch.
SimulationStepResult simulateAndStore(Game::DbConnection& connection, int32_t seasonID, bool isPlayoffs,
                                      std::span<const SeasonGameRecord* const> games, uint32_t minEgo,
                                      RandomState& random);

// Whether the series is decided counting the step's simulated games of it so far.
bool seriesDecidedWithSimulations(const PlayoffSeries& series,
                                  std::span<const std::unique_ptr<SimulatedSeasonGame>> jobs);

// The batch of a playoff step, then the deletion of the remaining games of each series the
// step's simulations have decided.
std::vector<Game::DbQuery> storePlayoffSimulation(std::span<const std::unique_ptr<SimulatedSeasonGame>> jobs,
                                                  const TeamStatisticsCache& cache, uint32_t minEgo,
                                                  const PlayoffTournament& tournament);

// For each undecided series of the current round below the target, its next target - played
// games in order.
std::vector<const SeasonGameRecord*> buildPlayoffSimulationList(const PlayoffTournament& tournament, uint32_t target);

// The playoff list's games, one after another, then the store and the deletion of decided series'
// remaining games.
SimulationStepResult simulatePlayoffStep(Game::DbConnection& connection, int32_t seasonID,
                                         const PlayoffTournament& tournament, uint32_t target, uint32_t minEgo,
                                         RandomState& random);

} // namespace Vornak::dov
