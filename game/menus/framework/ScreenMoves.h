#pragma once
// Moving between screens: an opener finds the target screen, lets it set itself up for the visit,
// closes the calling menu and has the loading transition take the player from the caller's
// entity to the target's, the caller's close time later; going back does the same towards the
// screen that opened the current one. A target that is missing (its entity, its activateable
// component or its logic) is reported ("Unable to find screen %s\n") with PE_NOT_FOUND, and
// nothing closes.
#include "application/ApplicationAccess.h"
#include "engine/core/diagnostics/PResult.h"
#include "game/ActivateableComponent.h"
#include "game/menus/framework/MenuEntity.h"

namespace Plinth {
class PEntity;
}

namespace Vornak::dov {

class StateMachineMenu;

using ActivationCondition = Game::ActivateableComponent::ActivationCondition;

// Reports the screen missing; PE_NOT_FOUND.
Plinth::PResult reportMissingScreen(const char* name);

// The menu (none: no delay and no outgoing screen) closes, and the loading transition, when
// there is one, starts towards the target with the close time as delay and the wait condition.
// A failing close is returned and nothing starts.
Plinth::PResult transitionTo(StateMachineMenu* menu, Plinth::PEntity* target, ActivationCondition* condition);

// The back action of a screen that another opened: the screen's own steps, then
// returnToCaller unless the steps kept the screen.
Plinth::PResult goBack(StateMachineMenu& screen);
// The screen closes towards its return entity, without a wait condition.
Plinth::PResult returnToCaller(StateMachineMenu& screen);

// The common opener: the logic of class Screen on the entity of that name, its set-up
// (Screen&, ActivationCondition*& wait condition) whose error is returned before anything
// closes, then transitionTo from the caller with the wait condition the set-up gave.
template <class Screen, class SetUp>
Plinth::PResult openScreen(StateMachineMenu* caller, const char* entityName, SetUp&& setUp)
{
    Screen* screen = Application::findLogicByEntityName<Screen>(entityName);
    if (!screen)
        return reportMissingScreen(entityName);
    ActivationCondition* condition = nullptr;
    if (const Plinth::PResult result = setUp(*screen, condition))
        return result;
    return transitionTo(caller, entityOf(*screen), condition);
}

} // namespace Vornak::dov
