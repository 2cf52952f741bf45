#pragma once
// The logic that stores season games through its entity's database component: the provisional,
// forfeited and finished results of the player's game with its statistics, and the batch of a
// simulation step. Each operation issues what the season's result builders give, in their order.
#include <memory>
#include <span>

#include "game/season/records/PlayoffTournament.h"
#include "game/season/records/SeasonDatabaseLogic.h"
#include "game/season/records/SeasonResults.h"
#include "game/season/records/SimulatedSeasonGame.h"
#include "game/season/statistics/SeasonStatistics.h"

namespace Vornak::dov {

class SeasonResultsLogic : public SeasonDatabaseLogic {
public:
    PLINTH_REFLECTED_CLASS(SeasonResultsLogic);

    // When a match starts, when the player leaves it and when it ends normally.
    void recordProvisionalResult(const SeasonGameContext& context, const MatchTeam& home, const MatchTeam& away);
    void recordForfeit(const SeasonGameContext& context, const MatchOutcome& match);
    void recordFinishedGame(const SeasonGameContext& context, const MatchOutcome& match,
                            const FinishedGameScore& score);

    // A regular-season step's games, with the totals read before the step.
    void storeSimulatedGames(std::span<const std::unique_ptr<SimulatedSeasonGame>> jobs,
                             const TeamStatisticsCache& cache, uint32_t minEgo);
    // A playoff step's games, then the remaining games of each series they decided go.
    void storePlayoffSimulation(std::span<const std::unique_ptr<SimulatedSeasonGame>> jobs,
                                const TeamStatisticsCache& cache, uint32_t minEgo,
                                const PlayoffTournament& tournament);
};

} // namespace Vornak::dov
