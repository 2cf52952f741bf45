#pragma once
// The writes that store season games: a batch of quick-simulated games with their results, pitch
// counts and the teams' new season totals, and the statements of a game the player leaves or
// finishes. Each builder answers the queries in the order the database must run them.
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "game/db/DbQuery.h"
#include "game/season/SeasonStatistics.h"
#include "game/season/SimulatedSeasonGame.h"

namespace Vornak::dov {

// Results first, then each game's pitch counts while its batches are added to the totals read
// before the step, then each loaded team's totals once, in team order.
std::vector<Game::DbQuery> storeSimulatedGames(std::span<const std::unique_ptr<SimulatedSeasonGame>> jobs,
                                               const TeamStatisticsCache& cache, uint32_t minEgo);

// A player who leaves a game he is not losing loses it 1-0 (0-1 at home); one who is behind
// keeps the real score. Home runs first.
std::pair<int32_t, int32_t> forfeitScore(int32_t homeRuns, int32_t awayRuns, bool playerIsHome);
Game::DbQuery updateGameResultQuery(int32_t homeRuns, int32_t awayRuns, uint32_t starPoints, uint32_t minEgo,
                                    int32_t gameID);
// The series of the game is decided: its games without a result go.
Game::DbQuery deleteRestOfSeriesQuery(int32_t gameID);

} // namespace Vornak::dov
