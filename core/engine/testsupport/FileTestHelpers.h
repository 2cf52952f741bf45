#pragma once
// Windows-side file helpers for tests (implemented in the _win32 file, but for the host's own
// writes, which the portable file makes). Paths are UTF-8 Windows paths.
#include <cstdint>
#include <string>

namespace Plinth::Testing {

// A fresh folder (path with a trailing backslash) removed with everything in it by the destructor.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + name; }

private:
    std::string m_path;
};

// -1 when the file does not exist.
int64_t fileSize(const std::string& path);
void writeWholeFile(const std::string& path, const std::string& bytes);
// Creates the file when it does not exist.
void appendToFile(const std::string& path, const char* text);
// Empty when the file cannot be read.
std::string readWholeFile(const std::string& path);
void deleteFile(const std::string& path);
// The path on the machine under Wine, where the host's own file calls reach the file past the share
// modes of Windows handles (as another program writing it would); empty when it has none.
std::string hostPath(const std::string& path);
// A file changed by another program on the machine while this one holds it: rewritten whole
// through the host's own file calls, its time of last writing a second on; false when it has no
// host path.
bool rewriteFromOutside(const std::string& path, const std::string& bytes);
// Holds a file open for reading while it lives, letting others read it but not write it.
class ReadingHolder {
public:
    explicit ReadingHolder(const std::string& path);
    ~ReadingHolder();
    ReadingHolder(const ReadingHolder&) = delete;
    ReadingHolder& operator=(const ReadingHolder&) = delete;

private:
    void* m_handle;
};
bool isDirectory(const std::string& path);
// Whether a file can be opened for writing right now (no one else holds it for writing).
bool canOpenForWriting(const std::string& path);
void setLastPlatformError(uint32_t code);

} // namespace Plinth::Testing
