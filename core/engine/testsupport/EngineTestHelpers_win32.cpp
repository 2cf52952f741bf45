#include "engine/testsupport/EngineTestHelpers.h"

#include <string>

#include <windows.h>

namespace Plinth::Testing {

namespace {

std::u16string utf16Of(const char* text)
{
    const int units = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::u16string converted(size_t(units > 0 ? units : 1), u'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, reinterpret_cast<WCHAR*>(converted.data()), units);
    return converted;
}

const WCHAR* wide(const std::u16string& text) { return reinterpret_cast<const WCHAR*>(text.c_str()); }

} // namespace

bool setEnvironmentVariable(const char* name, const char* value)
{
    if (!value)
        return SetEnvironmentVariableW(wide(utf16Of(name)), nullptr) != FALSE;
    return SetEnvironmentVariableW(wide(utf16Of(name)), wide(utf16Of(value))) != FALSE;
}

bool setCurrentDirectory(const char* path) { return SetCurrentDirectoryW(wide(utf16Of(path))) != FALSE; }

} // namespace Plinth::Testing
