/*
 * Keeps connections packed in the first mCount slots of a manually allocated array, so that they
 * can be suspended, resumed or dropped together. Detaching suspends a connection and takes it out
 * of the count, while its reference can stay behind in an uncounted slot. Every slot below
 * mCapacity holds a constructed Entry, so moves and teardown go by capacity, whereas loops over
 * live connections stop at mCount.
 */
#include "base/ConnectionManager.h"

#include <algorithm>
#include <new>
#include <utility>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"

namespace Vornak::Event {

namespace {

bool dispatcherMatches(const Connection* connection, const EventDispatcherBase::HandlerKey& key)
{
    const EventDispatcherBase* dispatcher = connection->getDispatcher();
    return dispatcher && dispatcher->matches(key);
}

void destroyStorage(ConnectionManager::Entry* entries, uint32_t capacity)
{
    for (uint32_t slot = 0; slot < capacity; ++slot)
        entries[slot].~Entry();
    Plinth::deallocate(entries);
}

} // namespace

ConnectionManager::~ConnectionManager() { release(); }

uint32_t ConnectionManager::grownCapacity() const
{
    if (mFixedStepGrowth)
        return mCapacity + static_cast<uint32_t>(std::max(mGrowthStep, 1)); // a step below 1 would never make room
    // Doubling starts from 1 because twice an empty capacity is still 0; the sizes run 0, 1, 2, 4.
    return mCapacity ? mCapacity * 2 : 1;
}

ConnectionHandle ConnectionManager::add(ConnectionHandle connection)
{
    Connection* added = connection.get();
    if (!added)
        return {};
    if (mCount >= mCapacity && reserve(grownCapacity()) != Plinth::PE_OK) {
        Plinth::PError::report(Plinth::PChannel::Error, "Connection manager cannot grow beyond %u slots: out of memory\n", mCapacity);
        return {};
    }
    Entry& entry = mEntries[mCount++];
    // Read before the manager's own suspension below, so that a connection added live to a
    // suspended manager still counts as live for resumeAll(true).
    const bool wasLive = !added->isSuspended();
    if (entry.mConnection.get() != added)
        entry.mConnection = connection; // may release the last reference of a connection removed earlier
    entry.mWasLive = wasLive;
    if (mSuspended)
        added->suspend();
    // The hook runs last, once the entry is counted and any suspension has been applied.
    onConnectionAdded(added);
    return connection;
}

void ConnectionManager::disconnectAll()
{
    for (uint32_t slot = 0; slot < mCount; ++slot)
        mEntries[slot].mConnection->suspend();
    mCount = 0;
}

void ConnectionManager::suspendAll()
{
    for (uint32_t slot = 0; slot < mCount; ++slot) {
        Entry& entry = mEntries[slot];
        // Sampled first, since the suspend that follows would hide which connections were live.
        entry.mWasLive = !entry.mConnection->isSuspended();
        entry.mConnection->suspend();
    }
}

void ConnectionManager::resumeAll(bool onlyPreviouslyLive)
{
    for (uint32_t slot = 0; slot < mCount; ++slot) {
        Entry& entry = mEntries[slot];
        if (!onlyPreviouslyLive || entry.mWasLive)
            entry.mConnection->resume();
    }
}

Plinth::PResult ConnectionManager::reserve(uint32_t slots)
{
    if (slots == mCapacity)
        return Plinth::PE_OK;
    Entry* storage = nullptr;
    if (slots) {
        storage = static_cast<Entry*>(Plinth::allocateAligned(sizeof(Entry) * slots, alignof(Entry)));
        if (!storage)
            return Plinth::PE_OUT_OF_MEMORY;
    }
    // Goes by capacity, not by mCount, so references parked in uncounted slots survive growth.
    // From 4 slots to 6, entries 0 to 3 move and 4 and 5 start empty.
    const uint32_t kept = std::min(slots, mCapacity);
    for (uint32_t slot = 0; slot < kept; ++slot)
        new (&storage[slot]) Entry(std::move(mEntries[slot]));
    for (uint32_t slot = kept; slot < slots; ++slot)
        new (&storage[slot]) Entry();
    // The members describe the new storage before the old entries are destroyed, as that can
    // release the last reference to a connection.
    Entry* previous = std::exchange(mEntries, storage);
    const uint32_t previousCapacity = std::exchange(mCapacity, slots);
    // Counted connections that no longer fit lose their slot like any other release.
    mCount = std::min(mCount, slots);
    destroyStorage(previous, previousCapacity);
    return Plinth::PE_OK;
}

void ConnectionManager::release()
{
    disconnectAll();
    Entry* previous = std::exchange(mEntries, nullptr);
    destroyStorage(previous, std::exchange(mCapacity, 0));
}

void ConnectionManager::removeAt(uint32_t slot)
{
    mEntries[slot].mConnection->suspend();
    // Once decremented, mCount is the index of the last counted entry. Removing slot 0 of 3 swaps
    // it with slot 2, so the order of connections is not kept.
    --mCount;
    std::swap(mEntries[slot], mEntries[mCount]);
}

void ConnectionManager::disconnectMatching(const EventDispatcherBase::HandlerKey& key)
{
    // A removal swaps the last counted entry in, so the same slot is examined again.
    for (uint32_t slot = 0; slot < mCount;) {
        if (dispatcherMatches(mEntries[slot].mConnection.get(), key))
            removeAt(slot);
        else
            ++slot;
    }
}

bool ConnectionManager::holdsMatching(const EventDispatcherBase::HandlerKey& key) const
{
    // Stopping at mCount keeps references left behind by a removal from being reported.
    for (uint32_t slot = 0; slot < mCount; ++slot) {
        if (dispatcherMatches(mEntries[slot].mConnection.get(), key))
            return true;
    }
    return false;
}

} // namespace Vornak::Event
