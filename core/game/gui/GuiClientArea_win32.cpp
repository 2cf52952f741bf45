/*
 * Asks Windows for the client rectangle and turns its edges into a width and height, leaving both
 * outputs untouched on failure.
 */
#include <windows.h>

#include "game/gui/GuiClientArea.h"

namespace Vornak::Gui {

bool getClientSize(void* window, int32_t& width, int32_t& height)
{
    RECT rectangle = {};
    if (!window || !GetClientRect(static_cast<HWND>(window), &rectangle))
        return false;
    width = rectangle.right - rectangle.left;
    height = rectangle.bottom - rectangle.top;
    return true;
}

} // namespace Vornak::Gui
