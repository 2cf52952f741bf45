#pragma once
// The reference-counted link between one event source and one dispatcher, and the handle
// that owns one reference to it. Sources list connections without owning them; the last
// released reference destroys the connection, which then leaves its source.
#include <cstdint>

#include "base/EventDispatcher.h"
#include "engine/core/memory/PMemory.h"

namespace Vornak::Event {

class Source;

class Connection : public Plinth::PMemoryBase {
public:
    // Told after each delivery through a connection.
    class EventNotification {
    public:
        virtual void notify(Connection* connection) = 0;

    protected:
        ~EventNotification() = default;
    };

    // Takes ownership of `dispatcher`. Does not link itself: the creator hands it to the
    // source's addConnection.
    Connection(Source* source, EventDispatcherBase* dispatcher);
    virtual ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Moves the connection to its source's suspended list; the result is what the source
    // answered (null without a source or when the connection was not live or pending).
    Connection* suspend();
    void resume();
    // Leaves the current source and joins `source` as a new connection would.
    void moveToSource(Source* source);
    // One delivery step: the dispatcher, then the notification. Inline: every delivery comes here.
    void deliver(const void* event)
    {
        mDispatcher->invoke(event);
        if (mNotification)
            mNotification->notify(this);
    }

    void addReference() { ++mReferenceCount; }
    // Destroys the connection when the last reference goes.
    void release()
    {
        if (--mReferenceCount == 0)
            delete this;
    }

    Source* getSource() const { return mSource; }
    const EventDispatcherBase* getDispatcher() const { return mDispatcher; }
    EventNotification* getNotification() const { return mNotification; }
    void setNotification(EventNotification* notification) { mNotification = notification; }
    int32_t getReferenceCount() const { return mReferenceCount; }
    bool isSuspended() const { return mSuspended; }

private:
    friend class Source;

    Connection* mNext = nullptr;
    Source* mSource;
    EventDispatcherBase* mDispatcher;
    EventNotification* mNotification = nullptr;
    int32_t mReferenceCount = 0;
    bool mSuspended = false;
};

// Owns one reference to a connection; null is allowed.
class ConnectionHandle {
public:
    ConnectionHandle() = default;
    // Takes a new reference.
    explicit ConnectionHandle(Connection* connection);
    ConnectionHandle(const ConnectionHandle& other) : ConnectionHandle(other.mConnection) {}
    ConnectionHandle(ConnectionHandle&& other) noexcept : mConnection(other.mConnection) { other.mConnection = nullptr; }
    ConnectionHandle& operator=(const ConnectionHandle& other);
    ConnectionHandle& operator=(ConnectionHandle&& other) noexcept;
    ~ConnectionHandle() { reset(); }

    void reset();
    Connection* get() const { return mConnection; }
    Connection* operator->() const { return mConnection; }
    explicit operator bool() const { return mConnection != nullptr; }

private:
    Connection* mConnection = nullptr;
};

} // namespace Vornak::Event
