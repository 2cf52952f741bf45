#pragma once
// What an engine thread or the application's entry leaves behind when an exception reaches its
// top without a debugger: a symbolic stack trace on the detail channel and a full-memory
// minidump next to the executable.
#include <cstddef>
#include <cstdint>

// The platform's exception record and processor context at the fault.
struct _EXCEPTION_POINTERS;

namespace Plinth {

constexpr size_t kCrashDumpNameSize = 260;

// Local time of the crash, as the platform reports it.
struct PCrashDumpTime {
    uint32_t year;
    uint32_t month;
    uint32_t day;
    uint32_t hour;
    uint32_t minute;
    uint32_t second;
};

// "<executable>.<yyyymmdd>_<hhmmss>.dmp" into a kCrashDumpNameSize buffer; false, with an empty
// name, when it does not fit.
bool formatCrashDumpName(char (&name)[kCrashDumpNameSize], const char* executablePath, const PCrashDumpTime& time);

// Names the dump after the executable and the local time and writes trace and dump. Returns 1,
// which tells the calling guard to run its handler.
int32_t writeCrashDump(_EXCEPTION_POINTERS* exceptionPointers);
// Prints the stack trace of the exception's context (of the caller without one), then writes the
// minidump through a dump thread and waits for it; reports whether the dump was saved. Returns 1.
int32_t writeCrashDumpToFile(_EXCEPTION_POINTERS* exceptionPointers, const char* fileName);

} // namespace Plinth
