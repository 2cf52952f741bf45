/*
 * Picks the games a simulation step plays by handing the progress' schedule or tournament to the
 * list builders, with menu members that do the same for the hub's current progress and cope with
 * having none.
 */
#include "game/screens/season/progress/SeasonSimulationGames.h"

#include "game/screens/season/progress/SeasonProgressMenu.h"
#include "game/season/records/SeasonSimulationStep.h"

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

void SeasonProgressMenu::collectRegularSeasonSimGames(std::vector<const SeasonGameRecord*>& games) const
{
    const SeasonProgress* progress = getProgress();
    // Without progress the caller's list is emptied, so no games of an earlier step stay in it.
    // The dov:: is needed: inside the member, the plain name would find the member itself.
    games = progress ? dov::collectRegularSeasonSimGames(*progress) : std::vector<const SeasonGameRecord*>();
}

void SeasonProgressMenu::collectPlayoffSimGames(std::vector<const SeasonGameRecord*>& games) const
{
    const SeasonProgress* progress = getProgress();
    games = progress ? dov::collectPlayoffSimGames(*progress) : std::vector<const SeasonGameRecord*>();
}

uint32_t SeasonProgressMenu::firstSimGameNumber() const
{
    const SeasonProgress* progress = getProgress();
    // Falls back to 1, the same answer as for an empty list.
    return progress ? uint32_t(dov::firstSimGameNumber(*progress)) : 1;
}

} // namespace Vornak::dov
