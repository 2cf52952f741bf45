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
    // not held.
    PResult lock();
    void unlock();
    // As lock, owned by the calling thread: its further locks only count the depth.
    PResult lockRecursive();
    // Changes nothing for a caller that does not own the mutex.
    void unlockRecursive();

    // 1 while held plainly; the recursion depth in recursive use.
    int32_t getLockCount() const { return m_lockCount; }

private:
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
