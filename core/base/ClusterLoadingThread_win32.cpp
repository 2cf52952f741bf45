/*
 * Supplies the thread id by which owner-thread calls are told apart.
 */
#include <windows.h>

#include "base/ClusterLoadingThread.h"

namespace Vornak {

uint32_t ClusterLoadingThread::getCurrentThreadId()
{
    return ::GetCurrentThreadId();
}

} // namespace Vornak
