/*
 * Checks an event's reset kinds and initial states on one thread, then uses two events to pass
 * turns between two threads. The single-thread tests poll with a zero timeout, so a missing signal
 * appears as PE_INVALID_ARGUMENT instead of a hang. In the hand-off test both threads share one
 * pair of events and must run the same number of rounds.
 */
#include <gtest/gtest.h>

#include "engine/core/threads/PEvent.h"
#include "engine/core/threads/PThread.h"

using namespace Plinth;

TEST(PEvent, CreateFlagsChooseResetKindAndInitialState)
{
    // Bit 0 of the flags selects auto-reset and bit 1 the signalled start, so 3 gives both.
    const struct {
        uint32_t flags;
        bool autoReset;
        bool signalled;
    } cases[] = {
        {0, false, false},
        {1, true, false},
        {2, false, true},
        {3, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        PEvent event;
        ASSERT_EQ(event.create(c.flags), PE_OK);
        EXPECT_TRUE(event.isCreated());
        EXPECT_EQ(event.waitTimeout(0), c.signalled ? PE_OK : PE_INVALID_ARGUMENT);
        ASSERT_EQ(event.signal(), PE_OK);
        EXPECT_EQ(event.wait(), PE_OK);
        // An auto-reset event is used up by the wait; a manual-reset one stays signalled.
        EXPECT_EQ(event.waitTimeout(0), c.autoReset ? PE_INVALID_ARGUMENT : PE_OK);
        ASSERT_EQ(event.signal(), PE_OK);
        ASSERT_EQ(event.reset(), PE_OK);
        EXPECT_EQ(event.waitTimeout(0), PE_INVALID_ARGUMENT);
        EXPECT_EQ(event.destroy(), PE_OK);
        EXPECT_FALSE(event.isCreated());
    }
}

TEST(PEvent, CallsOnAnEventThatDoesNotExistFail)
{
    PEvent event;
    EXPECT_FALSE(event.isCreated());
    EXPECT_EQ(event.signal(), PE_UNKNOWN_ERROR);
    EXPECT_EQ(event.reset(), PE_UNKNOWN_ERROR);
    EXPECT_EQ(event.wait(), PE_UNKNOWN_ERROR);
    // The same code as a plain timeout, so this result alone cannot tell a missing event from an
    // unsignalled one.
    EXPECT_EQ(event.waitTimeout(0), PE_INVALID_ARGUMENT);
    EXPECT_EQ(event.destroy(), PE_OK);
}

namespace {

struct PingPong {
    PEvent ping;
    PEvent pong;
};

uint32_t answerPings(void* argument)
{
    PingPong& events = *static_cast<PingPong*>(argument);
    // Must match the loop in the test: with fewer rounds here, the test would block in
    // pong.wait().
    for (int round = 0; round < 100; ++round) {
        if (events.ping.wait() != PE_OK || events.pong.signal() != PE_OK)
            return 1;
    }
    return 0;
}

} // namespace

TEST(PEvent, AutoResetEventsHandOffBetweenThreads)
{
    PingPong events;
    ASSERT_EQ(events.ping.create(PEvent::AutoReset), PE_OK);
    ASSERT_EQ(events.pong.create(PEvent::AutoReset), PE_OK);
    PThread answerer;
    PThread::StartInfo info(answerPings);
    info.m_argument = &events;
    ASSERT_EQ(answerer.start(info), PE_OK);
    for (int round = 0; round < 100; ++round) {
        ASSERT_EQ(events.ping.signal(), PE_OK);
        ASSERT_EQ(events.pong.wait(), PE_OK);
    }
    // Neither value that answerPings returns, so a 0 afterwards must have been written by join.
    uint32_t exitCode = 99;
    ASSERT_EQ(answerer.join(&exitCode), PE_OK);
    EXPECT_EQ(exitCode, 0u);
    EXPECT_EQ(events.pong.waitTimeout(0), PE_INVALID_ARGUMENT);
}
