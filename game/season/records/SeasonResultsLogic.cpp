/*
 * Passes the statements built by the free functions of the same names to the database component,
 * then marks the season statistics as changed for each operation that can store statistics.
 */
#include "game/season/records/SeasonResultsLogic.h"

#include "game/season/records/SeasonSimulationStep.h"
#include "game/season/statistics/SeasonStatisticsMark.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sSeasonResultsLogicClass, SeasonLogicClassDescriptor<SeasonResultsLogic>("SeasonResultsLogic"));

// Does not mark the statistics, since only a provisional result and line-ups are written.
void SeasonResultsLogic::recordProvisionalResult(const SeasonGameContext& context, const MatchTeam& home,
                                                 const MatchTeam& away)
{
    // The dov:: qualifier is required: inside the class the plain name finds the member, which
    // hides the free function.
    issueWrites(dov::recordProvisionalResult(context, home, away));
}

void SeasonResultsLogic::recordForfeit(const SeasonGameContext& context, const MatchOutcome& match)
{
    // No completion is passed, so a match without a local player raises no signal from the
    // builder.
    issueWrites(dov::recordForfeit(context, match));
    markSeasonStatisticsChanged();
}

void SeasonResultsLogic::recordFinishedGame(const SeasonGameContext& context, const MatchOutcome& match,
                                            const FinishedGameScore& score)
{
    issueWrites(dov::recordFinishedGame(context, match, score));
    markSeasonStatisticsChanged();
}

void SeasonResultsLogic::storeSimulatedGames(std::span<const std::unique_ptr<SimulatedSeasonGame>> jobs,
                                             const TeamStatisticsCache& cache, uint32_t minEgo)
{
    issueWrites(dov::storeSimulatedGames(jobs, cache, minEgo));
    markSeasonStatisticsChanged();
}

void SeasonResultsLogic::storePlayoffSimulation(std::span<const std::unique_ptr<SimulatedSeasonGame>> jobs,
                                                const TeamStatisticsCache& cache, uint32_t minEgo,
                                                const PlayoffTournament& tournament)
{
    // The tournament lets the builder append the deletes for decided series after the games' own
    // writes.
    issueWrites(dov::storePlayoffSimulation(jobs, cache, minEgo, tournament));
    markSeasonStatisticsChanged();
}

} // namespace Vornak::dov
