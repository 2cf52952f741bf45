#include <windows.h>

#include "game/gui/GuiInput.h"
#include "game/gui/tests/HookedWindow.h"

namespace Vornak::Gui::Testing {

namespace {

constexpr char kWindowClass[] = "VornakGuiHookedWindow";

LRESULT CALLBACK hookedProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    guiMessageHook(window, message, wparam, lparam);
    return DefWindowProcA(window, message, wparam, lparam);
}

} // namespace

void* createHookedWindow(uint32_t clientWidth, uint32_t clientHeight)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = hookedProcedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassA(&windowClass);
    RECT frame = {0, 0, static_cast<LONG>(clientWidth), static_cast<LONG>(clientHeight)};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    return CreateWindowA(kWindowClass, kWindowClass, WS_OVERLAPPEDWINDOW, 0, 0, frame.right - frame.left,
                         frame.bottom - frame.top, nullptr, nullptr, windowClass.hInstance, nullptr);
}

void destroyHookedWindow(void* window)
{
    DestroyWindow(static_cast<HWND>(window));
    UnregisterClassA(kWindowClass, GetModuleHandleA(nullptr));
}

bool postToWindow(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    HWND handle = static_cast<HWND>(window);
    if (!PostMessageA(handle, message, wparam, lparam))
        return false;
    MSG queued;
    while (PeekMessageA(&queued, handle, 0, 0, PM_REMOVE))
        DispatchMessageA(&queued);
    return true;
}

} // namespace Vornak::Gui::Testing
