#pragma once
// The base of the controllers, one per role of a side, computer or human: each is the logic of an
// entity of its own (with input, activateable and simulation components), switched on for the
// plays in which it has its role and switched off, with its input and its logic, at every play's
// end and every cinematic's start. A human controller binds its actions for its role owner's
// local user only. It also keeps the ring of recent pointer movements that the human controllers
// smooth.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/Vectormath.h"
#include "events/GameEvents.h"
#include "game/SimulationLogic.h"
#include "game/input/DeviceEvent.h"
#include "game/input/InputBinding.h"
#include "game/match/state/GameStateTeams.h"

namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input

namespace Vornak::Game {
class InputComponent;
} // namespace Vornak::Game

namespace Vornak::dov {

class Controller : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(Controller);

    // How many movements a reset ring holds.
    static constexpr uint32_t kPointerHistoryLength = 6;

    // One input action a controller binds for its role's owner: its name in the input map, the
    // event kind (Input::InputEventKind) and the handler.
    template <class Derived>
    struct OwnerAction {
        const char* mName;
        uint32_t mKind;
        void (Derived::*mHandler)(const Input::DeviceEvent*);
    };

    // PlayEnding and CinematicStarting switch the controller's entity off.
    void initialise() override;

    // An empty ring of kPointerHistoryLength movements.
    void resetPointerHistory();
    // Stores the movement and answers the ring's mean, the newest weighing most (weights i / n from
    // the oldest), scaled by ((sensitivity / 100) + 0.5)^5 x 2 with y negated; (0, 0) while the
    // ring is empty. `sensitivity_pct` is the user's mouse sensitivity option (default 50).
    Vectormath::Scalar::Aos::Vector2 smoothPointerDelta(float dx, float dy, int32_t sensitivity_pct);

    // The user the entity's bindings were last made for; null before any.
    Input::InputOwner* getBoundOwner() const { return mBoundOwner; }

protected:
    // Where a controller switches itself for a play: a human controller (`human`) is on while a
    // joined local user owns the role, a computer one while no user does. Answers whether it is on.
    bool takeRole(UserRole role, bool human);
    // The joined local user who owns the role; null for the computer or without a match.
    static Input::InputOwner* findRoleOwner(UserRole role);
    // Switches the entity's activateable component on or off; nothing when it has none.
    void setEntityActive(bool active);
    bool isEntityActive() const;
    // The entity's input component; null when it has none.
    Game::InputComponent* findInput() const;

    // Drops every binding of the entity, then binds each action's handler for `owner`'s input
    // only; the owner becomes the bound one and the component's input owner. An action the input
    // map lacks answers PE_NOT_FOUND (the router reports it once) and the others still bind: the
    // first failure is answered. While the entity is off the new bindings stay silent.
    template <class Derived>
    Plinth::PResult bindOwnerActions(Input::InputOwner& owner, std::span<const OwnerAction<Derived>> actions, Derived& self);
    // Adds the two actions merged into one event per frame for the bound owner; PE_NOT_INITIALISED
    // before bindOwnerActions.
    template <class Derived>
    Plinth::PResult bindOwnerAxes(const char* xAction, const char* yAction, uint32_t kind,
                                  void (Derived::*handler)(const Input::DeviceEvent2d*), Derived& self);

private:
    void onPlayEnding(PlayEnding event);
    void onCinematicStarting(CinematicStarting event);
    // PE_NOT_INITIALISED without an input component: every binding goes, the owner is stored.
    Plinth::PResult startBindingFor(Input::InputOwner& owner);
    // Silences what was bound meanwhile when the entity is off.
    void settleBindings();

    std::vector<Vectormath::Scalar::Aos::Vector2> mPointerHistory;
    uint32_t mPointerWriteIndex = 0;
    Input::InputOwner* mBoundOwner = nullptr;
};

template <class Derived>
Plinth::PResult Controller::bindOwnerActions(Input::InputOwner& owner, std::span<const OwnerAction<Derived>> actions,
                                             Derived& self)
{
    if (const Plinth::PResult result = startBindingFor(owner); result != Plinth::PE_OK)
        return result;
    Plinth::PResult first = Plinth::PE_OK;
    for (const OwnerAction<Derived>& action : actions) {
        Event::ConnectionHandle slot;
        const Plinth::PResult result =
            Game::InputBinding::connect(*findInput(), slot, action.mName, action.mKind, &owner, action.mHandler, &self);
        if (first == Plinth::PE_OK)
            first = result;
    }
    settleBindings();
    return first;
}

template <class Derived>
Plinth::PResult Controller::bindOwnerAxes(const char* xAction, const char* yAction, uint32_t kind,
                                          void (Derived::*handler)(const Input::DeviceEvent2d*), Derived& self)
{
    Game::InputComponent* input = findInput();
    if (!input || !mBoundOwner)
        return Plinth::PE_NOT_INITIALISED;
    Event::ConnectionHandle slot;
    const Plinth::PResult result =
        Game::InputBinding::connect2d(*input, slot, xAction, yAction, kind, mBoundOwner, handler, &self);
    settleBindings();
    return result;
}

} // namespace Vornak::dov
