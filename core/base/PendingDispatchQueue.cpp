#include "base/PendingDispatchQueue.h"

#include "base/BatchSource.h"

namespace Vornak::Event {

namespace {
constexpr uint32_t kFirstCapacity = 16;
static_assert((kFirstCapacity & (kFirstCapacity - 1)) == 0, "positions wrap by mask");
}

PendingDispatchQueue::~PendingDispatchQueue() { Plinth::deallocate(mEntries); }

Plinth::PResult PendingDispatchQueue::grow()
{
    const uint64_t capacity = mCapacity ? uint64_t(mCapacity) * 2 : kFirstCapacity;
    if (capacity > UINT32_MAX)
        return Plinth::PE_OUT_OF_MEMORY;
    Entry* entries = static_cast<Entry*>(Plinth::allocateAligned(sizeof(Entry) * capacity, alignof(Entry)));
    if (!entries)
        return Plinth::PE_OUT_OF_MEMORY;
    for (uint32_t position = 0; position < mCount; ++position)
        entries[position] = getEntry(position);
    Plinth::deallocate(mEntries);
    mEntries = entries;
    mCapacity = static_cast<uint32_t>(capacity);
    mFront = 0;
    return Plinth::PE_OK;
}

Plinth::PResult PendingDispatchQueue::growAndPush(BatchSourceBase* source)
{
    const Plinth::PResult grown = grow();
    return grown == Plinth::PE_OK ? push(source) : grown;
}

void PendingDispatchQueue::dispatchAll()
{
    // Entries pushed by handlers join the back and are served by this flush as well; a handler
    // that flushes this queue itself only leaves less for this loop.
    while (mCount) {
        // Taken off before the delivery: handlers may push, which can move the ring.
        const Entry entry = mEntries[mFront];
        mFront = (mFront + 1) & (mCapacity - 1);
        --mCount;
        if (entry.mActive)
            entry.mSource->popEvent();
    }
}

void PendingDispatchQueue::removeSource(const BatchSourceBase* source)
{
    for (uint32_t position = 0; position < mCount; ++position) {
        Entry& entry = mEntries[(mFront + position) & (mCapacity - 1)];
        // Inactive entries may name sources that no longer exist: never read them.
        if (entry.mActive && entry.mSource->getId() == source->getId())
            entry.mActive = false;
    }
}

} // namespace Vornak::Event
