#pragma once
// What the physics scheduling thread needs of a world it steps: one step on the worker thread,
// and the collision events of the finished steps raised on the main thread.
namespace Vornak::Physics {

class PhysicsWorldHook {
public:
    virtual ~PhysicsWorldHook() = default;

    // Worker thread: one step of `timeStep_s` with the world's fixed substep, finished before it
    // returns; nothing when the hook has no world.
    virtual void stepWorld(float timeStep_s) = 0;
    // Main thread, once per finished round of a job.
    virtual void dispatchCollisions() = 0;
};

} // namespace Vornak::Physics
