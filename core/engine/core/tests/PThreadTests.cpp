#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/threads/PEvent.h"
#include "engine/core/threads/PMutex.h"
#include "engine/core/threads/PSemaphore.h"
#include "engine/core/threads/PThread.h"
#include "engine/testsupport/ThreadTestHelpers.h"

using namespace Plinth;
using namespace Plinth::Testing;

namespace {

// Reads its own id and priority only after the creator has finished start.
struct ThreadProbe {
    PEvent startDone;
    uint32_t exitCode = 0;
    uint32_t threadId = 0;
    int32_t priority = 99;
};

uint32_t probeEntry(void* argument)
{
    ThreadProbe& probe = *static_cast<ThreadProbe*>(argument);
    probe.startDone.wait();
    probe.threadId = currentThreadId();
    probe.priority = currentThreadPriority();
    return probe.exitCode;
}

} // namespace

TEST(PThread, StartInfoDefaults)
{
    const PThread::StartInfo info(probeEntry);
    EXPECT_EQ(info.m_entry, probeEntry);
    EXPECT_EQ(info.m_stackSize, 0x10000u);
    EXPECT_EQ(info.m_argument, nullptr);
    EXPECT_EQ(info.m_priority, 1);
    EXPECT_STREQ(info.m_name, "PlinthEngineThread");
    EXPECT_EQ(info.m_flag, 1);
}

TEST(PThread, StartsNamedAndPrioritisedAndJoinsWithTheExitCode)
{
    const struct {
        const char* name;
        int32_t priority;
        uint32_t stackSize;
        const char* announcedName;
        int32_t platformPriority;
        uint32_t exitCode;
    } cases[] = {
        {"PlinthEngineRenderThread", 0, 0x10000, "PlinthEngineRenderThread", 1, 0},
        {"PlinthEngineWorkerThread3", 2, 0x8000, "PlinthEngineWorkerThread3", -1, 7},
        {nullptr, 1, 0, "PlinthEngineThread", 0, 0xC0FFEE},
        {"SaveDataThread", 5, 0x10000, "SaveDataThread", 0, 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.announcedName);
        ThreadNameRecorder recorder;
        ThreadProbe probe;
        ASSERT_EQ(probe.startDone.create(PEvent::AutoReset), PE_OK);
        probe.exitCode = c.exitCode;
        PThread::StartInfo info(probeEntry);
        info.m_name = c.name;
        info.m_priority = c.priority;
        info.m_stackSize = c.stackSize;
        info.m_argument = &probe;
        PThread thread;
        ASSERT_EQ(thread.start(info), PE_OK);
        ASSERT_EQ(probe.startDone.signal(), PE_OK);
        uint32_t exitCode = 0;
        ASSERT_EQ(thread.join(&exitCode), PE_OK);
        EXPECT_EQ(exitCode, c.exitCode);
        EXPECT_EQ(probe.priority, c.platformPriority);
        EXPECT_EQ(thread.release(), PE_OK);

        ASSERT_EQ(recorder.m_announcements.size(), 1u);
        const ThreadNameAnnouncement& announced = recorder.m_announcements[0];
        EXPECT_EQ(announced.recordType, 0x1000u);
        EXPECT_EQ(announced.name, c.announcedName);
        EXPECT_EQ(announced.threadId, probe.threadId);
        EXPECT_EQ(announced.flags, 0u);
    }
}

TEST(PThread, JoiningAThreadNeverStartedFails)
{
    PThread thread;
    uint32_t exitCode = 1234;
    EXPECT_EQ(thread.join(&exitCode), PE_UNKNOWN_ERROR);
    EXPECT_EQ(exitCode, 1234u);
}

namespace {

// Answers, once let go, the processor it runs on.
uint32_t processorWhenLetGo(void* argument)
{
    static_cast<PEvent*>(argument)->wait();
    return currentProcessor();
}

} // namespace

TEST(PThread, ThreadsKeptToOneProcessorRunThere)
{
    const uint64_t processors = PThread::getProcessProcessors();
    ASSERT_NE(processors, 0u);
    for (uint32_t processor = 0; processor < 64; ++processor) {
        const uint64_t one = uint64_t(1) << processor;
        if (!(processors & one))
            continue;
        SCOPED_TRACE(processor);
        ASSERT_EQ(PThread::keepCurrentThreadToProcessors(one), PE_OK);
        EXPECT_EQ(currentProcessor(), processor);

        PEvent letGo;
        ASSERT_EQ(letGo.create(PEvent::AutoReset), PE_OK);
        PThread::StartInfo info(processorWhenLetGo);
        info.m_argument = &letGo;
        PThread thread;
        ASSERT_EQ(thread.start(info), PE_OK);
        // The started thread goes to another processor than its creator's, when there is one.
        const uint64_t others = processors & ~one;
        const uint64_t elsewhere = others ? others & (0 - others) : one;
        EXPECT_EQ(thread.keepToProcessors(elsewhere), PE_OK);
        ASSERT_EQ(letGo.signal(), PE_OK);
        uint32_t ranOn = 0;
        ASSERT_EQ(thread.join(&ranOn), PE_OK);
        EXPECT_EQ(uint64_t(1) << ranOn, elsewhere);
        EXPECT_EQ(thread.release(), PE_OK);
    }
    EXPECT_EQ(PThread::keepCurrentThreadToProcessors(processors), PE_OK);
}

TEST(PThread, SetsWithoutAProcessorOfTheProcessAreRefused)
{
    const uint64_t processors = PThread::getProcessProcessors();
    EXPECT_EQ(PThread::keepCurrentThreadToProcessors(0), PE_UNKNOWN_ERROR);
    if (~processors != 0) {
        EXPECT_EQ(PThread::keepCurrentThreadToProcessors(~processors), PE_UNKNOWN_ERROR);
    }
    PThread neverStarted;
    EXPECT_EQ(neverStarted.keepToProcessors(processors), PE_UNKNOWN_ERROR);
    // Refused sets leave the thread where it was allowed to run.
    EXPECT_NE(processors & (uint64_t(1) << currentProcessor()), 0u);
}

namespace {

// Records who called the hook; its Nth call releases the object the hooked thread waits on.
struct HookLog {
    int wakeOnCall = 0;
    void (*wake)(HookLog&) = nullptr;
    std::vector<uint32_t> callers;
    PEvent mainEvent;
    PEvent otherEvent;
    PSemaphore semaphore;
    PEvent holderRelease;
};

void loggingHook(void* argument)
{
    HookLog& log = *static_cast<HookLog*>(argument);
    log.callers.push_back(currentThreadId());
    if (static_cast<int>(log.callers.size()) == log.wakeOnCall)
        log.wake(log);
}

class WaitHook : public testing::Test {
protected:
    void SetUp() override { PThread::setWaitCallback(loggingHook, &m_log); }
    void TearDown() override { PThread::setWaitCallback(nullptr, nullptr); }

    void expectOnlyThisThreadCalled(size_t calls)
    {
        EXPECT_EQ(m_log.callers.size(), calls);
        for (uint32_t caller : m_log.callers)
            EXPECT_EQ(caller, currentThreadId());
    }

    HookLog m_log;
};

uint32_t waitForOtherEvent(void* argument)
{
    return static_cast<HookLog*>(argument)->otherEvent.wait();
}

} // namespace

TEST_F(WaitHook, RunsAfterEveryTimedOutSliceOnTheHookedThreadOnly)
{
    ASSERT_EQ(m_log.mainEvent.create(0), PE_OK);
    ASSERT_EQ(m_log.otherEvent.create(0), PE_OK);
    m_log.wakeOnCall = 3;
    m_log.wake = [](HookLog& log) {
        log.otherEvent.signal();
        log.mainEvent.signal();
    };
    // Another thread blocks in the same kind of wait for as long as the hooked one does.
    PThread other;
    PThread::StartInfo info(waitForOtherEvent);
    info.m_argument = &m_log;
    ASSERT_EQ(other.start(info), PE_OK);

    EXPECT_EQ(m_log.mainEvent.wait(), PE_OK);
    uint32_t otherResult = 99;
    ASSERT_EQ(other.join(&otherResult), PE_OK);
    EXPECT_EQ(otherResult, uint32_t(PE_OK));
    expectOnlyThisThreadCalled(3);
}

TEST_F(WaitHook, KeepsSemaphoreWaitsAlive)
{
    ASSERT_EQ(m_log.semaphore.create(0, 1), PE_OK);
    m_log.wakeOnCall = 1;
    m_log.wake = [](HookLog& log) { log.semaphore.release(1); };
    EXPECT_EQ(m_log.semaphore.wait(), PE_OK);
    expectOnlyThisThreadCalled(1);
}

namespace {

struct HeldMutex {
    PMutex mutex;
    PEvent holding;
    HookLog* log;
};

uint32_t holdUntilReleased(void* argument)
{
    HeldMutex& held = *static_cast<HeldMutex*>(argument);
    PMutexLock lock(held.mutex);
    held.holding.signal();
    held.log->holderRelease.wait();
    return 0;
}

} // namespace

TEST_F(WaitHook, KeepsMutexWaitsAlive)
{
    HeldMutex held;
    held.log = &m_log;
    ASSERT_EQ(held.mutex.initialise(), PE_OK);
    ASSERT_EQ(held.holding.create(PEvent::AutoReset), PE_OK);
    ASSERT_EQ(m_log.holderRelease.create(0), PE_OK);
    m_log.wakeOnCall = 2;
    m_log.wake = [](HookLog& log) { log.holderRelease.signal(); };

    PThread holder;
    PThread::StartInfo info(holdUntilReleased);
    info.m_argument = &held;
    ASSERT_EQ(holder.start(info), PE_OK);
    // Unhooked until the holder has the mutex: the hook would count this wait's slices too.
    PThread::setWaitCallback(nullptr, nullptr);
    ASSERT_EQ(held.holding.wait(), PE_OK);
    PThread::setWaitCallback(loggingHook, &m_log);

    EXPECT_EQ(held.mutex.lock(), PE_OK);
    EXPECT_EQ(held.mutex.getLockCount(), 1);
    held.mutex.unlock();
    ASSERT_EQ(holder.join(nullptr), PE_OK);
    expectOnlyThisThreadCalled(2);
}
