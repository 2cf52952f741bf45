/*
 * Keeps connections, their sources and the handles on them in step. A connection calls its source
 * to be unlinked, suspended, resumed or moved, and skips those calls when it has none. It starts
 * with no references, so the first handle takes ownership and the release of the last one destroys
 * it.
 */
#include "base/Connection.h"

#include "base/EventDispatcher.h"
#include "base/Source.h"

namespace Vornak::Event {

Connection::Connection(Source* source, EventDispatcherBase* dispatcher) : mSource(source), mDispatcher(dispatcher) {}

Connection::~Connection()
{
    delete mDispatcher;
    mDispatcher = nullptr;
    if (mSource)
        mSource->removeConnection(this);
    mSource = nullptr;
}

Connection* Connection::suspend()
{
    Connection* detached = mSource ? mSource->detachConnection(this) : nullptr;
    mSuspended = true;
    return detached;
}

void Connection::resume()
{
    if (mSource)
        mSource->reattachConnection(this);
    mSuspended = false;
}

void Connection::moveToSource(Source* source)
{
    if (mSource)
        mSource->removeConnection(this);
    // A null source is allowed and leaves the connection without one.
    mSource = source;
    if (source)
        source->linkNewConnection(this);
}

ConnectionHandle::ConnectionHandle(Connection* connection) : mConnection(connection)
{
    if (connection)
        connection->addReference();
}

ConnectionHandle& ConnectionHandle::operator=(const ConnectionHandle& other)
{
    // Take the new reference first: releasing the old one may be what keeps `other` alive.
    if (other.mConnection)
        other.mConnection->addReference();
    // When a handle is assigned to itself, a count of 1 goes to 2 and back to 1, so the connection
    // survives.
    Connection* previous = mConnection;
    mConnection = other.mConnection;
    if (previous)
        previous->release();
    return *this;
}

ConnectionHandle& ConnectionHandle::operator=(ConnectionHandle&& other) noexcept
{
    // Without this test, moving a handle onto itself would null it and release its connection.
    if (this != &other) {
        Connection* previous = mConnection;
        mConnection = other.mConnection;
        other.mConnection = nullptr;
        if (previous)
            previous->release();
    }
    return *this;
}

void ConnectionHandle::reset()
{
    // Emptied before the release, so code that runs while the connection is destroyed finds this
    // handle null.
    Connection* previous = mConnection;
    mConnection = nullptr;
    if (previous)
        previous->release();
}

} // namespace Vornak::Event
