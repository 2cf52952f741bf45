/*
 * Builds the timestamped dump name and picks which older dumps must go, without touching the file
 * system.
 */
#include "engine/core/diagnostics/PCrashDump.h"

#include <algorithm>
#include <cstdio>

namespace Plinth {

bool formatCrashDumpName(char (&name)[kCrashDumpNameSize], const char* executablePath, const PCrashDumpTime& time)
{
    const int length = snprintf(name, sizeof name, "%s.%04u%02u%02u_%02u%02u%02u.dmp", executablePath, time.year,
                                time.month, time.day, time.hour, time.minute, time.second);
    // snprintf returns the length it wanted, so 260 or more means a cut name.
    if (length < 0 || static_cast<size_t>(length) >= sizeof name) {
        name[0] = '\0';
        return false;
    }
    return true;
}

std::vector<std::string> crashDumpsToRemove(std::vector<std::string> existing)
{
    const size_t keptBefore = kKeptCrashDumps - 1;
    if (existing.size() <= keptBefore)
        return {};
    // Zero-padded dates make alphabetical order chronological. Of five dumps the newest two stay
    // and three are returned.
    std::sort(existing.begin(), existing.end());
    existing.resize(existing.size() - keptBefore);
    return existing;
}

} // namespace Plinth
