/*
 * Checks how PSemaphore and PLightSemaphore keep their counts, first on one thread and then across
 * several. The single-threaded cases pin the maximum, the reported previous count and the result
 * codes. A bounded queue template then runs the same producers and consumers over either type and
 * proves delivery by summing the items. The last cases concern PLightSemaphore alone: counts that
 * reach several waiters, and a maximum that drops the surplus where PSemaphore refuses the whole
 * release.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "engine/core/threads/PLightSemaphore.h"
#include "engine/core/threads/PMutex.h"
#include "engine/core/threads/PSemaphore.h"
#include "engine/core/threads/PThread.h"

using namespace Plinth;

TEST(PSemaphore, MaximumAboveThePlatformLimitIsCapped)
{
    PSemaphore semaphore;
    // The oversized maximum is accepted rather than refused. Starting one below 0x7FFFFFFF means a
    // single release reaches the cap.
    ASSERT_EQ(semaphore.create(0x7FFFFFFE, 0xFFFFFFFF), PE_OK);
    uint32_t previous = 0;
    ASSERT_EQ(semaphore.release(1, &previous), PE_OK);
    EXPECT_EQ(previous, 0x7FFFFFFEu);
    // The count stands at the capped maximum now: one more fails and changes nothing.
    EXPECT_EQ(semaphore.release(1), PE_UNKNOWN_ERROR);
    // Taking one count makes room again. The next release reports 0x7FFFFFFE as before, so the
    // refused one left no trace in the count.
    ASSERT_EQ(semaphore.wait(), PE_OK);
    ASSERT_EQ(semaphore.release(1, &previous), PE_OK);
    EXPECT_EQ(previous, 0x7FFFFFFEu);
}

TEST(PSemaphore, ReleasePastTheMaximumFailsAndKeepsTheCount)
{
    PSemaphore semaphore;
    ASSERT_EQ(semaphore.create(0, 3), PE_OK);
    uint32_t previous = 99;
    ASSERT_EQ(semaphore.release(2, &previous), PE_OK);
    EXPECT_EQ(previous, 0u);
    // No count here can be 99, so the value shows whether release wrote to previous. Adding 2 to a
    // count of 2 would pass the maximum of 3, and the refused call must leave the variable alone.
    previous = 99;
    EXPECT_EQ(semaphore.release(2, &previous), PE_UNKNOWN_ERROR);
    EXPECT_EQ(previous, 99u);
    ASSERT_EQ(semaphore.release(1, &previous), PE_OK);
    EXPECT_EQ(previous, 2u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(semaphore.wait(), PE_OK);
}

TEST(PSemaphore, RefusedCreationAndMissingSemaphoreFail)
{
    PSemaphore semaphore;
    // An initial count above the maximum leaves no semaphore behind, so the calls below act on a
    // missing one: release and wait fail with different codes, while destroy still succeeds.
    EXPECT_EQ(semaphore.create(4, 3), PE_UNKNOWN_ERROR);
    EXPECT_FALSE(semaphore.isCreated());
    EXPECT_EQ(semaphore.release(1), PE_UNKNOWN_ERROR);
    EXPECT_EQ(semaphore.wait(), PE_INVALID_ARGUMENT);
    EXPECT_EQ(semaphore.destroy(), PE_OK);
}

TEST(PSemaphore, IsCreatedFromCreateUntilDestroy)
{
    PSemaphore semaphore;
    EXPECT_FALSE(semaphore.isCreated());
    ASSERT_EQ(semaphore.create(0, 1), PE_OK);
    EXPECT_TRUE(semaphore.isCreated());
    EXPECT_EQ(semaphore.destroy(), PE_OK);
    EXPECT_FALSE(semaphore.isCreated());
}

namespace {

constexpr uint32_t Slots = 8;
constexpr int Producers = 3;
constexpr int Consumers = 3;
constexpr uint32_t ItemsPerProducer = 2000;

// These overloads let the queue template create either semaphore type with the same arguments.
PResult createCounting(PSemaphore& semaphore, uint32_t initial, uint32_t maximum)
{
    return semaphore.create(initial, maximum);
}
// The maximum is not passed on. The queue stays within it anyway, because a slot is released only
// after a wait has taken it from the other count.
PResult createCounting(PLightSemaphore& semaphore, uint32_t initial, uint32_t) { return semaphore.create(initial); }

// A bounded queue: free slots and filled slots counted by semaphores, the ring by a mutex.
template <class Semaphore>
struct BoundedQueue {
    // Both counts together never exceed Slots. Between a thread's wait and its release, the slot
    // it works on is in neither.
    Semaphore freeSlots;
    Semaphore filledSlots;
    PMutex mutex;
    uint32_t ring[Slots] = {};
    // Both positions only grow, under the mutex, and are reduced modulo Slots on access: item 9
    // lands in ring[0] again.
    uint32_t head = 0;
    uint32_t tail = 0;
};

template <class Semaphore>
struct Consumer {
    BoundedQueue<Semaphore>* queue;
    uint64_t sum = 0;
};

template <class Semaphore>
uint32_t produce(void* argument)
{
    BoundedQueue<Semaphore>& queue = *static_cast<BoundedQueue<Semaphore>*>(argument);
    for (uint32_t item = 1; item <= ItemsPerProducer; ++item) {
        // The wait must come before the lock. A producer sleeping for a free slot with the mutex
        // held would keep consumers from emptying one, and the queue would stand still.
        if (queue.freeSlots.wait() != PE_OK)
            return 1;
        {
            PMutexLock lock(queue.mutex);
            queue.ring[queue.tail++ % Slots] = item;
        }
        // Released only after the store, so whoever takes this count finds an item in place. With
        // several producers the order of releases does not matter, since the mutex has already
        // ordered the stores.
        if (queue.filledSlots.release(1) != PE_OK)
            return 1;
    }
    return 0;
}

template <class Semaphore>
uint32_t consume(void* argument)
{
    Consumer<Semaphore>& consumer = *static_cast<Consumer<Semaphore>*>(argument);
    BoundedQueue<Semaphore>& queue = *consumer.queue;
    // Each consumer takes 2000 * 3 / 3 = 2000 items. The division must leave no remainder, or
    // items would stay in the queue and the totals checked at the end would fall short.
    for (uint32_t i = 0; i < ItemsPerProducer * Producers / Consumers; ++i) {
        if (queue.filledSlots.wait() != PE_OK)
            return 1;
        {
            PMutexLock lock(queue.mutex);
            consumer.sum += queue.ring[queue.head++ % Slots];
        }
        if (queue.freeSlots.release(1) != PE_OK)
            return 1;
    }
    return 0;
}

// Every item passes once, and every slot is free again at the end.
template <class Semaphore>
void passItemsThroughBoundedQueue()
{
    BoundedQueue<Semaphore> queue;
    ASSERT_EQ(createCounting(queue.freeSlots, Slots, Slots), PE_OK);
    ASSERT_EQ(createCounting(queue.filledSlots, 0, Slots), PE_OK);
    ASSERT_EQ(queue.mutex.initialise(), PE_OK);
    Consumer<Semaphore> consumers[Consumers];
    PThread threads[Producers + Consumers];
    // Threads 0 to 2 produce and 3 to 5 consume, so thread 3 uses consumers[0].
    for (int i = 0; i < Producers + Consumers; ++i) {
        const bool producer = i < Producers;
        PThread::StartInfo info(producer ? produce<Semaphore> : consume<Semaphore>);
        if (producer) {
            info.m_argument = &queue;
        } else {
            consumers[i - Producers].queue = &queue;
            info.m_argument = &consumers[i - Producers];
        }
        ASSERT_EQ(threads[i].start(info), PE_OK);
    }
    for (PThread& thread : threads) {
        // 99 differs from both exit codes the thread functions return, so a join that does not
        // fill it in is noticed.
        uint32_t exitCode = 99;
        ASSERT_EQ(thread.join(&exitCode), PE_OK);
        EXPECT_EQ(exitCode, 0u);
    }
    uint64_t total = 0;
    for (const Consumer<Semaphore>& consumer : consumers)
        total += consumer.sum;
    // Three producers each send 1 to 2000, which gives 3 * 2000 * 2001 / 2 = 6003000. The sums are
    // read only after the joins, so they need no lock.
    EXPECT_EQ(total, uint64_t(Producers) * ItemsPerProducer * (ItemsPerProducer + 1) / 2);
    for (uint32_t i = 0; i < Slots; ++i)
        EXPECT_EQ(queue.freeSlots.wait(), PE_OK);
}

} // namespace

TEST(PSemaphore, ProducersAndConsumersPassEveryItemOnce) { passItemsThroughBoundedQueue<PSemaphore>(); }

TEST(PLightSemaphore, ProducersAndConsumersPassEveryItemOnce) { passItemsThroughBoundedQueue<PLightSemaphore>(); }

namespace {

struct Sleeper {
    PLightSemaphore* semaphore;
    std::atomic<uint32_t>* woken;
};

uint32_t sleepUntilReleased(void* argument)
{
    const Sleeper& sleeper = *static_cast<Sleeper*>(argument);
    const PResult result = sleeper.semaphore->wait();
    // Counted whatever the wait returned; a failed wait shows in the exit code instead.
    sleeper.woken->fetch_add(1);
    return result == PE_OK ? 0 : 1;
}

} // namespace

TEST(PLightSemaphore, CountsCarryOverAndEveryWaiterIsReached)
{
    PLightSemaphore semaphore;
    ASSERT_EQ(semaphore.create(2), PE_OK);
    EXPECT_TRUE(semaphore.tryWait());
    EXPECT_TRUE(semaphore.tryWait());
    EXPECT_FALSE(semaphore.tryWait());

    // Three waiters, spinning or asleep by the time the counts come: four counts reach all three
    // and the one left over is kept.
    std::atomic<uint32_t> woken{0};
    Sleeper sleeper{&semaphore, &woken};
    PThread threads[3];
    for (PThread& thread : threads) {
        PThread::StartInfo info(sleepUntilReleased);
        info.m_argument = &sleeper;
        ASSERT_EQ(thread.start(info), PE_OK);
    }
    // No handshake is needed before the releases: a thread that has not reached its wait yet finds
    // the count kept for it.
    ASSERT_EQ(semaphore.release(2), PE_OK);
    ASSERT_EQ(semaphore.release(2), PE_OK);
    for (PThread& thread : threads) {
        uint32_t exitCode = 99;
        ASSERT_EQ(thread.join(&exitCode), PE_OK);
        EXPECT_EQ(exitCode, 0u);
    }
    EXPECT_EQ(woken.load(), 3u);
    EXPECT_TRUE(semaphore.tryWait());
    EXPECT_FALSE(semaphore.tryWait());
}

TEST(PLightSemaphore, ReleasesBeyondTheMaximumAreDropped)
{
    // Surplus counts vanish while release still returns PE_OK. In {0, 3, {2, 2}, 3} the second
    // release lifts the count from 2 to 3 and drops one; in {0, 1, {3, 0}, 1} one of three stays,
    // and releasing zero is accepted.
    const struct {
        uint32_t initial;
        uint32_t maximum;
        uint32_t releases[2];
        uint32_t available;
    } cases[] = {
        {0, 1, {1, 1}, 1}, {0, 1, {3, 0}, 1}, {1, 1, {1, 0}, 1}, {0, 3, {2, 2}, 3}, {0, PLightSemaphore::kUnbounded, {2, 2}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.initial << " of at most " << c.maximum);
        PLightSemaphore semaphore;
        ASSERT_EQ(semaphore.create(c.initial, c.maximum), PE_OK);
        for (uint32_t count : c.releases)
            ASSERT_EQ(semaphore.release(count), PE_OK);
        uint32_t taken = 0;
        // tryWait returns false at zero instead of blocking, so the loop ends with the exact
        // count.
        while (semaphore.tryWait())
            ++taken;
        EXPECT_EQ(taken, c.available);
        semaphore.destroy();
    }
}
