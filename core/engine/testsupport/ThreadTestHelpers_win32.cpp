#include "engine/testsupport/ThreadTestHelpers.h"

#include <windows.h>

#include "engine/core/diagnostics/PCrashDump.h"
#include "engine/core/threads/PThread.h"

namespace Plinth::Testing {

namespace {

constexpr DWORD kThreadNameException = 0x406D1388;

ThreadNameRecorder* g_recorder = nullptr;

LONG CALLBACK recordThreadName(EXCEPTION_POINTERS* pointers)
{
    const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
    if (record.ExceptionCode == kThreadNameException && g_recorder && record.NumberParameters == 4) {
        g_recorder->m_announcements.push_back({record.ExceptionInformation[0],
                                               reinterpret_cast<const char*>(record.ExceptionInformation[1]),
                                               static_cast<uint32_t>(record.ExceptionInformation[2]),
                                               record.ExceptionInformation[3]});
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

DWORD WINAPI runPlatformThreadFunction(void* function)
{
    reinterpret_cast<void (*)()>(function)();
    return 0;
}

uint32_t takeAndKeep(void* mutex)
{
    WaitForSingleObject(mutex, INFINITE);
    return 0;
}

std::string thisProgram()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    return path;
}

std::string folderOf(const std::string& path) { return path.substr(0, path.find_last_of('\\') + 1); }

// Under Wine the program's image is NAME.exe.so beside a NAME.exe launcher script; only the
// image can be started from inside, and a process started so knows itself by the image's name.
std::string startableProgram()
{
    const std::string program = thisProgram();
    const std::string image = program + ".so";
    return GetFileAttributesA(image.c_str()) != INVALID_FILE_ATTRIBUTES ? image : program;
}

} // namespace

uint32_t currentThreadId() { return GetCurrentThreadId(); }

int32_t currentThreadPriority() { return GetThreadPriority(GetCurrentThread()); }

uint32_t currentProcessor() { return GetCurrentProcessorNumber(); }

ThreadNameRecorder::ThreadNameRecorder()
{
    g_recorder = this;
    m_handler = AddVectoredExceptionHandler(1, recordThreadName);
}

ThreadNameRecorder::~ThreadNameRecorder()
{
    RemoveVectoredExceptionHandler(m_handler);
    g_recorder = nullptr;
}

void* createAbandonedMutex()
{
    HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
    PThread owner;
    PThread::StartInfo info(takeAndKeep);
    info.m_argument = mutex;
    owner.start(info);
    owner.join(nullptr);
    return mutex;
}

void closeHandle(void* handle) { CloseHandle(handle); }

namespace {

// Long enough for any child on a loaded machine; a child still running then is stuck.
constexpr DWORD kChildPatience_ms = 180000;

// One run of the child: its exit code, or kChildStuck when it had to be ended.
uint32_t runChildOnce(const std::string& arguments)
{
    // The child's own test output would only confuse this program's.
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    HANDLE nowhere = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                 OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = nowhere;
    PROCESS_INFORMATION process = {};
    std::string commandLine = "\"" + startableProgram() + "\" " + arguments;
    const BOOL created =
        CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    CloseHandle(nowhere);
    if (!created)
        return ~0u;
    DWORD code = ~0u;
    if (WaitForSingleObject(process.hProcess, kChildPatience_ms) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.hProcess, &code);
    } else {
        TerminateProcess(process.hProcess, kChildStuck);
        WaitForSingleObject(process.hProcess, INFINITE);
        code = kChildStuck;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

} // namespace

uint32_t runThisProgram(const std::string& arguments)
{
    // Under Wine a process's teardown now and then leaves it stuck with its other threads alive
    // after main has returned; such a run says nothing about the test, so it is run once more.
    const uint32_t code = runChildOnce(arguments);
    return code == kChildStuck ? runChildOnce(arguments) : code;
}

std::string pathNextToThisProgram(const std::string& suffix) { return startableProgram() + suffix; }

std::vector<std::string> crashDumpsNextToThisProgram()
{
    const std::string program = startableProgram();
    const std::string folder = folderOf(program);
    std::vector<std::string> dumps;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((program + ".*.dmp").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do
            dumps.push_back(folder + found.cFileName);
        while (FindNextFileA(search, &found));
        FindClose(search);
    }
    return dumps;
}

__attribute__((noinline)) int32_t dumpWithTheContextOfThisFunction(const char* fileName)
{
    CONTEXT context;
    RtlCaptureContext(&context);
    EXCEPTION_RECORD record = {};
    record.ExceptionCode = 0xE0000001;
    record.ExceptionAddress = reinterpret_cast<void*>(context.Rip);
    EXCEPTION_POINTERS pointers = {&record, &context};
    return writeCrashDumpToFile(&pointers, fileName);
}

void faultWithAccessViolation()
{
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

void runOnPlatformThread(void (*function)())
{
    HANDLE thread = CreateThread(nullptr, 0, runPlatformThreadFunction, reinterpret_cast<void*>(function), 0, nullptr);
    if (!thread)
        return;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}

} // namespace Plinth::Testing
