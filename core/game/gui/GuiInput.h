#pragma once
// The window's mouse and keyboard messages turned into CEGUI's injections. The hook is portable:
// it knows the Win32 message numbers as values and reads the client area through the Windows file.
#include <cstdint>

#include <CEGUI/Size.h>
#include <CEGUI/Vector.h>

namespace Vornak::Gui {

namespace WindowMessage {
inline constexpr uint32_t KeyDown = 0x0100;
inline constexpr uint32_t KeyUp = 0x0101;
inline constexpr uint32_t Char = 0x0102;
inline constexpr uint32_t MouseMove = 0x0200;
inline constexpr uint32_t LeftButtonDown = 0x0201;
inline constexpr uint32_t LeftButtonUp = 0x0202;
inline constexpr uint32_t LeftButtonDoubleClick = 0x0203;
inline constexpr uint32_t RightButtonDown = 0x0204;
inline constexpr uint32_t RightButtonUp = 0x0205;
inline constexpr uint32_t MiddleButtonDown = 0x0207;
inline constexpr uint32_t MiddleButtonUp = 0x0208;
inline constexpr uint32_t MouseWheel = 0x020A;
} // namespace WindowMessage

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

// The application window's message hook: injects into the default GUI context of the running
// system; always 0, and never lets a CEGUI exception (from an injection or an event handler it
// fires) unwind into the window procedure.
intptr_t guiMessageHook(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam);

} // namespace Vornak::Gui
