// The state machines and their scheduler: deterministic machines with every step, the others in
// turn by time slice with the time gathered since their last turn; the sequenced machine's ring of
// clips; the tree's network raising clip events as codes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/animation/PAnimationDataSources.h"
#include "engine/animation/PAnimationEventList.h"
#include "engine/animation/PTimeController.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PCluster.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/animation/EventNetworkInstance.h"
#include "game/animation/StateMachine.h"
#include "game/animation/StateMachineScheduler.h"
#include "game/animation/tests/MovingClips.h"

namespace Vornak::Animation {
namespace {

using Plinth::PE_OK;
using Plinth::PAnimation::PTimeController;
using Vectormath::Scalar::Aos::Matrix4;

// Keeps the steps it is given.
class StepMachine : public StateMachine {
public:
    StepMachine(bool requiresDeterministicUpdates, StateMachineScheduler* scheduler)
        : StateMachine(requiresDeterministicUpdates, scheduler)
    {
    }
    bool isReady(const Matrix4&) override { return mReady; }
    void update(float dt, StateMachineScheduler&) override { mSteps.push_back(dt); }
    Plinth::PAnimation::PAnimationNetworkInstance* getAnimationInterface() override { return nullptr; }

    bool mReady = true;
    std::vector<float> mSteps;
};

Plinth::PCompiledClassDescriptor<StepMachine, StateMachine, Plinth::PClassDescriptorWithoutDefaultConstructor>
    sStepMachineClass("StepMachine");

// Machines made one after the other in one instance list of the cluster, so that list order is
// creation order; the cluster destroys them.
class Machines {
public:
    explicit Machines(StateMachineScheduler& scheduler) : mScheduler(scheduler) {}
    StepMachine& make(bool deterministic)
    {
        void* place = mCluster.allocateObject(sStepMachineClass, 8);
        EXPECT_NE(place, nullptr);
        return *new (place) StepMachine(deterministic, &mScheduler);
    }
    Plinth::PCluster& cluster() { return mCluster; }

private:
    StateMachineScheduler& mScheduler;
    Plinth::PCluster mCluster;
};

void expectSteps(const StepMachine& machine, const std::vector<float>& steps, const char* name)
{
    ASSERT_EQ(machine.mSteps.size(), steps.size()) << name;
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_NEAR(machine.mSteps[i], steps[i], 1e-6f) << name << " update " << i;
}

// Work handed to a deterministic pass (the frame's physics step) starts once, after every
// deterministic machine has advanced: the machines' logic reads what that work writes.
TEST(StateMachineScheduler, WorkBesideTheEvaluationStartsOnceEveryDeterministicMachineHasAdvanced)
{
    StateMachineScheduler scheduler;
    Machines machines(scheduler);
    const StepMachine& first = machines.make(true);
    const StepMachine& sliced = machines.make(false);
    const StepMachine& last = machines.make(true);
    Plinth::PCluster* const clusters[] = {&machines.cluster()};
    ASSERT_EQ(scheduler.rebuildLists(clusters), PE_OK);

    std::vector<size_t> stepsSeen;
    scheduler.updateDeterministic(0.01f, [&] { stepsSeen.push_back(first.mSteps.size() + last.mSteps.size()); });
    EXPECT_EQ(stepsSeen, std::vector<size_t>{2});
    EXPECT_TRUE(sliced.mSteps.empty());
}

TEST(StateMachineScheduler, DeterministicMachinesTakeEveryStepAndTheOthersTheirSlicesTime)
{
    StateMachineScheduler scheduler;
    EXPECT_FALSE(scheduler.isDirty());
    Machines machines(scheduler);
    StepMachine& a = machines.make(false);
    StepMachine& b = machines.make(false);
    StepMachine& c = machines.make(false);
    StepMachine& every = machines.make(true);
    StepMachine& paused = machines.make(false);
    StepMachine& d = machines.make(false);
    StepMachine& pausedEvery = machines.make(true);
    EXPECT_TRUE(scheduler.isDirty());
    paused.mSuspended = true;
    paused.mAccumulatedTime_s = 0.5f;
    pausedEvery.mSuspended = true;

    scheduler.setSliceCount(3);
    Plinth::PCluster* const clusters[] = {&machines.cluster()};
    ASSERT_EQ(scheduler.rebuildLists(clusters), PE_OK);
    EXPECT_FALSE(scheduler.isDirty());
    EXPECT_EQ(scheduler.getStateMachines().getTotal(), 7u);
    // In list order, the deterministic machines left out.
    const StepMachine* sliced[] = {&a, &b, &c, &paused, &d};
    const int32_t expectedSlices[] = {0, 1, 2, 0, 1};
    for (size_t i = 0; i < std::size(sliced); ++i)
        EXPECT_EQ(sliced[i]->mTimeSlice, expectedSlices[i]) << i;

    // Two steps and one rendered frame each time; b is off screen for the first two frames.
    b.mReady = false;
    for (int frame = 0; frame < 9; ++frame) {
        if (frame == 2)
            b.mReady = true;
        scheduler.updateDeterministic(0.01f);
        scheduler.updateDeterministic(0.02f);
        scheduler.updateTimeSliced(Matrix4::identity());
    }
    expectSteps(a, {0.03f, 0.09f, 0.09f}, "a");
    // The time b spent off screen is lost.
    expectSteps(b, {0.09f, 0.09f}, "b");
    expectSteps(c, {0.09f, 0.09f, 0.09f}, "c");
    expectSteps(d, {0.06f, 0.09f, 0.09f}, "d");
    EXPECT_EQ(every.mSteps.size(), 18u);
    EXPECT_FLOAT_EQ(every.mSteps[0], 0.01f);
    EXPECT_FLOAT_EQ(every.mSteps[1], 0.02f);
    EXPECT_TRUE(paused.mSteps.empty());
    EXPECT_FLOAT_EQ(paused.mAccumulatedTime_s, 0.5f);
    EXPECT_TRUE(pausedEvery.mSteps.empty());

    // Update-all takes every machine, ready or not, with what it gathered; both flags then clear.
    b.mReady = false;
    scheduler.mUpdateAll = true;
    scheduler.mIgnoreReadiness = true;
    scheduler.updateDeterministic(0.03f);
    scheduler.updateTimeSliced(Matrix4::identity());
    EXPECT_NEAR(a.mSteps.back(), 0.09f, 1e-6f);
    EXPECT_NEAR(b.mSteps.back(), 0.06f, 1e-6f);
    EXPECT_NEAR(c.mSteps.back(), 0.03f, 1e-6f);
    EXPECT_FALSE(scheduler.mUpdateAll);
    EXPECT_FALSE(scheduler.mIgnoreReadiness);
    EXPECT_FLOAT_EQ(scheduler.getPendingTime(), 0.0f);
    EXPECT_TRUE(paused.mSteps.empty());
}

TEST(StateMachineScheduler, AMachineThatComesOrGoesMarksItsSchedulerDirty)
{
    StateMachineScheduler scheduler;
    {
        DefaultStateMachine machine(false, &scheduler);
        EXPECT_TRUE(scheduler.isDirty());
        ASSERT_EQ(scheduler.rebuildLists({}), PE_OK);
        EXPECT_EQ(machine.getAnimationInterface(), &machine.mNetworkInstance);
        EXPECT_TRUE(machine.isReady(Matrix4::identity()));
    }
    EXPECT_TRUE(scheduler.isDirty());
    ASSERT_EQ(scheduler.rebuildLists({}), PE_OK);
    Plinth::PBase component;
    scheduler.registerAnimatable(component);
    EXPECT_TRUE(scheduler.isDirty());
}

// A sequenced machine over clips "a" (1 s), "b" (0.5 s) and "c" (2 s), its controller on a clock.
class Sequenced : public ::testing::Test {
protected:
    void SetUp() override
    {
        mController.m_animationSet = mClips.set;
        mController.m_timeController = &mClock;
    }
    void advance(float dt)
    {
        ASSERT_EQ(PTimeController::advanceGlobalTime(dt), PE_OK);
        mMachine.update(dt, mScheduler);
    }

    static std::vector<Testing::MovingClip> clips() { return {{"a", 1.0f}, {"b", 0.5f}, {"c", 2.0f}}; }

    Plinth::PCluster mCluster;
    Testing::MovingClipSet mClips{mCluster, clips()};
    Plinth::PAnimation::PTimeScaleOffsetController mClock;
    Plinth::PAnimation::PAnimationController mController;
    StateMachineScheduler mScheduler;
    SequencedStateMachine mMachine{false, nullptr, &mController};
};

TEST_F(Sequenced, TheFirstClipPlaysAtOnceAndTheNextTakesOverWithTheOvershoot)
{
    mMachine.queueClip(0);
    EXPECT_EQ(mController.m_animationClip, mClips.clip("a"));
    EXPECT_NEAR(mClock.getTime(), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(mMachine.mRemainingTime_s, 1.0f);
    mMachine.queueClip(1);
    EXPECT_EQ(mController.m_animationClip, mClips.clip("a"));

    advance(0.5f);
    EXPECT_EQ(mController.m_animationClip, mClips.clip("a"));
    advance(0.7f);
    EXPECT_EQ(mController.m_animationClip, mClips.clip("b"));
    EXPECT_EQ(mMachine.mCurrentClip, 1);
    EXPECT_NEAR(mClock.getTime(), 0.2f, 1e-5f);
    EXPECT_NEAR(mMachine.mRemainingTime_s, 0.3f, 1e-5f);

    // With nothing queued the clip loops on without a jump: 0.6 s into a 0.5 s clip is 0.1 s.
    advance(0.4f);
    EXPECT_EQ(mController.m_animationClip, mClips.clip("b"));
    EXPECT_NEAR(mClock.getTime(), 0.1f, 1e-5f);
    EXPECT_NEAR(mMachine.mRemainingTime_s, 0.4f, 1e-5f);
}

TEST_F(Sequenced, TheRingHoldsThirtyTwoClipsAndTakesMoreOnceOneIsPlayed)
{
    Plinth::Testing::CapturingSink sink;
    mMachine.queueClip(0);
    for (int i = 0; i < 32; ++i)
        mMachine.queueClip(2);
    EXPECT_TRUE(sink.m_lines.empty());
    mMachine.queueClip(1);
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, 3);
    EXPECT_EQ(sink.m_lines[0].text, "ANIMATION FIFO FULL!  Could not add animation.\n");
    EXPECT_EQ(mMachine.mQueuedCount, 32u);

    advance(1.0f);
    EXPECT_EQ(mController.m_animationClip, mClips.clip("c"));
    mMachine.queueClip(1);
    EXPECT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(mMachine.mQueuedCount, 32u);
    // The last queued index sits in the ring place the taken one left.
    EXPECT_EQ(mMachine.mRing[(mMachine.mRingHead + 31) % 32], 1);
}

TEST_F(Sequenced, MissingClipsAreReportedOrSkippedAndTheCurrentClipPlaysOn)
{
    Plinth::Testing::CapturingSink sink;
    SequencedStateMachine without(false, nullptr, nullptr);
    without.queueClip(0);
    EXPECT_EQ(without.mRingHead, 0u);

    mMachine.queueClip(7);
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].text, "UNABLE TO GET ANIMS FOR CLIP ID 7\n");
    EXPECT_EQ(mController.m_animationClip, nullptr);
    // Something was asked for: later clips wait in the ring.
    mMachine.queueClip(1);
    EXPECT_EQ(mController.m_animationClip, nullptr);
    advance(0.1f);
    EXPECT_EQ(mController.m_animationClip, mClips.clip("b"));

    mMachine.queueClip(-3);
    advance(0.5f);
    EXPECT_EQ(mMachine.mQueuedCount, 0u);
    EXPECT_EQ(mController.m_animationClip, mClips.clip("b"));
}

TEST(EventNetworkInstance, ClipEventsReachConnectedHandlersAsCodesAndAreDroppedWithoutOne)
{
    EventNetworkInstance instance;
    const Plinth::PAnimation::PAnimationEvent event(0.5f, 0x20000 | 268);
    instance.onAnimationEvent(&event, 0.0f, 1.0f);
    EXPECT_EQ(instance.getEventSource(), nullptr);

    Testing::CodeListener listener;
    Event::ImmediateSource<uint32_t>* source = instance.getOrCreateEventSource();
    ASSERT_NE(source, nullptr);
    Event::ConnectionHandle connection = source->connect(&Testing::CodeListener::onCode, &listener);
    instance.onAnimationEvent(&event, 0.0f, 1.0f);
    EXPECT_EQ(listener.mCodes, (std::vector<uint32_t>{0x20000 | 268}));
    EXPECT_EQ(instance.getOrCreateEventSource(), source);
}

} // namespace
} // namespace Vornak::Animation
