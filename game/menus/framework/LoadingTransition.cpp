/*
 * Carries out the change of screens in two steps: start records both screens and the optional
 * condition and switches the transition's own entity on, then switchScreens, at once or from a
 * one-shot timer, turns the outgoing screen off. An unmet condition shows the layout and leaves
 * arrive to the condition's source; otherwise arrive runs directly. The members hold the pending
 * move between these calls, so the newest start decides what a later callback acts on.
 */
#include "game/menus/framework/LoadingTransition.h"

#include <utility>

#include "application/ApplicationAccess.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PEntity.h"
#include "game/gui/Layout.h"
#include "game/menus/framework/MenuEntity.h"

namespace Vornak::dov {

// The wait connection owns a reference: made by the constructor only.
PLINTH_CLASS_DESCRIPTOR(sLoadingTransitionClass,
                        Plinth::PCompiledClassDescriptor<LoadingTransition, Game::SimulationLogic,
                                                         Plinth::PClassDescriptorConstructedInPlace>("LoadingTransition"));

namespace {

// Lets start pass a null entity straight through: it gives a null component, which the later steps
// skip.
Game::ActivateableComponent* activateableOf(const Plinth::PEntity* entity)
{
    return entity ? Game::findComponent<Game::ActivateableComponent>(*entity) : nullptr;
}

} // namespace

Game::ActivateableComponent* LoadingTransition::ownActivateable() const
{
    return componentOf<Game::ActivateableComponent>(*this);
}

void LoadingTransition::initialise()
{
    if (Game::ActivateableComponent* own = ownActivateable())
        own->deactivate();
}

Plinth::PResult LoadingTransition::start(const Plinth::PEntity* from, const Plinth::PEntity* to, float delay_s,
                                         ActivationCondition* condition)
{
    mToScreen = activateableOf(to);
    mFromScreen = activateableOf(from);
    mWaitCondition = condition;
    // Dropped before anything else runs, so a signal from the earlier condition cannot call arrive
    // with the screens just stored.
    mWaitConnection.reset();
    if (Game::ActivateableComponent* own = ownActivateable())
        own->activate();
    if (Gui::Layout* layout = layoutOf(*this, kLayoutName))
        layout->hide();
    if (!mFromScreen && !mToScreen)
        return Plinth::PE_OK;
    // The timer belongs to the owning component, so without an owner the switch runs at once
    // whatever the delay. With 0.5 it comes half a second later; with 0 or less the outgoing
    // screen is already off when start returns.
    if (delay_s > 0.0f && getOwner())
        getOwner()->connectOnce(delay_s, &LoadingTransition::switchScreens, this, false);
    else
        switchScreens();
    return Plinth::PE_OK;
}

void LoadingTransition::switchScreens(float)
{
    if (mFromScreen)
        mFromScreen->deactivate();
    // No condition counts as a met one: the incoming screen follows in the same call and the
    // layout is never shown.
    if (!mWaitCondition || mWaitCondition->isMet()) {
        arrive();
        return;
    }
    if (Gui::Layout* layout = layoutOf(*this, kLayoutName))
        layout->show();
    if (Event::ImmediateSource<bool>* satisfied = mWaitCondition->getSource())
        mWaitConnection = satisfied->connect(&LoadingTransition::onWaitConditionSatisfied, this);
}

void LoadingTransition::onWaitConditionSatisfied(bool)
{
    // The last reference: the connection leaves the condition's source.
    mWaitConnection.reset();
    arrive();
}

void LoadingTransition::arrive()
{
    if (Game::ActivateableComponent* own = ownActivateable())
        own->deactivate();
    // Emptied before the call, so the incoming screen's activation already finds no pending target
    // here, and a second arrive would not activate it again.
    if (Game::ActivateableComponent* to = std::exchange(mToScreen, nullptr))
        to->activate();
}

LoadingTransition* findLoadingTransition()
{
    return Application::findLogicByEntityName<LoadingTransition>(LoadingTransition::kEntityName);
}

} // namespace Vornak::dov
