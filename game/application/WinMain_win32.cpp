// The game's Windows entry: everything runs inside the framework's entry, under a guard that turns
// an exception on the main thread into a crash report and the exit code -1 (unless a debugger
// wants to see it first).
#include <windows.h>

#include <winternl.h>
#include <wine/exception.h>

#include <cstdio>
#include <cstdlib>

#include "engine/core/diagnostics/PCrashDump.h"
#include "engine/framework/PFrameworkMain.h"

namespace {

LONG CALLBACK reportCrash(EXCEPTION_POINTERS* pointers)
{
    Plinth::writeCrashDump(pointers);
    return EXCEPTION_EXECUTE_HANDLER;
}

// The framework has shut everything down when it returns. Static destructors that ran while Wine
// tears the process down could still change its fate: one that closes a handle ends the process with
// 0, one that waits on a thread already gone has it killed. So the process ends without them: the
// other threads end and the code is recorded for the process, as the first step of ExitProcess
// does, and the code then goes straight to the system.
[[noreturn]] void exitWith(int result)
{
    std::fflush(nullptr);
    NtTerminateProcess(nullptr, NTSTATUS(result));
    std::_Exit(result);
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    if (IsDebuggerPresent())
        exitWith(Plinth::PFramework::frameworkMain());
    int result = -1;
    __TRY
    {
        result = Plinth::PFramework::frameworkMain();
    }
    __EXCEPT(reportCrash)
    {
        result = -1;
    }
    __ENDTRY
    exitWith(result);
}
