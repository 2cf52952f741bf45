#include "engine/device/PD3D11ContextLock.h"

namespace Plinth::PRendering {

PD3D11ContextLock::PD3D11ContextLock() : m_held(getMutex().lockRecursive() == PE_OK) {}

PD3D11ContextLock::~PD3D11ContextLock()
{
    if (m_held)
        getMutex().unlockRecursive();
}

PMutex& PD3D11ContextLock::getMutex()
{
    // Never destroyed, for the same reason as the context switches' registry lock: an engine that
    // was not shut down would close its event in the exit handlers, where Wine faults.
    static PMutex* const mutex = new PMutex;
    return *mutex;
}

PResult PD3D11ContextLock::initialiseMutex() { return getMutex().initialise(); }

void PD3D11ContextLock::terminateMutex() { getMutex().terminate(); }

} // namespace Plinth::PRendering
