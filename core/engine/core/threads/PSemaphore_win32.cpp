/*
 * Keeps one Win32 semaphore handle and turns the platform's answers into PResult codes. A null
 * handle stands for "not created", and both create and destroy keep to that.
 */
#include "engine/core/threads/PSemaphore.h"

#include <windows.h>

#include "engine/core/threads/PThread.h"

namespace Plinth {

PResult PSemaphore::create(uint32_t initialCount, uint32_t maximumCount)
{
    // The cap comes before the cast because LONG is signed: 0xFFFFFFFF would become -1, but is
    // passed as 0x7FFFFFFF.
    const LONG maximum = static_cast<LONG>(maximumCount > kMaximumCount ? kMaximumCount : maximumCount);
    // Counts beyond the platform's range turn negative and are refused.
    m_handle = CreateSemaphoreA(nullptr, static_cast<LONG>(initialCount), maximum, nullptr);
    return m_handle ? PE_OK : PE_UNKNOWN_ERROR;
}

PResult PSemaphore::release(uint32_t count, uint32_t* previousCount)
{
    LONG previous = 0;
    if (!ReleaseSemaphore(m_handle, static_cast<LONG>(count), &previous))
        return PE_UNKNOWN_ERROR;
    // Written only after a successful release, so on failure the caller's variable keeps its old
    // value.
    if (previousCount)
        *previousCount = static_cast<uint32_t>(previous);
    return PE_OK;
}

PResult PSemaphore::wait() { return PThread::waitForHandle(m_handle) == WAIT_OBJECT_0 ? PE_OK : PE_INVALID_ARGUMENT; }

PResult PSemaphore::waitTimeout(uint32_t milliseconds)
{
    return WaitForSingleObject(m_handle, milliseconds) == WAIT_OBJECT_0 ? PE_OK : PE_INVALID_ARGUMENT;
}

PResult PSemaphore::destroy()
{
    // Clearing the handle makes a second destroy, or the destructor after an explicit one, do
    // nothing.
    if (m_handle) {
        CloseHandle(m_handle);
        m_handle = nullptr;
    }
    return PE_OK;
}

} // namespace Plinth
