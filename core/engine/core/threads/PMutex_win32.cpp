#include "engine/core/threads/PMutex.h"

#include <windows.h>

#include "engine/core/threads/PThread.h"

namespace Plinth {

namespace {

int32_t currentThreadWord() { return static_cast<int32_t>(GetCurrentThreadId()); }

} // namespace

void PMutex::reset()
{
    m_initialised = false;
    m_waitEvent = nullptr;
    m_waiters = 0;
    m_lockWord = 0;
    m_lockCount = 0;
}

PResult PMutex::initialise()
{
    if (m_initialised)
        return PE_OK;
    m_waitEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (!m_waitEvent)
        return PE_UNKNOWN_ERROR;
    m_initialised = true;
    return PE_OK;
}

void PMutex::terminate()
{
    if (!m_initialised)
        return;
    m_initialised = false;
    CloseHandle(m_waitEvent);
    m_waitEvent = nullptr;
}

// A free lock is taken with one compare-exchange. A thread that finds it held counts itself
// among the waiters before it tries again, and an unlock reads the waiters only after freeing
// the word, so either the retry succeeds or the unlock signals. Waiters counts the thread from
// its first failure on, so an unlock may signal the event for a thread that then takes the lock
// without waiting; the stray signal costs one retry.
PResult PMutex::acquire(int32_t lockValue)
{
    if (compareExchange(m_lockWord, lockValue, 0) == 0)
        return PE_OK;
    exchangeAdd(m_waiters, 1);
    PResult result = PE_OK;
    while (compareExchange(m_lockWord, lockValue, 0) != 0) {
        // A failed wait (no event yet) just tries again; an abandoned one gives up.
        if (PThread::waitForHandle(m_waitEvent) == WAIT_ABANDONED) {
            result = PE_INVALID_ARGUMENT;
            break;
        }
    }
    exchangeAdd(m_waiters, -1);
    return result;
}

void PMutex::wakeWaiter() { SetEvent(m_waitEvent); }

PResult PMutex::lockContended()
{
    const PResult result = acquire(1);
    if (result == PE_OK)
        ++m_lockCount;
    return result;
}

PResult PMutex::lockRecursive()
{
    const int32_t self = currentThreadWord();
    if (m_lockWord == self) {
        ++m_lockCount;
        return PE_OK;
    }
    const PResult result = acquire(self);
    if (result == PE_OK)
        m_lockCount = 1;
    return result;
}

void PMutex::unlockRecursive()
{
    const int32_t self = currentThreadWord();
    if (m_lockWord == self && m_lockCount-- == 1)
        compareExchange(m_lockWord, 0, self);
    if (m_waiters > 0)
        wakeWaiter();
}

} // namespace Plinth
