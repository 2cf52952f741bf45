#pragma once
// The season statistics' openers, which the season hub's pages call; the screen's class stays its
// room's own.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"

namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input

namespace Vornak::dov {

class MatchTeam;
class StateMachineMenu;

// The hub's statistics button: the regular-season states open the regular season's team page,
// the playoff states the playoffs'. The calling menu closes once the screen is set up; a missing
// screen is reported and nothing closes.
Plinth::PResult openSeasonStatsFromSeason(StateMachineMenu& caller, int32_t seasonID, int32_t teamID,
                                          Input::InputOwner* user, MatchTeam* assignment);
Plinth::PResult openSeasonStatsFromPlayoffs(StateMachineMenu& caller, int32_t seasonID, int32_t teamID,
                                            Input::InputOwner* user, MatchTeam* assignment);

} // namespace Vornak::dov
