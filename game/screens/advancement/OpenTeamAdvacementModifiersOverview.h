#pragma once
// The modifiers overview's opener, which the customise-team screen and the hire-staff screen call.
#include "engine/core/diagnostics/PResult.h"

namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input

namespace Vornak::dov {

class StateMachineMenu;

// Opens "TeamAdvacementModifiersOverview" for the user from the calling menu; a missing screen is
// reported and nothing closes.
Plinth::PResult openModifiersOverview(StateMachineMenu* caller, Input::InputOwner* user);

} // namespace Vornak::dov
