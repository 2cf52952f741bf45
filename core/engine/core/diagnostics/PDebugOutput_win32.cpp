/*
 * Forwards each call straight to its Win32 counterpart, turning the platform's BOOL into a bool.
 */
#include "engine/core/diagnostics/PDebugOutput.h"

#include <windows.h>

namespace Plinth::PDebugOutput {

void write(const char* text) { OutputDebugStringA(text); }

bool isDebuggerPresent() { return IsDebuggerPresent() != FALSE; }

void debugBreak() { DebugBreak(); }

} // namespace Plinth::PDebugOutput
