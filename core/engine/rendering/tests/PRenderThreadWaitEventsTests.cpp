#include <gtest/gtest.h>

#include <iterator>
#include <set>

#include "engine/core/threads/PThread.h"
#include "engine/rendering/renderer/PRenderThreadWaitEvents.h"

namespace Plinth::Testing {
namespace {

using namespace PRendering;

TEST(RenderThreadWaitEvents, SlotsAreHandedOutLowestFirstAndResetEachTime)
{
    PRenderThreadWaitEvents pool;
    std::set<PEvent*> events;
    for (uint32_t i = 0; i < PRenderThreadWaitEvents::kSlotCount; ++i) {
        PEvent* event = pool.acquireWaitEvent();
        ASSERT_NE(event, nullptr);
        EXPECT_TRUE(event->isCreated());
        EXPECT_EQ(pool.getInUseMask(), (2u << i) - 1);
        events.insert(event);
    }
    EXPECT_EQ(events.size(), 4u);

    // A user that leaves its event signalled hands it back that way; the next user gets it reset.
    // The slots lie in order, so the second address is slot 1's.
    PEvent* second = *std::next(events.begin());
    pool.releaseWaitEvent(nullptr);
    EXPECT_EQ(pool.getInUseMask(), 0xFu);
    ASSERT_EQ(second->signal(), PE_OK);
    pool.releaseWaitEvent(second);
    EXPECT_EQ(pool.getInUseMask(), 0xDu);
    PEvent* again = pool.acquireWaitEvent();
    EXPECT_EQ(again, second);
    EXPECT_EQ(pool.getInUseMask(), 0xFu);
    EXPECT_EQ(again->waitTimeout(0), PE_INVALID_ARGUMENT);
}

// A waiter as the render-thread synchronisation uses one: it takes an event, says so, sleeps on
// the event until "the render thread" signals it, and gives it back.
struct Waiter {
    PRenderThreadWaitEvents* m_pool = nullptr;
    PEvent m_taken;
    PEvent* m_event = nullptr;
    PThread m_thread;

    void start(PRenderThreadWaitEvents& pool)
    {
        m_pool = &pool;
        ASSERT_EQ(m_taken.create(0), PE_OK);
        PThread::StartInfo info(&run);
        info.m_argument = this;
        ASSERT_EQ(m_thread.start(info), PE_OK);
    }
    static uint32_t run(void* argument)
    {
        auto& waiter = *static_cast<Waiter*>(argument);
        waiter.m_event = waiter.m_pool->acquireWaitEvent();
        waiter.m_taken.signal();
        waiter.m_event->wait();
        waiter.m_pool->releaseWaitEvent(waiter.m_event);
        return 0;
    }
};

TEST(RenderThreadWaitEvents, AFifthWaiterGetsTheSlotTheFirstToFinishGivesBack)
{
    PRenderThreadWaitEvents pool;
    Waiter waiters[5];
    std::set<PEvent*> events;
    for (uint32_t i = 0; i < 4; ++i) {
        waiters[i].start(pool);
        ASSERT_EQ(waiters[i].m_taken.wait(), PE_OK);
        events.insert(waiters[i].m_event);
    }
    EXPECT_EQ(events.size(), 4u);
    EXPECT_EQ(pool.getInUseMask(), 0xFu);

    // The fifth spins until the second waiter is done with its event, then takes that slot.
    waiters[4].start(pool);
    ASSERT_EQ(waiters[1].m_event->signal(), PE_OK);
    ASSERT_EQ(waiters[1].m_thread.join(nullptr), PE_OK);
    ASSERT_EQ(waiters[4].m_taken.wait(), PE_OK);
    EXPECT_EQ(waiters[4].m_event, waiters[1].m_event);

    for (uint32_t i : {0u, 2u, 3u, 4u}) {
        ASSERT_EQ(waiters[i].m_event->signal(), PE_OK);
        ASSERT_EQ(waiters[i].m_thread.join(nullptr), PE_OK);
    }
    EXPECT_EQ(pool.getInUseMask(), 0u);
}

} // namespace
} // namespace Plinth::Testing
