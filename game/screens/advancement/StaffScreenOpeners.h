#pragma once
// The ways into the staff screens: the hire screen (hiring, the hired staff and the first-time
// help), the assignment screen (hired staff into the players' modifier slots) and the dismissal
// screen for one hired member. Each opener finds its screen on the entity of the screen's name,
// hands it a counted reference to the team record, closes the calling menu and has the loading
// transition take the user there; a missing screen is reported and nothing closes.
#include "engine/core/diagnostics/PResult.h"

namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input
namespace Vornak::Gui {
class Window;
}

namespace Vornak::dov {

class CustomizeTeamInfo;
class StaffMemberHired;
class StateMachineMenu;

// The hire screen; leaving it returns to the caller. `user` is the one the screen listens to.
Plinth::PResult openHireStaff(StateMachineMenu& caller, CustomizeTeamInfo& team, Input::InputOwner* user);
// The assignment screen; leaving it returns to the caller.
Plinth::PResult openAssignStaffScreen(StateMachineMenu& caller, CustomizeTeamInfo& team, Input::InputOwner* user);
// The assignment screen with the hire screen on top of it: leaving the hire screen returns to
// the assignment screen, and leaving that to the caller.
Plinth::PResult openAssignThenHire(StateMachineMenu& caller, CustomizeTeamInfo& team, Input::InputOwner* user);
// The dismissal screen for a hired member of the team; it returns to the caller.
Plinth::PResult openFireStaff(StateMachineMenu& caller, CustomizeTeamInfo& team, StaffMemberHired& member,
                              Input::InputOwner* user);

// The my-team screen's staff button, once the team's staff is ready: nothing while the button's
// window is disabled (itself or through a parent); with hired staff the assignment screen; with
// candidates only the assignment screen under the hire screen; with neither sound 4 and the
// cannot-hire notice for `user`.
Plinth::PResult onStaffButton(StateMachineMenu& myTeam, CustomizeTeamInfo& team, const Gui::Window* staffButton,
                              Input::InputOwner* user);

} // namespace Vornak::dov
