#pragma once
// The my-team screen's opener, which the customise-team screen, the season hub and the front end's
// entry call.
#include "engine/core/diagnostics/PResult.h"
#include "game/screens/shared/CustomizeTeamInfo.h"

namespace Vornak::dov {

class StateMachineMenu;

// The entity the my-team screen lives on; the front end's entry checks the level carries it.
inline constexpr const char* kTeamAdvancementMyTeamEntity = "TeamAdvancementMyTeam";

// Opens "TeamAdvancementMyTeam" on the team from the calling menu (none from the front end's entry);
// a missing screen is reported and nothing closes.
Plinth::PResult openTeamAdvancementMyTeam(StateMachineMenu* caller, CustomizeTeamInfoRef team);

} // namespace Vornak::dov
