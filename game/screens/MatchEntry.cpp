#include "game/screens/MatchEntry.h"

#include "game/menus/ScreenMoves.h"

namespace Vornak::dov {

// Reported until the road into the stadium is built.
Plinth::PResult enterMatchStadium() { return reportMissingScreen("Stadium"); }

} // namespace Vornak::dov
