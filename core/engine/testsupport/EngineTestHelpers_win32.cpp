/*
 * Turns UTF-8 names, values and paths into wide text for the Win32 calls and reports their success
 * as a bool.
 */
#include "engine/testsupport/EngineTestHelpers.h"

#include <windows.h>

#include "engine/core/text/PWideText_win32.h"

namespace Plinth::Testing {

bool setEnvironmentVariable(const char* name, const char* value)
{
    const PWideText wideName(name, PInvalidUtf8::Replace);
    if (!value)
        return SetEnvironmentVariableW(wideName.get(), nullptr) != FALSE;
    // The temporary wide value lives until the call has returned.
    return SetEnvironmentVariableW(wideName.get(), PWideText(value, PInvalidUtf8::Replace).get()) != FALSE;
}

bool setCurrentDirectory(const char* path)
{
    return SetCurrentDirectoryW(PWideText(path, PInvalidUtf8::Replace).get()) != FALSE;
}

} // namespace Plinth::Testing
