/*
 * Remembers the process-wide current folder before switching to another one, so that destruction
 * can switch back, and asks Windows for the process id.
 */
#include "CrashTestCalls.h"

#include <windows.h>

namespace Plinth::Testing {

CurrentFolder::CurrentFolder(const std::string& folder)
{
    char previous[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof previous, previous);
    m_previous = previous;
    SetCurrentDirectoryA(folder.c_str());
}

CurrentFolder::~CurrentFolder() { SetCurrentDirectoryA(m_previous.c_str()); }

uint32_t currentProcessId() { return GetCurrentProcessId(); }

} // namespace Plinth::Testing
