#include "engine/physics/PPhysicsInterface.h"

#include <climits>

#include "engine/core/memory/PMemory.h"
#include "engine/physics/PBulletConversions_local.h"
#include "engine/physics/PPhysicsWorld.h"

namespace Plinth::PPhysics {

namespace {

void* allocateForBullet(size_t size) { return allocateAligned(size, 1); }
void* allocateAlignedForBullet(size_t size, int alignment) { return allocateAligned(size, size_t(alignment)); }
void freeForBullet(void* block) { deallocate(block); }

} // namespace

void routeBulletAllocations()
{
    btAlignedAllocSetCustom(&allocateForBullet, &freeForBullet);
    btAlignedAllocSetCustomAligned(&allocateAlignedForBullet, &freeForBullet);
}

PResult PPhysicsBulletThread::requestStep(PPhysicsWorldBullet* world, float timeStep, float fixedSubStep)
{
    if (!m_ready)
        return PE_NOT_INITIALISED;
    m_timeStep = timeStep;
    m_fixedSubStep = fixedSubStep != 0.0f ? fixedSubStep : timeStep;
    m_world = world;
    m_startSemaphore.release(1);
    return PE_OK;
}

PResult PPhysicsBulletThread::waitForStep()
{
    if (!m_ready)
        return PE_NOT_INITIALISED;
    m_doneSemaphore.wait();
    return PE_OK;
}

uint32_t PPhysicsBulletThread::run(void* record)
{
    auto& thread = *static_cast<PPhysicsBulletThread*>(record);
    thread.m_timeStep = 1.0f / 60.0f;
    for (;;) {
        thread.m_startSemaphore.wait();
        // The stop flag is read only after a wake: read after signalling done, it could already
        // be set for the next request, and the thread would end without answering it.
        const bool stop = thread.m_stop;
        if (PPhysicsWorldBullet* world = thread.m_world; !stop && world && world->getDynamicsWorld()) {
            // Whole fixed sub-steps only, however many fit; the remainder carries to the next step.
            const int maxSubSteps = thread.m_timeStep == 0.0f ? 0 : INT_MAX;
            world->claimActivationStates();
            world->getDynamicsWorld()->stepSimulation(thread.m_timeStep, maxSubSteps, thread.m_fixedSubStep);
            world->runAsyncQueries();
            world->releaseAsyncQueries();
        }
        thread.m_doneSemaphore.release(1);
        if (stop)
            return 0;
    }
}

PPhysicsInterfaceBullet& PPhysicsInterfaceBullet::getInterface()
{
    // Never destroyed: at process exit the physics thread may be gone already, and a terminate
    // from a static destructor would wait for it forever. The application terminates it.
    alignas(PPhysicsInterfaceBullet) static unsigned char s_storage[sizeof(PPhysicsInterfaceBullet)];
    static PPhysicsInterfaceBullet* s_interface = new (s_storage) PPhysicsInterfaceBullet();
    return *s_interface;
}

PResult PPhysicsInterfaceBullet::initialize(const PPhysicsInterfaceParameters& parameters)
{
    if (parameters.m_routeBulletAllocations)
        routeBulletAllocations();
    m_asyncQuerySlots = parameters.m_asyncQuerySlots;
    m_scriptScheduler = parameters.m_scriptScheduler;
    if (!m_collisionConfiguration) {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 4096;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 4096;
        info.m_customCollisionAlgorithmMaxElementSize = 0;
        info.m_useEpaPenetrationAlgorithm = 1;
        m_collisionConfiguration = newBulletObject<btDefaultCollisionConfiguration>(info);
    }
    if (!m_collisionConfiguration)
        return PE_RESOURCE_UNAVAILABLE;
    return startThread();
}

PResult PPhysicsInterfaceBullet::startThread()
{
    PPhysicsBulletThread& thread = m_thread;
    if (thread.m_started)
        return PE_OK;
    if (const PResult result = thread.m_startSemaphore.create(0, 1))
        return result;
    if (const PResult result = thread.m_doneSemaphore.create(0, 1))
        return result;
    thread.m_stop = false;
    thread.m_ready = true;
    PThread::StartInfo info(&PPhysicsBulletThread::run);
    info.m_stackSize = PPhysicsBulletThread::kStackSize;
    info.m_argument = &thread;
    info.m_priority = PThread::PriorityNormal;
    info.m_name = PPhysicsBulletThread::kThreadName;
    const PResult result = thread.m_thread.start(info);
    thread.m_started = result == PE_OK;
    return result;
}

PResult PPhysicsInterfaceBullet::terminate()
{
    PPhysicsBulletThread& thread = m_thread;
    if (thread.m_started) {
        thread.m_world = nullptr;
        thread.m_stop = true;
        thread.m_startSemaphore.release(1);
        thread.m_doneSemaphore.wait();
        thread.m_thread.join(nullptr);
        thread.m_thread.release();
        thread.m_started = false;
        thread.m_startSemaphore.destroy();
        thread.m_doneSemaphore.destroy();
        // Without semaphores a later step request must be refused, not handed to nobody.
        thread.m_ready = false;
    }
    deleteBulletObject(m_collisionConfiguration);
    m_collisionConfiguration = nullptr;
    return PE_OK;
}

} // namespace Plinth::PPhysics
