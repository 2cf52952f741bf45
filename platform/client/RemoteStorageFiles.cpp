#include "platform/client/RemoteStorageFiles.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

int RemoteStorageFiles::create(const std::string& path)
{
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

bool RemoteStorageFiles::write(int file, const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(file, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= size_t(written);
    }
    return true;
}

bool RemoteStorageFiles::flush(int file) { return ::fsync(file) == 0; }

bool RemoteStorageFiles::close(int file) { return ::close(file) == 0; }

bool RemoteStorageFiles::rename(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool RemoteStorageFiles::flushFolder(const std::string& folder)
{
    const int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return false;
    const bool flushed = ::fsync(handle) == 0;
    ::close(handle);
    return flushed;
}

void RemoteStorageFiles::remove(const std::string& path) { ::unlink(path.c_str()); }
