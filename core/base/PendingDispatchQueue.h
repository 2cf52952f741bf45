#pragma once
// The queue that batched sources register with, one entry per posted event, in posting
// order. Its owner flushes it once per frame; events posted during the flush are delivered
// by the same flush.
#include <cstdint>

#include "engine/core/memory/PMemory.h"
#include "engine/core/diagnostics/PResult.h"

namespace Vornak::Event {

class BatchSourceBase;

class PendingDispatchQueue : public Plinth::PMemoryBase {
public:
    struct Entry {
        BatchSourceBase* mSource;
        // Cleared once the source is destroyed or detached; such entries are skipped.
        bool mActive;
    };

    PendingDispatchQueue() = default;
    ~PendingDispatchQueue();
    PendingDispatchQueue(const PendingDispatchQueue&) = delete;
    PendingDispatchQueue& operator=(const PendingDispatchQueue&) = delete;

    // Appends an active entry; PE_OUT_OF_MEMORY when the queue cannot grow. Inline: every post comes here.
    Plinth::PResult push(BatchSourceBase* source)
    {
        if (mCount == mCapacity)
            return growAndPush(source);
        mEntries[(mFront + mCount) & (mCapacity - 1)] = {source, true};
        ++mCount;
        return Plinth::PE_OK;
    }
    // Lets each active entry's source deliver one event until no entry is left.
    void dispatchAll();
    // Deactivates every entry of the source with the same id.
    void removeSource(const BatchSourceBase* source);

    uint32_t getCount() const { return mCount; }
    bool isEmpty() const { return mCount == 0; }
    // Position 0 is the front.
    const Entry& getEntry(uint32_t position) const { return mEntries[(mFront + position) & (mCapacity - 1)]; }

private:
    Plinth::PResult grow();
    Plinth::PResult growAndPush(BatchSourceBase* source);

    // A ring of mCapacity entries, a power of two so that positions wrap by a mask; mCount of
    // them from mFront are in use.
    Entry* mEntries = nullptr;
    uint32_t mCapacity = 0;
    uint32_t mFront = 0;
    uint32_t mCount = 0;
};

} // namespace Vornak::Event
