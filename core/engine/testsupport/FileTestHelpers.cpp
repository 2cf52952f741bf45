/*
 * Rewrites a file through the host's C++ library, reached by its host path.
 */
#include "engine/testsupport/FileTestHelpers.h"

#include <chrono>
#include <filesystem>
#include <fstream>

namespace Plinth::Testing {

bool rewriteFromOutside(const std::string& path, const std::string& bytes)
{
    const std::string host = hostPath(path);
    if (host.empty())
        return false;
    const auto written = std::filesystem::last_write_time(host);
    // The temporary stream closes with this statement, so its last write cannot disturb the time
    // set next.
    std::ofstream(host, std::ios::binary | std::ios::trunc) << bytes;
    std::filesystem::last_write_time(host, written + std::chrono::seconds(1));
    return true;
}

} // namespace Plinth::Testing
