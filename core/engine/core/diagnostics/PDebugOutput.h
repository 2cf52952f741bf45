#pragma once
// The platform's debugger services, behind a portable surface (implemented by the Windows file).

namespace Plinth::PDebugOutput {

void write(const char* text);
bool isDebuggerPresent();
void debugBreak();

} // namespace Plinth::PDebugOutput
