#pragma once
// The simulation steps of the season progress screen as plain functions on a connection: the run
// of computer games before the player's next game, and a playoff step that simulates each
// undecided series of the round up to a target, skipping games of a series the step has decided.
// Each reads the teams' totals first, plays its games in order and stores the batch once.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/diagnostics/PResult.h"
#include "game/db/DbConnection.h"
#include "game/match/GlobalRandomState.h"
#include "game/season/PlayoffTournament.h"
#include "game/season/QueryRunner.h"
#include "game/season/SeasonSchedule.h"
#include "game/season/SeasonStatistics.h"
#include "game/season/SimulatedSeasonGame.h"

namespace Vornak::dov {

constexpr uint32_t kLeagueTeamCount = 12;

struct SimulationStepResult {
    std::vector<std::unique_ptr<SimulatedSeasonGame>> mJobs;
    // The first failing read or write; the step goes on past it.
    Plinth::PResult mResult = Plinth::PE_OK;
};

// The away team's and then the home team's totals and roster, each read only when the cache lacks
// it, then the quick simulation of the game, started at once; a played game joins the step's jobs.
void prepareTeamsForSimulation(Game::DbConnection& connection, TeamStatisticsCache& cache, const SeasonGameRecord& game,
                               RandomState& random, SimulationStepResult& step);

// The unplayed regular-season games from the first one up to, not including, the player's next.
std::vector<const SeasonGameRecord*> buildRegularSeasonSimulationList(const std::vector<SeasonGameRecord>& games,
                                                                      int32_t playerTeamID);

// Plays the games in order, reading each team's totals into the cache before its first game.
SimulationStepResult simulateGames(Game::DbConnection& connection, TeamStatisticsCache& cache,
                                   std::span<const SeasonGameRecord* const> games, RandomState& random);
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
// games, one after another, then the store and the deletion of decided series' remaining games.
SimulationStepResult simulatePlayoffStep(Game::DbConnection& connection, int32_t seasonID,
                                         const PlayoffTournament& tournament, uint32_t target, uint32_t minEgo,
                                         RandomState& random);

} // namespace Vornak::dov
