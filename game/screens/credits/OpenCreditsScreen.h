#pragma once
// The credits' opener, which the options screen's Credits button calls.
#include "engine/core/diagnostics/PResult.h"

namespace Vornak::dov {

class StateMachineMenu;

// Opens "CreditsScreen" from the calling menu, to which it returns; `frontEnd` says whether the
// front-end music comes back when the credits are left (else the credits music stops).
Plinth::PResult openCreditsScreen(StateMachineMenu* caller, bool frontEnd);

} // namespace Vornak::dov
