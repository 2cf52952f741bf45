#pragma once
// A double-ended queue that carries its own lock, for handing work and lines between threads:
// pushing at the back and popping at the front each take the lock for the one operation.
#include <deque>
#include <utility>

#include "engine/core/threads/PMutex.h"

namespace Vornak {

template <class T>
class LockedQueue {
public:
    // The lock's event exists from the start, so the first push never creates it under contention.
    LockedQueue() { mMutex.initialise(); }
    LockedQueue(const LockedQueue&) = delete;
    LockedQueue& operator=(const LockedQueue&) = delete;

    void pushBack(T value)
    {
        Plinth::PMutexLock lock(mMutex);
        mItems.push_back(std::move(value));
    }

    // Moves the front element into `out`; false when the queue was empty.
    bool popFront(T& out)
    {
        Plinth::PMutexLock lock(mMutex);
        if (mItems.empty())
            return false;
        out = std::move(mItems.front());
        mItems.pop_front();
        return true;
    }

private:
    Plinth::PMutex mMutex;
    std::deque<T> mItems;
};

} // namespace Vornak
