#include <windows.h>

#include "engine/core/text/PWideText_win32.h"
#include "engine/serialization/PStreamFile.h"

namespace Plinth::PSerialization {

namespace {

HANDLE toHandle(uintptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

HANDLE openForReading(const WCHAR* name)
{
    return CreateFileW(name, FILE_READ_DATA, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                       nullptr);
}

} // namespace

PResult PStreamFileWin32::open(const char* name, bool forReading)
{
    close();
    if (!name)
        return PE_NULL_POINTER;
    const PWideText wide(name, PInvalidUtf8::EndThere);
    if (!wide.get())
        return PE_OUT_OF_MEMORY;
    if (forReading) {
        const HANDLE file = openForReading(wide.get());
        if (file == INVALID_HANDLE_VALUE)
            return PE_FILE_NOT_FOUND;
        LARGE_INTEGER size;
        if (GetFileSizeEx(file, &size))
            m_fileSize = size.LowPart;
        m_handle = reinterpret_cast<uintptr_t>(file);
        return PE_OK;
    }
    // An existing file is not truncated here: closing cuts it where writing stopped.
    const HANDLE file =
        CreateFileW(wide.get(), FILE_WRITE_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        m_handle = reinterpret_cast<uintptr_t>(file);
        return PE_OK;
    }
    const HANDLE probe = openForReading(wide.get());
    if (probe == INVALID_HANDLE_VALUE)
        return PE_FILE_NOT_FOUND;
    CloseHandle(probe);
    return PE_WRITE_PROTECTED;
}

bool PStreamFileWin32::close()
{
    if (!isOpen())
        return true;
    // Without write access (a reader) this changes nothing.
    SetEndOfFile(toHandle(m_handle));
    CloseHandle(toHandle(m_handle));
    m_handle = kInvalidHandle;
    return true;
}

uint32_t PStreamFileWin32::read(void* destination, uint32_t byteCount)
{
    DWORD delivered = 0;
    if (!isOpen() || !ReadFile(toHandle(m_handle), destination, byteCount, &delivered, nullptr))
        return 0;
    return delivered;
}

bool PStreamFileWin32::write(const void* source, uint32_t byteCount)
{
    DWORD written = 0;
    return isOpen() && WriteFile(toHandle(m_handle), source, byteCount, &written, nullptr) && written == byteCount;
}

uint32_t PStreamFileWin32::skip(uint32_t byteCount)
{
    LARGE_INTEGER distance;
    distance.QuadPart = byteCount;
    if (!isOpen() || !SetFilePointerEx(toHandle(m_handle), distance, nullptr, FILE_CURRENT))
        return 0;
    return byteCount;
}

void PStreamFileWin32::flush()
{
    if (isOpen())
        FlushFileBuffers(toHandle(m_handle));
}

} // namespace Plinth::PSerialization
