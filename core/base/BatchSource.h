#pragma once
// Batched sources: a posted event is copied into the source's own queue and the source
// registers once per event with a pending-dispatch queue; listeners run when that queue is
// flushed. Within one source the first queued event is delivered first, then the others
// from the newest back.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "base/PendingDispatchQueue.h"
#include "base/Source.h"
#include "base/Vector.h"

namespace Vornak::Event {

class BatchSourceBase : public Source {
public:
    explicit BatchSourceBase(PendingDispatchQueue* queue = nullptr) : mQueue(queue) {}
    ~BatchSourceBase() override;

    // The same number for every source of one event type, drawn from the identity counter
    // on the first request.
    virtual uint32_t getEventTypeId() const = 0;
    // Delivers the front event and removes it.
    virtual void popEvent() = 0;

    // Leaves the queue: events already posted are never delivered and posting is refused.
    void detachFromQueue();
    // Leaves its queue, as detachFromQueue, for `queue`; for sources made before their queue is known.
    void attachToQueue(PendingDispatchQueue* queue)
    {
        detachFromQueue();
        mQueue = queue;
    }
    PendingDispatchQueue* getQueue() const { return mQueue; }

protected:
    // Registers one more queued event with the queue; on failure the event must be taken
    // back. Both this and refusePost report why an event was not queued.
    Plinth::PResult pushOnQueue()
    {
        const Plinth::PResult pushed = mQueue->push(this);
        return pushed == Plinth::PE_OK ? pushed : refusePost(pushed);
    }
    Plinth::PResult refusePost(Plinth::PResult reason) const;

private:
    PendingDispatchQueue* mQueue;
};

template <typename E>
class BatchSource final : public BatchSourceBase {
public:
    explicit BatchSource(PendingDispatchQueue* queue) : BatchSourceBase(queue) {}

    // Queues a copy and registers it with the queue; a failure is reported and leaves
    // nothing queued.
    Plinth::PResult post(const E& event);
    uint32_t getEventTypeId() const override;
    void popEvent() override;

    uint32_t getQueuedCount() const { return mEvents.getCount(); }
    const E& getQueuedEvent(uint32_t index) const { return mEvents[index]; }

private:
    Vector<E> mEvents;
};

template <typename E>
Plinth::PResult BatchSource<E>::post(const E& event)
{
    if (!getQueue())
        return refusePost(Plinth::PE_NOT_INITIALISED);
    if (mEvents.add(event) != Plinth::PE_OK)
        return refusePost(Plinth::PE_OUT_OF_MEMORY);
    const Plinth::PResult pushed = pushOnQueue();
    if (pushed != Plinth::PE_OK)
        mEvents.removeLast();
    return pushed;
}

template <typename E>
uint32_t BatchSource<E>::getEventTypeId() const
{
    static const uint32_t sEventTypeId = Unique::drawId();
    return sEventTypeId;
}

template <typename E>
void BatchSource<E>::popEvent()
{
    const uint32_t count = mEvents.getCount();
    if (count == 0)
        return;
    // The front event leaves the queue before the listeners run and is delivered from here:
    // a handler may post to this source, and growing the queue moves its storage.
    const E event = mEvents[0];
    if (count > 1)
        mEvents[0] = mEvents[count - 1];
    mEvents.removeLast();
    notifyConnections(&event);
}

} // namespace Vornak::Event
