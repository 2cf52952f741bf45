#pragma once
// A double-ended queue that carries its own lock, for handing work and lines between threads:
// pushing at the back and popping at the front each take the lock for the one operation.
#include <cstddef>
#include <deque>
#include <optional>
#include <span>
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

    // As pushBack, then runs `whileLocked` under the same lock: a thread that checks for an
    // empty queue with runIfEmpty sees the push and the action together or neither. Actions
    // must not use the queue: its lock is not recursive.
    template <class Action>
    void pushBack(T value, Action whileLocked)
    {
        Plinth::PMutexLock lock(mMutex);
        mItems.push_back(std::move(value));
        whileLocked();
    }

    // Every value in order under one lock, so that a thread popping from the front takes none of
    // them before all are in; then `whileLocked`, as for pushBack.
    template <class Action>
    void pushBackAll(std::span<const T> values, Action whileLocked)
    {
        Plinth::PMutexLock lock(mMutex);
        mItems.insert(mItems.end(), values.begin(), values.end());
        whileLocked();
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

    // A copy of the front element, which stays queued; none when the queue is empty.
    std::optional<T> peekFront() const
    {
        Plinth::PMutexLock lock(mMutex);
        return mItems.empty() ? std::nullopt : std::optional<T>(mItems.front());
    }

    // Every element in order under one lock; the queue is left empty.
    std::deque<T> takeAll()
    {
        Plinth::PMutexLock lock(mMutex);
        return std::exchange(mItems, {});
    }

    // Moves the first element that `matches` into `out` and closes the gap, the others keeping
    // their order; false when none matches.
    template <class Predicate>
    bool takeFirst(Predicate matches, T& out)
    {
        Plinth::PMutexLock lock(mMutex);
        for (auto item = mItems.begin(); item != mItems.end(); ++item) {
            if (matches(*item)) {
                out = std::move(*item);
                mItems.erase(item);
                return true;
            }
        }
        return false;
    }

    // Runs `action` under the lock when the queue is empty; whether it was.
    template <class Action>
    bool runIfEmpty(Action action)
    {
        Plinth::PMutexLock lock(mMutex);
        if (!mItems.empty())
            return false;
        action();
        return true;
    }

    size_t getCount() const
    {
        Plinth::PMutexLock lock(mMutex);
        return mItems.size();
    }

private:
    mutable Plinth::PMutex mMutex;
    std::deque<T> mItems;
};

} // namespace Vornak
