#include "game/screens/options/OpenOptionsMenu.h"

#include "game/menus/ScreenMoves.h"

namespace Vornak::dov {

// The options screen has not joined the game yet: it is missing, and nothing closes.
Plinth::PResult openOptionsMenu(StateMachineMenu*, Game::Actor*, bool)
{
    return reportMissingScreen("OptionsMenu");
}

} // namespace Vornak::dov
