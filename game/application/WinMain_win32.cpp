// The game's Windows entry: everything runs inside the framework's entry, under a guard that turns
// an exception on the main thread into a crash report and the exit code -1 (unless a debugger
// wants to see it first).
#include <windows.h>

#include <wine/exception.h>

#include "engine/core/diagnostics/PCrashDump.h"
#include "engine/framework/PFrameworkMain.h"
#include "game/application/ProcessExit.h"

namespace {

LONG CALLBACK reportCrash(EXCEPTION_POINTERS* pointers)
{
    Plinth::writeCrashDump(pointers);
    return EXCEPTION_EXECUTE_HANDLER;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    if (IsDebuggerPresent())
        Vornak::Application::exitProcessWith(Plinth::PFramework::frameworkMain());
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
    Vornak::Application::exitProcessWith(result);
}
