// One world step with 1,000 resting bodies: the module's step on its physics thread (hand-over,
// step, queued queries, wait, copy to the targets) against Bullet's own stepSimulation of the same
// bodies on the calling thread, both stepping on the same processor.
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/threads/PThread.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/physics/PPhysicsInterface.h"
#include "engine/physics/PPhysicsMaterial.h"
#include "engine/physics/PPhysicsModel.h"
#include "engine/physics/PPhysicsRigidBody.h"
#include "engine/physics/PPhysicsShape.h"
#include "engine/physics/PPhysicsWorld.h"
#include "engine/testsupport/PBenchmark.h"

using namespace Plinth;
using namespace Plinth::PPhysics;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

namespace {

constexpr int kSide = 10;
constexpr int kLayers = 10;
constexpr uint32_t kRepetitions = 30;
constexpr float kStep = 1.0f / 60.0f;

// Boxes in a 10 x 10 grid, ten layers high, with their own targets, over a ground plane.
struct RestingStack {
    RestingStack()
    {
        m_material.m_staticFriction = 0.8f;
        m_ground.m_equationCoefficient = Vector4(0.0f, 1.0f, 0.0f, 0.0f);
        m_box.m_halfExtents = Vector3(0.5f, 0.5f, 0.5f);
        add(m_ground, PE_RIGIDBODYTYPE_STATIC, Vector3(0.0f, 0.0f, 0.0f), nullptr);
        for (int y = 0; y < kLayers; ++y)
            for (int x = 0; x < kSide; ++x)
                for (int z = 0; z < kSide; ++z)
                    add(m_box, PE_RIGIDBODYTYPE_DYNAMIC, Vector3(float(x) * 1.1f, 0.5f + float(y), float(z) * 1.1f),
                        &m_targets.emplace_back(std::make_unique<PWorldMatrix>()));
        m_world.addRigidBody(m_model);
        // Let them settle into a resting stack before anything is timed.
        for (int i = 0; i < 240; ++i)
            m_world.step(kStep, kStep);
    }
    ~RestingStack()
    {
        m_world.removeModel(m_model);
        m_bodies.clear();
    }
    void add(PPhysicsShape& shape, PRigidBodyType type, const Vector3& position, std::unique_ptr<PWorldMatrix>* target)
    {
        auto body = std::make_unique<PPhysicsRigidBody>();
        body->m_shapes.resize(1);
        body->m_shapes[0] = &shape;
        body->m_material = &m_material;
        body->m_mass = 1.0f;
        body->m_initialPosition = position;
        body->m_targetWorldMatrix = target ? target->get() : nullptr;
        body->setRigidBodyType(type);
        m_model.addRigidBody(*body);
        m_bodies.push_back(std::move(body));
    }

    PPhysicsWorld m_world;
    PPhysicsModel m_model;
    PPhysicsMaterial m_material;
    PPhysicsPlane m_ground;
    PPhysicsBox m_box;
    std::vector<std::unique_ptr<PWorldMatrix>> m_targets;
    std::vector<std::unique_ptr<PPhysicsRigidBody>> m_bodies;
};

// The processors of a virtual machine differ in speed by up to a third for the same step, from
// what the host runs beside them, and which are slow changes from minute to minute; timed where
// the scheduler happened to put each thread, the ratio told more about the processors than about
// the module. So each run keeps both steps to one processor, a different one per run: Bullet's on
// the caller, the module's on its physics thread, with the caller (its hand-over, wait and copy)
// on the other processors.
class SameProcessorRuns {
public:
    explicit SameProcessorRuns(PThread& physicsThread)
        : m_physicsThread(physicsThread), m_processors(PThread::getProcessProcessors())
    {
    }
    ~SameProcessorRuns()
    {
        PThread::keepCurrentThreadToProcessors(m_processors);
        m_physicsThread.keepToProcessors(m_processors);
    }
    // The next run's processor: the lowest above the last run's, or the lowest of all after the
    // highest. The steps keep to it when the process has more than one.
    void nextRun()
    {
        const uint64_t above = m_processors & ~((m_stepProcessor << 1) - 1);
        const uint64_t candidates = above ? above : m_processors;
        m_stepProcessor = candidates & (0 - candidates);
        m_pinned = (m_processors & ~m_stepProcessor) != 0;
        if (m_pinned)
            m_physicsThread.keepToProcessors(m_stepProcessor);
    }
    void stepOnCaller() const
    {
        if (m_pinned)
            PThread::keepCurrentThreadToProcessors(m_stepProcessor);
    }
    void stepOnPhysicsThread() const
    {
        if (m_pinned)
            PThread::keepCurrentThreadToProcessors(m_processors & ~m_stepProcessor);
    }

private:
    PThread& m_physicsThread;
    const uint64_t m_processors;
    uint64_t m_stepProcessor = 0;
    bool m_pinned = false;
};

} // namespace

int main()
{
    PPhysicsInterfaceBullet& physics = PPhysicsInterfaceBullet::getInterface();
    if (physics.initialize(PPhysicsInterfaceParameters{}) != PE_OK)
        return 1;
    physics.m_initialised = true;
    {
        RestingStack stack;
        SameProcessorRuns processors(physics.m_thread.m_thread);
        const auto measure = [&] {
            processors.nextRun();
            processors.stepOnCaller();
            const double bullet = PBench::bestOf(kRepetitions, [&] {
                stack.m_world.getDynamicsWorld()->stepSimulation(kStep, 1, kStep);
            });
            // The frame's whole share: the step and its results handed to the targets.
            processors.stepOnPhysicsThread();
            const double engine = PBench::bestOf(kRepetitions, [&] {
                stack.m_world.step(kStep, kStep);
                stack.m_world.dispatchResults();
            });
            return PBench::PTimedPair{engine, bullet};
        };
        PBench::printTitle("One step of 1,000 resting boxes");
        PBench::printFiveRuns("world step on the physics thread", "Bullet's stepSimulation",
                              PBench::PRatio::MultipleOfTime, measure);
    }
    physics.terminate();
    return 0;
}
