/*
 * Ends the process with the given code, flushing the C streams first because _Exit need not.
 */
#include "game/application/ProcessExit.h"

#include <windows.h>

#include <winternl.h>

#include <cstdio>
#include <cstdlib>

namespace Vornak::Application {

void exitProcessWith(int result)
{
    std::fflush(nullptr);
    NtTerminateProcess(nullptr, NTSTATUS(result));
    std::_Exit(result);
}

} // namespace Vornak::Application
