/*
 * Runs activation in two stages: the logic hears onActivating first, then switchOn turns on the
 * GUI, the input and the simulation and marks the component active. The public entry points differ
 * in which stages they run and when, and activateWhen may leave both to a later event. The helpers
 * are looked up on the entity at each call, and one that is missing is skipped. A non-zero PResult
 * is an error, which is why a result tested in an if returns early.
 */
#include "game/ActivateableComponent.h"

#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/world/PEntity.h"
#include "game/ComponentClassDescriptor.h"
#include "game/GuiComponentBase.h"
#include "game/input/InputComponent.h"
#include "game/ObjectIterators.h"
#include "game/SimulationComponent.h"

namespace Vornak::Game {

using Plinth::PE_NOT_FOUND;
using Plinth::PE_OK;
using Plinth::PResult;

PLINTH_CLASS_DESCRIPTOR(sActivateableComponentClass,
                        ComponentClassDescriptor<ActivateableComponent, Plinth::PComponent>("ActivateableComponent"));

void ActivateableComponent::reflectRegister()
{
    Plinth::PClassDescriptor& descriptor = sActivateableComponentClass;
    Plinth::bindMember<"mActiveOnAdd", &ActivateableComponent::mActiveOnAdd>(descriptor);
    Plinth::bindMethod<"activate", &ActivateableComponent::activate>(descriptor);
    Plinth::bindMethod<"deactivate", &ActivateableComponent::deactivate>(descriptor);
    Plinth::bindMethod<"toggleActive", &ActivateableComponent::toggleActive>(descriptor);
}

ActivateableComponent::ActivateableComponent() { initialiseBase(sActivateableComponentClass); }

SimulationComponent* ActivateableComponent::findSimulation() const
{
    return getEntity() ? findComponent<SimulationComponent>(*getEntity()) : nullptr;
}

PResult ActivateableComponent::notifyActivating()
{
    if (!getEntity())
        return PE_NOT_FOUND;
    // An active component gets no second onActivating but still reports success, so activate goes
    // on to switchOn, which returns at once.
    if (mActive)
        return PE_OK;
    if (SimulationComponent* simulation = findSimulation(); simulation && simulation->getLogic())
        simulation->getLogic()->onActivating();
    return PE_OK;
}

InputComponent* ActivateableComponent::findInput() const
{
    return getEntity() ? findComponent<InputComponent>(*getEntity()) : nullptr;
}

// Dereferences getEntity() unchecked, so callers must have found an entity first, directly or
// through notifyActivating.
void ActivateableComponent::switchOn()
{
    if (mActive)
        return;
    // A GUI without layouts shows nothing; the rest of the entity still switches on.
    if (GuiComponentBase* gui = GuiComponentBase::find(*getEntity()))
        gui->activate();
    if (InputComponent* input = findInput())
        input->activateInput();
    if (SimulationComponent* simulation = findSimulation())
        simulation->activateSimulation();
    // Set last: isActive still answers false while the GUI, input and simulation are being
    // switched on.
    mActive = true;
}

PResult ActivateableComponent::activate()
{
    if (const PResult result = notifyActivating())
        return result;
    // The logic's onActivating may have activated the component itself.
    switchOn();
    return PE_OK;
}

PResult ActivateableComponent::activateQuietly()
{
    if (!getEntity())
        return PE_NOT_FOUND;
    switchOn();
    return PE_OK;
}

PResult ActivateableComponent::deactivate()
{
    if (!getEntity())
        return PE_NOT_FOUND;
    if (GuiComponentBase* gui = GuiComponentBase::find(*getEntity())) {
        // On this error mActive keeps its value, so toggleActive on an active component tries to
        // deactivate again.
        if (const PResult result = gui->deactivate())
            return result;
    }
    if (InputComponent* input = findInput())
        input->deactivateInput();
    if (SimulationComponent* simulation = findSimulation())
        simulation->deactivateSimulation();
    mActive = false;
    return PE_OK;
}

PResult ActivateableComponent::toggleActive()
{
    return mActive ? deactivate() : activate();
}

PResult ActivateableComponent::applyActiveOnAdd()
{
    // False still runs a full deactivate although the component starts inactive, so its helpers
    // are told to be off.
    return mActiveOnAdd ? activate() : deactivate();
}

PResult ActivateableComponent::activateWhen(ActivationCondition& condition)
{
    if (const PResult result = notifyActivating())
        return result;
    if (condition.isMet()) {
        switchOn();
        return PE_OK;
    }
    // Without a source nothing is connected: the call returns PE_OK and isWaiting stays false.
    if (Event::ImmediateSource<bool>* source = condition.getSource())
        mWaitingConnection = source->connect(&ActivateableComponent::onConditionMet, this);
    return PE_OK;
}

// The fired value is ignored and isMet is not asked again; the firing alone activates. It works
// once, as the connection is dropped even when activate fails.
PResult ActivateableComponent::onConditionMet(bool)
{
    const PResult result = activate();
    // The last reference: the connection leaves the condition's source.
    mWaitingConnection.reset();
    return result;
}

bool SimDependencyActivationCondition::isMet()
{
    // Without a dependency the condition is never met, and getSource gives null, so activateWhen
    // neither activates nor waits.
    return mDependency && mDependency->getPendingWork() == 0;
}

Event::ImmediateSource<bool>* SimDependencyActivationCondition::getSource()
{
    return mDependency ? mDependency->getWorkCompleteSource() : nullptr;
}

} // namespace Vornak::Game
