/*
 * Real threads contend for a mutex in its plain, recursive and scoped forms, while an access
 * struct reads the lock word, the waiter count and the wait event. The lock word is 0 when the
 * mutex is free and holds the owner's thread id while it is locked recursively. Thread entry
 * functions report through their exit code and a shared struct, and the main thread joins them
 * before judging the final state. One test swaps the wait event for another handle to force a wait
 * to fail.
 */
#include <gtest/gtest.h>

#include "engine/core/threads/PEvent.h"
#include "engine/core/threads/PMutex.h"
#include "engine/core/threads/PThread.h"
#include "engine/testsupport/ThreadTestHelpers.h"

namespace Plinth {

// Returns the event by reference so that a test can swap the handle, and the other two fields by
// value. It sits in Plinth, not in the unnamed namespace, so that it is one type the mutex can
// name.
struct PMutexTestAccess {
    static void*& waitEvent(PMutex& mutex) { return mutex.m_waitEvent; }
    static int32_t waiters(const PMutex& mutex) { return mutex.m_waiters; }
    static int32_t lockWord(const PMutex& mutex) { return mutex.m_lockWord; }
};

} // namespace Plinth

using namespace Plinth;
using namespace Plinth::Testing;

namespace {

constexpr int Workers = 4;
constexpr int IncrementsPerWorker = 20000;

struct SharedCounter {
    PMutex mutex;
    bool recursive = false;
    // Deliberately a plain read-modify-write: only the mutex keeps it exact.
    volatile int64_t value = 0;
};

// The exit code is 1 if any lock failed and 0 if all increments were made.
uint32_t incrementMany(void* argument)
{
    SharedCounter& counter = *static_cast<SharedCounter*>(argument);
    for (int i = 0; i < IncrementsPerWorker; ++i) {
        if (counter.recursive) {
            // Takes the lock twice, so the increment runs at depth two. Both unlocks are needed,
            // or the other workers would wait for ever.
            if (counter.mutex.lockRecursive() != PE_OK || counter.mutex.lockRecursive() != PE_OK)
                return 1;
            counter.value = counter.value + 1;
            counter.mutex.unlockRecursive();
            counter.mutex.unlockRecursive();
        } else {
            // Released at the end of every iteration, which gives the other workers a chance to
            // get in between increments.
            PMutexLock lock(counter.mutex);
            if (!lock.isHeld())
                return 1;
            counter.value = counter.value + 1;
        }
    }
    return 0;
}

} // namespace

TEST(PMutex, KeepsACounterExactUnderContention)
{
    for (bool recursive : {false, true}) {
        SCOPED_TRACE(recursive ? "recursive" : "plain");
        SharedCounter counter;
        counter.recursive = recursive;
        ASSERT_EQ(counter.mutex.initialise(), PE_OK);
        PThread threads[Workers];
        for (PThread& thread : threads) {
            PThread::StartInfo info(incrementMany);
            // All workers share the counter, which is declared before the threads and so outlives
            // them.
            info.m_argument = &counter;
            ASSERT_EQ(thread.start(info), PE_OK);
        }
        for (PThread& thread : threads) {
            // No worker returns 99, so a join that left the exit code unset would be noticed.
            uint32_t exitCode = 99;
            ASSERT_EQ(thread.join(&exitCode), PE_OK);
            EXPECT_EQ(exitCode, 0u);
        }
        // 4 workers times 20000 increments make 80000. One lost update would leave it lower.
        EXPECT_EQ(counter.value, int64_t(Workers) * IncrementsPerWorker);
        EXPECT_EQ(counter.mutex.getLockCount(), 0);
        // Once everyone has left, nothing may linger: a leftover owner or waiter would upset the
        // next lock or unlock.
        EXPECT_EQ(PMutexTestAccess::lockWord(counter.mutex), 0);
        EXPECT_EQ(PMutexTestAccess::waiters(counter.mutex), 0);
    }
}

TEST(PMutex, InitialisingTwiceKeepsTheEvent)
{
    PMutex mutex;
    EXPECT_EQ(PMutexTestAccess::waitEvent(mutex), nullptr);
    ASSERT_EQ(mutex.initialise(), PE_OK);
    void* const event = PMutexTestAccess::waitEvent(mutex);
    EXPECT_NE(event, nullptr);
    // A replaced event would leak the old handle and strand any thread sleeping on it.
    EXPECT_EQ(mutex.initialise(), PE_OK);
    EXPECT_EQ(PMutexTestAccess::waitEvent(mutex), event);
    mutex.terminate();
    EXPECT_EQ(PMutexTestAccess::waitEvent(mutex), nullptr);
    mutex.terminate();
}

namespace {

struct PlainContender {
    PMutex mutex;
    // Volatile because the main thread reads it while the other thread may be about to set it.
    volatile bool acquired = false;
};

uint32_t lockOncePlainly(void* argument)
{
    PlainContender& contender = *static_cast<PlainContender*>(argument);
    const PResult result = contender.mutex.lock();
    // Set whatever lock answered. The result travels separately as the exit code, so the test
    // checks both.
    contender.acquired = true;
    contender.mutex.unlock();
    return result;
}

} // namespace

// A free mutex is taken without counting a waiter; a lock that finds it held counts itself in,
// sleeps, and is woken by the holder's unlock.
TEST(PMutex, PlainLockWaitsOnlyWhileHeldAndTheUnlockWakesIt)
{
    PlainContender contender;
    ASSERT_EQ(contender.mutex.initialise(), PE_OK);
    ASSERT_EQ(contender.mutex.lock(), PE_OK);
    EXPECT_EQ(contender.mutex.getLockCount(), 1);
    // Taking a free mutex must not touch the waiter count.
    EXPECT_EQ(PMutexTestAccess::waiters(contender.mutex), 0);

    PThread other;
    PThread::StartInfo info(lockOncePlainly);
    info.m_argument = &contender;
    ASSERT_EQ(other.start(info), PE_OK);
    // Polls until the other thread has counted itself as a waiter. The bound of 10000 rounds makes
    // a broken lock fail the test instead of hanging it.
    for (int waited = 0; PMutexTestAccess::waiters(contender.mutex) == 0 && waited < 10000; ++waited)
        PThread::sleep(1);
    EXPECT_EQ(PMutexTestAccess::waiters(contender.mutex), 1);
    EXPECT_FALSE(contender.acquired);

    // The other thread has counted itself in but may not be asleep yet, so the wake-up must also
    // hold if it comes before the sleep.
    contender.mutex.unlock();
    uint32_t result = 99;
    ASSERT_EQ(other.join(&result), PE_OK);
    EXPECT_EQ(result, uint32_t(PE_OK));
    EXPECT_TRUE(contender.acquired);
    EXPECT_EQ(PMutexTestAccess::waiters(contender.mutex), 0);
    EXPECT_EQ(PMutexTestAccess::lockWord(contender.mutex), 0);
    EXPECT_EQ(contender.mutex.getLockCount(), 0);
}

namespace {

struct RecursiveContender {
    PMutex mutex;
    bool acquired = false;
    int32_t depthSeen = 0;
};

uint32_t unlockWithoutOwning(void* argument)
{
    static_cast<RecursiveContender*>(argument)->mutex.unlockRecursive();
    return 0;
}

uint32_t lockOnceRecursively(void* argument)
{
    RecursiveContender& contender = *static_cast<RecursiveContender*>(argument);
    const PResult result = contender.mutex.lockRecursive();
    contender.acquired = true;
    // Read while this thread still owns the mutex, so it shows the depth a new owner starts from.
    contender.depthSeen = contender.mutex.getLockCount();
    contender.mutex.unlockRecursive();
    return result;
}

// Runs entry on a thread of its own and waits for it. 98 means the thread could not be started or
// joined, and 99 that join wrote no exit code, so neither passes for a result of the entries used
// here.
uint32_t startAndJoin(PThread::EntryFunction entry, void* argument)
{
    PThread thread;
    PThread::StartInfo info(entry);
    info.m_argument = argument;
    uint32_t exitCode = 99;
    if (thread.start(info) != PE_OK || thread.join(&exitCode) != PE_OK)
        return 98;
    return exitCode;
}

} // namespace

TEST(PMutex, RecursiveOwnerMustUnlockAsOftenAsItLocked)
{
    RecursiveContender contender;
    ASSERT_EQ(contender.mutex.initialise(), PE_OK);
    for (int32_t depth = 1; depth <= 3; ++depth) {
        ASSERT_EQ(contender.mutex.lockRecursive(), PE_OK);
        EXPECT_EQ(contender.mutex.getLockCount(), depth);
    }
    // The stored thread id is what tells the owner from any other thread.
    EXPECT_EQ(PMutexTestAccess::lockWord(contender.mutex), int32_t(currentThreadId()));

    // A thread that does not own it changes nothing.
    EXPECT_EQ(startAndJoin(unlockWithoutOwning, &contender), 0u);
    EXPECT_EQ(contender.mutex.getLockCount(), 3);

    PThread other;
    PThread::StartInfo info(lockOnceRecursively);
    info.m_argument = &contender;
    ASSERT_EQ(other.start(info), PE_OK);
    // Two unlocks take the depth from 3 to 1. The mutex is still owned after each, so the other
    // thread cannot have got in, however the two are scheduled.
    for (int32_t depth = 3; depth > 1; --depth) {
        contender.mutex.unlockRecursive();
        EXPECT_EQ(contender.mutex.getLockCount(), depth - 1);
        EXPECT_FALSE(contender.acquired);
    }
    contender.mutex.unlockRecursive(); // the outermost lock: count read 1 just before
    uint32_t result = 99;
    ASSERT_EQ(other.join(&result), PE_OK);
    EXPECT_EQ(result, uint32_t(PE_OK));
    EXPECT_TRUE(contender.acquired);
    // The new owner starts at depth 1 and inherits nothing from the previous three locks.
    EXPECT_EQ(contender.depthSeen, 1);
    EXPECT_EQ(PMutexTestAccess::lockWord(contender.mutex), 0);
}

namespace {

enum class LockKind { Plain, Recursive, Scoped };

struct AbandonedWait {
    PMutex mutex;
    LockKind kind;
    // Starts out true, so that only the thread's own finding can turn it false.
    bool scopedHeld = true;
};

uint32_t lockThroughAbandonedWait(void* argument)
{
    AbandonedWait& wait = *static_cast<AbandonedWait*>(argument);
    switch (wait.kind) {
    case LockKind::Plain:
        return wait.mutex.lock();
    case LockKind::Recursive:
        return wait.mutex.lockRecursive();
    // The scoped lock returns no result, so the outcome goes through scopedHeld and the exit code
    // is just 0.
    case LockKind::Scoped: {
        PMutexLock lock(wait.mutex);
        wait.scopedHeld = lock.isHeld();
        return 0;
    }
    }
    return 99;
}

} // namespace

// A wait that ends abandoned leaves the caller without the lock and tells it so; the holder
// keeps the mutex.
TEST(PMutex, AbandonedWaitIsReportedAndTakesNothing)
{
    for (LockKind kind : {LockKind::Plain, LockKind::Recursive, LockKind::Scoped}) {
        SCOPED_TRACE(int(kind));
        AbandonedWait wait;
        wait.kind = kind;
        ASSERT_EQ(wait.mutex.initialise(), PE_OK);
        const bool recursive = kind == LockKind::Recursive;
        // The main thread holds the mutex first, which forces the other thread into the wait.
        ASSERT_EQ(recursive ? wait.mutex.lockRecursive() : wait.mutex.lock(), PE_OK);
        // Kept for comparison, because the value of a held lock word depends on the kind of lock.
        const int32_t heldWord = PMutexTestAccess::lockWord(wait.mutex);

        void* const event = PMutexTestAccess::waitEvent(wait.mutex);
        void* const abandoned = createAbandonedMutex();
        // Waiting on an abandoned mutex ends at once with an abandoned status, where the real
        // event would have kept the thread asleep.
        PMutexTestAccess::waitEvent(wait.mutex) = abandoned;
        const uint32_t result = startAndJoin(lockThroughAbandonedWait, &wait);
        // The thread has been joined, so nobody is waiting on the handle. The real event must be
        // back before the handle is closed and before the unlock below uses it.
        PMutexTestAccess::waitEvent(wait.mutex) = event;
        closeHandle(abandoned);

        if (kind == LockKind::Scoped)
            EXPECT_FALSE(wait.scopedHeld);
        else
            EXPECT_EQ(result, uint32_t(PE_INVALID_ARGUMENT));
        EXPECT_EQ(PMutexTestAccess::lockWord(wait.mutex), heldWord);
        EXPECT_EQ(wait.mutex.getLockCount(), 1);
        // The failed waiter must count itself out again, or later unlocks would try to wake a
        // thread that is not there.
        EXPECT_EQ(PMutexTestAccess::waiters(wait.mutex), 0);
        // The unlock has to match the kind of lock taken above.
        recursive ? wait.mutex.unlockRecursive() : wait.mutex.unlock();
        EXPECT_EQ(PMutexTestAccess::lockWord(wait.mutex), 0);
    }
}
