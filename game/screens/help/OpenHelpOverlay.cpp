#include "game/screens/help/OpenHelpOverlay.h"

#include "game/menus/ScreenMoves.h"

namespace Vornak::dov {

// The help overlay has not joined the game yet: it is missing, and nothing closes.
Plinth::PResult openHelpOverlay(StateMachineMenu*, Game::Actor*, int, bool)
{
    return reportMissingScreen("InGameHelpOverlay");
}

} // namespace Vornak::dov
