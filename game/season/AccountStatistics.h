#pragma once
// The player's lifetime totals in account_stats, (ID, value) rows where a missing row means 0: what
// one finished game adds to them, and the championship awards a won final may earn.
#include <array>
#include <cstdint>

#include "game/season/SeasonGameSetup.h"
#include "game/sql/DbQuery.h"

namespace Vornak::dov {

inline constexpr uint32_t kAccountStatCount = 28;
// A game's counters summed over the local users who played, by the gatherer's counter number 1 to
// 17 (index 0 is unused).
using GameCounterSums = std::array<uint32_t, 18>;

// The statistics one game adds, by statistic ID: the games played (season or exhibition), a season
// game won by the human side, and the counters.
std::array<uint32_t, kAccountStatCount> accountStatIncrements(const GameCounterSums& sums, bool isSeasonGame,
                                                              bool humanSideWon);

// A won game that decides the player's playoff final for him.
bool winsChampionship(const SeasonGameContext& context, bool humanSideWon);

// One batch: when the game wins the championship, the awards the season earns that are not held
// yet (each worth the season's team ID); then, for each statistic with an increment, its row made
// and the increment added.
Game::DbQuery buildAccountStatsUpdate(const GameCounterSums& sums, const SeasonGameContext& context,
                                      bool humanSideWon);

} // namespace Vornak::dov
