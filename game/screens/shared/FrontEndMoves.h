#pragma once
// What the front end's screens share on their way in: the preparation of the two menus, and the
// moves into them, which are the front end's openers.
#include "engine/core/diagnostics/PResult.h"
#include "game/screens/frontend/OpenFrontEndMenus.h"

namespace Vornak::dov {

class StateMachineMenu;

// The preparation both menus get before they come in; PE_OK.
Plinth::PResult prepareFrontEndScreen(StateMachineMenu& screen);

} // namespace Vornak::dov
