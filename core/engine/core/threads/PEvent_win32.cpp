/*
 * Implements the event on a Win32 event handle, turning each platform result into a PResult; wait
 * goes through PThread, while waitTimeout calls the platform directly.
 */
#include "engine/core/threads/PEvent.h"

#include <windows.h>

#include "engine/core/threads/PThread.h"

namespace Plinth {

PResult PEvent::create(uint32_t flags)
{
    // The platform's parameter asks for manual reset, so the AutoReset flag goes in inverted.
    m_handle = CreateEventA(nullptr, (flags & AutoReset) ? FALSE : TRUE, (flags & InitiallySignalled) ? TRUE : FALSE,
                            nullptr);
    return m_handle ? PE_OK : PE_UNKNOWN_ERROR;
}

PResult PEvent::signal() { return SetEvent(m_handle) ? PE_OK : PE_UNKNOWN_ERROR; }

PResult PEvent::reset() { return ResetEvent(m_handle) ? PE_OK : PE_UNKNOWN_ERROR; }

PResult PEvent::wait() { return PThread::waitForHandle(m_handle) == WAIT_OBJECT_0 ? PE_OK : PE_UNKNOWN_ERROR; }

PResult PEvent::waitTimeout(uint32_t milliseconds)
{
    return WaitForSingleObject(m_handle, milliseconds) == WAIT_OBJECT_0 ? PE_OK : PE_INVALID_ARGUMENT;
}

PResult PEvent::destroy()
{
    // Clearing the handle makes a repeated destroy, such as the destructor's, do nothing.
    if (m_handle) {
        CloseHandle(m_handle);
        m_handle = nullptr;
    }
    return PE_OK;
}

} // namespace Plinth
