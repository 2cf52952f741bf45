#pragma once
// A quick test game without the menus: the developer tools fill the process-wide match set-up for
// two given teams in a given stadium and load both line-ups through their entity's database component.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "game/sql/DbComponent.h"

namespace Vornak::dov {

// Stores the stadium number as given (0 too) with its level name, draws the umpire crew (1 to 3)
// once from the shared random counter, replaces both sides by new computer sides of the two teams
// and queues their line-up loads on `save` through `database`, home first; then an exhibition game
// of two innings. The line-ups are whole once the component's queries are answered. Returns PE_OK.
Plinth::PResult setUpDebugMatch(uint32_t stadiumNumber, int32_t homeTeamID, int32_t awayTeamID,
                                Game::DbComponent& database, const Game::DbDescriptor& save);

// The presentation's name for the same set-up.
inline constexpr auto& setUpDebugGame = setUpDebugMatch;

} // namespace Vornak::dov
