#pragma once
// The selects that give players and umpires their names and looks: a player's row is the one his
// team configuration joins to him, an umpire's the one his visual join names. The answers are
// read by name by the character code.
#include <cstdint>

#include "game/sql/DbQuery.h"

namespace Vornak::dov {

// The configuration is one parameter used twice.
Game::DbQuery playerAppearanceQuery(int32_t teamConfigurationID, int32_t playerID);
// The umpire ID is one parameter used twice.
Game::DbQuery umpireAppearanceQuery(int32_t umpireID);
// The umpires of one crew, 1 to 3.
Game::DbQuery umpireCrewQuery(int32_t crewID);
// The player IDs of a team.
Game::DbQuery teamPlayersQuery(int32_t teamID);

} // namespace Vornak::dov
