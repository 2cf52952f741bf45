#include "game/screens/advancement/StaffScreenOpeners.h"

#include "game/menus/ScreenMoves.h"

namespace Vornak::dov {

Plinth::PResult openHireStaff(StateMachineMenu&, CustomizeTeamInfo&, Game::Actor*)
{
    return reportMissingScreen("TeamAdvancementHireStaff");
}

Plinth::PResult openAssignStaffScreen(StateMachineMenu&, CustomizeTeamInfo&, Game::Actor*)
{
    return reportMissingScreen("TeamAdvancementAssignStaff");
}

Plinth::PResult openAssignThenHire(StateMachineMenu&, CustomizeTeamInfo&, Game::Actor*)
{
    return reportMissingScreen("TeamAdvancementAssignStaff");
}

Plinth::PResult openFireStaff(StateMachineMenu&, CustomizeTeamInfo&, StaffMemberHired&, Game::Actor*)
{
    return reportMissingScreen("TeamAdvancementFireStaff");
}

Plinth::PResult onStaffButton(StateMachineMenu&, CustomizeTeamInfo&, const Gui::Window*, Game::Actor*)
{
    return reportMissingScreen("TeamAdvancementAssignStaff");
}

} // namespace Vornak::dov
