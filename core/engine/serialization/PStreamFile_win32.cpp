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

// The file's size and time of last writing as the handle sees them now; false when they cannot be had.
bool stampOf(HANDLE file, uint64_t& size, uint64_t& writeTime)
{
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(file, &information))
        return false;
    size = (uint64_t(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    writeTime = (uint64_t(information.ftLastWriteTime.dwHighDateTime) << 32) | information.ftLastWriteTime.dwLowDateTime;
    return true;
}

} // namespace

bool PStreamFileWin32::isUnchanged() const
{
    uint64_t size = 0, writeTime = 0;
    return stampOf(toHandle(m_handle), size, writeTime) && size == m_openedSize && writeTime == m_openedWriteTime;
}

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
        if (!stampOf(file, m_openedSize, m_openedWriteTime)) {
            CloseHandle(file);
            return PE_FILE_NOT_FOUND;
        }
        m_fileSize = uint32_t(m_openedSize);
        m_handle = reinterpret_cast<uintptr_t>(file);
        m_reading = true;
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
    m_reading = false;
    return true;
}

uint32_t PStreamFileWin32::read(void* destination, uint32_t byteCount)
{
    DWORD delivered = 0;
    if (!isOpen() || !ReadFile(toHandle(m_handle), destination, byteCount, &delivered, nullptr))
        return 0;
    // Looked at once the bytes are in: a change before or while they were read shows by then.
    if (m_reading && !isUnchanged())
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
    if (!isOpen())
        return 0;
    const HANDLE file = toHandle(m_handle);
    if (m_reading) {
        // A reader's file pointer may pass the end, where nothing is: that is a short skip.
        LARGE_INTEGER here, none;
        none.QuadPart = 0;
        if (!isUnchanged() || !SetFilePointerEx(file, none, &here, FILE_CURRENT) ||
            uint64_t(here.QuadPart) + byteCount > m_openedSize)
            return 0;
    }
    LARGE_INTEGER distance;
    distance.QuadPart = byteCount;
    if (!SetFilePointerEx(file, distance, nullptr, FILE_CURRENT))
        return 0;
    return byteCount;
}

void PStreamFileWin32::flush()
{
    if (isOpen())
        FlushFileBuffers(toHandle(m_handle));
}

} // namespace Plinth::PSerialization
