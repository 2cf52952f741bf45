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

// What a thread's crash is to the engine, kept in a platform thread-local slot (not thread_local:
// g++ does not keep the registers of WINAPI functions across its TLS calls). Unguarded threads are
// those the engine did not start, and engine threads under a debugger.
enum class CrashGuard : uintptr_t { Unguarded, Guarded, Reporting };
DWORD g_guardSlot = TLS_OUT_OF_INDEXES;
// The fatal exception that the dispatcher is working on for the thread, while it does.
DWORD g_faultRecordSlot = TLS_OUT_OF_INDEXES;
DWORD g_faultContextSlot = TLS_OUT_OF_INDEXES;
LPTOP_LEVEL_EXCEPTION_FILTER g_previousFilter = nullptr;
// Where the exception dispatcher's code lies.
uintptr_t g_dispatcherStart = 0;
uintptr_t g_dispatcherEnd = 0;

CrashGuard crashGuard()
{
    return g_guardSlot == TLS_OUT_OF_INDEXES ? CrashGuard::Unguarded
                                             : static_cast<CrashGuard>(reinterpret_cast<uintptr_t>(TlsGetValue(g_guardSlot)));
}

void setCrashGuard(CrashGuard guard)
{
    if (g_guardSlot != TLS_OUT_OF_INDEXES)
        TlsSetValue(g_guardSlot, reinterpret_cast<void*>(static_cast<uintptr_t>(guard)));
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

// Leaves the trace and dump of the exception and ends the process with its code. A fault while
// reporting ends the process at once.
[[noreturn]] void reportCrashAndEndProcess(EXCEPTION_POINTERS* pointers)
{
    const DWORD code = pointers->ExceptionRecord->ExceptionCode;
    if (crashGuard() != CrashGuard::Reporting) {
        setCrashGuard(CrashGuard::Reporting);
        writeCrashDump(pointers);
    }
    TerminateProcess(GetCurrentProcess(), code);
    for (;;)
        Sleep(INFINITE);
}

// An exception that nothing handled reaches this filter at the top of its thread. Engine threads
// leave their trace and dump and end the process. Other threads go to whatever filter was there
// before; when it does not handle the exception either, they end the process the same way, since
// the platform's default would wait for a debugger to take over. With a debugger attached, the
// debugger has it.
LONG WINAPI engineThreadExceptionFilter(EXCEPTION_POINTERS* pointers)
{
    if (crashGuard() == CrashGuard::Unguarded) {
        const LONG previous = g_previousFilter ? g_previousFilter(pointers) : EXCEPTION_CONTINUE_SEARCH;
        if (previous != EXCEPTION_CONTINUE_SEARCH || IsDebuggerPresent())
            return previous;
    }
    reportCrashAndEndProcess(pointers);
}

bool isFatal(DWORD code)
{
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_NONCONTINUABLE_EXCEPTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_STACK_OVERFLOW:
    case STATUS_INVALID_DISPOSITION:
        return true;
    default:
        return false;
    }
}

// Seen first for every exception. A fatal one is remembered for its thread while the dispatcher
// looks for a handler. When the dispatcher itself faults during that search (unwind data of a
// frame that it cannot walk, which makes it fault again until the stack is gone), the remembered
// exception can no longer reach any handler or filter: it is reported and the process ends with
// its code.
LONG CALLBACK endProcessWhenDispatchFails(EXCEPTION_POINTERS* pointers)
{
    const EXCEPTION_RECORD* record = pointers->ExceptionRecord;
    if (!isFatal(record->ExceptionCode) || IsDebuggerPresent())
        return EXCEPTION_CONTINUE_SEARCH;
    auto* earlier = static_cast<EXCEPTION_RECORD*>(TlsGetValue(g_faultRecordSlot));
    const auto address = reinterpret_cast<uintptr_t>(record->ExceptionAddress);
    // The earlier exception is still being dispatched when its record lies above this one on the
    // stack and still holds a fatal code.
    if (earlier && earlier > record && isFatal(earlier->ExceptionCode) && address >= g_dispatcherStart &&
        address < g_dispatcherEnd) {
        EXCEPTION_POINTERS failed = {earlier, static_cast<CONTEXT*>(TlsGetValue(g_faultContextSlot))};
        reportCrashAndEndProcess(&failed);
    }
    TlsSetValue(g_faultRecordSlot, pointers->ExceptionRecord);
    TlsSetValue(g_faultContextSlot, pointers->ContextRecord);
    return EXCEPTION_CONTINUE_SEARCH;
}

void findDispatcher()
{
    const auto* image = reinterpret_cast<const BYTE*>(GetModuleHandleA("ntdll.dll"));
    if (!image)
        return;
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + dos->e_lfanew);
    g_dispatcherStart = reinterpret_cast<uintptr_t>(image);
    g_dispatcherEnd = g_dispatcherStart + nt->OptionalHeader.SizeOfImage;
}

void installEngineThreadExceptionFilter()
{
    [[maybe_unused]] static const bool installed = [] {
        g_guardSlot = TlsAlloc();
        g_faultRecordSlot = TlsAlloc();
        g_faultContextSlot = TlsAlloc();
        findDispatcher();
        if (g_faultRecordSlot != TLS_OUT_OF_INDEXES && g_faultContextSlot != TLS_OUT_OF_INDEXES)
            AddVectoredExceptionHandler(1, endProcessWhenDispatchFails);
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
        setCrashGuard(IsDebuggerPresent() ? CrashGuard::Unguarded : CrashGuard::Guarded);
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

namespace {

PResult keepThreadToProcessors(HANDLE thread, uint64_t processors)
{
    return SetThreadAffinityMask(thread, static_cast<DWORD_PTR>(processors)) ? PE_OK : PE_UNKNOWN_ERROR;
}

} // namespace

PResult PThread::keepToProcessors(uint64_t processors) { return keepThreadToProcessors(m_handle, processors); }

PResult PThread::keepCurrentThreadToProcessors(uint64_t processors)
{
    return keepThreadToProcessors(GetCurrentThread(), processors);
}

uint64_t PThread::getProcessProcessors()
{
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    return GetProcessAffinityMask(GetCurrentProcess(), &process, &system) ? process : 0;
}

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
