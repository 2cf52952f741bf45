/*
 * Subclasses a hidden window so that posted messages reach the GUI's hook, then pumps its queue on
 * the calling thread.
 */
#include <windows.h>

#include "engine/d3d11/testsupport/D3D11TestCalls.h"
#include "game/gui/GuiInput.h"
#include "game/gui/tests/HookedWindow.h"

namespace Vornak::Gui::Testing {

namespace {

LRESULT CALLBACK hookedProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    guiMessageHook(window, message, wparam, lparam);
    return DefWindowProcA(window, message, wparam, lparam);
}

} // namespace

// The device tests' hidden window, its procedure replaced by one that passes every message to the hook.
void* createHookedWindow(uint32_t clientWidth, uint32_t clientHeight)
{
    void* window = Plinth::Testing::createHiddenWindow(clientWidth, clientHeight);
    // A null window is returned as it is, with no procedure to replace.
    if (window)
        SetWindowLongPtrA(static_cast<HWND>(window), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hookedProcedure));
    return window;
}

void destroyHookedWindow(void* window) { Plinth::Testing::destroyWindow(window); }

bool postToWindow(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    HWND handle = static_cast<HWND>(window);
    if (!PostMessageA(handle, message, wparam, lparam))
        return false;
    MSG queued;
    // The handle limits the pump to this window's messages. Messages posted to it during dispatch
    // are handled too, but without TranslateMessage a key press yields no WM_CHAR.
    while (PeekMessageA(&queued, handle, 0, 0, PM_REMOVE))
        DispatchMessageA(&queued);
    return true;
}

} // namespace Vornak::Gui::Testing
