/*
 * Translates the tests' named messages into Windows messages and wraps the window and queue calls,
 * so that the tests need no Windows header. Sending and posting share one encoding. The queue
 * functions act on the calling thread's queue, so they belong on the thread that made the window.
 */
#include "engine/framework/tests/WindowTestCalls.h"

#include <windows.h>

#include <dbt.h>

namespace Plinth::Testing {

namespace {

struct Encoded {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
};

Encoded encode(WindowMessage message, uint32_t width, uint32_t height)
{
    switch (message) {
    case WindowMessage::Close:
        return {WM_CLOSE, 0, 0};
    case WindowMessage::Minimise:
        // Only reports a minimise; the window itself keeps its size.
        return {WM_SIZE, SIZE_MINIMIZED, 0};
    case WindowMessage::Restore:
        // Width goes in the low 16 bits and height in the high: 800 x 600 gives 0x02580320.
        return {WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height)};
    case WindowMessage::Activate:
        return {WM_ACTIVATEAPP, TRUE, 0};
    case WindowMessage::Deactivate:
        return {WM_ACTIVATEAPP, FALSE, 0};
    case WindowMessage::AltEnter:
        // Character 13 is Enter, and bit 29 says that Alt is held.
        return {WM_SYSCHAR, 13, static_cast<LPARAM>(1u << 29)};
    case WindowMessage::KeyMenu:
        return {WM_SYSCOMMAND, SC_KEYMENU, 0};
    case WindowMessage::DeviceArrival:
        return {WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 0};
    case WindowMessage::DeviceRemoval:
        return {WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, 0};
    case WindowMessage::Host:
        // Registered messages get their number at run time; the same string yields the same number
        // throughout the session.
        return {RegisterWindowMessageA("PLINTHMSG_HOSTHWND"), width, 0};
    }
    return {WM_NULL, 0, 0};
}

} // namespace

intptr_t sendWindowMessage(void* window, WindowMessage message, uint32_t width, uint32_t height)
{
    const Encoded encoded = encode(message, width, height);
    return SendMessageA(static_cast<HWND>(window), encoded.message, encoded.wparam, encoded.lparam);
}

void postWindowMessage(void* window, WindowMessage message)
{
    // A posted message carries no size or host window.
    const Encoded encoded = encode(message, 0, 0);
    PostMessageA(static_cast<HWND>(window), encoded.message, encoded.wparam, encoded.lparam);
}

void postQuitMessage() { PostQuitMessage(0); }

bool isQuitMessageQueued()
{
    MSG message;
    return PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
}

void discardMessages()
{
    // The paint message is made again for as long as the window is not validated: it is left.
    MSG message;
    // The two ranges skip WM_PAINT alone; WM_QUIT lies in the second.
    while (PeekMessageA(&message, nullptr, 0, WM_PAINT - 1, PM_REMOVE) ||
           PeekMessageA(&message, nullptr, WM_PAINT + 1, ~0u, PM_REMOVE)) {
    }
}

bool isWindow(void* window) { return IsWindow(static_cast<HWND>(window)) != FALSE; }

std::string getWindowTitle(void* window)
{
    // Zeroed, so a failed call gives an empty string.
    char title[256] = {};
    GetWindowTextA(static_cast<HWND>(window), title, sizeof title);
    return title;
}

std::string getWindowClassName(void* window)
{
    char name[256] = {};
    GetClassNameA(static_cast<HWND>(window), name, sizeof name);
    return name;
}

void getClientSize(void* window, int32_t& width, int32_t& height)
{
    RECT client = {};
    GetClientRect(static_cast<HWND>(window), &client);
    width = client.right - client.left;
    height = client.bottom - client.top;
}

void restoreWindow(void* window) { ShowWindow(static_cast<HWND>(window), SW_RESTORE); }

void* getWindowUserData(void* window)
{
    return reinterpret_cast<void*>(GetWindowLongPtrA(static_cast<HWND>(window), GWLP_USERDATA));
}

// Windows lets only the creating thread destroy a window.
void destroyWindow(void* window) { DestroyWindow(static_cast<HWND>(window)); }

} // namespace Plinth::Testing
