#pragma once
// The connections of one listener: one counted reference per slot, suspended and resumed
// together, and all broken when the manager dies. Removing a connection only uncounts its
// slot: the reference stays there until a later add reuses the slot or the storage goes.
#include <cstdint>

#include "base/Connection.h"
#include "base/EventDispatcher.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/diagnostics/PResult.h"

namespace Vornak::Event {

class ConnectionManager : public Plinth::PMemoryBase {
public:
    struct Entry {
        ConnectionHandle mConnection;
        // The connection was not suspended when it was added or when suspendAll last ran.
        bool mWasLive = false;
    };

    ConnectionManager() = default;
    virtual ~ConnectionManager();
    ConnectionManager(const ConnectionManager&) = delete;
    ConnectionManager& operator=(const ConnectionManager&) = delete;

    // Keeps a reference in the next slot and returns the caller's own handle. A null handle
    // comes back for a null argument, or (reported) when the slots cannot grow; the argument
    // is released either way.
    ConnectionHandle add(ConnectionHandle connection);
    void disconnectAll();
    void suspendAll();
    // Resumes every counted connection, or with `onlyPreviouslyLive` those that were live
    // when suspendAll ran.
    void resumeAll(bool onlyPreviouslyLive);
    // While set, every connection added is suspended at once; existing ones are untouched.
    void setSuspended(bool suspended) { mSuspended = suspended; }
    void setGrowthStep(int32_t slots) { mGrowthStep = slots; }
    void setFixedStepGrowth(bool fixedStep) { mFixedStepGrowth = fixedStep; }
    // Moves the slots into storage of exactly `slots` entries; PE_OUT_OF_MEMORY when that cannot be
    // had.
    Plinth::PResult reserve(uint32_t slots);
    // Disconnects everything, then releases every slot and the storage.
    void release();

    // Detaches and uncounts every connection whose dispatcher calls `handler` on `owner`.
    // The pair is given as it was to Source::connect; a bound value plays no part.
    template <typename Owner, typename Result, typename Declarer, typename Arg, typename... Bound>
    void disconnect(Result (Declarer::*handler)(Arg, Bound...), Owner* owner)
    {
        disconnectMatching(EventDispatcherBase::makeKey(Delegate<Arg, Bound...>{owner, handler}));
    }
    // True when a counted connection's dispatcher calls `handler` on `owner` (suspended or not).
    template <typename Owner, typename Result, typename Declarer, typename Arg, typename... Bound>
    bool isConnected(Result (Declarer::*handler)(Arg, Bound...), Owner* owner) const
    {
        return holdsMatching(EventDispatcherBase::makeKey(Delegate<Arg, Bound...>{owner, handler}));
    }

    uint32_t getCount() const { return mCount; }
    uint32_t getCapacity() const { return mCapacity; }
    const Entry& getEntry(uint32_t slot) const { return mEntries[slot]; }

protected:
    virtual void onConnectionAdded(Connection*) {}
    // Detaches and uncounts the entry at `slot`; the last counted entry takes its place.
    void removeAt(uint32_t slot);

private:
    uint32_t grownCapacity() const;
    void disconnectMatching(const EventDispatcherBase::HandlerKey& key);
    bool holdsMatching(const EventDispatcherBase::HandlerKey& key) const;

    uint32_t mCapacity = 0;
    Entry* mEntries = nullptr;
    uint32_t mCount = 0;
    bool mSuspended = false;
    int32_t mGrowthStep = 1;
    bool mFixedStepGrowth = true;
};

} // namespace Vornak::Event
