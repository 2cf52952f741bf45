#pragma once
// The options screen's opener, which the title and the pause menu call.
#include "engine/core/diagnostics/PResult.h"

namespace Vornak::Game {
class Actor;
}

namespace Vornak::dov {

class StateMachineMenu;

// Opens "OptionsMenu" for the user from the calling menu, in its front-end or in-game form.
Plinth::PResult openOptionsMenu(StateMachineMenu* caller, Game::Actor* user, bool frontEnd);

} // namespace Vornak::dov
