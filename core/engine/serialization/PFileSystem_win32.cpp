#include <windows.h>

#include "engine/core/text/PWideText_win32.h"
#include "engine/serialization/PFileSystem.h"

namespace Plinth::PSerialization {

namespace {

constexpr int kLastErrorTextSize = 256;

bool isDirectory(const WCHAR* path)
{
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Makes sure that `folder` exists as a directory.
PResult ensureFolder(const WCHAR* folder, bool createMissing)
{
    const DWORD attributes = GetFileAttributesW(folder);
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PE_OK : PE_UNKNOWN_ERROR;
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
        return PE_ACCESS_DENIED;
    if (!createMissing)
        return PE_FILE_NOT_FOUND;
    if (!CreateDirectoryW(folder, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return PE_UNKNOWN_ERROR;
    return PE_OK;
}

bool isSeparator(WCHAR c) { return c == '/' || c == '\\'; }

} // namespace

PResult createDirectoryPath(const char* path, bool createMissing)
{
    if (!path)
        return PE_NULL_POINTER;
    const PWideText wide(path, PInvalidUtf8::EndThere);
    PWideText folder(path, PInvalidUtf8::EndThere);
    if (!wide.get() || !folder.get())
        return PE_RESOURCE_UNAVAILABLE;
    if (isDirectory(wide.get()))
        return PE_OK;

    // The folder is rebuilt part by part: a network prefix, the first part, then "\\" and each
    // further part, checked or created as it grows.
    const WCHAR* source = wide.get();
    WCHAR* end = folder.get();
    if (isSeparator(source[0]) && isSeparator(source[1])) {
        *end++ = '\\';
        *end++ = '\\';
    }
    int parts = 0;
    for (;;) {
        while (isSeparator(*source))
            ++source;
        if (!*source)
            break;
        if (parts++ > 0)
            *end++ = '\\';
        while (*source && !isSeparator(*source))
            *end++ = *source++;
        *end = 0;
        if (parts < 2)
            continue;
        const PResult result = ensureFolder(folder.get(), createMissing);
        if (result != PE_OK)
            return result;
    }
    return parts < 2 ? PE_INVALID_ARGUMENT : PE_OK;
}

PResult lastErrorText(PString& out)
{
    const DWORD error = GetLastError();
    WCHAR* message = nullptr;
    const DWORD length =
        error ? FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                               nullptr, error, 0, reinterpret_cast<WCHAR*>(&message), 0, nullptr)
              : 0;
    char narrow[kLastErrorTextSize];
    int bytes = 0;
    // A message too long for the text loses characters from its end.
    for (int count = int(length); count > 0 && bytes <= 0; --count)
        bytes = WideCharToMultiByte(CP_ACP, 0, message, count, narrow, sizeof narrow - 1, nullptr, nullptr);
    if (message)
        LocalFree(message);
    if (bytes <= 0)
        return out.set(nullptr);
    narrow[bytes] = 0;
    return out.set(narrow);
}

} // namespace Plinth::PSerialization
