#include "application/savedata/SaveDataFiles.h"

#include <windows.h>

#include "engine/core/text/PWideText_win32.h"

using Plinth::PInvalidUtf8;
using Plinth::PWideText;

namespace Vornak::Game::SaveDataFiles {

uint32_t copyFileOver(const char* from, const char* to)
{
    const PWideText source(from, PInvalidUtf8::Refuse);
    const PWideText target(to, PInvalidUtf8::Refuse);
    if (source.status() != Plinth::PE_OK || target.status() != Plinth::PE_OK)
        return ERROR_INVALID_NAME;
    return CopyFileW(source.get(), target.get(), FALSE) ? 0 : uint32_t(GetLastError());
}

bool writeNewFile(const char* path, const void* bytes, uint32_t byteCount)
{
    const PWideText name(path, PInvalidUtf8::Refuse);
    if (name.status() != Plinth::PE_OK)
        return false;
    const HANDLE file =
        CreateFileW(name.get(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    WriteFile(file, bytes, byteCount, &written, nullptr);
    CloseHandle(file);
    return true;
}

uint32_t lastSystemError() { return uint32_t(GetLastError()); }

Plinth::PResult hostPathOf(const char* path, Plinth::PString& out)
{
    const PWideText name(path, PInvalidUtf8::Refuse);
    if (name.status() != Plinth::PE_OK)
        return name.status();
    char* host = wine_get_unix_file_name(name.get());
    if (!host)
        return Plinth::PE_NOT_FOUND;
    const Plinth::PResult result = out.set(host);
    HeapFree(GetProcessHeap(), 0, host);
    return result;
}

} // namespace Vornak::Game::SaveDataFiles
