/*
 * Silences and wakes an entity's bindings for two independent reasons, a pause and a newer input
 * layer. Either one leads to silence, and wake runs only once neither is left. Activation and
 * deactivation asked for in between are parked in mPending, which wake carries out and clears.
 */
#include "game/input/InputComponent.h"

#include "engine/core/world/PEntity.h"
#include "game/ComponentClassDescriptor.h"
#include "game/input/InputActionRouter.h"
#include "game/SimulationComponent.h"

namespace Vornak::Game {

PLINTH_CLASS_DESCRIPTOR(sInputComponentClass,
                        ComponentClassDescriptor<InputComponent, PauseableComponent>("InputComponent"));

InputComponent::InputComponent() { initialiseBase(sInputComponentClass); }

void InputComponent::silence()
{
    mPending = Pending::None;
    mBindings.suspendAll();
    mBindings.setSuspended(true);
}

void InputComponent::wake()
{
    // The bindings that were live come back first, and the parked wish then acts on that state.
    // deactivateInput would only park itself again if isSilenced still held, so setHeldByLayer
    // stores its flag before it calls wake.
    mBindings.resumeAll(true);
    mBindings.setSuspended(false);
    if (mPending == Pending::Deactivation)
        deactivateInput();
    else if (mPending == Pending::Activation)
        mBindings.resumeAll(false);
    mPending = Pending::None;
}

void InputComponent::pause()
{
    // A layer that holds the input has already silenced the bindings, and a second silence would
    // reset mPending. With the order held, activateInput, pause, layer released, resume, the
    // activation survives and the final resume carries it out.
    if (!mHeldByLayer)
        silence();
}

void InputComponent::resume()
{
    if (!mHeldByLayer)
        wake();
}

void InputComponent::setHeldByLayer(bool held)
{
    if (held == mHeldByLayer)
        return;
    mHeldByLayer = held;
    if (isPaused())
        return;
    if (held)
        silence();
    else
        wake();
}

void InputComponent::activateInput()
{
    if (isSilenced())
        mPending = Pending::Activation;
    else
        mBindings.resumeAll(false);
}

Plinth::PResult InputComponent::deactivateInput()
{
    if (isSilenced()) {
        mPending = Pending::Deactivation;
        return Plinth::PE_OK;
    }
    mBindings.suspendAll();
    SimulationComponent* simulation = nullptr;
    if (getEntity() && SimulationComponent::findSimulationComponent(simulation, *getEntity()) == Plinth::PE_OK &&
        simulation->getLogic())
        simulation->getLogic()->onInputSuspended();
    return Plinth::PE_OK;
}

void InputComponent::releaseInput()
{
    // The router is told while the references here still keep the aggregates alive.
    for (uint32_t index = 0; index < mAggregateActions.getCount(); ++index) {
        if (mRouter)
            mRouter->removeAggregateAction(*mAggregateActions[index]);
    }
    mAggregateActions.clear();
    mBindings.disconnectAll();
}

Plinth::PResult InputComponent::keepBinding(const Event::ConnectionHandle& connection)
{
    return mBindings.add(connection) ? Plinth::PE_OK : Plinth::PE_OUT_OF_MEMORY;
}

Plinth::PResult InputComponent::keepAggregate(Input::AggregateInputAction& action)
{
    return mAggregateActions.add(IntrusivePtr<Input::AggregateInputAction>(&action));
}

} // namespace Vornak::Game
