/*
 * Turns an unhandled exception into a minidump and a message box. Installation relaxes the
 * callback policy where it can, then registers the filter. When an exception goes unhandled, the
 * system calls the filter, which passes the exception pointers to the dump writer. The writer
 * picks its message by whether the dump was written.
 */
#include "engine/framework/PCrashHandler_local.h"

#include <windows.h>

#include <dbghelp.h>

#include <cstdio>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/diagnostics/PMessageBox.h"

namespace Plinth::PFramework {

namespace {

constexpr char kCaption[] = "Crash Detected";
// Bit of the user-mode exception policy that swallows exceptions inside kernel callbacks.
constexpr DWORD kSwallowCallbackExceptions = 1;

using GetExceptionPolicy = BOOL(WINAPI*)(DWORD*);
using SetExceptionPolicy = BOOL(WINAPI*)(DWORD);

LONG WINAPI crashFilter(EXCEPTION_POINTERS* exceptionPointers)
{
    // The writer's 1 equals EXCEPTION_EXECUTE_HANDLER, so the process ends without the system's
    // own error box.
    return writeProcessCrashDump("CrashDump", exceptionPointers);
}

template <class Function>
Function lookUp(HMODULE module, const char* name)
{
    // A missing export gives null, which the caller must test before calling through it.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

} // namespace

void installCrashHandling()
{
    // Older systems lack the policy; the filter is installed all the same.
    if (HMODULE kernel = LoadLibraryA("kernel32.dll")) {
        const auto getPolicy = lookUp<GetExceptionPolicy>(kernel, "GetProcessUserModeExceptionPolicy");
        const auto setPolicy = lookUp<SetExceptionPolicy>(kernel, "SetProcessUserModeExceptionPolicy");
        DWORD flags = 0;
        // The policy is written only after a successful read, since flags would otherwise be 0 and
        // wipe the other bits. Flags of 3, for example, go back as 2.
        if (getPolicy && setPolicy && getPolicy(&flags))
            setPolicy(flags & ~kSwallowCallbackExceptions);
    }
    SetUnhandledExceptionFilter(crashFilter);
}

int32_t writeProcessCrashDump(const char*, EXCEPTION_POINTERS* exceptionPointers)
{
    // The game may hide the cursor; the box needs one.
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));

    SYSTEMTIME local;
    GetLocalTime(&local);
    // This must precede CreateFileA, which creates no folders. When the folder exists the call
    // fails, and the result is ignored.
    CreateDirectoryA("Crash", nullptr);
    makeRoomForCrashDump("Crash\\DUMP-*.dmp");
    char name[kCrashDumpNameSize];
    formatProcessCrashDumpName(name, {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond},
                               GetCurrentProcessId(), GetCurrentThreadId());

    BOOL written = FALSE;
    HANDLE file = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        // The filter runs on the thread that raised the exception, so the current thread id is the
        // right one to record.
        MINIDUMP_EXCEPTION_INFORMATION exception = {GetCurrentThreadId(), exceptionPointers, TRUE};
        written = MiniDumpWriteDump(GetCurrentProcess(), GetCurrentProcessId(), file, MiniDumpWithDataSegs,
                                    exceptionPointers ? &exception : nullptr, nullptr, nullptr);
        CloseHandle(file);
    }

    if (written) {
        char text[520];
        snprintf(text, sizeof text, "Crash Occurred. Check Minidump at:\n%s", name);
        PMessageBox::show(kCaption, text);
        PError::report(PChannel::Detail, "[CRASH] Minidump created at \"%s\"\n", name);
    } else {
        PMessageBox::show(kCaption, "Crash Occurred but could not generate minidump.");
    }
    return 1;
}

} // namespace Plinth::PFramework
