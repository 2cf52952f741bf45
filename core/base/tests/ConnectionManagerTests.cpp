/*
 * Tests the managers that hold event connections in counted slots on behalf of a listener. A
 * source makes a connection, the manager keeps a reference to it in a slot, and raising the source
 * calls the handlers, newest connection first; a shared log records who was called and in what
 * order. Disconnecting suspends a connection and takes it out of the count, but its slot keeps the
 * reference until it is reused or the manager goes, so the source may still list it. The later
 * tests cover the variant whose connections fire once, and owners that expose their manager's
 * disconnect.
 */
#include <gtest/gtest.h>

#include <memory>

#include "base/ConnectionManager.h"
#include "base/ConnectionOwner.h"
#include "base/testsupport/EventTestSupport.h"
#include "engine/testsupport/FailingAllocations.h"
#include "base/ImmediateSource.h"
#include "engine/core/diagnostics/PChannel.h"
#include "base/SingularConnectionManager.h"
#include "engine/testsupport/CapturingSink.h"

using namespace Vornak::Event;
using Vornak::Testing::CallLog;
using Vornak::Testing::Listener;

namespace {

using IntSource = ImmediateSource<int>;

// An owner that embeds its manager, as listeners do.
struct ManagedListener : Listener {
    using Listener::Listener;
    // As a member of the derived part it is destroyed before the listener base, so the connections
    // are released while the handler's object still exists.
    ConnectionManager mConnections;
};

// An owner that offers its manager's disconnect on itself.
struct OwningListener : Listener, ConnectionOwner {
    using Listener::Listener;
};

struct SinkLog : SingularConnectionManager::EventNotification {
    // Keeps the bare pointer and takes no reference, so the log does not affect the lifetimes
    // under test.
    void notify(Connection* connection) override { mFired.push_back(connection); }
    std::vector<Connection*> mFired;
};

// The connections of a manager's counted slots, in slot order.
std::vector<Connection*> counted(const ConnectionManager& manager)
{
    // Slots at or beyond the count are left out, even though they can still hold references to
    // disconnected connections.
    std::vector<Connection*> connections;
    for (uint32_t slot = 0; slot < manager.getCount(); ++slot)
        connections.push_back(manager.getEntry(slot).mConnection.get());
    return connections;
}

} // namespace

TEST(ConnectionManager, HoldsOneReferenceAndReleasesEverythingWhenDestroyed)
{
    CallLog log;
    IntSource source;
    Connection* removed = nullptr;
    {
        ManagedListener owner(log, "a");
        ConnectionHandle kept = owner.mConnections.add(source.connect(&Listener::onInt, &owner));
        // One reference is this handle and the other the manager's slot. The source lists the
        // connection without counting a reference, which is why dropping the last handle can
        // remove it from the source.
        EXPECT_EQ(kept->getReferenceCount(), 2);
        kept.reset();
        ConnectionHandle second = owner.mConnections.add(source.connect(&Listener::onOtherInt, &owner));
        removed = second.get();
        owner.mConnections.disconnect(&Listener::onOtherInt, &owner); // uncounted, still in its slot
        EXPECT_TRUE(source.holdsConnection(removed));
        source.raise(1);
        EXPECT_EQ(log, (CallLog{"a:1"}));
    }
    // Leaving the scope destroys the handle and then the owner. Both connections must be gone from
    // the source, including the one that had been disconnected but was still in its slot.
    EXPECT_FALSE(source.hasConnections());
    source.raise(2);
    EXPECT_EQ(log.size(), 1u);
}

TEST(ConnectionManager, DisconnectAllKeepsReferencesUntilTheSlotIsReused)
{
    CallLog log;
    IntSource source;
    Listener a(log, "a"), b(log, "b");
    ConnectionManager manager;
    // A raw pointer is kept on purpose: a handle would be a second reference, and the connection
    // would then survive the reuse of its slot below.
    Connection* first = manager.add(source.connect(&Listener::onInt, &a)).get();
    manager.disconnectAll();
    EXPECT_EQ(manager.getCount(), 0u);
    EXPECT_TRUE(first->isSuspended());
    EXPECT_TRUE(source.holdsConnection(first));
    source.raise(1);
    EXPECT_TRUE(log.empty());

    // The new connection is made before the manager lets go of the old one, so the two cannot
    // share an address and the check on the old pointer stays meaningful.
    ConnectionHandle second = manager.add(source.connect(&Listener::onInt, &b));
    EXPECT_EQ(manager.getEntry(0).mConnection.get(), second.get());
    EXPECT_FALSE(source.holdsConnection(first)); // its last reference went with the slot
    source.raise(2);
    EXPECT_EQ(log, (CallLog{"b:2"}));
}

TEST(ConnectionManager, ResumeAllEitherKeepsIndividualSuspensionsOrResumesEverything)
{
    for (bool onlyPreviouslyLive : {true, false}) {
        CallLog log;
        IntSource source;
        Listener a(log, "a"), b(log, "b");
        ConnectionManager manager;
        manager.add(source.connect(&Listener::onInt, &a));
        ConnectionHandle hb = manager.add(source.connect(&Listener::onInt, &b));
        // Suspended on its own before the manager suspends everything, so the manager has to
        // remember that this one was not live.
        hb->suspend();
        manager.suspendAll();
        source.raise(1);
        EXPECT_TRUE(log.empty());

        manager.resumeAll(onlyPreviouslyLive);
        source.raise(2);
        // With true, only a comes back, since b was already suspended. With false both resume, and
        // b is called first because it was connected last.
        EXPECT_EQ(log, (onlyPreviouslyLive ? CallLog{"a:2"} : CallLog{"b:2", "a:2"})) << onlyPreviouslyLive;
    }
}

TEST(ConnectionManager, ConnectionsAddedWhileSuspendedStaySilentAndResumeLater)
{
    CallLog log;
    IntSource source;
    Listener a(log, "a");
    ConnectionManager manager;
    manager.suspendAll();
    // Set apart from the call above, which had no connections to act on. This state makes a
    // connection added from now on start out suspended.
    manager.setSuspended(true);
    ConnectionHandle added = manager.add(source.connect(&Listener::onInt, &a));
    EXPECT_TRUE(added->isSuspended());
    // The slot records the connection as live although it is suspended; without that, the
    // selective resume below would skip it and it would stay silent for good.
    EXPECT_TRUE(manager.getEntry(0).mWasLive);
    source.raise(1);
    EXPECT_TRUE(log.empty());

    // This wakes the connections already held; clearing the state on the next line concerns later
    // additions.
    manager.resumeAll(true);
    manager.setSuspended(false);
    source.raise(2);
    EXPECT_EQ(log, (CallLog{"a:2"}));
}

TEST(ConnectionManager, GrowthFollowsThePolicy)
{
    struct Case {
        bool fixedStep;
        int32_t step;
        std::vector<uint32_t> capacities;
    };
    // Expected capacity after each of five additions. A fixed step of 1 grows by one slot each
    // time; without a fixed step the capacity doubles, 1, 2, 4, then 8 at the fifth; a fixed step
    // of 4 goes from 4 to 8 when the fifth connection no longer fits.
    const Case cases[] = {
        {true, 1, {1, 2, 3, 4, 5}},
        {false, 1, {1, 2, 4, 4, 8}},
        {true, 4, {4, 4, 4, 4, 8}},
    };
    for (const Case& growth : cases) {
        CallLog log;
        IntSource source;
        Listener a(log, "a");
        ConnectionManager manager;
        manager.setFixedStepGrowth(growth.fixedStep);
        manager.setGrowthStep(growth.step);
        for (uint32_t capacity : growth.capacities) {
            // The same handler and owner are connected repeatedly: each connection takes a slot of
            // its own and duplicates are not merged.
            manager.add(source.connect(&Listener::onInt, &a));
            EXPECT_EQ(manager.getCapacity(), capacity) << growth.fixedStep << " " << growth.step;
        }
    }
}

TEST(ConnectionManager, DisconnectRemovesEveryMatchSwappingTheLastEntryIn)
{
    CallLog log;
    IntSource source;
    Listener a(log, "a"), b(log, "b");
    ConnectionManager manager;
    // Slots: a, a/other, b, a, a/other, a — matches adjacent and in the last position.
    const std::pair<Listener*, void (Listener::*)(int)> bindings[] = {
        {&a, &Listener::onInt}, {&a, &Listener::onOtherInt}, {&b, &Listener::onInt},
        {&a, &Listener::onInt}, {&a, &Listener::onOtherInt}, {&a, &Listener::onInt},
    };
    std::vector<Connection*> slots;
    for (const auto& [owner, handler] : bindings)
        slots.push_back(manager.add(source.connect(handler, owner)).get());

    EXPECT_TRUE(manager.isConnected(&Listener::onInt, &a));
    manager.disconnect(&Listener::onInt, &a);
    EXPECT_FALSE(manager.isConnected(&Listener::onInt, &a));
    EXPECT_TRUE(manager.isConnected(&Listener::onInt, &b));
    EXPECT_TRUE(manager.isConnected(&Listener::onOtherInt, &a));
    // Traced from slot 0: the last entry, 5, is swapped in but matches too, so the slot must be
    // looked at again and gets entry 4. Entries 1 and 2 stay, and entry 3 is by then the last and
    // simply drops out of the count. Moving on right after a swap would leave entry 5 connected.
    EXPECT_EQ(counted(manager), (std::vector<Connection*>{slots[4], slots[1], slots[2]}));
    for (Connection* removed : {slots[0], slots[3], slots[5]}) {
        EXPECT_TRUE(removed->isSuspended());
        // Removal swaps entries and does not overwrite them, so the three removed connections keep
        // their references in the uncounted slots.
        EXPECT_TRUE(source.holdsConnection(removed));
    }
    source.raise(1);
    // Delivery follows the order of connecting, newest first, and not the slot order that the
    // swaps have changed: entries 4, 2 and 1.
    EXPECT_EQ(log, (CallLog{"a/other:1", "b:1", "a/other:1"}));
}

TEST(ConnectionManager, RemovingTheSecondOfFourLeavesFirstFourthThird)
{
    CallLog log;
    IntSource source;
    Listener a(log, "a"), b(log, "b"), c(log, "c"), d(log, "d");
    ConnectionManager manager;
    std::vector<Connection*> slots;
    for (Listener* owner : {&a, &b, &c, &d})
        slots.push_back(manager.add(source.connect(&Listener::onInt, owner)).get());
    manager.disconnect(&Listener::onInt, &b);
    // The fourth entry fills the hole left by the second, so slot order is not preserved across a
    // removal.
    EXPECT_EQ(counted(manager), (std::vector<Connection*>{slots[0], slots[3], slots[2]}));
    EXPECT_FALSE(manager.isConnected(&Listener::onInt, &b));
    ConnectionManager empty;
    // With no slots at all, both the removal and the query must cope with a count of zero.
    empty.disconnect(&Listener::onInt, &b);
    EXPECT_FALSE(empty.isConnected(&Listener::onInt, &b));
}

TEST(ConnectionManager, HandlersCanDisconnectThemselvesAndOthersDuringADelivery)
{
    CallLog log;
    IntSource source;
    // Declared after the source, so the listeners and their managers are destroyed while the
    // source still exists.
    ManagedListener a(log, "a"), b(log, "b"), c(log, "c");
    for (ManagedListener* owner : {&a, &b, &c})
        owner->mConnections.add(source.connect(&Listener::onInt, owner));
    // c runs first: it leaves, and takes b with it.
    c.mAction = [&](int) {
        // Removes the connection whose handler is running. It is suspended but stays in its slot,
        // so it is not destroyed in the middle of its own call.
        c.mConnections.disconnect(&Listener::onInt, &c);
        // Drops b's connection outright while the source is still walking its list, and b would
        // have been next. The source has to step on to a without touching the released entry.
        b.mConnections.release();
    };
    source.raise(1);
    EXPECT_EQ(log, (CallLog{"c:1", "a:1"}));
    log.clear();
    source.raise(2);
    EXPECT_EQ(log, (CallLog{"a:2"}));
}

TEST(ConnectionManager, AddingFailsAndSaysSoWhenTheSlotsCannotGrow)
{
    Plinth::Testing::CapturingSink sink;
    CallLog log;
    IntSource source;
    Listener a(log, "a"), b(log, "b");
    ConnectionManager manager;
    manager.add(source.connect(&Listener::onInt, &a));
    ConnectionHandle refused;
    {
        // Made before allocations start to fail, so the growth of the slots is what fails and not
        // the creation of the connection.
        ConnectionHandle made = source.connect(&Listener::onInt, &b);
        Plinth::Testing::FailingAllocations failing;
        refused = manager.add(made);
        EXPECT_EQ(manager.reserve(8), Plinth::PE_OUT_OF_MEMORY);
    }
    // An empty handle tells the caller that nothing was added. The existing slot, the count and
    // the capacity stay as they were, so a goes on receiving events.
    EXPECT_FALSE(refused);
    EXPECT_EQ(manager.getCount(), 1u);
    EXPECT_EQ(manager.getCapacity(), 1u);
    // An empty handle is turned away without using a slot.
    EXPECT_EQ(manager.add(ConnectionHandle()).get(), nullptr);
    EXPECT_EQ(manager.getCount(), 1u);
    source.raise(1);
    EXPECT_EQ(log, (CallLog{"a:1"}));
    // One line in total: the failed addition reports itself, while the failed reserve answers with
    // its result code alone and the empty handle is refused silently.
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, Plinth::PChannel::Error);
    EXPECT_EQ(sink.m_lines[0].text, "Connection manager cannot grow beyond 1 slots: out of memory\n");
}

TEST(ConnectionManager, ReserveMovesTheSlotsWithTheirReferences)
{
    CallLog log;
    IntSource source;
    Listener a(log, "a"), b(log, "b");
    ConnectionManager manager;
    ConnectionHandle ha = manager.add(source.connect(&Listener::onInt, &a));
    ConnectionHandle hb = manager.add(source.connect(&Listener::onInt, &b));
    EXPECT_EQ(manager.reserve(6), Plinth::PE_OK);
    EXPECT_EQ(manager.getCapacity(), 6u);
    EXPECT_EQ(counted(manager), (std::vector<Connection*>{ha.get(), hb.get()}));
    // Still the local handle plus one slot. A move that copied without releasing would leave 3,
    // and one that lost the reference would leave 1.
    EXPECT_EQ(ha->getReferenceCount(), 2);

    // Shrinking below the count releases the slots that no longer fit.
    EXPECT_EQ(manager.reserve(1), Plinth::PE_OK);
    EXPECT_EQ(counted(manager), (std::vector<Connection*>{ha.get()}));
    // The slot that no longer fits gives up its reference, and the local handle is the last one
    // left.
    EXPECT_EQ(hb->getReferenceCount(), 1);
}

TEST(SingularConnectionManager, EachConnectionFiresOnceThenWaitsSuspended)
{
    CallLog log;
    // Separate sources, so raising one fires a single connection and the other's stays counted.
    IntSource first, second;
    Listener a(log, "a"), b(log, "b");
    SinkLog sinkLog;
    SingularConnectionManager manager;
    manager.setNotificationSink(&sinkLog);
    ConnectionHandle ha = manager.add(first.connect(&Listener::onInt, &a));
    ConnectionHandle hb = manager.add(second.connect(&Listener::onInt, &b));
    // The manager installs itself on the connection to learn when it fires; the sink set above is
    // told in turn by the manager.
    EXPECT_EQ(ha->getNotification(), static_cast<Connection::EventNotification*>(&manager));

    first.raise(1);
    first.raise(2);
    EXPECT_EQ(log, (CallLog{"a:1"}));
    EXPECT_EQ(sinkLog.mFired, std::vector<Connection*>{ha.get()});
    // The fired connection was in slot 0, so the remaining one has been swapped into its place.
    // The second raise finds the fired one suspended, which is why 2 is never logged.
    EXPECT_EQ(counted(manager), std::vector<Connection*>{hb.get()});
    EXPECT_TRUE(ha->isSuspended());
    EXPECT_TRUE(first.holdsConnection(ha.get()));

    // Removing what it no longer counts changes nothing.
    manager.removeConnection(ha.get());
    EXPECT_EQ(manager.getCount(), 1u);
}

TEST(SingularConnectionManager, ConnectionsOutlivingTheManagerNoLongerReportToIt)
{
    CallLog log;
    IntSource source;
    Listener a(log, "a");
    ConnectionHandle kept;
    {
        SingularConnectionManager manager;
        manager.setFixedStepGrowth(false);
        kept = manager.add(source.connect(&Listener::onInt, &a));
    }
    // The manager must take itself off the connection when destroyed, or the next delivery would
    // notify an object that no longer exists.
    EXPECT_EQ(kept->getNotification(), nullptr);
    kept->resume();
    source.raise(3);
    source.raise(4);
    // With nobody left to suspend it after the first delivery, the connection acts as an ordinary
    // one and receives both events.
    EXPECT_EQ(log, (CallLog{"a:3", "a:4"}));
}

TEST(ConnectionOwner, DisconnectsEveryConnectionOfOneHandlerThroughItsOwnManager)
{
    CallLog log;
    IntSource first, second;
    OwningListener a(log, "a"), b(log, "b");
    a.getConnections().add(first.connect(&Listener::onInt, &a));
    a.getConnections().add(second.connect(&Listener::onInt, &a));
    a.getConnections().add(first.connect(&Listener::onOtherInt, &a));
    b.getConnections().add(first.connect(&Listener::onInt, &b));

    a.disconnect(&Listener::onIntWithResult, &a); // never connected: nothing changes
    // Matching is done within the manager of the object the call is made on, so naming another
    // owner does not reach into that owner's connections.
    a.disconnect(&Listener::onInt, &b);           // b's connection is in b's manager
    EXPECT_EQ(a.getConnections().getCount(), 3u);
    EXPECT_EQ(b.getConnections().getCount(), 1u);

    a.disconnect(&Listener::onInt, &a);
    // Two connections go, one from each source, and the one bound to the other handler stays.
    EXPECT_EQ(a.getConnections().getCount(), 1u);
    first.raise(1);
    second.raise(2);
    // The second source has no live handler left, so 2 is missing. In the first, b was connected
    // last and is called before a.
    EXPECT_EQ(log, (CallLog{"b:1", "a/other:1"}));
}
