#pragma once
// Which games a simulation step of the season hub plays: in the regular season the computer games
// before the player's next one (every unplayed game once the player has none), in the playoffs the
// games that bring each undecided series of the round level with the player's series.
#include <cstdint>
#include <vector>

#include "game/season/records/SeasonProgress.h"

namespace Vornak::dov {

// Views into the progress' schedule: valid until it is read again.
std::vector<const SeasonGameRecord*> collectRegularSeasonSimGames(const SeasonProgress& progress);
std::vector<const SeasonGameRecord*> collectPlayoffSimGames(const SeasonProgress& progress);
// The series of the first playoff game due, 1 when none is due.
int32_t firstSimGameNumber(const SeasonProgress& progress);

} // namespace Vornak::dov
