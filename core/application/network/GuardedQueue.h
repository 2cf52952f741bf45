#pragma once
// A double-ended queue guarded by its own engine mutex: the network interface's queues are used
// from the main thread and from the save-data service's shutdown wait.
#include <deque>
#include <optional>
#include <utility>

#include "engine/core/threads/PMutex.h"

namespace Vornak::Application::Network {

template <typename T>
class GuardedQueue {
public:
    GuardedQueue() { mMutex.initialise(); }
    GuardedQueue(const GuardedQueue&) = delete;
    GuardedQueue& operator=(const GuardedQueue&) = delete;

    void pushBack(T value)
    {
        Plinth::PMutexLock lock(mMutex);
        mItems.push_back(std::move(value));
    }
    bool isEmpty()
    {
        Plinth::PMutexLock lock(mMutex);
        return mItems.empty();
    }
    // A copy of the front item, which stays queued.
    std::optional<T> peekFront()
    {
        Plinth::PMutexLock lock(mMutex);
        return mItems.empty() ? std::nullopt : std::optional<T>(mItems.front());
    }
    std::optional<T> popFront()
    {
        Plinth::PMutexLock lock(mMutex);
        if (mItems.empty())
            return std::nullopt;
        T front = std::move(mItems.front());
        mItems.pop_front();
        return front;
    }
    // Every item, front first; the queue is left empty.
    std::deque<T> takeAll()
    {
        Plinth::PMutexLock lock(mMutex);
        return std::exchange(mItems, {});
    }

private:
    Plinth::PMutex mMutex;
    std::deque<T> mItems;
};

} // namespace Vornak::Application::Network
