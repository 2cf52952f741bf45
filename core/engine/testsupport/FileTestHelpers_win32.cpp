/*
 * Implements the file helpers on Win32 calls, turning UTF-8 paths into UTF-16 through Wide. The
 * share modes passed to CreateFileW decide which helpers can have the same file open together, so
 * changing one alters what tests of locked files see. TemporaryFolder creates its folder on
 * construction and hands it to removeTree at the end.
 */
#include "engine/testsupport/FileTestHelpers.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <utility>

#include "engine/core/text/PWideText_win32.h"

namespace Plinth::Testing {

namespace {

// UTF-16 texts as char16_t strings: the C++ library's wide strings assume another wchar_t size.
class Wide {
public:
    explicit Wide(const std::string& text)
    {
        const PWideText converted(text.c_str(), PInvalidUtf8::Replace);
        if (converted.get())
            m_text = reinterpret_cast<const char16_t*>(converted.get());
    }
    explicit Wide(std::u16string text) : m_text(std::move(text)) {}

    // The pointer leads into m_text, so it is good only while this object lives; a temporary lasts
    // until the call it is passed to returns.
    const WCHAR* c_str() const { return asWide(m_text.c_str()); }
    const std::u16string& text() const { return m_text; }

private:
    std::u16string m_text;
};

Wide wide(const std::string& text) { return Wide(text); }

// The folder must end with a backslash, as names are appended to it directly. Contents go first,
// because RemoveDirectoryW removes only empty folders.
void removeTree(const std::u16string& folder)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(Wide(folder + u"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::u16string name = reinterpret_cast<const char16_t*>(found.cFileName);
            // These entries name the folder itself and its parent, so following them would leave
            // the tree or never end.
            if (name == u"." || name == u"..")
                continue;
            const std::u16string path = folder + name;
            // DeleteFileW refuses read-only files, so the attribute is cleared beforehand.
            SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_NORMAL);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removeTree(path + u"\\");
            else
                DeleteFileW(Wide(path).c_str());
        } while (FindNextFileW(search, &found));
        // An open search can keep the folder from being removed.
        FindClose(search);
    }
    RemoveDirectoryW(Wide(folder).c_str());
}

} // namespace

std::string hostPath(const std::string& path)
{
    char* name = wine_get_unix_file_name(wide(path).c_str());
    if (!name)
        return std::string();
    std::string host(name);
    // The name was allocated on the process heap for the caller, so it is freed here once copied.
    HeapFree(GetProcessHeap(), 0, name);
    return host;
}

TemporaryFolder::TemporaryFolder()
{
    char base[MAX_PATH] = {};
    GetTempPathA(sizeof base, base);
    for (unsigned attempt = 0;; ++attempt) {
        const std::string candidate = std::string(base) + "plinth_test_" +
                                      std::to_string(GetCurrentProcessId()) + "_" + std::to_string(attempt);
        // Creation fails for a name that exists, so success means the folder is new. Process 42
        // tries plinth_test_42_0, then plinth_test_42_1.
        if (CreateDirectoryA(candidate.c_str(), nullptr)) {
            m_path = candidate + "\\";
            return;
        }
    }
}

TemporaryFolder::~TemporaryFolder() { removeTree(wide(m_path).text()); }

int64_t fileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(wide(path).c_str(), GetFileExInfoStandard, &data))
        return -1;
    // The high half is widened before the shift, which a 32-bit value could not take. High 1 and
    // low 5 give 4294967301.
    return (int64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

void writeWholeFile(const std::string& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

void appendToFile(const std::string& path, const char* text)
{
    // With append access alone, each write lands at the end of the file, wherever that is by then.
    HANDLE file = CreateFileW(wide(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, text, DWORD(strlen(text)), &written, nullptr);
    CloseHandle(file);
}

std::string readWholeFile(const std::string& path)
{
    // Sharing for writing lets this open a file that another handle is still writing.
    HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::string bytes(size_t(fileSize(path)), '\0');
    DWORD delivered = 0;
    ReadFile(file, bytes.data(), DWORD(bytes.size()), &delivered, nullptr);
    CloseHandle(file);
    // Fewer bytes than the size may arrive, and the unread zeros must not pass as content.
    bytes.resize(delivered);
    return bytes;
}

void deleteFile(const std::string& path) { DeleteFileW(wide(path).c_str()); }

// Deletion is not shared either, so DeleteFileW fails while the handle is open.
ReadingHolder::ReadingHolder(const std::string& path)
    : m_handle(CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr))
{
}

ReadingHolder::~ReadingHolder() { CloseHandle(m_handle); }

bool isDirectory(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    // The invalid value has all bits set, so without the first test a missing path would count as
    // a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool canOpenForWriting(const std::string& path)
{
    // OPEN_EXISTING neither creates nor empties the file. A live ReadingHolder on it also makes
    // this fail.
    HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

void setLastPlatformError(uint32_t code) { SetLastError(code); }

} // namespace Plinth::Testing
