/*
 * Exercises sources that queue their events for later delivery, and briefly one that calls its
 * listeners at once. A post stores the event in its source and adds an entry to the shared queue;
 * dispatchAll then works through the entries and has the sources deliver. Listeners append
 * "name:value" to a common log, so tests compare whole delivery sequences. The failure cases check
 * that a refused post leaves both the source and the queue as they were.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/BatchSource.h"
#include "base/testsupport/EventTestSupport.h"
#include "engine/testsupport/FailingAllocations.h"
#include "base/ImmediateSource.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/testsupport/CapturingSink.h"

using namespace Vornak;
using namespace Vornak::Event;
using Vornak::Testing::CallLog;
using Vornak::Testing::Listener;

namespace {

using IntBatch = BatchSource<int>;

// One queue with two batched sources, "A" and "B", each with one listener.
struct TwoBatchedSources {
    // Member order matters: the log and the queue are built before the sources and listeners that
    // point to them and are destroyed after them. The connection handles come last and so go
    // first.
    CallLog log;
    PendingDispatchQueue queue;
    IntBatch a{&queue}, b{&queue};
    Listener listenerA{log, "A"}, listenerB{log, "B"};
    ConnectionHandle ha = a.connect(&Listener::onInt, &listenerA);
    ConnectionHandle hb = b.connect(&Listener::onInt, &listenerB);
};

// No other test asks for this type's id, so the first request falls inside the test that counts
// ids.
struct TypeOnlyAskedHere {};

} // namespace

TEST(BatchSource, QueuedEventsArriveFirstThenNewestBack)
{
    struct Case {
        std::vector<int> posted;
        CallLog delivered;
    };
    // The oldest event goes out first and the last one stored moves into its place, which gives
    // the odd order: 1, 2, 3, 4 becomes 4, 2, 3 after the first delivery, then 3, 2, then 2.
    const Case cases[] = {
        {{1}, {"A:1"}},
        {{1, 2}, {"A:1", "A:2"}},
        {{1, 2, 3}, {"A:1", "A:3", "A:2"}},
        {{1, 2, 3, 4}, {"A:1", "A:4", "A:3", "A:2"}},
    };
    for (const Case& order : cases) {
        TwoBatchedSources fixture;
        for (int event : order.posted)
            EXPECT_EQ(fixture.a.post(event), Plinth::PE_OK);
        // There is one queue entry for each event, even when they come from the same source, and
        // nothing reaches a listener before the flush.
        EXPECT_EQ(fixture.queue.getCount(), order.posted.size());
        EXPECT_TRUE(fixture.log.empty());
        fixture.queue.dispatchAll();
        EXPECT_EQ(fixture.log, order.delivered);
        EXPECT_TRUE(fixture.queue.isEmpty());
        EXPECT_EQ(fixture.a.getQueuedCount(), 0u);
    }
}

TEST(BatchSource, SourcesAreServedInPostingOrder)
{
    TwoBatchedSources fixture;
    fixture.a.post(1);
    fixture.b.post(2);
    fixture.a.post(3);
    fixture.queue.dispatchAll();
    EXPECT_EQ(fixture.log, (CallLog{"A:1", "B:2", "A:3"}));
}

TEST(BatchSource, EventsPostedDuringTheFlushAreDeliveredByTheSameFlush)
{
    TwoBatchedSources fixture;
    // The post happens in the middle of the flush. Its entry goes behind the one already waiting
    // for 2, so 10 arrives last.
    fixture.listenerA.mAction = [&](int value) {
        if (value == 1)
            fixture.b.post(10);
    };
    fixture.a.post(1);
    fixture.b.post(2);
    fixture.queue.dispatchAll();
    EXPECT_EQ(fixture.log, (CallLog{"A:1", "B:2", "B:10"}));
    EXPECT_TRUE(fixture.queue.isEmpty());
}

TEST(BatchSource, PostingToItselfDuringDeliveryKeepsEveryEvent)
{
    // Eight queued events fill the storage; the first listener's two posts grow it while the
    // second listener has still to hear the event being delivered.
    TwoBatchedSources fixture;
    // Connected after listener A but called before it, as the expected log shows.
    Listener first(fixture.log, "first");
    ConnectionHandle hf = fixture.a.connect(&Listener::onInt, &first);
    first.mAction = [&](int value) {
        if (value == 1) {
            fixture.a.post(100);
            fixture.a.post(101);
        }
    };
    for (int event = 1; event <= 8; ++event)
        fixture.a.post(event);
    fixture.queue.dispatchAll();
    CallLog expected;
    // Event 1 has left the storage before its listeners run and 8 has taken its place, so 100 and
    // 101 are appended behind 7. Once 8 is taken, 101 moves to the front, then 100, then 7 down to
    // 2.
    for (int event : {1, 8, 101, 100, 7, 6, 5, 4, 3, 2}) {
        expected.push_back("first:" + std::to_string(event));
        expected.push_back("A:" + std::to_string(event));
    }
    EXPECT_EQ(fixture.log, expected);
    EXPECT_EQ(fixture.a.getQueuedCount(), 0u);
}

TEST(BatchSource, DestroyedOrDetachedSourcesDeliverNothingAndTheFlushGoesOn)
{
    for (bool destroy : {true, false}) {
        CallLog log;
        PendingDispatchQueue queue;
        Listener listener(log, "kept");
        IntBatch kept(&queue);
        ConnectionHandle hk = kept.connect(&Listener::onInt, &listener);
        auto dropped = std::make_unique<IntBatch>(&queue);
        ConnectionHandle hd = dropped->connect(&Listener::onInt, &listener);
        dropped->post(1);
        kept.post(2);
        dropped->post(3);
        if (destroy)
            dropped.reset();
        else
            dropped->detachFromQueue();
        // Both ways of leaving switch the source's entries off and do not remove them, so the
        // count stays 3 and the other source's entry keeps its position.
        EXPECT_EQ(queue.getCount(), 3u);
        EXPECT_FALSE(queue.getEntry(0).mActive);
        EXPECT_TRUE(queue.getEntry(1).mActive);
        queue.dispatchAll();
        EXPECT_EQ(log, (CallLog{"kept:2"})) << destroy;
        EXPECT_TRUE(queue.isEmpty());
    }
}

TEST(BatchSource, PostingWithoutAQueueIsRefusedAndReported)
{
    Plinth::Testing::CapturingSink sink;
    PendingDispatchQueue queue;
    IntBatch source(&queue);
    source.detachFromQueue();
    EXPECT_EQ(source.post(1), Plinth::PE_NOT_INITIALISED);
    // The event is not kept for a later queue either.
    EXPECT_EQ(source.getQueuedCount(), 0u);
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, Plinth::PChannel::Error);
    EXPECT_EQ(sink.m_lines[0].text, "Event not queued on batched source " + std::to_string(source.getId()) +
                                        ": Some data required has not been correctly initialized before use\n");
}

TEST(BatchSource, AnEventThatCannotBeQueuedIsReportedAndLeavesNothingBehind)
{
    // First the event storage cannot grow; then the event fits but the pending-dispatch
    // queue (16 entries, all in use) cannot grow.
    for (bool queueFull : {false, true}) {
        Plinth::Testing::CapturingSink sink;
        TwoBatchedSources fixture;
        if (queueFull) {
            // 7 and 9 events make the 16 entries that fill the queue, while source a still has
            // room for an eighth event. The post therefore gets past its own storage and fails at
            // the queue.
            for (int event = 0; event < 7; ++event)
                fixture.a.post(event);
            for (int event = 0; event < 9; ++event)
                fixture.b.post(event);
        }
        const uint32_t queued = fixture.a.getQueuedCount();
        const uint32_t entries = fixture.queue.getCount();
        {
            Plinth::Testing::FailingAllocations failing;
            EXPECT_EQ(fixture.a.post(99), Plinth::PE_OUT_OF_MEMORY) << queueFull;
            EXPECT_EQ(failing.getRefused(), 1);
        }
        // In the second round the event was already stored when the queue refused it, so it has to
        // be taken back. Left there, it would be delivered by the entry of another event.
        EXPECT_EQ(fixture.a.getQueuedCount(), queued);
        EXPECT_EQ(fixture.queue.getCount(), entries);
        ASSERT_EQ(sink.m_lines.size(), 1u);
        EXPECT_EQ(sink.m_lines[0].text, "Event not queued on batched source " + std::to_string(fixture.a.getId()) +
                                            ": Application is out of memory\n");
        fixture.queue.dispatchAll();
        for (const std::string& call : fixture.log)
            EXPECT_NE(call, "A:99");
    }
}

TEST(BatchSource, AFlushWithoutEntriesReturnsAtOnce)
{
    PendingDispatchQueue queue;
    queue.dispatchAll();
    EXPECT_TRUE(queue.isEmpty());
}

TEST(BatchSource, EventTypeIdsComeFromTheIdentityCounterOncePerType)
{
    PendingDispatchQueue queue;
    // The two Unique objects bracket the ids drawn between them: the source takes the next one,
    // its event type the one after, and the closing object the third. A further draw in between
    // would break these sums.
    const Unique before;
    BatchSource<TypeOnlyAskedHere> first(&queue);
    const uint32_t typeId = first.getEventTypeId();
    const Unique after;
    EXPECT_EQ(first.getId(), before.getId() + 1);
    EXPECT_EQ(typeId, before.getId() + 2);
    EXPECT_EQ(after.getId(), before.getId() + 3);
    BatchSource<TypeOnlyAskedHere> second(&queue);
    EXPECT_EQ(second.getEventTypeId(), typeId);
    EXPECT_NE(IntBatch(&queue).getEventTypeId(), typeId);
}

TEST(ImmediateSource, RaiseCallsEveryListenerBeforeReturning)
{
    CallLog log;
    ImmediateSource<int> source;
    // An event raised without listeners is not kept: the listener connected afterwards hears 2 and
    // not 1.
    source.raise(1);
    Listener a(log, "a");
    ConnectionHandle ha = source.connect(&Listener::onInt, &a);
    source.raise(2);
    EXPECT_EQ(log, (CallLog{"a:2"}));
}
