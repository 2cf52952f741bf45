#include "engine/framework/PCrashHandler_local.h"

#include <cstdio>

namespace Plinth::PFramework {

bool formatProcessCrashDumpName(char (&name)[kCrashDumpNameSize], const PCrashDumpTime& time, uint32_t processId,
                                uint32_t threadId)
{
    // The ids are the platform's 32-bit values, printed as its signed long.
    const int length = snprintf(name, sizeof name, "%s\\%s-%04d%02d%02d-%02d%02d%02d-%ld-%ld.dmp", "Crash", "DUMP",
                                int(time.year), int(time.month), int(time.day), int(time.hour), int(time.minute),
                                int(time.second), long(int32_t(processId)), long(int32_t(threadId)));
    return length >= 0 && size_t(length) < sizeof name;
}

} // namespace Plinth::PFramework
