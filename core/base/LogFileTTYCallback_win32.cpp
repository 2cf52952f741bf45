#include "base/LogFileTTYCallback.h"

#include <windows.h>

namespace Vornak {

void removeLogFile(const char* path)
{
    // Log paths are UTF-8; the wide call keeps names outside the ANSI code page intact.
    const int length = MultiByteToWideChar(CP_UTF8, 0, path, -1, nullptr, 0);
    if (length <= 0)
        return;
    WCHAR* name = new WCHAR[length];
    MultiByteToWideChar(CP_UTF8, 0, path, -1, name, length);
    DeleteFileW(name);
    delete[] name;
}

} // namespace Vornak
