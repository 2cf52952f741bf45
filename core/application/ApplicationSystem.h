#pragma once
// The Windows calls behind the application's settings, folders and start-up file (implemented by
// the Windows file). Paths are UTF-8.
#include <cstdint>

#include "engine/core/containers/PString.h"

namespace Vornak::Application::System {

// The user's local application-data folder, without a trailing separator; false when the shell
// cannot give it.
bool getLocalAppDataFolder(Plinth::PString& out);
// The TEMP variable's value; false when it is missing, empty, or changes length while read.
bool getTempVariable(Plinth::PString& out);
bool isFolder(const char* path);
// Creates one folder (not its parents); a folder that exists already counts as created.
bool createFolder(const char* path);
// The running program's full path, at most 260 characters; false when it cannot be read.
bool getExecutablePath(Plinth::PString& out);
bool setWorkingFolder(const char* path);
// The full rectangle's size of the monitor holding the window (the primary one for null).
bool getMonitorSize(void* window, int32_t& width, int32_t& height);
// Puts the cursor at the centre of the window's client area; false without a window or when its
// rectangle cannot be read.
bool centreCursor(void* window);

} // namespace Vornak::Application::System
