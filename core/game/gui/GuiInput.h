#pragma once
// The window's mouse and keyboard messages turned into CEGUI's injections. The hook is portable:
// it knows the Win32 message numbers as values and reads the client area through the Windows file.
#include <cstdint>

#include <CEGUI/Size.h>
#include <CEGUI/Vector.h>

#include "engine/framework/PWindowMessages.h"

namespace Vornak::Gui {

namespace WindowMessage = Plinth::PFramework::PWindowMessage;

// CEGUI's scan code for a virtual key of the editing and arrow keys; 0 for every other key, which
// reaches CEGUI only as a character.
uint32_t scanCodeForVirtualKey(uintptr_t virtualKey);

// The mouse position of a message's lparam (signed 16-bit x and y, so positions left of or above the
// client area stay negative), scaled from the client area to the display and truncated to whole
// pixels; unscaled when the client area is empty.
CEGUI::Vector2f scaleMousePosition(intptr_t lparam, const CEGUI::Sizef& display, int32_t clientWidth,
                                   int32_t clientHeight);

// Wheel steps of a wheel message: the signed high word of wparam over 120.
float wheelSteps(uintptr_t wparam);

// The key the application keeps for itself (a virtual key; 0 for none, as at the start): its key
// messages, and the characters its presses type, never reach the GUI, so a debug key pressed
// over an open text box does not type into it.
void setApplicationKey(uintptr_t virtualKey);

// The application window's message hook: injects into the default GUI context of the running
// system; always 0, and never lets a CEGUI exception (from an injection or an event handler it
// fires) unwind into the window procedure.
intptr_t guiMessageHook(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam);

} // namespace Vornak::Gui
