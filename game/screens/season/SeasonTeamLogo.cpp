/*
 * Tells whether a team ID lies in the league's range, 1 to 12 inclusive.
 */
#include "game/screens/season/SeasonTeamLogo.h"

namespace Vornak::dov {

bool isLeagueTeam(int32_t teamID) { return teamID >= 1 && teamID <= 12; }

Plinth::PResult showTeamLogo(Gui::Window*, int32_t, const char*) { return Plinth::PE_OK; }

} // namespace Vornak::dov
