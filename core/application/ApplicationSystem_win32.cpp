/*
 * Answers the application's questions about folders, the monitor and the cursor through the
 * wide-character Windows calls. Paths come in as UTF-8 and are widened before the call, and
 * results go back through one shared conversion to UTF-8. Failures come back as false.
 */
#include "application/ApplicationSystem.h"

#include <windows.h>
#include <shlobj.h>

#include "engine/core/text/PWideText_win32.h"

namespace Vornak::Application::System {

namespace {

// Kept by UTF-8 form; false when the text cannot be converted.
bool setFromWide(const WCHAR* text, Plinth::PString& out)
{
    // A UTF-16 unit takes at most 3 bytes in UTF-8, so a path of 260 units needs at most 780 of
    // these 1040 bytes.
    char buffer[4 * MAX_PATH];
    return Plinth::copyAsUtf8(reinterpret_cast<const char16_t*>(text), buffer, sizeof buffer) == Plinth::PE_OK &&
           out.set(buffer) == Plinth::PE_OK;
}

} // namespace

bool getLocalAppDataFolder(Plinth::PString& out)
{
    WCHAR* path = nullptr;
    const bool found = SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &path)) &&
                       setFromWide(path, out);
    // The shell's buffer must be released after a failure too, and releasing null does nothing.
    CoTaskMemFree(path);
    return found;
}

bool getTempVariable(Plinth::PString& out)
{
    // This call counts the terminator and the second does not: "C:\Temp" gives 8, then 7. Any
    // other second result means the variable changed in between.
    const DWORD size = GetEnvironmentVariableW(L"TEMP", nullptr, 0);
    if (size <= 1 || size > 32767)
        return false;
    WCHAR value[32767];
    return GetEnvironmentVariableW(L"TEMP", value, size) == size - 1 && setFromWide(value, out);
}

bool isFolder(const char* path)
{
    const Plinth::PWideText name(path, Plinth::PInvalidUtf8::Refuse);
    // Text that is not valid UTF-8 has no wide form and is no folder.
    if (!name.get())
        return false;
    const DWORD attributes = GetFileAttributesW(name.get());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool createFolder(const char* path)
{
    const Plinth::PWideText name(path, Plinth::PInvalidUtf8::Refuse);
    return name.get() && (CreateDirectoryW(name.get(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
}

bool getExecutablePath(Plinth::PString& out)
{
    WCHAR path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A path that was cut short returns MAX_PATH itself, so only smaller lengths are whole paths.
    return length > 0 && length < MAX_PATH && setFromWide(path, out);
}

bool setWorkingFolder(const char* path)
{
    const Plinth::PWideText name(path, Plinth::PInvalidUtf8::Refuse);
    return name.get() && SetCurrentDirectoryW(name.get());
}

bool getMonitorSize(void* window, int32_t& width, int32_t& height)
{
    const HMONITOR monitor = window ? MonitorFromWindow(static_cast<HWND>(window), MONITOR_DEFAULTTOPRIMARY)
                                    : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO information = {};
    // Windows rejects the structure unless its size is filled in beforehand.
    information.cbSize = sizeof information;
    if (!GetMonitorInfoW(monitor, &information))
        return false;
    // Edges are desktop coordinates and can be negative: left -1920 and right 0 give a width of
    // 1920.
    width = information.rcMonitor.right - information.rcMonitor.left;
    height = information.rcMonitor.bottom - information.rcMonitor.top;
    return true;
}

bool centreCursor(void* window)
{
    RECT client = {};
    if (!window || !GetClientRect(static_cast<HWND>(window), &client))
        return false;
    POINT centre{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
    // SetCursorPos takes screen coordinates, so the client centre, (640, 360) for a 1280 by 720
    // area, is converted first.
    return ClientToScreen(static_cast<HWND>(window), &centre) && SetCursorPos(centre.x, centre.y);
}

} // namespace Vornak::Application::System
