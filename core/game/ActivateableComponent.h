#pragma once
// Switches an entity on and off as a whole: activation shows its GUI, wakes its input bindings,
// resumes its logic's timers and event subscriptions and tells the logic; deactivation hides the
// GUI, silences the input, cancels delayed calls, suspends the rest and tells the logic too. Menus, overlays and dialogs
// stay in the world and are activated when they open. Activation may also wait on a condition,
// such as another object finishing its work.
#include "base/Connection.h"
#include "base/ImmediateSource.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/world/PComponent.h"

namespace Vornak::Game {

class InputComponent;
class SimulationComponent;

class ActivateableComponent : public Plinth::PComponent {
public:
    PLINTH_REFLECTED_CLASS(ActivateableComponent);
    static void reflectRegister();

    class ActivationCondition {
    public:
        virtual bool isMet() = 0;
        // Fires when the condition may have become true; null when it cannot be had.
        virtual Event::ImmediateSource<bool>* getSource() = 0;

    protected:
        ~ActivationCondition() = default;
    };

    ActivateableComponent();

    // PE_NOT_FOUND without an entity. An active component is left as it is.
    Plinth::PResult activate();
    // Runs whether or not the component is active. PE_NOT_FOUND without an entity; the GUI's error
    // stops it before the input and the simulation.
    Plinth::PResult deactivate();
    Plinth::PResult toggleActive();
    // What the entity asks for once it is ready.
    Plinth::PResult applyActiveOnAdd();
    // Activates now when the condition holds, else the next time its source fires.
    Plinth::PResult activateWhen(ActivationCondition& condition);
    Plinth::PResult onConditionMet(bool met);
    // The logic's onActivating, for an inactive component.
    Plinth::PResult notifyActivating();
    // Activation without onActivating.
    Plinth::PResult activateQuietly();

    bool isActive() const { return mActive; }
    bool isWaiting() const { return static_cast<bool>(mWaitingConnection); }

    bool mActiveOnAdd = false;

private:
    SimulationComponent* findSimulation() const;
    InputComponent* findInput() const;
    void switchOn();

    bool mActive = false;
    Event::ConnectionHandle mWaitingConnection;
};

// Waits for another simulation object to have no outstanding work.
class SimDependencyActivationCondition : public ActivateableComponent::ActivationCondition {
public:
    bool isMet() override;
    Event::ImmediateSource<bool>* getSource() override;

    SimulationComponent* mDependency = nullptr;
};

} // namespace Vornak::Game
