#pragma once
// A lock built from a lock word and an auto-reset wait event, used either plainly or
// recursively (by owner thread id) for its whole life, never both. Initialise before the
// first lock.
#include <cstdint>

#include "engine/core/memory/PMemory.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {

class PMutex : public PMemoryBase {
public:
    PMutex() = default;
    PMutex(const PMutex&) = delete;
    PMutex& operator=(const PMutex&) = delete;
    ~PMutex() { terminate(); }

    // Clears every field; the event, if any, is forgotten, not closed.
    void reset();
    // PE_OK at once when already initialised; PE_UNKNOWN_ERROR when the wait event cannot be
    // created.
    PResult initialise();
    void terminate();

    // PE_OK with the lock held; PE_INVALID_ARGUMENT when a wait ended abandoned, and the lock is
    // not held. A free lock is taken here, with one compare-exchange and no call.
    PResult lock()
    {
        if (compareExchange(m_lockWord, 1, 0) == 0) {
            ++m_lockCount;
            return PE_OK;
        }
        return lockContended();
    }
    // The compare-exchange is a full barrier: the waiters are read only after the word is free,
    // so a thread that counted itself in before that read is signalled, and one that counts
    // itself in later finds the word free on its next try.
    void unlock()
    {
        --m_lockCount;
        compareExchange(m_lockWord, 0, 1);
        if (m_waiters > 0)
            wakeWaiter();
    }
    // As lock, owned by the calling thread: its further locks only count the depth.
    PResult lockRecursive();
    // Changes nothing for a caller that does not own the mutex.
    void unlockRecursive();

    // 1 while held plainly; the recursion depth in recursive use.
    int32_t getLockCount() const { return m_lockCount; }

private:
    // The interlocked operations on the lock word and the waiters; each returns the old value.
    static int32_t compareExchange(volatile int32_t& word, int32_t value, int32_t expected)
    {
        return __sync_val_compare_and_swap(&word, expected, value);
    }
    static int32_t exchangeAdd(volatile int32_t& word, int32_t increment)
    {
        return __sync_fetch_and_add(&word, increment);
    }

    PResult lockContended();
    PResult acquire(int32_t lockValue);
    void wakeWaiter();

    bool m_initialised = false;
    void* m_waitEvent = nullptr;
    volatile int32_t m_waiters = 0;
    volatile int32_t m_lockWord = 0;
    int32_t m_lockCount = 0;

    friend struct PMutexTestAccess;
};

// Scoped plain lock: unlocks in its destructor only what its constructor got.
class PMutexLock {
public:
    explicit PMutexLock(PMutex& mutex) : m_mutex(mutex), m_held(mutex.lock() == PE_OK) {}
    ~PMutexLock()
    {
        if (m_held)
            m_mutex.unlock();
    }
    PMutexLock(const PMutexLock&) = delete;
    PMutexLock& operator=(const PMutexLock&) = delete;

    bool isHeld() const { return m_held; }

private:
    PMutex& m_mutex;
    const bool m_held;
};

} // namespace Plinth
