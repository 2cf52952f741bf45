#include "engine/core/PEngine.h"

#include <string>

#include <windows.h>

namespace Plinth {

namespace {

WCHAR* wide(char16_t* text) { return reinterpret_cast<WCHAR*>(text); }
const WCHAR* wide(const char16_t* text) { return reinterpret_cast<const WCHAR*>(text); }

// False for text that is not UTF-8: replacing its bad bytes would name something else.
bool utf16Of(const char* text, std::u16string& converted)
{
    const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
    if (units <= 0)
        return false;
    converted.resize(size_t(units));
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, wide(converted.data()), units);
    converted.resize(size_t(units) - 1);
    return true;
}

// Copies the terminated UTF-16 text as UTF-8 when it fits, terminator included.
PResult copyAsUtf8(const char16_t* text, char* buffer, uint32_t size)
{
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide(text), -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return PE_UNKNOWN_ERROR;
    if (uint32_t(bytes) > size)
        return PE_INSUFFICIENT_DATA;
    WideCharToMultiByte(CP_UTF8, 0, wide(text), -1, buffer, bytes, nullptr, nullptr);
    return PE_OK;
}

} // namespace

PResult getCurrentDirectory(char* buffer, uint32_t size)
{
    if (!buffer)
        return PE_NULL_POINTER;
    std::u16string folder;
    DWORD capacity = 0;
    // Asked with too little room, the call answers the room it needs; another thread may change
    // the folder in between, so ask until it fits.
    for (;;) {
        const DWORD length = GetCurrentDirectoryW(capacity, capacity ? wide(folder.data()) : nullptr);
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
    std::u16string wideName;
    if (!utf16Of(name, wideName))
        return PE_INVALID_ARGUMENT;
    std::u16string value;
    DWORD capacity = 0;
    for (;;) {
        SetLastError(ERROR_SUCCESS);
        const DWORD length =
            GetEnvironmentVariableW(wide(wideName.c_str()), capacity ? wide(value.data()) : nullptr, capacity);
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
