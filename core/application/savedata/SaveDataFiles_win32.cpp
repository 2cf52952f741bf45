/*
 * Carries out the save-data file operations through the Windows API, and turns a Windows path into
 * a host path through Wine. Every path arrives as UTF-8 and is converted to wide text first; one
 * that does not convert is refused before any file is touched.
 */
#include "application/savedata/SaveDataFiles.h"

#include <windows.h>

#include "engine/core/text/PWideText_win32.h"

using Plinth::PInvalidUtf8;
using Plinth::PWideText;

namespace Vornak::Game::SaveDataFiles {

namespace {

// 0 when the call succeeds on the two names, or the platform's error.
template <class Call>
uint32_t callOnTwoFiles(const char* from, const char* to, Call call)
{
    // Refuse makes invalid UTF-8 fail instead of being altered, which could name a different file.
    const PWideText source(from, PInvalidUtf8::Refuse);
    const PWideText target(to, PInvalidUtf8::Refuse);
    if (source.status() != Plinth::PE_OK || target.status() != Plinth::PE_OK)
        return ERROR_INVALID_NAME;
    // The error is read directly after the failed call, before the name buffers are destroyed, as
    // later system calls may overwrite it.
    return call(source.get(), target.get()) ? 0 : uint32_t(GetLastError());
}

} // namespace

uint32_t copyFileOver(const char* from, const char* to)
{
    return callOnTwoFiles(from, to, [](const WCHAR* source, const WCHAR* target) {
        // FALSE turns off the fail-if-exists behaviour, so an existing target is replaced.
        return CopyFileW(source, target, FALSE);
    });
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
    // WriteFile can succeed with fewer bytes than asked for, so the count is compared too.
    bool whole = WriteFile(file, bytes, byteCount, &written, nullptr) && written == byteCount;
    // The system call stands on the left of && so that it runs even after a failed write; the same
    // order below ensures that the handle is closed in every case.
    whole = FlushFileBuffers(file) && whole;
    return CloseHandle(file) && whole;
}

uint32_t moveFileOver(const char* from, const char* to)
{
    return callOnTwoFiles(from, to, [](const WCHAR* source, const WCHAR* target) {
        // Write-through delays the return until the move has reached the disk. Copying is not
        // allowed as a fallback, so a move to another volume fails.
        return MoveFileExW(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    });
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
    // The result is kept aside so that Wine's buffer, which comes from the process heap, is freed
    // whether or not the text could be stored.
    const Plinth::PResult result = out.set(host);
    HeapFree(GetProcessHeap(), 0, host);
    return result;
}

} // namespace Vornak::Game::SaveDataFiles
