#pragma once
// Translation entries turn a game event's name into its type: each creates the batched
// source of its event type and posts into it. One entry per event type registers itself in
// the process-wide registry, keyed by the event's name text ("dov::" plus its class name).
#include "base/BatchSource.h"
#include "base/GameEvent.h"
#include "engine/core/containers/PMap.h"
#include "engine/core/diagnostics/PResult.h"

namespace Vornak::Game {

class GameEventTranslationBase {
public:
    using Registry = Plinth::PMap<const char*, const GameEventTranslationBase*>;

    // Posts a default-constructed event; `request` is the record that named it, not read.
    virtual Plinth::PResult raiseDefault(Event::BatchSourceBase* source, const void* request) const = 0;
    // `source` and `event` must be of this entry's event type; PE_NULL_POINTER when either is null.
    virtual Plinth::PResult raise(Event::BatchSourceBase* source, const GameEvent* event) const = 0;
    // A new batched source on `queue`, or null when it cannot be allocated.
    virtual Event::BatchSourceBase* createBatchSource(Event::PendingDispatchQueue* queue) const = 0;
    virtual const char* getEventName() const = 0;

    // Built on first use; the same object for the whole run.
    static Registry& getRegistry();
    // PE_OK; PE_DUPLICATE_NAME when the name is registered already (the first entry stays);
    // PE_RESOURCE_UNAVAILABLE when no node
    // can be had.
    static Plinth::PResult registerTranslation(const GameEventTranslationBase* translation);
    // Null, reported, for a name that is not registered.
    static const GameEventTranslationBase* findTranslation(const char* name);
    // Empties the registry and frees its nodes; entries can be registered again afterwards.
    static void clearRegistry();

protected:
    // Entries are static objects and are never destroyed through the base.
    ~GameEventTranslationBase() = default;
};

template <typename E>
class GameEventTranslation final : public GameEventTranslationBase {
public:
    // Registers the entry; a failed registration leaves the registry as it was.
    GameEventTranslation() { registerTranslation(this); }

    Plinth::PResult raiseDefault(Event::BatchSourceBase* source, const void*) const override
    {
        const E event{};
        return raise(source, &event);
    }
    Plinth::PResult raise(Event::BatchSourceBase* source, const GameEvent* event) const override
    {
        if (!source || !event)
            return Plinth::PE_NULL_POINTER;
        return static_cast<Event::BatchSource<E>*>(source)->post(*static_cast<const E*>(event));
    }
    Event::BatchSourceBase* createBatchSource(Event::PendingDispatchQueue* queue) const override
    {
        constexpr size_t kAlignment = alignof(Event::BatchSource<E>) > 16 ? alignof(Event::BatchSource<E>) : 16;
        return new (kAlignment) Event::BatchSource<E>(queue);
    }
    const char* getEventName() const override { return E::getStaticName(); }
};

} // namespace Vornak::Game
