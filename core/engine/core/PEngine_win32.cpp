#include "engine/core/PEngine.h"

#include <string>

#include <windows.h>

#include "engine/core/text/PWideText_win32.h"

namespace Plinth {

PResult getCurrentDirectory(char* buffer, uint32_t size)
{
    if (!buffer)
        return PE_NULL_POINTER;
    std::u16string folder;
    DWORD capacity = 0;
    // Asked with too little room, the call answers the room it needs; another thread may change
    // the folder in between, so ask until it fits.
    for (;;) {
        const DWORD length = GetCurrentDirectoryW(capacity, capacity ? asWide(folder.data()) : nullptr);
        if (length == 0)
            return PE_UNKNOWN_ERROR;
        if (length < capacity) {
            folder.resize(length);
            return copyAsUtf8(folder.c_str(), buffer, size);
        }
        capacity = length;
        folder.resize(capacity);
    }
}

PResult getEnvironmentVariable(const char* name, char* buffer, uint32_t size)
{
    if (!name || !buffer)
        return PE_NULL_POINTER;
    // Replacing a name's bad bytes would name another variable.
    const PWideText wideName(name, PInvalidUtf8::Refuse);
    if (wideName.status() != PE_OK)
        return wideName.status();
    std::u16string value;
    DWORD capacity = 0;
    for (;;) {
        SetLastError(ERROR_SUCCESS);
        const DWORD length =
            GetEnvironmentVariableW(wideName.get(), capacity ? asWide(value.data()) : nullptr, capacity);
        if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND)
            return PE_INVALID_ARGUMENT;
        // 0 without that error is an empty value.
        if (length < capacity || length == 0) {
            value.resize(length);
            return copyAsUtf8(value.c_str(), buffer, size);
        }
        capacity = length;
        value.resize(capacity);
    }
}

} // namespace Plinth
