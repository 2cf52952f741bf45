/*
 * Exercises event delivery from a source to listener methods, mostly through ImmediateSource<int>.
 * A test connects listeners, keeps the returned handles, raises values and compares one shared
 * call log with the expected order, so both who ran and when are checked. The handles own the
 * subscriptions: dropping one ends its connection, while the source may be destroyed first. Many
 * tests change the connections from inside a handler, through the listener's mAction, to pin down
 * what a running or nested delivery does next. The remaining tests cover identities, failed
 * allocations, how event values are passed, and dispatcher matching.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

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

// Constructed during static initialisation, before any other identity of this program.
const Unique gFirstIdentity;

using IntSource = ImmediateSource<int>;

// A fixture of listeners "a", "b", "c" connected to one source in that order.
struct ThreeListeners {
    // Member order matters. The listeners hold on to the log, and the handles are made from the
    // source and the listeners, so destruction in reverse order ends the connections before the
    // objects they refer to.
    CallLog log;
    IntSource source;
    Listener a{log, "a"}, b{log, "b"}, c{log, "c"};
    ConnectionHandle ha = source.connect(&Listener::onInt, &a);
    ConnectionHandle hb = source.connect(&Listener::onInt, &b);
    ConnectionHandle hc = source.connect(&Listener::onInt, &c);
};

// Counts notifications after each delivery step.
struct CountingNotification : Connection::EventNotification {
    // Keeps the pointer for comparison; a test may look at it after the connection itself has
    // gone.
    void notify(Connection* connection) override
    {
        ++mCount;
        mLast = connection;
    }
    int mCount = 0;
    Connection* mLast = nullptr;
};

} // namespace

TEST(Unique, IdsStartAtOneAndAreNeverReused)
{
    // Holds as long as no other object with static storage draws an identity earlier. The order of
    // initialisation between translation units is not fixed, so a new global identity elsewhere in
    // this program can break this check.
    EXPECT_EQ(gFirstIdentity.getId(), 1u);
    Unique first;
    Unique second;
    EXPECT_EQ(second.getId(), first.getId() + 1);
    // A copy draws a fresh id, and assignment leaves the target's id alone. With first at n and
    // second at n+1, the copy gets n+2, second is still n+1 after the assignment, and the next
    // drawn id is n+3. Working from n keeps the test independent of how many identities were drawn
    // before it.
    const Unique copy(first);
    EXPECT_EQ(copy.getId(), second.getId() + 1);
    second = first;
    EXPECT_EQ(second.getId(), first.getId() + 1);
    EXPECT_EQ(Unique::drawId(), copy.getId() + 1);
}

TEST(Source, NewestConnectionRunsFirst)
{
    ThreeListeners fixture;
    fixture.source.raise(7);
    EXPECT_EQ(fixture.log, (CallLog{"c:7", "b:7", "a:7"}));
}

TEST(Source, SameHandlerConnectedTwiceRunsTwiceAndDroppedHandleEndsTheSubscription)
{
    CallLog log;
    IntSource source;
    Listener a(log, "a");
    ConnectionHandle first = source.connect(&Listener::onInt, &a);
    ConnectionHandle second = source.connect(&Listener::onInt, &a);
    // Connecting the same handler again makes a second connection instead of adding a reference to
    // the first. The count of 1 also shows that the source's own listing is not a reference, which
    // is why resetting the handles below ends both subscriptions.
    EXPECT_EQ(first->getReferenceCount(), 1);
    source.raise(1);
    EXPECT_EQ(log, (CallLog{"a:1", "a:1"}));

    first.reset();
    second.reset();
    EXPECT_FALSE(source.hasConnections());
    source.raise(2);
    EXPECT_EQ(log.size(), 2u);
}

TEST(Source, HandlersWithAResultAndOtherHandlersOfOneOwnerAreCalledTheSameWay)
{
    CallLog log;
    IntSource source;
    Listener a(log, "a");
    ConnectionHandle plain = source.connect(&Listener::onOtherInt, &a);
    // The handler that returns a value is the newer one, so it runs first, and the plain handler
    // still gets the event after it.
    ConnectionHandle withResult = source.connect(&Listener::onIntWithResult, &a);
    source.raise(3);
    EXPECT_EQ(log, (CallLog{"a/result:3", "a/other:3"}));
}

TEST(Source, ConnectionMadeDuringDeliveryWaitsForTheOutermostDeliveryAndThenRunsFirst)
{
    ThreeListeners fixture;
    Listener late(fixture.log, "late");
    ConnectionHandle lateHandle;
    // b connects a listener, then raises again two levels deeper; the new one hears nothing
    // until the outermost delivery has returned.
    fixture.b.mAction = [&](int value) {
        // The condition makes the connection once, in the outermost delivery; the nested raises
        // with 2 and 3 skip it.
        if (value == 1)
            lateHandle = fixture.source.connect(&Listener::onInt, &late);
        if (value < 3)
            fixture.source.raise(value + 1);
    };
    fixture.source.raise(1);
    // Each level runs c, then b, which raises the next value before its own level reaches a. Value
    // 3 ends the recursion, so a hears 3, 2, 1 as the levels unwind. The late listener is missing
    // from all three levels, including those that started after it was connected.
    EXPECT_EQ(fixture.log, (CallLog{"c:1", "b:1", "c:2", "b:2", "c:3", "b:3", "a:3", "a:2", "a:1"}));
    EXPECT_TRUE(fixture.source.getFlags() == 0);

    fixture.log.clear();
    fixture.b.mAction = nullptr;
    fixture.source.raise(4);
    // The waiting connection has joined in front of c, as the newest.
    EXPECT_EQ(fixture.log, (CallLog{"late:4", "c:4", "b:4", "a:4"}));
}

TEST(Source, DisconnectingTheNextConnectionFromAHandlerSkipsOnlyThatOne)
{
    ThreeListeners fixture;
    // The delivery is inside c's step and b is the one it would visit next. Suspending b unlinks
    // it from the live connections, so the delivery has to move on to a rather than follow b.
    fixture.c.mAction = [&](int) { fixture.hb->suspend(); };
    fixture.source.raise(1);
    EXPECT_EQ(fixture.log, (CallLog{"c:1", "a:1"}));

    // Releasing the next one instead destroys it and advances the delivery the same way.
    ThreeListeners released;
    // A raw pointer adds no reference, so the handle keeps the last one and resetting it inside
    // the handler really destroys the connection.
    Connection* next = released.hb.get();
    released.c.mAction = [&](int) { released.hb.reset(); };
    released.source.raise(1);
    EXPECT_EQ(released.log, (CallLog{"c:1", "a:1"}));
    EXPECT_FALSE(released.source.holdsConnection(next));
}

TEST(Source, NestedDeliveryThatDisconnectsAdvancesEveryRunningDelivery)
{
    ThreeListeners fixture;
    // c raises once more, and in the nested delivery suspends b, which both deliveries would
    // visit next.
    fixture.c.mAction = [&](int value) {
        if (value == 1)
            fixture.source.raise(2);
        else
            fixture.hb->suspend();
    };
    fixture.source.raise(1);
    // The outer delivery stops in c with b as its next stop, and so does the nested one. After b
    // is suspended the nested delivery goes on to a with 2, then the outer one to a with 1.
    // Advancing just the innermost delivery would leave the outer one pointing at b.
    EXPECT_EQ(fixture.log, (CallLog{"c:1", "c:2", "a:2", "a:1"}));
}

TEST(Source, HandlerReleasingItsOwnLastReferenceIsDestroyedAfterItsStep)
{
    CallLog log;
    IntSource source;
    Listener a(log, "a"), b(log, "b");
    ConnectionHandle ha = source.connect(&Listener::onInt, &a);
    ConnectionHandle hb = source.connect(&Listener::onInt, &b);
    CountingNotification notification;
    // Set on b's connection alone, so the single count expected below comes from b's one step, and
    // a's step adds nothing.
    hb->setNotification(&notification);
    Connection* own = hb.get();
    b.mAction = [&](int) {
        // This drops the last reference while the handler of that same connection is still on the
        // stack. Destroying the connection right here would pull it from under the running
        // delivery.
        hb.reset();
        EXPECT_TRUE(source.holdsConnection(own)); // still pinned by the delivery
    };
    source.raise(5);
    EXPECT_EQ(log, (CallLog{"b:5", "a:5"}));
    EXPECT_EQ(notification.mCount, 1);
    // Compares addresses without reading through the pointer, since the connection is gone by now.
    EXPECT_EQ(notification.mLast, own);
    EXPECT_FALSE(source.holdsConnection(own));
}

TEST(Source, SuspendedConnectionsHearNothingAndResumeAsNewest)
{
    ThreeListeners fixture;
    // suspend() returns the connection when it was detached from a live source.
    // ConnectionsOutliveTheirSource shows the other result, null, for a connection without a
    // source.
    EXPECT_EQ(fixture.hc->suspend(), fixture.hc.get());
    EXPECT_TRUE(fixture.hc->isSuspended());
    // A suspended connection leaves the delivery order but still belongs to its source.
    EXPECT_TRUE(fixture.source.holdsConnection(fixture.hc.get()));
    fixture.ha->suspend();
    fixture.source.raise(1);
    EXPECT_EQ(fixture.log, (CallLog{"b:1"}));

    fixture.ha->resume();
    fixture.hc->resume();
    EXPECT_FALSE(fixture.hc->isSuspended());
    fixture.log.clear();
    fixture.source.raise(2);
    // The order of resuming decides the order of delivery: a is resumed first and goes in front of
    // b, then c goes in front of a. The original place of a connection is not restored.
    EXPECT_EQ(fixture.log, (CallLog{"c:2", "a:2", "b:2"}));

    // Detaching what is not live, or re-attaching what is not suspended, changes nothing.
    EXPECT_EQ(fixture.source.reattachConnection(fixture.ha.get()), nullptr);
    // c is already suspended when it is detached again, so the call returns null and the source
    // keeps holding it.
    fixture.hc->suspend();
    EXPECT_EQ(fixture.source.detachConnection(fixture.hc.get()), nullptr);
    EXPECT_TRUE(fixture.source.holdsConnection(fixture.hc.get()));
}

TEST(Source, ResumingDuringADeliveryJoinsAfterTheOutermostDelivery)
{
    ThreeListeners fixture;
    fixture.ha->suspend();
    // In connection order a would come after b, so a resumed connection that rejoined at once
    // could still hear value 1. It waits instead, and the next raise finds it in front.
    fixture.b.mAction = [&](int value) {
        if (value == 1)
            fixture.ha->resume();
    };
    fixture.source.raise(1);
    EXPECT_EQ(fixture.log, (CallLog{"c:1", "b:1"}));
    fixture.log.clear();
    fixture.source.raise(2);
    EXPECT_EQ(fixture.log, (CallLog{"a:2", "c:2", "b:2"}));
}

TEST(Source, DeferralHoldsNewConnectionsUntilItEnds)
{
    ThreeListeners fixture;
    Listener late(fixture.log, "late");
    fixture.source.beginDeferral();
    EXPECT_EQ(fixture.source.getFlags(), Source::kFlagDeferral);
    ConnectionHandle lateHandle = fixture.source.connect(&Listener::onInt, &late);
    // Without a deferral the new connection would join by the second raise. Here neither the end
    // of a delivery nor the explicit merge request lets it in, so both raises reach the same three
    // listeners.
    fixture.source.raise(1);
    fixture.source.mergePendingIfIdle(); // not idle while deferring
    fixture.source.raise(2);
    EXPECT_EQ(fixture.log, (CallLog{"c:1", "b:1", "a:1", "c:2", "b:2", "a:2"}));

    fixture.source.endDeferral();
    fixture.log.clear();
    fixture.source.raise(3);
    EXPECT_EQ(fixture.log, (CallLog{"late:3", "c:3", "b:3", "a:3"}));
}

TEST(Source, FlagsShowADeliveryUntilTheOutermostEndsOrADeferralCallStoresTheWord)
{
    // b raises again one level deeper, then starts a deferral inside the outer delivery and
    // connects a listener: the deferral outlives the delivery and holds the new listener back.
    ThreeListeners fixture;
    Listener late(fixture.log, "late");
    ConnectionHandle lateHandle;
    std::vector<uint32_t> seen;
    fixture.b.mAction = [&](int value) {
        seen.push_back(fixture.source.getFlags());
        // Values 2, 3 and 4 just record the flags. The nested raise and the deferral belong to
        // value 1.
        if (value != 1)
            return;
        fixture.source.raise(2);
        seen.push_back(fixture.source.getFlags());
        // Starting the deferral stores the whole flag word, so the delivering bit disappears
        // although the outer delivery is still running. The fourth recorded value is therefore the
        // deferral flag alone.
        fixture.source.beginDeferral();
        seen.push_back(fixture.source.getFlags());
        lateHandle = fixture.source.connect(&Listener::onInt, &late);
    };
    fixture.source.raise(1);
    seen.push_back(fixture.source.getFlags());
    fixture.source.raise(3);
    fixture.source.endDeferral();
    fixture.source.raise(4);

    const uint32_t delivering = Source::kFlagDelivering;
    const uint32_t deferring = Source::kFlagDeferral;
    // In order: b at value 1, b at value 2, b after the nested raise has returned, b after
    // beginDeferral, the test after the first raise, b at value 3, and b at value 4. The third
    // entry shows that the end of a nested delivery leaves the flag of the outer one set.
    EXPECT_EQ(seen, (std::vector<uint32_t>{delivering, delivering, delivering, deferring, deferring,
                                           deferring | delivering, delivering}));
    EXPECT_EQ(fixture.log, (CallLog{"c:1", "b:1", "c:2", "b:2", "a:2", "a:1", "c:3", "b:3", "a:3", "late:4",
                                    "c:4", "b:4", "a:4"}));
    EXPECT_EQ(fixture.source.getFlags(), 0u);
}

TEST(Source, AnEmptySourceDeliversNothingAndStaysIdle)
{
    IntSource source;
    // Raising with nobody connected must still leave the flags at zero, or later connections would
    // be held back as if a delivery were running.
    source.raise(1);
    EXPECT_FALSE(source.hasConnections());
    EXPECT_FALSE(source.isDelivering());
    EXPECT_EQ(source.getFlags(), 0u);
}

TEST(Source, ConnectionsOutliveTheirSource)
{
    CallLog log;
    Listener a(log, "a"), b(log, "b");
    ConnectionHandle live, suspended;
    {
        // The inner scope destroys the source while both handles are held, one connection being
        // live and the other suspended. Both must forget the source, or the calls after the scope
        // would reach a dead object.
        IntSource source;
        live = source.connect(&Listener::onInt, &a);
        suspended = source.connect(&Listener::onInt, &b);
        suspended->suspend();
    }
    EXPECT_EQ(live->getSource(), nullptr);
    EXPECT_EQ(suspended->getSource(), nullptr);
    // Without a source there is nothing to detach from, so the result is null, yet the suspended
    // state still changes. Resuming clears that state in the same way.
    EXPECT_EQ(live->suspend(), nullptr);
    EXPECT_TRUE(live->isSuspended());
    suspended->resume();
    EXPECT_FALSE(suspended->isSuspended());
    live.reset();
    suspended.reset();
    EXPECT_TRUE(log.empty());
}

TEST(Source, TakeConnectionsOrphansOwnAndAdoptsTheOthers)
{
    CallLog log;
    IntSource target, other;
    Listener a(log, "a"), b(log, "b"), c(log, "c");
    ConnectionHandle orphaned = target.connect(&Listener::onInt, &a);
    ConnectionHandle ha = other.connect(&Listener::onInt, &b);
    ConnectionHandle hc = other.connect(&Listener::onInt, &c);
    hc->suspend();

    // Three cases meet here: the target's own connection loses its source, the live one of the
    // other source moves over, and the suspended one moves over too but stays suspended. That is
    // why the raise below reaches b alone.
    target.takeConnections(other);
    EXPECT_EQ(orphaned->getSource(), nullptr);
    EXPECT_EQ(ha->getSource(), &target);
    EXPECT_EQ(hc->getSource(), &target);
    EXPECT_TRUE(target.holdsConnection(hc.get()));
    EXPECT_FALSE(other.hasConnections());
    target.raise(1);
    EXPECT_EQ(log, (CallLog{"b:1"}));
}

TEST(Source, MoveToSourceLinksTheConnectionAsNewest)
{
    CallLog log;
    IntSource first, second;
    Listener a(log, "a"), b(log, "b");
    ConnectionHandle ha = first.connect(&Listener::onInt, &a);
    ConnectionHandle hb = second.connect(&Listener::onInt, &b);
    // Although a was connected before b, moving counts as joining the second source now, so a runs
    // ahead of b.
    ha->moveToSource(&second);
    EXPECT_FALSE(first.holdsConnection(ha.get()));
    EXPECT_FALSE(first.hasConnections());
    second.raise(1);
    EXPECT_EQ(log, (CallLog{"a:1", "b:1"}));
}

TEST(Source, HoldsConnectionOnlyForItsOwnLists)
{
    CallLog log;
    IntSource source, other;
    Listener a(log, "a");
    ConnectionHandle mine = source.connect(&Listener::onInt, &a);
    // The same listener and handler are used for both sources, so the answer must depend on the
    // connection itself and not on what it calls. A null pointer gives false.
    ConnectionHandle theirs = other.connect(&Listener::onInt, &a);
    EXPECT_TRUE(source.holdsConnection(mine.get()));
    EXPECT_FALSE(source.holdsConnection(theirs.get()));
    EXPECT_FALSE(source.holdsConnection(nullptr));
}

TEST(Source, ConnectFailsAndSaysSoWhenEitherAllocationFails)
{
    // Allowing one allocation lets the connection through and fails its dispatcher.
    for (int32_t allowed : {0, 1}) {
        Plinth::Testing::CapturingSink sink;
        CallLog log;
        IntSource source;
        Listener a(log, "a");
        ConnectionHandle handle;
        {
            // Limited to the connect call, so that the log, the sink and the checks can allocate
            // normally afterwards.
            Plinth::Testing::FailingAllocations failing(allowed);
            handle = source.connect(&Listener::onInt, &a);
            // One refusal in both rounds means connect gives up at the first failure: with 0
            // allowed it never goes on to ask for the dispatcher, which would make the count 2.
            EXPECT_EQ(failing.getRefused(), 1) << allowed;
        }
        EXPECT_FALSE(handle) << allowed;
        EXPECT_FALSE(source.hasConnections()) << allowed;
        source.raise(1);
        EXPECT_TRUE(log.empty()) << allowed;
        // Stops the test before the first line is read if nothing was reported.
        ASSERT_EQ(sink.m_lines.size(), 1u) << allowed;
        EXPECT_EQ(sink.m_lines[0].channel, Plinth::PChannel::Error);
        EXPECT_EQ(sink.m_lines[0].text,
                  "Event connection to source " + std::to_string(source.getId()) + " failed: out of memory\n");
    }
}

namespace {

struct Record {
    int mValue;
};

struct RecordListener {
    void onRecord(Record record)
    {
        mSeen.push_back(record.mValue);
        record.mValue = -1; // changes only this handler's copy
    }
    void onPointer(Record* record)
    {
        mSeen.push_back(record->mValue);
        ++record->mValue; // shared with the handlers after this one
    }
    void onFlag(bool flag) { mSeen.push_back(flag ? 1 : 0); }
    std::vector<int> mSeen;
};

} // namespace

TEST(Source, ValuesArriveAsCopiesAndPointersAsTheSameObject)
{
    RecordListener first, second;

    ImmediateSource<Record> records;
    ConnectionHandle r1 = records.connect(&RecordListener::onRecord, &first);
    ConnectionHandle r2 = records.connect(&RecordListener::onRecord, &second);
    // The second listener runs first and overwrites its copy with -1, yet the first one still sees
    // 4.
    records.raise(Record{4});
    EXPECT_EQ(first.mSeen, std::vector<int>{4});
    EXPECT_EQ(second.mSeen, std::vector<int>{4});

    ImmediateSource<Record*> pointers;
    ConnectionHandle p1 = pointers.connect(&RecordListener::onPointer, &first);
    ConnectionHandle p2 = pointers.connect(&RecordListener::onPointer, &second);
    Record shared{10};
    // The second listener runs first: it sees 10 and leaves 11. The first then sees 11 and leaves
    // 12, which is what the caller's own object holds afterwards.
    pointers.raise(&shared);
    EXPECT_EQ(second.mSeen.back(), 10);
    EXPECT_EQ(first.mSeen.back(), 11);
    EXPECT_EQ(shared.mValue, 12);

    ImmediateSource<bool> flags;
    ConnectionHandle f1 = flags.connect(&RecordListener::onFlag, &first);
    flags.raise(true);
    EXPECT_EQ(first.mSeen.back(), 1);
}

namespace {

// Reads records by reference and notes the part of the object each call ran on.
struct RecordReader {
    struct Call {
        std::string handler;
        const RecordReader* reader;
        // Kept to compare identity between calls. The value is stored separately because the
        // object behind this pointer need not outlive the delivery.
        const Record* record;
        int value;
    };

    virtual ~RecordReader() = default;
    void onRecord(const Record& record) { note("plain", record); }
    virtual void onVirtual(const Record& record) { note("virtual", record); }
    bool onChecked(const Record& record)
    {
        note("result", record);
        return record.mValue > 0;
    }
    void note(const char* handler, const Record& record) { mCalls.push_back({handler, this, &record, record.mValue}); }

    std::vector<Call> mCalls;
};

// The virtual table pointer and the word give this base a size of its own, so the base that
// follows it in OffsetReader starts at a different address.
struct Padding {
    virtual ~Padding() = default;
    int64_t mWord = 0;
};

// The reader part sits behind another base, away from the start of the object.
struct OffsetReader : Padding, RecordReader {
    void onVirtual(const Record& record) override { note("override", record); }
};

} // namespace

TEST(Source, HandlersTakingTheEventByReferenceRunOnTheirOwnPartAndShareTheRaisedValue)
{
    OffsetReader reader;
    const RecordReader* part = &reader;
    // The casts to void pointers matter: comparing the typed pointers would convert the second one
    // to RecordReader first, and the two would then be equal.
    ASSERT_NE(static_cast<const void*>(part), static_cast<const void*>(&reader));

    ImmediateSource<Record> source;
    // The handler belongs to RecordReader while the owner is passed as an OffsetReader, so the
    // owner pointer has to be adjusted to the base part. Otherwise note() would run on the Padding
    // part.
    ConnectionHandle plain = source.connect(&RecordReader::onRecord, &reader);
    // Naming the base method still reaches the override, because a call through a pointer to a
    // virtual member is dispatched at run time. Hence "override" in the expected list, and not
    // "virtual".
    ConnectionHandle overridden = source.connect(&RecordReader::onVirtual, &reader);
    ConnectionHandle withResult = source.connect(&RecordReader::onChecked, &reader);
    const Record raised{7};
    source.raise(raised);

    const char* const expected[] = {"result", "override", "plain"};
    ASSERT_EQ(reader.mCalls.size(), std::size(expected));
    for (size_t index = 0; index < std::size(expected); ++index) {
        const RecordReader::Call& call = reader.mCalls[index];
        SCOPED_TRACE(call.handler);
        EXPECT_EQ(call.handler, expected[index]);
        EXPECT_EQ(call.reader, part);
        EXPECT_EQ(call.value, 7);
        // All three handlers get a reference to one object, and that object is not the caller's:
        // the event is copied once on its way in, not once per handler.
        EXPECT_EQ(call.record, reader.mCalls[0].record);
        EXPECT_NE(call.record, &raised);
    }
}

TEST(EventDispatcher, MatchesExactlyItsOwnerAndHandler)
{
    CallLog log;
    Listener a(log, "a"), b(log, "b");
    const EventDispatcher<int, Listener> dispatcher(&Listener::onInt, &a);
    const HandlerBinding<int, Listener> same{&a, &Listener::onInt};
    const HandlerBinding<int, Listener> otherHandler{&a, &Listener::onOtherInt};
    const HandlerBinding<int, Listener> otherOwner{&b, &Listener::onInt};
    // Same owner, but a handler with a bool result and so another binding type. Keys are made
    // through the common base, which lets bindings of different types be compared with one
    // dispatcher.
    const HandlerBinding<int, Listener, bool> otherShape{&a, &Listener::onIntWithResult};
    EXPECT_TRUE(dispatcher.matches(EventDispatcherBase::makeKey(same)));
    EXPECT_FALSE(dispatcher.matches(EventDispatcherBase::makeKey(otherHandler)));
    EXPECT_FALSE(dispatcher.matches(EventDispatcherBase::makeKey(otherOwner)));
    EXPECT_FALSE(dispatcher.matches(EventDispatcherBase::makeKey(otherShape)));

    const int value = 9;
    // The event travels as a pointer to its value, which the dispatcher reads back before calling
    // the handler.
    dispatcher.invoke(&value);
    EXPECT_EQ(log, (CallLog{"a:9"}));
}
