#pragma once
// The exhibition set-up's opener, which the main menu calls.
#include "engine/core/diagnostics/PResult.h"

namespace Vornak::dov {

class StateMachineMenu;

// The set-up screen from the calling menu, which closes; the screen missing is reported and
// nothing closes.
Plinth::PResult openExhibitionMenu(StateMachineMenu* caller);

} // namespace Vornak::dov
