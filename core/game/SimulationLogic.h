#pragma once
// The base of every game object that takes part in the simulation. A logic has no per-frame
// operation: its virtual operations are lifecycle hooks that its SimulationComponent calls, and
// per-frame work runs in tick handlers on that component. Every hook but the destructor is empty.
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Vornak::Game {

class SimulationComponent;

class alignas(16) SimulationLogic : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(SimulationLogic);

    SimulationLogic() = default;
    virtual ~SimulationLogic() = default;
    SimulationLogic(const SimulationLogic&) = delete;
    SimulationLogic& operator=(const SimulationLogic&) = delete;

    // Right after the component attached the logic, and again on reloadLogic.
    virtual void loadResources() {}
    // Once, when every child component has initialised and no work is pending.
    virtual void initialise() {}
    // When the world releases the cluster that holds the logic.
    virtual void release() {}
    // Passed on by the component only once it has initialised.
    virtual void pause() {}
    virtual void resume() {}
    // Around every simulation step of the application, while the component is active, not
    // paused: before the step's physics starts, and after it has finished.
    virtual void preStep() {}
    virtual void postStep() {}
    virtual void onInputSuspended() {}
    virtual void onActivating() {}
    virtual void activate() {}
    virtual void deactivate() {}
    // Each time the component's pending work falls back to zero.
    virtual void postUpdate() {}

    SimulationComponent* getOwner() const { return mOwner; }

private:
    friend class SimulationComponent;

    SimulationComponent* mOwner = nullptr;
};

} // namespace Vornak::Game
