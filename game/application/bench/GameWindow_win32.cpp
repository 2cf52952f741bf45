/*
 * Runs the calling thread's Win32 message queue, polled before each game frame and then waited on
 * after a posted WM_CLOSE.
 */
#include "game/application/bench/GameWindow.h"

#include <windows.h>

#include "engine/framework/PWindowWin32Base.h"

namespace Harvo::Bench {

bool enterFolder(const char* folder) { return SetCurrentDirectoryA(folder) != FALSE; }

bool pumpGameMessages()
{
    MSG message = {};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        // PeekMessage returns nonzero for WM_QUIT too, so only this test ends the game.
        if (message.message == WM_QUIT)
            return false;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return true;
}

void closeGameWindow()
{
    PostMessageA(static_cast<HWND>(Plinth::PFramework::getWindowState().m_window), WM_CLOSE, 0, 0);
    MSG message = {};
    // GetMessage blocks until a message comes; 0 (WM_QUIT) and -1 (an error) both end the loop.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

} // namespace Harvo::Bench
