#pragma once
// A file changed by another program on the machine while this one holds it: written through the
// host's own file calls, past the share modes of Windows handles.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/testsupport/FileTestHelpers.h"

namespace Plinth::Testing {

// Rewrites the file (a UTF-8 Windows path) whole, its time of last writing a second on; false when
// it has no host path.
inline bool rewriteFromOutside(const std::string& path, const std::string& bytes)
{
    const std::string host = hostPath(path);
    if (host.empty())
        return false;
    const auto written = std::filesystem::last_write_time(host);
    std::ofstream(host, std::ios::binary | std::ios::trunc) << bytes;
    std::filesystem::last_write_time(host, written + std::chrono::seconds(1));
    return true;
}

} // namespace Plinth::Testing
