/*
 * Drives a scheduling thread through its rounds from the main thread and checks what its worker
 * ran, announced and destroyed. A test submits jobs, starts a round with kick or resume, then
 * waits in dispatch or pause before it looks at the results. Three kinds of trace meet in the
 * fixture: the hooks log steps and collision dispatches, the completion sources log finished jobs,
 * and the job destructors raise a counter. The counter matters because submitted jobs belong to
 * the thread, so the tests never delete one themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testsupport/ThreadTestHelpers.h"
#include "game/physics/SimulationSchedulingThread.h"

using namespace Vornak;
using namespace Vornak::Physics;
using Job = SimulationSchedulingThread::Job;
using Plinth::PE_NOT_INITIALISED;
using Plinth::PE_OK;

namespace {

using CallLog = std::vector<std::string>;

// Steps are logged by the worker and read by the main thread only after dispatch or pause has
// waited for the round, which orders the two.
class LoggingHook : public PhysicsWorldHook {
public:
    // Both hooks write into the same two logs, so one vector shows the order of calls across jobs
    // and not just within one.
    LoggingHook(CallLog& steps, CallLog& collisions, std::string name)
        : mSteps(&steps), mCollisions(&collisions), mName(std::move(name))
    {
    }
    void stepWorld(float) override { mSteps->push_back(mName); }
    Plinth::PResult dispatchCollisions() override
    {
        mCollisions->push_back(mName);
        return PE_OK;
    }

private:
    CallLog* mSteps;
    CallLog* mCollisions;
    std::string mName;
};

class CountedJob : public Job {
public:
    CountedJob(int& destroyed, PhysicsWorldHook& hook, bool urgent, uint32_t steps, uint32_t maxStepsPerRound)
        : Job(&hook, urgent, steps, 1.0f / 60.0f, maxStepsPerRound), mDestroyed(&destroyed)
    {
    }
    ~CountedJob() override { ++*mDestroyed; }

private:
    int* mDestroyed;
};

// An entry holds rounds, not steps: a job of 6 steps run 2 at a time logs "slow:3".
struct CompletionLog {
    CallLog* mLog;
    std::string mName;
    void onCompleted(unsigned int rounds) { mLog->push_back(mName + ":" + std::to_string(rounds)); }
};

class SimulationSchedulingThreadTest : public ::testing::Test {
protected:
    // Stops the worker while the hooks and logs it writes to still exist. The result is ignored
    // because a test may have stopped the thread already, or never started it.
    void TearDown() override { mThread.stop(); }

    // A maxStepsPerRound of 0 sets no limit, so such a job takes all its steps in one round. The
    // pointer is handed to submit, which takes ownership even when it refuses the job.
    Job* makeJob(LoggingHook& hook, bool urgent, uint32_t steps, uint32_t maxStepsPerRound = 0)
    {
        return new CountedJob(mDestroyed, hook, urgent, steps, maxStepsPerRound);
    }

    CallLog mSteps;
    CallLog mCollisions;
    CallLog mCompletions;
    LoggingHook mFast{mSteps, mCollisions, "fast"};
    LoggingHook mSlow{mSteps, mCollisions, "slow"};
    int mDestroyed = 0;
    // Declared last so that it is destroyed first: jobs it still holds then count themselves in
    // mDestroyed and refer to hooks that are still alive.
    SimulationSchedulingThread mThread;
};

TEST_F(SimulationSchedulingThreadTest, NothingRunsBeforeTheThreadStarts)
{
    EXPECT_EQ(mThread.dispatch(), PE_NOT_INITIALISED);
    EXPECT_EQ(mThread.pause(), PE_NOT_INITIALISED);
    EXPECT_EQ(mThread.resume(), PE_NOT_INITIALISED);
    EXPECT_EQ(mThread.kick(), PE_NOT_INITIALISED);
    EXPECT_FALSE(mThread.isRunning());
    // A job handed over before the start is destroyed with the thread if it never starts.
    mThread.submit(makeJob(mFast, true, 1));
    // Stop reports that no thread was running, yet it still destroys the waiting job.
    EXPECT_EQ(mThread.stop(), PE_NOT_INITIALISED);
    EXPECT_EQ(mDestroyed, 1);
    EXPECT_TRUE(mSteps.empty());
}

TEST_F(SimulationSchedulingThreadTest, UrgentJobsRunFirstAndWholeAndFinishedJobsAreAnnouncedAtTheDispatch)
{
    Plinth::Testing::ThreadNameRecorder recorder;
    ASSERT_EQ(mThread.start(), PE_OK);
    ASSERT_EQ(recorder.m_announcements.size(), 1u);
    EXPECT_EQ(recorder.m_announcements[0].name, "PhysicsSimulationSchedulingThread");

    // The slow job is submitted first, so only the urgent flag can put the fast one ahead of it.
    // At 1 step per round, its 2 steps need two rounds.
    Job* slow = makeJob(mSlow, false, 2, 1);
    Job* fast = makeJob(mFast, true, 3);
    CompletionLog slowLog{&mCompletions, "slow"};
    CompletionLog fastLog{&mCompletions, "fast"};
    // Connected before submitting, since the dispatch that announces a finished job also destroys
    // it and leaves the raw pointer dangling.
    const Event::ConnectionHandle slowConnection = slow->getCompletedSource().connect(&CompletionLog::onCompleted, &slowLog);
    const Event::ConnectionHandle fastConnection = fast->getCompletedSource().connect(&CompletionLog::onCompleted, &fastLog);
    const uint32_t slowId = mThread.submit(slow);
    // Reading the id through the pointer is still valid here, as no dispatch has yet had a chance
    // to destroy the job.
    EXPECT_EQ(slowId, slow->getId());
    mThread.submit(fast);

    ASSERT_EQ(mThread.kick(), PE_OK);
    ASSERT_EQ(mThread.dispatch(), PE_OK);
    EXPECT_EQ(mSteps, (CallLog{"fast", "fast", "fast", "slow"}));
    // Collisions are dispatched once per job and round, not once per step: three fast steps leave
    // a single entry.
    EXPECT_EQ(mCollisions, (CallLog{"fast", "slow"}));
    EXPECT_EQ(mCompletions, CallLog{"fast:1"});
    EXPECT_EQ(mDestroyed, 1);

    ASSERT_EQ(mThread.kick(), PE_OK);
    ASSERT_EQ(mThread.dispatch(), PE_OK);
    EXPECT_EQ(mSteps, (CallLog{"fast", "fast", "fast", "slow", "slow"}));
    EXPECT_EQ(mCompletions, (CallLog{"fast:1", "slow:2"}));
    EXPECT_EQ(mDestroyed, 2);
}

TEST_F(SimulationSchedulingThreadTest, EveryRoundRunsItsWholeShareHoweverSoonTheDispatchComes)
{
    ASSERT_EQ(mThread.start(), PE_OK);
    // The dispatch follows the kick at once, many times over: a round cut short by it would change
    // the rounds counted and the steps seen after each dispatch.
    for (int run = 0; run < 50; ++run) {
        // Both logs start empty in every run, because the expected sizes below count from zero.
        mSteps.clear();
        mCompletions.clear();
        Job* limited = makeJob(mSlow, false, 6, 2);
        Job* unlimited = makeJob(mFast, false, 5);
        CompletionLog limitedLog{&mCompletions, "slow"};
        CompletionLog unlimitedLog{&mCompletions, "fast"};
        const Event::ConnectionHandle limitedConnection =
            limited->getCompletedSource().connect(&CompletionLog::onCompleted, &limitedLog);
        const Event::ConnectionHandle unlimitedConnection =
            unlimited->getCompletedSource().connect(&CompletionLog::onCompleted, &unlimitedLog);
        mThread.submit(limited);
        mThread.submit(unlimited);
        std::vector<size_t> stepsAfterDispatch;
        for (int round = 0; round < 3; ++round) {
            ASSERT_EQ(mThread.kick(), PE_OK);
            ASSERT_EQ(mThread.dispatch(), PE_OK);
            stepsAfterDispatch.push_back(mSteps.size());
        }
        // Round one takes 2 limited and 5 unlimited steps, making 7; the next two add 2 each, for
        // 9 and 11. The limited job is then done, 6 / 2 = 3 rounds.
        ASSERT_EQ(stepsAfterDispatch, (std::vector<size_t>{7, 9, 11})) << "run " << run;
        ASSERT_EQ(mCompletions, (CallLog{"fast:1", "slow:3"})) << "run " << run;
    }
}

TEST_F(SimulationSchedulingThreadTest, AJobCancelledBeforeItRanNeverRunsAndUnknownIdsLeaveTheCollectedJobsInOrder)
{
    ASSERT_EQ(mThread.start(), PE_OK);
    const uint32_t cancelledId = mThread.submit(makeJob(mFast, true, 1));
    mThread.cancel(cancelledId);
    // Cancelling a job that has not run destroys it at once, without waiting for a dispatch.
    EXPECT_EQ(mDestroyed, 1);
    ASSERT_EQ(mThread.kick(), PE_OK);
    ASSERT_EQ(mThread.dispatch(), PE_OK);
    EXPECT_TRUE(mSteps.empty());

    // An urgent job and one step of the other are collected whether or not the pause's yield
    // request comes before the round.
    mThread.submit(makeJob(mSlow, false, 3, 1));
    mThread.submit(makeJob(mFast, true, 1));
    ASSERT_EQ(mThread.resume(), PE_OK);
    ASSERT_EQ(mThread.pause(), PE_OK);
    // The slow job counts as collected although two of its steps remain: the count is of jobs with
    // a round's results to dispatch, not of finished jobs.
    EXPECT_EQ(mThread.getCompletedCount(), 2u);
    mThread.cancel(0x7FFFFFFF);
    EXPECT_EQ(mThread.getCompletedCount(), 2u);
    ASSERT_EQ(mThread.dispatch(), PE_OK);
    EXPECT_EQ(mCollisions, (CallLog{"fast", "slow"}));
    // The cancelled job and the finished fast one. The slow job lives on until TearDown stops the
    // thread.
    EXPECT_EQ(mDestroyed, 2);
}

TEST_F(SimulationSchedulingThreadTest, ADisabledThreadDropsNewJobsAndStepsNothingUntilEnabled)
{
    ASSERT_EQ(mThread.start(), PE_OK);
    mThread.submit(makeJob(mFast, true, 1));
    mThread.disable();
    // A refused job gets id 0 and is destroyed inside submit, so its pointer must not be used
    // afterwards.
    EXPECT_EQ(mThread.submit(makeJob(mSlow, true, 1)), 0u);
    EXPECT_EQ(mDestroyed, 1);
    // While disabled, kick and resume still succeed; they just lead to no steps.
    EXPECT_EQ(mThread.kick(), PE_OK);
    EXPECT_EQ(mThread.resume(), PE_OK);
    ASSERT_EQ(mThread.dispatch(), PE_OK);
    EXPECT_TRUE(mSteps.empty());

    mThread.enable();
    ASSERT_EQ(mThread.kick(), PE_OK);
    ASSERT_EQ(mThread.dispatch(), PE_OK);
    // The job submitted before disabling was kept, and runs in the first round after enabling.
    EXPECT_EQ(mSteps, CallLog{"fast"});
    EXPECT_EQ(mDestroyed, 2);
}

TEST_F(SimulationSchedulingThreadTest, StopDestroysEveryJobLeftOnceWithoutRunningTheWaitingOnes)
{
    ASSERT_EQ(mThread.start(), PE_OK);
    // After one round the slow job is both collected and still in the worker's list.
    mThread.submit(makeJob(mSlow, false, 5, 1));
    ASSERT_EQ(mThread.resume(), PE_OK);
    ASSERT_EQ(mThread.pause(), PE_OK);
    // Submitted while the worker is paused, so it cannot begin before the stop.
    mThread.submit(makeJob(mFast, true, 1));

    EXPECT_EQ(mThread.stop(), PE_OK);
    EXPECT_FALSE(mThread.isRunning());
    EXPECT_EQ(mSteps, CallLog{"slow"});
    // The slow job sits in two lists but must be deleted once: one for it and one for the waiting
    // fast job make 2.
    EXPECT_EQ(mDestroyed, 2);
    EXPECT_EQ(mThread.dispatch(), PE_NOT_INITIALISED);
}

} // namespace
