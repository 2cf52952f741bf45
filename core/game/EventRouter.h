#pragma once
// The map inside every SimulationComponent from a game event's name to the batched source of
// that event type, created on first use through the event's translation entry. Names are told
// apart by the address of the event's one name text, so a lookup compares pointers only; the
// translation registry, which compares text, is asked once per name and router.
#include <type_traits>

#include "base/BatchSource.h"
#include "base/GameEvent.h"
#include "base/GameEventTranslation.h"
#include "engine/core/containers/PSharray.h"
#include "engine/core/containers/PString.h"

namespace Vornak::Game {

class EventRouter {
public:
    EventRouter() = default;
    ~EventRouter() { clear(); }
    EventRouter(const EventRouter&) = delete;
    EventRouter& operator=(const EventRouter&) = delete;

    // The queue every source made from now on registers with.
    void setQueue(Event::PendingDispatchQueue* queue) { mQueue = queue; }
    Event::PendingDispatchQueue* getQueue() const { return mQueue; }

    bool hasSource(const char* name) const { return findIndex(name) < mNames.getCount(); }
    // The source for the name, created on first use. Null, with nothing entered, for a name
    // without a translation or when the source or the arrays cannot be had.
    Event::BatchSourceBase* getSource(const char* name);
    // getSource for E's name object.
    template <typename E>
    Event::BatchSourceBase* getSource()
    {
        return getSource(E::getStaticName());
    }
    // A new source of the named type on `queue`, entered nowhere; null as for getSource.
    static Event::BatchSourceBase* createSourceByName(const char* name, Event::PendingDispatchQueue* queue);

    // Posts at this router only, creating the source when needed.
    Plinth::PResult postEvent(const GameEvent& event);
    // Posts a default event of the named type at this router only. The name is the record's own
    // text, so it finds a source made through the static name only when it is that same text.
    Plinth::PResult postDefaultByName(const Plinth::PString& name);
    // Queues a copy of the event when this router holds its source; a router without the source
    // keeps nothing.
    template <typename E>
    void post(const E& event);
    // Connects `handler` on `owner` to the source of E; a null handle when there is no source.
    template <typename E, typename Owner, typename Result, typename Declarer>
    Event::ConnectionHandle subscribe(Result (Declarer::*handler)(E), Owner* owner);

    // Destroys every source (their queued events and pending entries go with them).
    void clear();

    uint32_t getCount() const { return mNames.getCount(); }
    const char* getName(uint32_t index) const { return mNames[index]; }
    Event::BatchSourceBase* getSourceAt(uint32_t index) const { return mSources[index]; }

private:
    uint32_t findIndex(const char* name) const;

    Event::PendingDispatchQueue* mQueue = nullptr;
    Plinth::PSharray<const char*> mNames;
    Plinth::PSharray<Event::BatchSourceBase*> mSources;
};

template <typename E>
void EventRouter::post(const E& event)
{
    const uint32_t index = findIndex(E::getStaticName());
    if (index < mNames.getCount())
        static_cast<Event::BatchSource<E>*>(mSources[index])->post(event);
}

template <typename E, typename Owner, typename Result, typename Declarer>
Event::ConnectionHandle EventRouter::subscribe(Result (Declarer::*handler)(E), Owner* owner)
{
    Event::BatchSourceBase* source = getSource(std::remove_cvref_t<E>::getStaticName());
    return source ? source->connect(handler, owner) : Event::ConnectionHandle();
}

} // namespace Vornak::Game
