/*
 * Decides the order of the post-game pages from the number of humans, the game mode and the levels
 * gained. The functions keep no state and show nothing; the caller carries out the step they
 * return.
 */
#include "game/screens/postgame/PostGameFlow.h"

namespace Vornak::dov::postgame {

namespace {

uint32_t filledSlots(const MatchTeamRef& team)
{
    // A missing team counts as having no humans.
    return team ? team->occupiedSlots().mCount : 0;
}

} // namespace

HumanCount countHumans(const MatchSetup& setup) { return {filledSlots(setup.mHomeTeam), filledSlots(setup.mAwayTeam)}; }

Step afterThreeStars(const HumanCount& humans, GameMode mode)
{
    if (humans.total() >= 2)
        return Step::PlayerSummary;
    if (humans.total() == 1 && (mode == GameMode::Season || mode == GameMode::Exhibition))
        return Step::StarpointSummary;
    return Step::Finish;
}

Step afterPlayerSummary(const HumanCount& humans)
{
    return humans.total() < 2 || humans.togetherAgainstComputer() ? Step::StarpointSummary : Step::Finish;
}

Step afterSave(const HumanCount& humans, GameMode mode, uint32_t levelsGained)
{
    // Two humans on opposite teams stop here, as does a game without any.
    if (!humans.togetherAgainstComputer() && humans.total() != 1)
        return Step::Finish;
    return mode == GameMode::Season && levelsGained > 0 ? Step::LevelUpSummary : Step::Leaderboards;
}

FrontEndReturn returnTarget(GameMode mode)
{
    return mode == GameMode::Season ? FrontEndReturn::SeasonStandings : FrontEndReturn::MainMenu;
}

int32_t musicTrack(const HumanCount& humans, uint32_t homeRuns, uint32_t awayRuns)
{
    if (!humans.oneSideHuman())
        return kWinMusicTrack;
    // At 3-3 the home side counts as the winner, so humans on the away team alone hear the loss
    // track.
    const bool homeWon = homeRuns >= awayRuns;
    const bool humansWon = humans.mHome > 0 ? homeWon : !homeWon;
    return humansWon ? kWinMusicTrack : kLossMusicTrack;
}

} // namespace Vornak::dov::postgame
