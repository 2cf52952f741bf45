#pragma once
// The process's last resort: an exception that nothing handles, on any thread, leaves a minidump in
// the folder "Crash" under the current folder (beside the last few before it), a box that tells the
// user where it is, and the end of the process. The entry's own guard (the core's crash report) still serves the main thread.
#include <cstdint>

#include "engine/core/diagnostics/PCrashDump.h"

namespace Plinth::PFramework {

// Lets exceptions raised inside window procedures and other kernel callbacks reach the filter,
// where the platform offers that policy, then installs the unhandled-exception filter. Called once
// by the entry.
void installCrashHandling();

// Writes the dump of the current process for the exception (the name is a label only, never the
// file's), then shows the box that says where it went or that it failed. Returns 1.
int32_t writeProcessCrashDump(const char* name, _EXCEPTION_POINTERS* exceptionPointers);

// "Crash\DUMP-<yyyymmdd>-<hhmmss>-<process id>-<thread id>.dmp"; a name too long for the buffer is
// cut and terminated, and false is returned.
bool formatProcessCrashDumpName(char (&name)[kCrashDumpNameSize], const PCrashDumpTime& time, uint32_t processId,
                                uint32_t threadId);

} // namespace Plinth::PFramework
