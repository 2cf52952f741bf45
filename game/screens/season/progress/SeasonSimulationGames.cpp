#include "game/screens/season/progress/SeasonSimulationGames.h"

#include "game/season/SeasonSimulationStep.h"

namespace Vornak::dov {

std::vector<const SeasonGameRecord*> collectRegularSeasonSimGames(const SeasonProgress& progress)
{
    return buildRegularSeasonSimulationList(progress.getGames(), progress.getTeamID());
}

std::vector<const SeasonGameRecord*> collectPlayoffSimGames(const SeasonProgress& progress)
{
    return buildPlayoffSimulationList(progress.getTournament(), progress.playoffSimulationTarget());
}

int32_t firstSimGameNumber(const SeasonProgress& progress)
{
    const std::vector<const SeasonGameRecord*> games = collectPlayoffSimGames(progress);
    return games.empty() ? 1 : games.front()->mPlayoffSeriesNumber;
}

} // namespace Vornak::dov
