#pragma once
// A scriptable component that counts a span down as its owner advances it and then has the
// scheduler call its entry point once, with the timer as argument. It can run its function in
// another scriptable component's script state.
#include "engine/scripting/PScriptedComponent.h"

namespace Plinth::PGameplay {

class PTimerComponent : public PScriptableComponent {
public:
    PLINTH_REFLECTED_CLASS(PTimerComponent);

    PTimerComponent();
    // Closes an owned context.
    ~PTimerComponent() override;
    PTimerComponent(const PTimerComponent&) = delete;
    PTimerComponent& operator=(const PTimerComponent&) = delete;

    // Starts the countdown, then stores the arguments as every scriptable component does.
    PResult loadScript(PScripting::PScheduler* scheduler, PScripting::PScript* script, lua_State* context) override;
    // Closes an owned context; a borrowed one, the scheduler and the script stay.
    PResult unloadScript() override;
    bool getIsRunning() const override { return false; }
    // PE_NULL_POINTER for null (an owned context stays open); else takes the other's context.
    virtual PResult setContextFromScriptableComponent(PScriptableComponent* other);

    // Queues the entry point once the time has run out (elapsed equal to the remaining time
    // fires): PE_INSUFFICIENT_INFORMATION when an own context cannot be made, PE_NOT_FOUND for an
    // entry point the script does not define. Without scheduler or script the time left stays.
    PResult update(float elapsed);
    void reset() { m_timeRemaining = m_timeOut; }
    void cancel() { m_timeRemaining = 0.0f; }

    static void reflectRegister();

    float m_timeOut = 0.0f;
    float m_timeRemaining = 0.0f;
    bool m_ownsScriptContext = false;

private:
    void closeOwnedContext();
};

} // namespace Plinth::PGameplay
