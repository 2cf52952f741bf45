#include "game/screens/help/OpenHelpOverlay.h"

#include "game/screens/help/InGameHelpOverlay.h"

namespace Vornak::dov {

// The front end shows the vignette around the pages; over a paused match the match shows through.
Plinth::PResult openHelpOverlay(StateMachineMenu* caller, Game::Actor* user, int startList, bool frontEnd)
{
    return InGameHelpOverlay::openFromMenu(caller, user, uint32_t(startList), frontEnd);
}

} // namespace Vornak::dov
