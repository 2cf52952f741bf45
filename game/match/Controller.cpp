/*
 * Switches a controller's entity on and off, binds its input for one owner and smooths pointer
 * movement. takeRole turns the entity on for a play, and the end of a play or the start of a
 * cinematic turns it off. The binding templates in the header call startBindingFor first and
 * settleBindings last. The pointer ring is separate from the bindings and has to be reset once
 * before smoothing gives anything.
 */
#include "game/match/Controller.h"

#include <cmath>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PEntity.h"
#include "game/ActivateableComponent.h"
#include "game/ObjectIterators.h"
#include "game/SimulationComponent.h"
#include "game/input/InputComponent.h"
#include "game/match/state/GameStateRoot.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sControllerClass,
                        Plinth::PCompiledClassDescriptor<Controller, Game::SimulationLogic>("Controller"));

using Vectormath::Scalar::Aos::Vector2;

namespace {

// The component of that class on the controller's own entity; null when it has none.
template <class Component>
Component* ownComponent(const Controller& controller)
{
    // The controller must already belong to a component, as the owner is used unchecked.
    const Plinth::PEntity* entity = controller.getOwner()->getEntity();
    return entity ? Game::findComponent<Component>(*entity) : nullptr;
}

} // namespace

void Controller::initialise()
{
    Game::SimulationComponent& component = *getOwner();
    component.subscribe(&Controller::onPlayEnding, this);
    component.subscribe(&Controller::onCinematicStarting, this);
}

void Controller::onPlayEnding(PlayEnding) { setEntityActive(false); }

void Controller::onCinematicStarting(CinematicStarting) { setEntityActive(false); }

// The teams are looked up afresh on each call, so a user who joins or leaves shows at the next
// one.
Input::InputOwner* Controller::findRoleOwner(UserRole role)
{
    const GameStateRoot* root = getGameStateRoot();
    return root ? root->getTeams().findRoleOwner(role) : nullptr;
}

bool Controller::takeRole(UserRole role, bool human)
{
    const GameStateRoot* root = getGameStateRoot();
    // A slot whose user has no joined owner is nobody's: the humans' controller stays off, and so
    // does the computer's while the slot is held (the match empties it once its user has left).
    const bool on = root && (human ? findRoleOwner(role) != nullptr : !root->getTeams().isUserPlaying(role));
    setEntityActive(on);
    return on;
}

void Controller::setEntityActive(bool active)
{
    Game::ActivateableComponent* activateable = ownComponent<Game::ActivateableComponent>(*this);
    if (!activateable)
        return;
    if (active)
        activateable->activate();
    else
        activateable->deactivate();
}

bool Controller::isEntityActive() const
{
    const Game::ActivateableComponent* activateable = ownComponent<Game::ActivateableComponent>(*this);
    return activateable && activateable->isActive();
}

Game::InputComponent* Controller::findInput() const { return ownComponent<Game::InputComponent>(*this); }

// The owner is remembered because bindOwnerAxes binds for it later. Without an input component the
// previous bound owner stays.
Plinth::PResult Controller::startBindingFor(Input::InputOwner& owner)
{
    Game::InputComponent* input = findInput();
    if (!input)
        return Plinth::PE_NOT_INITIALISED;
    input->releaseInput();
    input->setInputOwner(&owner);
    mBoundOwner = &owner;
    return Plinth::PE_OK;
}

void Controller::settleBindings()
{
    // Both binding templates have found the input component before they come here, so it is used
    // unchecked. Suspending comes after connecting because it must reach the bindings just made.
    if (!isEntityActive())
        findInput()->getBindings().suspendAll();
}

void Controller::resetPointerHistory()
{
    // The ring is full of zero movements from the start, so the first real ones are damped: a lone
    // newest movement counts for 1 / 3.5 of itself.
    mPointerHistory.assign(kPointerHistoryLength, Vector2(0.0f, 0.0f));
    mPointerWriteIndex = 0;
}

Vector2 Controller::smoothPointerDelta(float dx, float dy, int32_t sensitivity_pct)
{
    const uint32_t count = uint32_t(mPointerHistory.size());
    if (count == 0)
        return {0.0f, 0.0f};
    mPointerHistory[mPointerWriteIndex] = Vector2(dx, dy);
    mPointerWriteIndex = (mPointerWriteIndex + 1) % count;
    // The oldest entry is the one the next write replaces.
    Vector2 sum(0.0f, 0.0f);
    float weights = 0.0f;
    // After the write, mPointerWriteIndex points at the oldest entry, so i = 1 reads that one and
    // i = count the newest. With six entries the weights add up to 3.5.
    for (uint32_t i = 1; i <= count; ++i) {
        const float weight = float(i) / float(count);
        sum += mPointerHistory[(mPointerWriteIndex + i - 1) % count] * weight;
        weights += weight;
    }
    // A sensitivity of 50 gives 1^5 x 2 = 2, 100 gives 1.5^5 x 2 = about 15.2, and 0 still gives
    // 0.0625.
    const float scale = std::pow(float(sensitivity_pct) / 100.0f + 0.5f, 5.0f) * 2.0f;
    const Vector2 mean = sum / weights * scale;
    return {mean.getX(), -mean.getY()};
}

} // namespace Vornak::dov
