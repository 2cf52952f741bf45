#pragma once
// The moves into the front end's two menus. Both stop the sliding fence of the shared background
// first and prepare the target (its sticks bound for every user, the owners released, its input
// off until it is in); then the caller, when given, closes and the loading transition takes the
// player there. A missing target is reported and nothing closes.
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {
class PEntity;
}

namespace Vornak::dov {

class StateMachineMenu;

// The title menu, from the caller (null: no screen closes and the transition starts at once).
Plinth::PResult openTitleMenu(StateMachineMenu* caller);
// The way back to the title from any screen: the intro's start, the main menu's back.
inline Plinth::PResult returnToTitleScreen(StateMachineMenu* outgoing) { return openTitleMenu(outgoing); }

// The main menu from a calling menu, which closes when given.
Plinth::PResult openMainMenuFrom(StateMachineMenu* caller);
// The main menu from a screen entity that is no menu (null for none), which the transition
// switches off at once.
Plinth::PResult openMainMenu(const Plinth::PEntity* source);

} // namespace Vornak::dov
