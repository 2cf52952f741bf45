#pragma once
// What an engine thread or the application's entry leaves behind when an exception reaches its
// top without a debugger: a symbolic stack trace on the detail channel and a full-memory
// minidump next to the executable. A full-memory dump holds the whole process, hundreds of
// megabytes for the game, so only the last few of a program are kept.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

// How many dumps of one kind stay once a new one is written.
constexpr size_t kKeptCrashDumps = 3;

// Of the dumps there (names that sort by the time they were written), the oldest ones to remove so
// that a new dump leaves kKeptCrashDumps.
std::vector<std::string> crashDumpsToRemove(std::vector<std::string> existing);
// Removes those of the files that `pattern` (a folder and a file name with wildcards) finds.
void makeRoomForCrashDump(const char* pattern);

// Names the dump after the executable and the local time, makes room for it beside the earlier
// dumps of the executable and writes trace and dump. Returns 1,
// which tells the calling guard to run its handler.
int32_t writeCrashDump(_EXCEPTION_POINTERS* exceptionPointers);
// Prints the stack trace of the exception's context (of the caller without one), then writes the
// minidump through a dump thread and waits for it; reports whether the dump was saved. Returns 1.
int32_t writeCrashDumpToFile(_EXCEPTION_POINTERS* exceptionPointers, const char* fileName);

} // namespace Plinth
