#pragma once
// The game world's member on its physics world: it steps the world, counts Bullet's internal
// sub-steps (raising the tick source at the start of each), keeps the table of touching pairs the
// engine reports on the stepping thread, and, when the finished steps are dispatched on the main
// thread, moves the bodies' scene targets and raises the pairs' began and ended events there.
// The scene is the main thread's: rendering and the node-matrix jobs read it while a step runs.
#include <cstdint>

#include "base/ImmediateSource.h"
#include "engine/core/diagnostics/PResult.h"
#include "game/physics/CollisionRecorder.h"

class btDynamicsWorld;

namespace Plinth::PPhysics {
class PPhysicsCallbackData;
class PPhysicsWorld;
} // namespace Plinth::PPhysics

namespace Vornak::Physics {

class CharacterController;

class PhysicsWorldHook {
public:
    PhysicsWorldHook() = default;
    // Dispatches what is still recorded.
    virtual ~PhysicsWorldHook();
    PhysicsWorldHook(const PhysicsWorldHook&) = delete;
    PhysicsWorldHook& operator=(const PhysicsWorldHook&) = delete;

    // Installs the hook's contact and pre-tick callbacks on the world. PE_ALREADY_SET when a world
    // is attached, PE_NOT_INITIALISED when the world has no Bullet world yet.
    Plinth::PResult attach(Plinth::PPhysics::PPhysicsWorld& world);
    // Dispatches what is recorded, without moving the targets, then takes the callbacks off the
    // world. PE_NOT_INITIALISED without a world.
    Plinth::PResult detach();
    // The controller is stepped at the start of every sub-step from now on, before those added
    // earlier; it leaves the list when it is destroyed.
    void addController(CharacterController& controller);
    void removeController(CharacterController& controller);
    // One step of `timeStep_s` with the world's fixed sub-step, finished before it returns; the
    // bodies' targets are left for the next dispatchCollisions. PE_NOT_INITIALISED without a
    // world; nothing for a time step of 0.
    Plinth::PResult simulate(float timeStep_s);
    // As simulate, returning once the step is handed to the physics thread: it runs beside the
    // caller until dispatchCollisions (or finishSimulation) waits for it. Nothing the step reads
    // or writes may be touched meanwhile.
    Plinth::PResult startSimulation(float timeStep_s);
    // Waits for a started step, leaving its results for the next dispatchCollisions.
    // PE_NOT_INITIALISED without a world.
    Plinth::PResult finishSimulation();
    // The scheduling thread's step (worker thread).
    virtual void stepWorld(float timeStep_s) { simulate(timeStep_s); }
    // Main thread: finishes a step in flight, moves the targets of awake bodies and characters
    // when a step finished since the last dispatch, raises began for the pairs new since the last
    // dispatch and ended for the pairs not seen in the last sub-step (dropping those), then the
    // step-done source. PE_NOT_INITIALISED without a world.
    virtual Plinth::PResult dispatchCollisions();

    // Raised at the start of every sub-step, on the stepping thread, with the sub-step's length,
    // before the controllers are stepped.
    Event::ImmediateSource<float>& getTickSource() { return mTickSource; }
    Event::ImmediateSource<bool>& getStepDoneSource() { return mStepDoneSource; }
    Plinth::PPhysics::PPhysicsWorld* getWorld() const { return mWorld; }
    uint32_t getTickCount() const { return mRecorder.getTickCount(); }
    uint32_t getRecordCount() const { return mRecorder.getCount(); }
    const CollisionRecord& getRecord(uint32_t index) const { return mRecorder.getRecord(index); }

private:
    static void onPreTick(btDynamicsWorld* bulletWorld, float subStep_s);
    static void onContact(Plinth::PPhysics::PPhysicsCallbackData* data, uintptr_t hook);
    void recordContact(const Plinth::PPhysics::PPhysicsCallbackData& data,
                       Plinth::PPhysics::PPhysicsRigidBody& bodyA, Plinth::PPhysics::PPhysicsRigidBody& bodyB);

    CollisionRecorder mRecorder;
    Plinth::PPhysics::PPhysicsWorld* mWorld = nullptr;
    CharacterController* mControllers = nullptr;
    Event::ImmediateSource<float> mTickSource;
    Event::ImmediateSource<bool> mStepDoneSource;
};

} // namespace Vornak::Physics
