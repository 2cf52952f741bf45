#include <gtest/gtest.h>

#include "engine/core/threads/PMutex.h"
#include "engine/core/threads/PSemaphore.h"
#include "engine/core/threads/PThread.h"

using namespace Plinth;

TEST(PSemaphore, MaximumAboveThePlatformLimitIsCapped)
{
    PSemaphore semaphore;
    ASSERT_EQ(semaphore.create(0x7FFFFFFE, 0xFFFFFFFF), PE_OK);
    uint32_t previous = 0;
    ASSERT_EQ(semaphore.release(1, &previous), PE_OK);
    EXPECT_EQ(previous, 0x7FFFFFFEu);
    // The count stands at the capped maximum now: one more fails and changes nothing.
    EXPECT_EQ(semaphore.release(1), PE_UNKNOWN_ERROR);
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

// A bounded queue: free slots and filled slots counted by semaphores, the ring by a mutex.
struct BoundedQueue {
    PSemaphore freeSlots;
    PSemaphore filledSlots;
    PMutex mutex;
    uint32_t ring[Slots] = {};
    uint32_t head = 0;
    uint32_t tail = 0;
};

struct Consumer {
    BoundedQueue* queue;
    uint64_t sum = 0;
};

uint32_t produce(void* argument)
{
    BoundedQueue& queue = *static_cast<BoundedQueue*>(argument);
    for (uint32_t item = 1; item <= ItemsPerProducer; ++item) {
        if (queue.freeSlots.wait() != PE_OK)
            return 1;
        {
            PMutexLock lock(queue.mutex);
            queue.ring[queue.tail++ % Slots] = item;
        }
        if (queue.filledSlots.release(1) != PE_OK)
            return 1;
    }
    return 0;
}

uint32_t consume(void* argument)
{
    Consumer& consumer = *static_cast<Consumer*>(argument);
    BoundedQueue& queue = *consumer.queue;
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

} // namespace

TEST(PSemaphore, ProducersAndConsumersPassEveryItemOnce)
{
    BoundedQueue queue;
    ASSERT_EQ(queue.freeSlots.create(Slots, Slots), PE_OK);
    ASSERT_EQ(queue.filledSlots.create(0, Slots), PE_OK);
    ASSERT_EQ(queue.mutex.initialise(), PE_OK);
    Consumer consumers[Consumers];
    PThread threads[Producers + Consumers];
    for (int i = 0; i < Producers + Consumers; ++i) {
        const bool producer = i < Producers;
        PThread::StartInfo info(producer ? produce : consume);
        if (producer) {
            info.m_argument = &queue;
        } else {
            consumers[i - Producers].queue = &queue;
            info.m_argument = &consumers[i - Producers];
        }
        ASSERT_EQ(threads[i].start(info), PE_OK);
    }
    for (PThread& thread : threads) {
        uint32_t exitCode = 99;
        ASSERT_EQ(thread.join(&exitCode), PE_OK);
        EXPECT_EQ(exitCode, 0u);
    }
    uint64_t total = 0;
    for (const Consumer& consumer : consumers)
        total += consumer.sum;
    EXPECT_EQ(total, uint64_t(Producers) * ItemsPerProducer * (ItemsPerProducer + 1) / 2);
    // Everything handed over: all slots free again.
    uint32_t previous = 0;
    EXPECT_EQ(queue.freeSlots.release(1, &previous), PE_UNKNOWN_ERROR);
}
