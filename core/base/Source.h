#pragma once
// An event source: the connections of its listeners in three intrusive lists (live, pending,
// suspended) and the delivery of one event to every live connection, newest first. Handlers
// may connect, disconnect, suspend, resume, release and raise again on the same source while
// a delivery runs.
#include <cstdint>
#include <type_traits>
#include <utility>

#include "base/Connection.h"
#include "base/EventDispatcher.h"
#include "base/Unique.h"

namespace Vornak::Event {

class Source : public Unique {
public:
    // Lives in the stack frame of one running delivery; nested deliveries chain outward.
    struct DeliveryRecord {
        Connection* mNext;
        DeliveryRecord* mOuter;
    };

    // Flags word: new and re-attached connections wait on the pending list.
    static constexpr uint32_t kFlagDeferral = 0x4;
    // Flags word: a delivery runs; keeps mergePendingIfIdle from merging under it.
    static constexpr uint32_t kFlagDelivering = 0x2;

    Source() = default;
    // Orphans every listed connection; they live on in their holders. A source must not be
    // destroyed while it delivers.
    ~Source() override;
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    // Binds `handler` on `owner` to this source: a new connection and dispatcher, linked as
    // the newest connection. A null handle (reported) when either cannot be allocated. The
    // handler may be declared in a base of Owner; it then runs on that base part.
    template <typename Arg, typename Owner, typename Result, typename Declarer>
    ConnectionHandle connect(Result (Declarer::*handler)(Arg), Owner* owner);
    // The same for a handler that also gets `bound` with every event.
    template <typename Arg, typename Bound, typename Owner, typename Result, typename Declarer>
    ConnectionHandle connect(Result (Declarer::*handler)(Arg, Bound), Owner* owner,
                             std::type_identity_t<std::remove_cvref_t<Bound>> bound);

    // Links a connection whose source field names this source and takes a reference for
    // the returned handle.
    ConnectionHandle addConnection(Connection* connection);
    // `event` is the address of a value of the type this source's kind delivers. Inline, below:
    // every raise and every flushed event comes here, and a call less per event is worth the
    // copy in each source kind.
    void notifyConnections(const void* event);

    // Live (or pending) to suspended; null when the connection was on neither list.
    Connection* detachConnection(Connection* connection);
    // Suspended to pending or live; null when the connection was not suspended.
    Connection* reattachConnection(Connection* connection);
    // Unlinks the connection from whichever list holds it.
    void removeConnection(Connection* connection);
    // Links at the head of the pending list (delivering or deferring) or of the live list.
    void linkNewConnection(Connection* connection);

    void beginDeferral();
    void endDeferral();
    void mergePendingIfIdle();
    // Orphans this source's connections, then adopts all of `other`'s.
    void takeConnections(Source& other);

    bool hasConnections() const;
    bool holdsConnection(const Connection* connection) const;

    uint32_t getFlags() const { return mFlags | (mDelivering ? kFlagDelivering : 0); }
    bool isDelivering() const { return mDeliveryChain != nullptr; }

private:
    ConnectionHandle connectDispatcher(void* connectionBlock, EventDispatcherBase* dispatcher);
    // The pending and suspended lists are never walked by a delivery: a plain unlink.
    static bool unlinkFrom(Connection*& head, Connection* connection);
    static bool listHolds(const Connection* head, const Connection* connection);
    // Also advances every running delivery that would visit the connection next.
    bool unlinkFromLive(Connection* connection);
    void mergePending();
    void setSourceOfListed(Source* source);

    Connection* mLive = nullptr;
    Connection* mPending = nullptr;
    Connection* mSuspended = nullptr;
    // The flags word as the deferral calls store it. Its delivering bit is kept apart, set by
    // every delivery and cleared by the outermost one or a deferral call: plain stores, so that
    // back-to-back deliveries do not each wait on the previous one's update of the word.
    uint32_t mFlags = 0;
    bool mDelivering = false;
    DeliveryRecord* mDeliveryChain = nullptr;
};

template <typename Arg, typename Owner, typename Result, typename Declarer>
ConnectionHandle Source::connect(Result (Declarer::*handler)(Arg), Owner* owner)
{
    void* connectionBlock = Connection::operator new(sizeof(Connection));
    EventDispatcherBase* dispatcher = connectionBlock ? new EventDispatcher<Arg, Owner, Result>(handler, owner) : nullptr;
    return connectDispatcher(connectionBlock, dispatcher);
}

template <typename Arg, typename Bound, typename Owner, typename Result, typename Declarer>
ConnectionHandle Source::connect(Result (Declarer::*handler)(Arg, Bound), Owner* owner,
                                 std::type_identity_t<std::remove_cvref_t<Bound>> bound)
{
    void* connectionBlock = Connection::operator new(sizeof(Connection));
    EventDispatcherBase* dispatcher =
        connectionBlock ? new BoundEventDispatcher<Arg, Bound, Owner, Result>(handler, owner, std::move(bound)) : nullptr;
    return connectDispatcher(connectionBlock, dispatcher);
}

inline void Source::notifyConnections(const void* event)
{
    // Releases the pin even when a handler unwinds.
    struct Pin {
        Connection* mConnection;
        ~Pin() { mConnection->release(); }
    };

    DeliveryRecord record{mLive, mDeliveryChain};
    mDeliveryChain = &record;
    mDelivering = true;
    struct Restore {
        Source* mSource;
        // A copy of the record's outer link, held apart so that restoring need not read the
        // record back.
        DeliveryRecord* mOuter;
        ~Restore()
        {
            mSource->mDeliveryChain = mOuter;
            if (mOuter)
                return;
            mSource->mDelivering = false;
            if (mSource->mFlags == 0 && mSource->mPending)
                mSource->mergePending();
        }
    } restore{this, record.mOuter};

    while (Connection* connection = record.mNext) {
        connection->addReference();
        Pin pin{connection};
        // Read before the handler runs; unlinking the next connection advances the record.
        record.mNext = connection->mNext;
        connection->deliver(event);
    }
}

} // namespace Vornak::Event
