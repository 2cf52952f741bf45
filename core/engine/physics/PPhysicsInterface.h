#pragma once
// The process-wide physics interface: the Bullet objects all worlds share (collision configuration,
// dispatcher, constraint solver) and the one thread, "PlinthEngineBulletThread", that steps one
// world at a time between a start and a done semaphore.
#include <cstdint>

#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/threads/PLightSemaphore.h"
#include "engine/core/threads/PThread.h"

class btDefaultCollisionConfiguration;

namespace Plinth::PScripting {
class PScheduler;
}

namespace Plinth::PPhysics {

class PPhysicsWorldBullet;

struct PPhysicsInterfaceParameters {
    uint32_t m_unused = 0;
    // Bullet's allocations go through the engine allocator.
    bool m_routeBulletAllocations = true;
    int32_t m_asyncQuerySlots = 16;
    // Receives the collision script calls; none: contacts call no scripts.
    PScripting::PScheduler* m_scriptScheduler = nullptr;
};

// The hand-over record between the caller and the physics thread.
struct PPhysicsBulletThread {
    static constexpr uint32_t kStackSize = 0x20000;
    static constexpr const char* kThreadName = "PlinthEngineBulletThread";

    // PE_NOT_INITIALISED, without touching the semaphores, when the thread is not ready.
    PResult requestStep(PPhysicsWorldBullet* world, float timeStep, float fixedSubStep);
    PResult waitForStep();
    // The thread's loop: step the handed world, run its queued queries, signal done.
    static uint32_t run(void* record);

    PThread m_thread;
    bool m_started = false;
    // Counted in this process: a step handed over while the other side still polls (the next frame's
    // request, or the wait for a step shorter than the poll) costs no round trip to the system.
    PLightSemaphore m_startSemaphore;
    PLightSemaphore m_doneSemaphore;
    PPhysicsWorldBullet* m_world = nullptr;
    float m_timeStep = 0.0f;
    float m_fixedSubStep = 1.0f / 60.0f;
    bool m_stop = false;
    bool m_ready = false;
};

class PPhysicsInterfaceBase : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PPhysicsInterfaceBase);

    // Set by the application once initialize succeeded; loaded worlds are completed only while set.
    bool m_initialised = false;
    uint32_t m_unused = 0;
    // The ray-cast capacity of every world created afterwards.
    int32_t m_asyncQuerySlots = 16;
    // Where new contacts queue the script entry points of their bodies; none by default.
    PScripting::PScheduler* m_scriptScheduler = nullptr;
};

class PPhysicsInterfaceBullet : public PPhysicsInterfaceBase {
public:
    PLINTH_REFLECTED_CLASS(PPhysicsInterfaceBullet);

    PPhysicsInterfaceBullet() = default;
    PPhysicsInterfaceBullet(const PPhysicsInterfaceBullet&) = delete;
    PPhysicsInterfaceBullet& operator=(const PPhysicsInterfaceBullet&) = delete;

    // The process-wide interface, built on first use.
    static PPhysicsInterfaceBullet& getInterface();

    // Creates the collision configuration every world shares and starts the physics thread; answers the thread start.
    PResult initialize(const PPhysicsInterfaceParameters& parameters);
    // Stops the thread (when started) and deletes the shared objects.
    PResult terminate();
    PResult startThread();
    PResult waitForStep() { return m_thread.waitForStep(); }

    btDefaultCollisionConfiguration* m_collisionConfiguration = nullptr;
    PPhysicsBulletThread m_thread;
};

class alignas(16) PPhysicsInterface : public PPhysicsInterfaceBullet {
public:
    PLINTH_REFLECTED_CLASS(PPhysicsInterface);
};

// Points Bullet's allocation hooks at the engine allocator; done once, before Bullet allocates.
void routeBulletAllocations();

} // namespace Plinth::PPhysics
