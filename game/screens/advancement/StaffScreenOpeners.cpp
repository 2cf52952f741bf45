/*
 * Leads the user from a menu into the hire, assignment or dismissal screen. Each opener gives
 * openScreen the calling menu, the entity name of the wanted screen and a callback that sets the
 * screen up with the team, the user and the entity to return to. That return entity is what links
 * the screens into a chain. onStaffButton chooses between the openers by the state of the team's
 * staff, and ends in a sound and a notice when there is nothing to open.
 */
#include "game/screens/advancement/StaffScreenOpeners.h"

#include <CEGUI/Window.h>

#include "game/gui/Window.h"
#include "game/menus/dialogs/ConfirmationDialog.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/framework/ScreenMoves.h"
#include "game/screens/advancement/StaffScreenTexts.h"
#include "game/screens/advancement/TeamAdvancementAssignStaff.h"
#include "game/screens/advancement/TeamAdvancementFireStaff.h"
#include "game/screens/advancement/TeamAdvancementHireStaff.h"
#include "game/screens/shared/CustomizeTeamInfo.h"

namespace Vornak::dov {

namespace {

constexpr int32_t kCannotHireSound = 4;

// The notice's answer needs a listener; the staff button waits for nothing.
struct CannotHireNotice {
    void onAnswer(bool) {}
};

} // namespace

Plinth::PResult openHireStaff(StateMachineMenu& caller, CustomizeTeamInfo& team, Input::InputOwner* user)
{
    Plinth::PEntity* callerEntity = entityOf(caller);
    // The callback captures by reference, here and in the other openers, so it is usable only
    // while the opener is still running.
    return openScreen<TeamAdvancementHireStaff>(
        &caller, TeamAdvancementHireStaff::kEntityName,
        [&](TeamAdvancementHireStaff& screen, ActivationCondition*& condition) {
            return screen.setUpForTeam(team, callerEntity, user, condition);
        });
}

Plinth::PResult openAssignStaffScreen(StateMachineMenu& caller, CustomizeTeamInfo& team, Input::InputOwner* user)
{
    Plinth::PEntity* callerEntity = entityOf(caller);
    return openScreen<TeamAdvancementAssignStaff>(
        &caller, TeamAdvancementAssignStaff::kEntityName,
        [&](TeamAdvancementAssignStaff& screen, ActivationCondition*& condition) {
            return screen.setUpForTeam(team, callerEntity, user, condition);
        });
}

// Builds the chain from its far end: first the assignment screen with the caller as its return,
// then the hire screen with the assignment screen as its return. Only the hire screen is opened.
Plinth::PResult openAssignThenHire(StateMachineMenu& caller, CustomizeTeamInfo& team, Input::InputOwner* user)
{
    auto* assign = Application::findLogicByEntityName<TeamAdvancementAssignStaff>(
        TeamAdvancementAssignStaff::kEntityName);
    // Checked by hand because the assignment screen does not pass through openScreen on this path.
    if (!assign)
        return reportMissingScreen(TeamAdvancementAssignStaff::kEntityName);
    // The assignment screen is set up behind the hire screen, so that leaving the hire screen
    // lands there and leaving that returns to the caller.
    ActivationCondition* assignCondition = nullptr;
    // A non-zero result is an error. It ends the function before openScreen is called, so the
    // calling menu has not been closed.
    if (const Plinth::PResult result = assign->setUpForTeam(team, entityOf(caller), user, assignCondition))
        return result;
    Plinth::PEntity* assignEntity = entityOf(*assign);
    return openScreen<TeamAdvancementHireStaff>(
        &caller, TeamAdvancementHireStaff::kEntityName,
        [&](TeamAdvancementHireStaff& screen, ActivationCondition*& condition) {
            // The return entity is the assignment screen's, although the menu handed to openScreen
            // is still the original caller.
            return screen.setUpForTeam(team, assignEntity, user, condition);
        });
}

Plinth::PResult openFireStaff(StateMachineMenu& caller, CustomizeTeamInfo& team, StaffMemberHired& member,
                              Input::InputOwner* user)
{
    Plinth::PEntity* callerEntity = entityOf(caller);
    return openScreen<TeamAdvancementFireStaff>(
        &caller, TeamAdvancementFireStaff::kEntityName,
        [&](TeamAdvancementFireStaff& screen, ActivationCondition*& condition) {
            return screen.setUpForMember(team, member, callerEntity, user, condition);
        });
}

Plinth::PResult onStaffButton(StateMachineMenu& myTeam, CustomizeTeamInfo& team, const Gui::Window* staffButton,
                              Input::InputOwner* user)
{
    // Only a button known to be disabled stops the press; a null button or one without a window
    // lets it through. PE_OK is returned because an ignored press is no error.
    if (staffButton && staffButton->getWindow() && staffButton->getWindow()->isEffectiveDisabled())
        return Plinth::PE_OK;
    // Two hired members lead to the assignment screen whatever the pool holds; none hired and
    // three candidates lead to both screens; none of either falls out of the switch to the notice.
    switch (staffButtonChoice(team.mStaff.getStaff())) {
    case StaffButtonChoice::Assign:
        return openAssignStaffScreen(myTeam, team, user);
    case StaffButtonChoice::AssignThenHire:
        return openAssignThenHire(myTeam, team, user);
    case StaffButtonChoice::CannotHire:
        break;
    }
    playInterfaceSound(kCannotHireSound);
    // Static, so that the address given to the dialog stays valid after this function has
    // returned, when the answer may still arrive.
    static CannotHireNotice notice;
    return showNamedDialog<ConfirmationDialog>(kCannotHireMessage, &CannotHireNotice::onAnswer, &notice, user,
                                               entityOf(myTeam), true);
}

} // namespace Vornak::dov
