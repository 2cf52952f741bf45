#include <atomic>
#include <cstring>

#include <btBulletDynamicsCommon.h>

#include "engine/core/threads/PSemaphore.h"
#include "engine/core/threads/PThread.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/physics/PPhysicsCharacterController.h"
#include "engine/scene/PNode.h"
#include "engine/testsupport/PhysicsTestSupport.h"

namespace Plinth::Testing {
namespace {

using namespace PPhysics;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;

constexpr float kFrame_s = 1.0f / 60.0f;

// Everything a frame reads of the targets, byte for byte.
struct TargetView {
    PMatrix4 m_nodeLocal;
    PMatrix4x3 m_nodeWorld;
    PMatrix4x3 m_body;
    PMatrix4x3 m_character;

    bool operator==(const TargetView& other) const { return std::memcmp(this, &other, sizeof(*this)) == 0; }
};

// The targets a frame reads.
struct Targets {
    Targets() { m_node.setLocalToWorldMatrix(&m_nodeWorld); }
    TargetView read() const
    {
        return {m_node.getLocalMatrix(), m_nodeWorld.getMatrix(), m_box.getMatrix(), m_character.getMatrix()};
    }

    PScene::PNode m_node;
    PWorldMatrix m_nodeWorld;
    PWorldMatrix m_box;
    PWorldMatrix m_character;
};

Matrix4 placedAt(const Vector3& position)
{
    Matrix4 matrix;
    return makeTranslationMatrix4(matrix, position);
}

// Two spinning bodies and a character falling freely, so that every step moves every target: a
// ball driving a node with a world matrix, a box driving a world matrix, and the character its own.
class SteppedTargetsTest : public PhysicsWorldTest {
protected:
    void SetUp() override
    {
        m_ball = &addBody(sphere(0.5f), PE_RIGIDBODYTYPE_DYNAMIC, Vector3(0.0f, 10.0f, 0.0f));
        m_ball->m_initialAngularVelocity = Vector3(1.0f, 2.0f, 3.0f);
        m_ball->m_targetNode = &m_targets.m_node;
        m_box = &addBody(box(Vector3(0.5f, 0.5f, 0.5f)), PE_RIGIDBODYTYPE_DYNAMIC, Vector3(5.0f, 10.0f, 0.0f));
        m_box->m_initialAngularVelocity = Vector3(-2.0f, 0.5f, 1.0f);
        m_box->m_targetWorldMatrix = &m_targets.m_box;
        ASSERT_EQ(enterModel(), PE_OK);
        m_targets.m_character.setMatrix(placedAt(Vector3(-5.0f, 10.0f, 0.0f)));
        m_character.m_targetWorldMatrix = &m_targets.m_character;
        ASSERT_EQ(m_world.addCharacterController(m_character), PE_OK);
        ASSERT_EQ(m_character.warpToTarget(), PE_OK);
    }
    void TearDown() override
    {
        m_world.removeCharacterController(m_character);
        PhysicsWorldTest::TearDown();
    }

    // The targets hold the poses Bullet holds now, that is those of the last finished step.
    void expectTheFinishedPoses(const TargetView& view) const
    {
        EXPECT_NEAR(length(view.m_nodeLocal.toMatrix4().getTranslation() - positionOf(*m_ball)), 0.0f, 1e-5f);
        EXPECT_NEAR(length(view.m_nodeWorld.getTranslation() - positionOf(*m_ball)), 0.0f, 1e-5f);
        EXPECT_NEAR(length(view.m_body.getTranslation() - positionOf(*m_box)), 0.0f, 1e-5f);
        const PMatrix4x3 character(m_character.m_displayMatrix);
        EXPECT_EQ(std::memcmp(&view.m_character, &character, sizeof(character)), 0);
    }

    Targets m_targets;
    PPhysicsRigidBody* m_ball = nullptr;
    PPhysicsRigidBody* m_box = nullptr;
    PPhysicsCharacterController m_character;
};

TEST_F(SteppedTargetsTest, StepsLeaveTheTargetsAloneUntilTheDispatchWritesTheLastFinishedPoses)
{
    const TargetView placed = m_targets.read();
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(m_world.step(kFrame_s, kFrame_s), PE_OK);
    EXPECT_LT(positionOf(*m_ball).getY(), 10.0f);
    EXPECT_TRUE(m_targets.read() == placed);

    ASSERT_EQ(m_world.dispatchResults(), PE_OK);
    const TargetView dispatched = m_targets.read();
    EXPECT_FALSE(dispatched == placed);
    expectTheFinishedPoses(dispatched);

    // With no step finished since, a dispatch (also after a step of 0, which requests none)
    // leaves a target its owner moved where the owner put it.
    m_targets.m_box.setMatrix(placedAt(Vector3(1.0f, 2.0f, 3.0f)));
    const TargetView moved = m_targets.read();
    ASSERT_EQ(m_world.dispatchResults(), PE_OK);
    ASSERT_EQ(m_world.step(0.0f, kFrame_s), PE_OK);
    ASSERT_EQ(m_world.dispatchResults(), PE_OK);
    EXPECT_TRUE(m_targets.read() == moved);

    // Discarded results are never written, not even by a later dispatch.
    ASSERT_EQ(m_world.step(kFrame_s, kFrame_s), PE_OK);
    ASSERT_EQ(m_world.discardResults(), PE_OK);
    ASSERT_EQ(m_world.dispatchResults(), PE_OK);
    EXPECT_TRUE(m_targets.read() == moved);

    // A step waited for by someone else (adding a cluster's models waits) is dispatched all the same.
    ASSERT_EQ(m_world.beginStep(kFrame_s, kFrame_s), PE_OK);
    m_world.m_stepPending = 1;
    ASSERT_EQ(m_world.waitForPendingStep(), PE_OK);
    EXPECT_TRUE(m_targets.read() == moved);
    ASSERT_EQ(m_world.dispatchResults(), PE_OK);
    expectTheFinishedPoses(m_targets.read());
}

// Which bodies a dispatch writes is decided by their state when it runs, not when the step ended:
// a resting body is left where its owner put it, while one woken in between (an impulse from game
// code after the wait) or only about to fall asleep is written.
TEST_F(PhysicsWorldTest, TheDispatchWritesTheBodiesAwakeWhenItRunsAndLeavesSleepingOnesAlone)
{
    static const struct {
        const char* m_name;
        void (*m_afterStep)(PPhysicsRigidBody& body);
        bool m_written;
    } cases[] = {
        {"left asleep", [](PPhysicsRigidBody&) {}, false},
        {"woken by an impulse", [](PPhysicsRigidBody& body) { body.applyLinearImpulse(Vector3(0.0f, 0.0f, 0.0f)); },
         true},
        {"about to sleep", [](PPhysicsRigidBody& body) { body.getBulletBody()->setActivationState(WANTS_DEACTIVATION); },
         true},
    };
    constexpr uint32_t kCases = sizeof(cases) / sizeof(cases[0]);
    addBody(ground(), PE_RIGIDBODYTYPE_STATIC, Vector3(0.0f, 0.0f, 0.0f));
    PPhysicsShape& cube = box(Vector3(0.5f, 0.5f, 0.5f));
    PWorldMatrix targets[kCases];
    PPhysicsRigidBody* bodies[kCases];
    for (uint32_t i = 0; i < kCases; ++i) {
        bodies[i] = &addBody(cube, PE_RIGIDBODYTYPE_DYNAMIC, Vector3(float(i) * 3.0f, 0.5f, 0.0f));
        bodies[i]->m_targetWorldMatrix = &targets[i];
    }
    ASSERT_EQ(enterModel(), PE_OK);
    ASSERT_NO_FATAL_FAILURE(stepFrames(240));

    const Matrix4 moved = placedAt(Vector3(100.0f, 100.0f, 100.0f));
    for (uint32_t i = 0; i < kCases; ++i) {
        ASSERT_EQ(bodies[i]->getBulletBody()->getActivationState(), ISLAND_SLEEPING) << cases[i].m_name;
        targets[i].setMatrix(moved);
    }
    ASSERT_EQ(m_world.step(kFrame_s, kFrame_s), PE_OK);
    for (uint32_t i = 0; i < kCases; ++i)
        cases[i].m_afterStep(*bodies[i]);
    ASSERT_EQ(m_world.dispatchResults(), PE_OK);

    for (uint32_t i = 0; i < kCases; ++i) {
        const Vector3 expected = cases[i].m_written ? positionOf(*bodies[i]) : moved.getTranslation();
        EXPECT_NEAR(length(targets[i].getMatrix4().getTranslation() - expected), 0.0f, 1e-5f) << cases[i].m_name;
    }
}

// The frames of a running game: the main thread dispatches the last step's results, then one thread
// steps the world while others read every target, as rendering and the node-matrix jobs do. The
// readers go on until they have read once more after the step finished, so a step that wrote a
// target, whole or in part, is seen every time.
class FrameThreads {
public:
    static constexpr uint32_t kReaders = 3;

    FrameThreads(PPhysicsWorld& world, const Targets& targets) : m_world(world), m_targets(targets) {}
    ~FrameThreads()
    {
        m_stop = true;
        m_stepStart.release(1);
        m_readStart.release(kReaders);
        for (PThread* thread : m_started)
            if (thread)
                thread->join(nullptr);
    }

    void start()
    {
        ASSERT_EQ(m_stepStart.create(0, 1), PE_OK);
        ASSERT_EQ(m_readStart.create(0, kReaders), PE_OK);
        ASSERT_EQ(m_frameDone.create(0, kReaders + 1), PE_OK);
        PThread::StartInfo stepper(&FrameThreads::step);
        stepper.m_argument = this;
        ASSERT_EQ(m_stepper.start(stepper), PE_OK);
        m_started[0] = &m_stepper;
        for (uint32_t i = 0; i < kReaders; ++i) {
            PThread::StartInfo reader(&FrameThreads::readTargets);
            reader.m_argument = this;
            ASSERT_EQ(m_readers[i].start(reader), PE_OK);
            m_started[i + 1] = &m_readers[i];
        }
    }
    // One frame after the dispatch: the step and the readers, until all are done.
    void runFrame(const TargetView& dispatched)
    {
        m_dispatched = dispatched;
        m_stepFinished = false;
        ASSERT_EQ(m_stepStart.release(1), PE_OK);
        ASSERT_EQ(m_readStart.release(kReaders), PE_OK);
        for (uint32_t i = 0; i < kReaders + 1; ++i)
            ASSERT_EQ(m_frameDone.wait(), PE_OK);
    }

    PResult m_stepResult = PE_OK;
    std::atomic<uint32_t> m_reads = 0;
    std::atomic<uint32_t> m_strayReads = 0;

private:
    static uint32_t step(void* argument)
    {
        auto& frame = *static_cast<FrameThreads*>(argument);
        while (frame.m_stepStart.wait() == PE_OK && !frame.m_stop) {
            if (const PResult result = frame.m_world.step(kFrame_s, kFrame_s))
                frame.m_stepResult = result;
            frame.m_stepFinished = true;
            frame.m_frameDone.release(1);
        }
        return 0;
    }
    static uint32_t readTargets(void* argument)
    {
        auto& frame = *static_cast<FrameThreads*>(argument);
        while (frame.m_readStart.wait() == PE_OK && !frame.m_stop) {
            bool last = false;
            do {
                last = frame.m_stepFinished;
                const TargetView seen = frame.m_targets.read();
                ++frame.m_reads;
                if (!(seen == frame.m_dispatched))
                    ++frame.m_strayReads;
            } while (!last);
            frame.m_frameDone.release(1);
        }
        return 0;
    }

    PPhysicsWorld& m_world;
    const Targets& m_targets;
    TargetView m_dispatched;
    std::atomic<bool> m_stepFinished = false;
    std::atomic<bool> m_stop = false;
    PSemaphore m_stepStart;
    PSemaphore m_readStart;
    PSemaphore m_frameDone;
    PThread m_stepper;
    PThread m_readers[kReaders];
    PThread* m_started[kReaders + 1] = {};
};

TEST_F(SteppedTargetsTest, ReadersDuringAndAfterAStepOnAnotherThreadSeeOnlyTheDispatchedPoses)
{
    constexpr int kFrames = 120;
    FrameThreads threads(m_world, m_targets);
    ASSERT_NO_FATAL_FAILURE(threads.start());
    TargetView previous = m_targets.read();
    for (int frame = 0; frame < kFrames; ++frame) {
        ASSERT_EQ(m_world.dispatchResults(), PE_OK);
        const TargetView dispatched = m_targets.read();
        if (frame > 0) {
            // Each dispatch hands back the step just finished, and that step moved every target.
            expectTheFinishedPoses(dispatched);
            ASSERT_FALSE(dispatched == previous) << "frame " << frame;
        }
        previous = dispatched;
        ASSERT_NO_FATAL_FAILURE(threads.runFrame(dispatched));
    }
    EXPECT_EQ(threads.m_stepResult, PE_OK);
    EXPECT_GE(threads.m_reads, uint32_t(kFrames) * FrameThreads::kReaders);
    EXPECT_EQ(threads.m_strayReads, 0u);
}

} // namespace
} // namespace Plinth::Testing
