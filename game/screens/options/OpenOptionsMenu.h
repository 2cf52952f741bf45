#pragma once
// The options screen's opener, which the title and the pause menu call; the pause menu makes its
// entity ahead so that the screen can open over a match.
#include "engine/core/diagnostics/PResult.h"

namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input

namespace Vornak::dov {

class StateMachineMenu;

// The entity the screen lives on, which the pause keeps awake over the frozen match.
inline constexpr const char* kOptionsMenuEntity = "OptionsMenu";

// The options screen's entity, made when the level carries none.
void ensureOptionsMenu();
// Opens "OptionsMenu" for the user from the calling menu, in its front-end or in-game form.
Plinth::PResult openOptionsMenu(StateMachineMenu* caller, Input::InputOwner* user, bool frontEnd);

} // namespace Vornak::dov
