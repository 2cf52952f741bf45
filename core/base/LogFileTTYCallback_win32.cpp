#include "base/LogFileTTYCallback.h"

#include <windows.h>

#include "engine/core/text/PWideText_win32.h"

namespace Vornak {

void removeLogFile(const char* path)
{
    // Log paths are UTF-8; the wide call keeps names outside the ANSI code page intact.
    const Plinth::PWideText name(path, Plinth::PInvalidUtf8::Replace);
    if (name.get())
        DeleteFileW(name.get());
}

} // namespace Vornak
