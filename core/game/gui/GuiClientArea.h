#pragma once
// The size of a window's client area, read by the Windows file for the GUI's mouse scaling.
#include <cstdint>

namespace Vornak::Gui {

// False when it cannot be read.
bool getClientSize(void* window, int32_t& width, int32_t& height);

} // namespace Vornak::Gui
