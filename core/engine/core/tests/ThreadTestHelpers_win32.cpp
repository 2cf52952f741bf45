/*
 * Gives the thread and crash dump tests their Windows-specific tools. They record thread name
 * announcements, make an abandoned mutex, run this program again as a child process, handle small
 * files and temporary folders, and produce a dump or a real fault. The functions that start the
 * program or look for files beside it all build on startableProgram, so parent and child agree on
 * the path.
 */
#include "engine/core/tests/ThreadTestHelpers.h"

#include <cstring>

#include <windows.h>

#include "engine/core/diagnostics/PCrashDump.h"
#include "engine/core/threads/PThread.h"

namespace Plinth::Testing {

namespace {

constexpr DWORD kThreadNameException = 0x406D1388;

// A vectored handler gets no argument of its own, so it finds the recorder through this pointer.
// Only one recorder may exist at a time.
ThreadNameRecorder* g_recorder = nullptr;

// Copies the four arguments of a thread name exception into the recorder. It always lets the
// search continue, so whoever raised the exception still handles it as usual.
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

// Returns while still owning the mutex. When the thread then ends, Windows marks the mutex as
// abandoned.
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

// Keeps the last backslash, so a file name can be appended directly. Without a backslash, npos + 1
// wraps to 0 and the result is empty.
std::string folderOf(const std::string& path) { return path.substr(0, path.find_last_of('\\') + 1); }

// Under Wine the program's image is NAME.exe.so beside a NAME.exe launcher script; only the
// image can be started from inside, and a process started so knows itself by the image's name.
std::string startableProgram()
{
    const std::string program = thisProgram();
    const std::string image = program + ".so";
    // The attributes serve only to tell whether the image file exists.
    return GetFileAttributesA(image.c_str()) != INVALID_FILE_ATTRIBUTES ? image : program;
}

} // namespace

uint32_t currentThreadId() { return GetCurrentThreadId(); }

int32_t currentThreadPriority() { return GetThreadPriority(GetCurrentThread()); }

ThreadNameRecorder::ThreadNameRecorder()
{
    // The pointer is set before the handler is installed and cleared after it is removed, so an
    // installed handler finds its recorder.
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
    // Joining makes sure that the owner has ended, and so that the mutex is already abandoned on
    // return. The caller closes the handle with closeHandle.
    owner.join(nullptr);
    return mutex;
}

void closeHandle(void* handle) { CloseHandle(handle); }

TemporaryFolder::TemporaryFolder()
{
    char base[MAX_PATH] = {};
    GetTempPathA(sizeof base, base);
    // CreateDirectoryA fails if the name is taken, so the number goes up until one is free: for
    // process 1234, plinth_1234_0, then plinth_1234_1. The process id keeps programs running at
    // the same time apart.
    for (unsigned attempt = 0;; ++attempt) {
        std::string candidate = std::string(base) + "plinth_" + std::to_string(GetCurrentProcessId()) + "_" +
                                std::to_string(attempt);
        if (CreateDirectoryA(candidate.c_str(), nullptr)) {
            m_path = candidate + "\\";
            return;
        }
    }
}

// Deletes the plain files, then the folder. RemoveDirectoryA removes only an empty folder, so
// tests should not make subfolders in it.
TemporaryFolder::~TemporaryFolder()
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((m_path + "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileA((m_path + found.cFileName).c_str());
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(m_path.c_str());
}

// Returns -1 if the file can't be queried. The high half is widened before the shift: high 1 and
// low 5 give 4294967301.
int64_t fileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Waits without a time limit for the child to end and returns its exit code, or ~0u if it could
// not be started.
uint32_t runThisProgram(const std::string& arguments)
{
    // The child's own test output would only confuse this program's.
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    // The child gets this handle only because it is marked inheritable and CreateProcessA is told
    // to pass handles on.
    HANDLE nowhere = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                 OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = nowhere;
    PROCESS_INFORMATION process = {};
    // The quotes keep a program path with spaces together as one argument.
    std::string commandLine = "\"" + startableProgram() + "\" " + arguments;
    const BOOL created =
        CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    // The child holds its own inherited copy, so this one can be closed whether or not the start
    // succeeded.
    CloseHandle(nowhere);
    if (!created)
        return ~0u;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = ~0u;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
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
        // The search yields bare file names, so the folder is put back in front.
        do
            dumps.push_back(folder + found.cFileName);
        while (FindNextFileA(search, &found));
        FindClose(search);
    }
    return dumps;
}

void appendToFile(const std::string& path, const char* text)
{
    // FILE_APPEND_DATA puts each write at the end of the file, and OPEN_ALWAYS creates the file if
    // it is missing.
    HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, text, static_cast<DWORD>(strlen(text)), &written, nullptr);
    CloseHandle(file);
}

// A file that can't be opened gives an empty string, the same as an empty file.
std::string readFile(const std::string& path)
{
    std::string text;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return text;
    char buffer[4096];
    DWORD count = 0;
    // At the end of the file ReadFile succeeds with a count of 0, so both conditions are needed.
    while (ReadFile(file, buffer, sizeof buffer, &count, nullptr) && count > 0)
        text.append(buffer, count);
    CloseHandle(file);
    return text;
}

void deleteFile(const std::string& path) { DeleteFileA(path.c_str()); }

// Writes a dump without raising anything, from a context captured here. Inlining is off so that
// the captured instruction pointer lies in this function and not in its caller.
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
    // Both volatiles matter: the pointer's stops the compiler from reasoning about the null value,
    // and the target's keeps the write from being dropped.
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

} // namespace Plinth::Testing
