#include "engine/core/threads/PThread.h"

#include <windows.h>

#include "engine/core/diagnostics/PCrashDump.h"

namespace Plinth {

namespace {

// The convention by which a debugger learns a thread's name.
constexpr DWORD kThreadNameException = 0x406D1388;
constexpr ULONG_PTR kThreadNameRecordType = 0x1000;

// The hooked thread is the only value read across threads: it is cleared while the callback
// and argument change and published last, and only that thread reads them.
volatile LONG g_hookedThread = 0;
PThread::WaitCallback g_waitCallback = nullptr;
void* g_waitArgument = nullptr;

// Platform thread-local slot, non-null while an engine thread's crashes are ours to report.
// (Not thread_local: g++ does not keep the registers of WINAPI functions across its TLS calls.)
DWORD g_guardSlot = TLS_OUT_OF_INDEXES;
LPTOP_LEVEL_EXCEPTION_FILTER g_previousFilter = nullptr;

bool isGuardedEngineThread() { return g_guardSlot != TLS_OUT_OF_INDEXES && TlsGetValue(g_guardSlot); }

void setGuardedEngineThread(bool guarded)
{
    if (g_guardSlot != TLS_OUT_OF_INDEXES)
        TlsSetValue(g_guardSlot, guarded ? &g_guardSlot : nullptr);
}

LONG CALLBACK continueAfterThreadName(EXCEPTION_POINTERS* pointers)
{
    return pointers->ExceptionRecord->ExceptionCode == kThreadNameException ? EXCEPTION_CONTINUE_EXECUTION
                                                                           : EXCEPTION_CONTINUE_SEARCH;
}

// The exception reaches an attached debugger first; the guard, last in the handler list, then
// continues it, so it never escapes without one. Without a guard nothing is raised.
void announceThreadName(DWORD threadId, const char* name)
{
    void* guard = AddVectoredExceptionHandler(0, continueAfterThreadName);
    if (!guard)
        return;
    const ULONG_PTR arguments[4] = {kThreadNameRecordType, reinterpret_cast<ULONG_PTR>(name), threadId, 0};
    RaiseException(kThreadNameException, 0, 4, arguments);
    RemoveVectoredExceptionHandler(guard);
}

// An exception that nothing handled reaches this filter at the top of its thread. Engine
// threads leave their trace and dump and end the process; other threads go on to whatever
// filter was there before.
LONG WINAPI engineThreadExceptionFilter(EXCEPTION_POINTERS* pointers)
{
    if (!isGuardedEngineThread())
        return g_previousFilter ? g_previousFilter(pointers) : EXCEPTION_CONTINUE_SEARCH;
    // A fault while dumping must not come back here.
    setGuardedEngineThread(false);
    writeCrashDump(pointers);
    TerminateProcess(GetCurrentProcess(), pointers->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

void installEngineThreadExceptionFilter()
{
    [[maybe_unused]] static const bool installed = [] {
        g_guardSlot = TlsAlloc();
        g_previousFilter = SetUnhandledExceptionFilter(engineThreadExceptionFilter);
        return true;
    }();
}

} // namespace

struct PThreadTrampoline {
    static DWORD WINAPI run(void* parameter)
    {
        const PThread* thread = static_cast<const PThread*>(parameter);
        const PThread::EntryFunction entry = thread->m_entry;
        void* const argument = thread->m_argument;
        // With a debugger attached the debugger sees the exception first, unguarded.
        setGuardedEngineThread(!IsDebuggerPresent());
        return entry(argument);
    }
};

PThread::~PThread() { release(); }

PResult PThread::start(const StartInfo& info)
{
    m_entry = info.m_entry;
    m_argument = info.m_argument;
    installEngineThreadExceptionFilter();
    DWORD threadId = 0;
    m_handle = CreateThread(nullptr, info.m_stackSize, PThreadTrampoline::run, this, 0, &threadId);
    if (!m_handle)
        return PE_UNKNOWN_ERROR;
    if (threadId != 0)
        announceThreadName(threadId, info.m_name ? info.m_name : kDefaultName);
    if (info.m_priority == PriorityAboveNormal)
        SetThreadPriority(m_handle, THREAD_PRIORITY_ABOVE_NORMAL);
    else if (info.m_priority == PriorityBelowNormal)
        SetThreadPriority(m_handle, THREAD_PRIORITY_BELOW_NORMAL);
    return PE_OK;
}

PResult PThread::join(uint32_t* exitCode)
{
    DWORD code = 0;
    if (WaitForSingleObject(m_handle, INFINITE) != WAIT_OBJECT_0 || !GetExitCodeThread(m_handle, &code))
        return PE_UNKNOWN_ERROR;
    if (exitCode)
        *exitCode = code;
    return PE_OK;
}

PResult PThread::release()
{
    if (m_handle) {
        CloseHandle(m_handle);
        m_handle = nullptr;
    }
    return PE_OK;
}

void PThread::sleep(uint32_t milliseconds) { Sleep(milliseconds); }

void PThread::setWaitCallback(WaitCallback callback, void* argument)
{
    InterlockedExchange(&g_hookedThread, 0);
    g_waitCallback = callback;
    g_waitArgument = argument;
    InterlockedExchange(&g_hookedThread, static_cast<LONG>(GetCurrentThreadId()));
}

uint32_t PThread::waitForHandle(void* handle)
{
    // Asked again after every slice: the hook may turn itself off.
    for (;;) {
        if (static_cast<DWORD>(g_hookedThread) != GetCurrentThreadId() || !g_waitCallback)
            return WaitForSingleObject(handle, INFINITE);
        const DWORD result = WaitForSingleObject(handle, kWaitSlice);
        if (result != WAIT_TIMEOUT)
            return result;
        g_waitCallback(g_waitArgument);
    }
}

} // namespace Plinth
