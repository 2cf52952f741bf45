#pragma once
// The leaderboards overlay's opener, which the main menu's Leaderboards button calls.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"

namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input

namespace Vornak::dov {

class StateMachineMenu;

// Opens "LeaderboardsOverlay" from the calling menu, to which it returns, on the exhibition's or
// the season's boards for the user; `variant` (the caller's innings or length index) is the first
// tab, and the tab the mode board last showed is written back into it.
Plinth::PResult openLeaderboardsOverlay(StateMachineMenu* caller, bool exhibition, Input::InputOwner* user,
                                        uint32_t* variant);

} // namespace Vornak::dov
