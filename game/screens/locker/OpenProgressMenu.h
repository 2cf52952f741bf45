#pragma once
// The progress screen's opener, which the title calls.
#include "engine/core/diagnostics/PResult.h"

namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input

namespace Vornak::dov {

class StateMachineMenu;

// Opens "ProgressMenu" for the user from the calling menu; a missing screen is reported and
// nothing closes.
Plinth::PResult openProgressMenu(StateMachineMenu* caller, Input::InputOwner* user);

} // namespace Vornak::dov
