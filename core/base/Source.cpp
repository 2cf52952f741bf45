/*
 * Keeps connections on three singly linked lists and moves them between these as listeners
 * connect, suspend, resume and leave. Only the live list is delivered; the pending list collects
 * arrivals while a delivery or a deferral is on, and is later put in front of the live one.
 * Unlinking from the live list also corrects the records of running deliveries, which is what lets
 * a handler remove connections in the middle of a walk.
 */
#include "base/Source.h"

#include <initializer_list>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"

namespace Vornak::Event {

bool Source::unlinkFrom(Connection*& head, Connection* connection)
{
    for (Connection** link = &head; *link; link = &(*link)->mNext) {
        if (*link == connection) {
            *link = connection->mNext;
            connection->mNext = nullptr;
            return true;
        }
    }
    return false;
}

bool Source::listHolds(const Connection* head, const Connection* connection)
{
    for (const Connection* listed = head; listed; listed = listed->mNext) {
        if (listed == connection)
            return true;
    }
    return false;
}

Source::~Source()
{
    if (mDeliveryChain)
        Plinth::PError::report(Plinth::PChannel::Assertion, "Event source %u destroyed during its own delivery\n", getId());
    setSourceOfListed(nullptr);
}

ConnectionHandle Source::connectDispatcher(void* connectionBlock, EventDispatcherBase* dispatcher)
{
    // Either of the two may be the missing one, so whichever was obtained is given back before the
    // null handle is returned.
    if (!connectionBlock || !dispatcher) {
        Connection::operator delete(connectionBlock);
        delete dispatcher;
        Plinth::PError::report(Plinth::PChannel::Error, "Event connection to source %u failed: out of memory\n", getId());
        return {};
    }
    return addConnection(new (connectionBlock) Connection(this, dispatcher));
}

ConnectionHandle Source::addConnection(Connection* connection)
{
    linkNewConnection(connection);
    return ConnectionHandle(connection);
}

void Source::linkNewConnection(Connection* connection)
{
    // A nested raise starts at the live head, so a newcomer linked there during a delivery would
    // be visited by it at once; the pending list holds it back.
    Connection*& head = (mDeliveryChain || (mFlags & kFlagDeferral)) ? mPending : mLive;
    connection->mNext = head;
    head = connection;
}

bool Source::unlinkFromLive(Connection* connection)
{
    for (Connection** link = &mLive; *link; link = &(*link)->mNext) {
        if (*link != connection)
            continue;
        // With A, B, C live, removing B while A's handler runs moves that delivery's record on to
        // C. This has to happen before the link is cleared below, or the walk would end early.
        for (DeliveryRecord* record = mDeliveryChain; record; record = record->mOuter) {
            if (record->mNext == connection)
                record->mNext = connection->mNext;
        }
        *link = connection->mNext;
        connection->mNext = nullptr;
        return true;
    }
    return false;
}

Connection* Source::detachConnection(Connection* connection)
{
    // The suspended list is not searched, so suspending a connection twice answers null and
    // changes nothing.
    if (!unlinkFromLive(connection) && !unlinkFrom(mPending, connection))
        return nullptr;
    connection->mNext = mSuspended;
    mSuspended = connection;
    return connection;
}

Connection* Source::reattachConnection(Connection* connection)
{
    if (!unlinkFrom(mSuspended, connection))
        return nullptr;
    linkNewConnection(connection);
    return connection;
}

void Source::removeConnection(Connection* connection)
{
    if (!unlinkFromLive(connection) && !unlinkFrom(mPending, connection))
        unlinkFrom(mSuspended, connection);
}

void Source::beginDeferral()
{
    mFlags = kFlagDeferral;
    mDelivering = false;
}

void Source::endDeferral()
{
    mFlags = 0;
    mDelivering = false;
    mergePending();
}

void Source::mergePendingIfIdle()
{
    if (getFlags() == 0)
        mergePending();
}

void Source::mergePending()
{
    if (!mPending)
        return;
    // Pending B, A in front of live D, C gives B, A, D, C. A running delivery does not visit the
    // merged ones, as its record already points into the old list.
    Connection* last = mPending;
    while (last->mNext)
        last = last->mNext;
    last->mNext = mLive;
    mLive = mPending;
    mPending = nullptr;
}

void Source::setSourceOfListed(Source* source)
{
    for (Connection* head : {mLive, mPending, mSuspended}) {
        for (Connection* listed = head; listed; listed = listed->mNext)
            listed->mSource = source;
    }
}

void Source::takeConnections(Source& other)
{
    if (&other == this)
        return;
    // The own connections are orphaned while the lists still name them; the adopted ones can be
    // pointed here only after the lists are taken over.
    setSourceOfListed(nullptr);
    mLive = other.mLive;
    mPending = other.mPending;
    mSuspended = other.mSuspended;
    mDeliveryChain = other.mDeliveryChain;
    other.mLive = other.mPending = other.mSuspended = nullptr;
    other.mDeliveryChain = nullptr;
    setSourceOfListed(this);
}

bool Source::hasConnections() const { return mLive || mPending || mSuspended; }

bool Source::holdsConnection(const Connection* connection) const
{
    return connection && (listHolds(mSuspended, connection) || listHolds(mLive, connection) ||
                          listHolds(mPending, connection));
}

} // namespace Vornak::Event
