#pragma once
// The scoped lock on the process-wide Direct3D 11 context: every thread that touches the device or
// the immediate context holds it, the render thread for a whole command range. It is recursive,
// so nested guards on one thread do not block. The rendering module's start makes its mutex ready
// and its stop closes it.
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/threads/PMutex.h"

namespace Plinth::PRendering {

class PD3D11ContextLock {
public:
    PD3D11ContextLock();
    ~PD3D11ContextLock();
    PD3D11ContextLock(const PD3D11ContextLock&) = delete;
    PD3D11ContextLock& operator=(const PD3D11ContextLock&) = delete;

    bool isHeld() const { return m_held; }

    // The context's mutex, built on first use and destroyed at exit.
    static PMutex& getMutex();
    // PE_UNKNOWN_ERROR when the mutex's wait event cannot be created.
    static PResult initialiseMutex();
    // Closes the wait event; the mutex can be initialised again.
    static void terminateMutex();

private:
    const bool m_held;
};

} // namespace Plinth::PRendering
