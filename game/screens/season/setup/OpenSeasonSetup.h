#pragma once
// The season set-up's opener, which the main menu calls; the screen's class stays its room's own.
#include "engine/core/diagnostics/PResult.h"

namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input

namespace Vornak::dov {

class StateMachineMenu;

// The season set-up for the user who chose it, from the calling menu (which closes when given).
Plinth::PResult openSeasonSetup(StateMachineMenu* caller, Input::InputOwner* owner);

} // namespace Vornak::dov
