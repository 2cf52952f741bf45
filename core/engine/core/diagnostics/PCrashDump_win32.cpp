/*
 * Turns an exception into a printed stack trace and a minidump file. The faulting thread walks its
 * own stack through the symbol library, then starts a second thread to write the dump and blocks
 * until that thread ends. The thread's exit code carries success back. Older dumps are deleted
 * before the new one is written, which keeps the number within its limit.
 */
#include "engine/core/diagnostics/PCrashDump.h"

#include <windows.h>

#include <dbghelp.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"

namespace Plinth {

namespace {

// Line loading is what lets printFrame find file and line; deferred loading puts off reading a
// module's symbols until an address in it is looked up.
constexpr DWORD kSymbolOptions = SYMOPT_UNDNAME | SYMOPT_DEFERRED_LOADS | SYMOPT_LOAD_LINES;
constexpr DWORD kMaxSymbolNameLength = 2000;
// Data segments, full memory, handle data, unloaded modules, process and thread data, private
// read-write memory, full memory information and thread information.
constexpr MINIDUMP_TYPE kCrashDumpType = static_cast<MINIDUMP_TYPE>(0x1B27);

// Handed to the dump thread, which writes while the faulting thread stays blocked.
struct MinidumpParameters {
    // Must be the faulting thread's id, taken before the dump thread starts; asked for inside that
    // thread, it would name the wrong one.
    DWORD threadId;
    EXCEPTION_POINTERS* exceptionPointers;
    // FALSE says the exception pointers are valid in the process that calls MiniDumpWriteDump,
    // which here is the dumped process itself.
    BOOL clientPointers;
    const char* fileName;
};

void printFrame(HANDLE process, DWORD64 address)
{
    // SYMBOL_INFO ends in the first characters of the name, so the rest of the name needs room
    // directly behind the structure.
    alignas(SYMBOL_INFO) char symbolBuffer[sizeof(SYMBOL_INFO) + kMaxSymbolNameLength];
    SYMBOL_INFO* symbol = reinterpret_cast<SYMBOL_INFO*>(symbolBuffer);
    ZeroMemory(symbol, sizeof(SYMBOL_INFO));
    // The library checks this size to recognise the structure, so it must be set before the
    // lookup, as for the line record below.
    symbol->SizeOfStruct = sizeof(SYMBOL_INFO);
    symbol->MaxNameLen = kMaxSymbolNameLength;
    DWORD64 symbolDisplacement = 0;
    const bool hasSymbol = SymFromAddr(process, address, &symbolDisplacement, symbol) != FALSE;

    IMAGEHLP_LINE64 line = {};
    line.SizeOfStruct = sizeof(line);
    DWORD lineDisplacement = 0;
    const bool hasLine = SymGetLineFromAddr64(process, address, &lineDisplacement, &line) != FALSE;

    void* const pointer = reinterpret_cast<void*>(address);
    const int lineNumber = static_cast<int>(line.LineNumber);
    // Name and line are looked up separately and either may be missing, for example in a module
    // with exports but no line data. The address is printed in every case.
    if (hasSymbol && hasLine)
        PError::report(PChannel::Detail, "%p %64s - Line %4d: %s\n", pointer, symbol->Name, lineNumber, line.FileName);
    else if (hasSymbol)
        PError::report(PChannel::Detail, "%p %64s - Unknown location\n", pointer, symbol->Name);
    else if (hasLine)
        PError::report(PChannel::Detail, "%p Line %4d: %s\n", pointer, lineNumber, line.FileName);
    else
        PError::report(PChannel::Detail, "%p Unable to find information for this address\n", pointer);
}

void printStackTrace(EXCEPTION_POINTERS* exceptionPointers)
{
    HANDLE process = GetCurrentProcess();
    SymSetOptions(kSymbolOptions);
    // Without symbols the trace is skipped, but the caller still goes on to write the dump.
    if (!SymInitialize(process, nullptr, TRUE))
        return;

    CONTEXT context;
    // Works on a copy because StackWalk64 changes the context as it unwinds, while the dump still
    // needs the original record.
    if (exceptionPointers && exceptionPointers->ContextRecord)
        context = *exceptionPointers->ContextRecord;
    else
        RtlCaptureContext(&context);

    STACKFRAME64 frame = {};
    // The walk starts from the x64 instruction, frame and stack pointers of the context; its first
    // frame is therefore the faulting instruction when an exception is given.
    frame.AddrPC.Offset = context.Rip;
    frame.AddrPC.Mode = AddrModeFlat;
    frame.AddrFrame.Offset = context.Rbp;
    frame.AddrFrame.Mode = AddrModeFlat;
    frame.AddrStack.Offset = context.Rsp;
    frame.AddrStack.Mode = AddrModeFlat;
    HANDLE thread = GetCurrentThread();
    while (StackWalk64(IMAGE_FILE_MACHINE_AMD64, process, thread, &frame, &context, nullptr, SymFunctionTableAccess64,
                       SymGetModuleBase64, nullptr)) {
        // A zero return address marks the end of the stack.
        if (frame.AddrPC.Offset == 0)
            break;
        printFrame(process, frame.AddrPC.Offset);
    }
    // Pairs with SymInitialize, so that a later trace in the same process can initialise the
    // symbols again.
    SymCleanup(process);
}

// The exit code is 1 only once the dump is written; failing to create the file or to write it
// gives 0, which the waiting thread reports.
DWORD WINAPI writeMinidumpThread(void* parameter)
{
    const MinidumpParameters& parameters = *static_cast<const MinidumpParameters*>(parameter);
    HANDLE file =
        CreateFileA(parameters.fileName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    MINIDUMP_EXCEPTION_INFORMATION exception = {parameters.threadId, parameters.exceptionPointers,
                                                parameters.clientPointers};
    // Without an exception, null is passed in place of the record, and the dump then holds the
    // process state alone.
    const BOOL written = MiniDumpWriteDump(GetCurrentProcess(), GetCurrentProcessId(), file, kCrashDumpType,
                                           parameters.exceptionPointers ? &exception : nullptr, nullptr, nullptr);
    CloseHandle(file);
    if (!written)
        return 0;
    PError::report(PChannel::Detail, "Minidump file saved to %s\n", parameters.fileName);
    return 1;
}

} // namespace

void makeRoomForCrashDump(const char* pattern)
{
    const std::string path = pattern;
    // The search returns bare file names, so the folder is put back in front for deletion. A
    // pattern without a separator gives npos + 1 = 0 and thus an empty folder.
    const std::string folder = path.substr(0, path.find_last_of("\\/") + 1);
    std::vector<std::string> existing;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            existing.push_back(folder + found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    // The search order does not matter, because crashDumpsToRemove sorts the names; they share
    // folder and executable, so only the timestamps decide.
    for (const std::string& old : crashDumpsToRemove(std::move(existing)))
        DeleteFileA(old.c_str());
}

int32_t writeCrashDump(EXCEPTION_POINTERS* exceptionPointers)
{
    SYSTEMTIME local;
    GetLocalTime(&local);
    char executable[kCrashDumpNameSize] = {};
    GetModuleFileNameA(nullptr, executable, sizeof executable);
    const PCrashDumpTime time = {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
    char name[kCrashDumpNameSize];
    // The timestamp and extension add 20 characters, so an executable path of up to 239 fits the
    // 260 bytes with its terminator.
    if (formatCrashDumpName(name, executable, time)) {
        // The wildcards mirror the 8 date and 6 time digits of the name. Clearing comes before
        // writing, so at most two older dumps remain beside the new one.
        makeRoomForCrashDump((std::string(executable) + ".????????_??????.dmp").c_str());
        return writeCrashDumpToFile(exceptionPointers, name);
    }
    // A name that does not fit costs only the dump; the trace is still printed.
    printStackTrace(exceptionPointers);
    PError::report(PChannel::Error, "Minidump file name too long for %s\n", executable);
    return 1;
}

int32_t writeCrashDumpToFile(EXCEPTION_POINTERS* exceptionPointers, const char* fileName)
{
    printStackTrace(exceptionPointers);

    // Lives on this thread's stack, which is sound only because the wait below has no timeout and
    // the dump thread ends before this function returns.
    MinidumpParameters parameters = {GetCurrentThreadId(), exceptionPointers, FALSE, fileName};
    // Starts as 0 so that a thread that could not be created is reported like a failed dump.
    DWORD saved = 0;
    HANDLE thread = CreateThread(nullptr, 0, writeMinidumpThread, &parameters, 0, nullptr);
    if (thread) {
        WaitForSingleObject(thread, INFINITE);
        GetExitCodeThread(thread, &saved);
        CloseHandle(thread);
    }
    if (!saved)
        PError::report(PChannel::Error, "Minidump file could not be saved to %s\n", fileName);
    return 1;
}

} // namespace Plinth
