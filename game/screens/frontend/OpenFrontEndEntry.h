#pragma once
// Which screen opens once the front-end level is up after a match or a team screen: the front
// end's return value of the match set-up names it. The main menu opens for 1, and also whenever the
// named screen is missing or the value is not one of the known ones (reported): nobody is ever
// left without a screen. The users of the set-up's sides stop being claimed by the menus they
// played from. After a season game (3) the season hub opens for the game's season; back from the
// locker room (2, 4) the my-team screen opens on the run's team. Once the locker room has loaded for
// the team screens' Appearance (5), the character editor comes in through a fade through black.
#include "engine/core/diagnostics/PResult.h"
#include "game/match/setup/MatchSetup.h"

namespace Vornak::dov {

// The dispatch's own music: going back to the team screens plays track 1.
inline constexpr FrontEndReturn kReturnToMyTeamWithMusic = FrontEndReturn(4);

// The opener's result.
Plinth::PResult openFrontEndEntry(FrontEndReturn value);

} // namespace Vornak::dov
