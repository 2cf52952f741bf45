/*
 * Answers who is human by looking up the running match's root anew at each call, so nothing here
 * goes stale between matches. The side tests read the team records while the controller handles
 * read the role slots, so a human side can still give handle 0 when its slot is empty.
 */
#include "game/match/state/HumanSides.h"

#include "game/match/setup/MatchSetup.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTeams.h"

namespace Vornak::dov {

namespace {

uint32_t controllerOf(UserRole role)
{
    const GameStateRoot* root = getGameStateRoot();
    return root ? root->getTeams().getSlot(role).mUser : 0;
}

bool hasUser(const MatchTeamRef& side) { return side && side->hasUser(); }

} // namespace

bool isBattingSideHuman()
{
    const GameStateRoot* root = getGameStateRoot();
    return root && root->getTeams().getBattingRecord().hasUser();
}

bool isFieldingSideHuman()
{
    const GameStateRoot* root = getGameStateRoot();
    return root && root->getTeams().getFieldingRecord().hasUser();
}

uint32_t batterController() { return controllerOf(UserRole::Batting); }
uint32_t pitcherController() { return controllerOf(UserRole::Pitching); }
uint32_t fielderController() { return controllerOf(UserRole::Fielding); }
uint32_t runnerController() { return controllerOf(UserRole::Baserunning); }

bool teamControlFlagsCheck(const MatchSetup& setup, bool isSeasonGame)
{
    const bool home = hasUser(setup.mHomeTeam);
    const bool away = hasUser(setup.mAwayTeam);
    if (!home && !away)
        return false;
    // Outside a season, one human against the computer counts, but two humans on opposite sides do
    // not; a season game counts in both cases.
    return isSeasonGame || home != away;
}

} // namespace Vornak::dov
