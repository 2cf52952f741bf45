#pragma once
// The help overlay's opener, which the title and the pause menu call.
#include "engine/core/diagnostics/PResult.h"

namespace Vornak::Game {
class Actor;
}

namespace Vornak::dov {

class StateMachineMenu;

// Opens "InGameHelpOverlay" for the user from the calling menu at the help list given, in its
// front-end or in-game form.
Plinth::PResult openHelpOverlay(StateMachineMenu* caller, Game::Actor* user, int startList, bool frontEnd);

} // namespace Vornak::dov
