/*
 * Runs the application's window on Win32. Control goes from start through open to createWindow,
 * and creation itself sends WM_CREATE, which stores the window handle and applies the display mode
 * before CreateWindowExA returns. From then on the window procedure turns messages into changes of
 * the shared window state, the settings and the input system, and marks a resize pending where the
 * size or mode may have changed. The nested pumps dispatch the same messages while the main thread
 * waits inside the engine, with a flag that makes a close request wait.
 */
#include "engine/framework/PWindowWin32Base.h"

#include <windows.h>

#include <dbt.h>
#include <windowsx.h>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/PEngine.h"
#include "engine/core/threads/PThread.h"
#include "engine/core/threads/PThreadPool.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/framework/PApplication.h"
#include "engine/framework/PInput.h"
#include "engine/rendering/renderer/PRenderThread.h"
#include "platform/client/ISteamClient.h"

namespace Plinth::PFramework {

namespace {

constexpr DWORD kWindowedStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kBorderlessStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
// The HID device-interface class.
constexpr GUID kHidInterfaceClass = {0x745a17a0, 0x74d3, 0x11d0, {0xb6, 0xfe, 0x00, 0xa0, 0xc9, 0x0f, 0x57, 0xda}};

// Registered by name when the window procedure first runs; zero until then.
UINT g_hostMessage = 0;

HWND applicationWindow() { return static_cast<HWND>(getWindowState().m_window); }

PApplication* currentApplication() { return PApplication::getCurrent(); }

void markResizePending()
{
    // Messages can arrive while no application is current; the mark is then dropped.
    if (PApplication* application = currentApplication())
        application->setResizePending();
}

// Where the windowed window goes on the monitor (from the window's current corner), at the size of
// the settings.
PWindowPlacement placeWindowed(const PApplicationSettings& settings, int32_t left, int32_t top)
{
    RECT frame = {0, 0, 0, 0};
    // Adjusting an empty rectangle yields the bare frame, its left and top negative: -8, -31, 8, 8
    // becomes the margins 8, 31, 8, 8.
    AdjustWindowRect(&frame, kWindowedStyle, FALSE);
    const int32_t margins[4] = {-frame.left, -frame.top, frame.right, frame.bottom};
    return placeWindowOnMonitor(getMonitorRectangle(), settings.m_width, settings.m_height, margins, left, top);
}

void releaseCursorClipUnlessKept()
{
    if (!getWindowState().m_keepCursorClip)
        ClipCursor(nullptr);
}


void onClose()
{
    if (PApplication* application = currentApplication(); application && application->terminate() != PE_OK)
        PError::report(PChannel::Error, "PWindowWin32Base::onClose: An error occurred closing the window on Win32.\n");
}

// Turns the window into a child of the host's and tells the host its handle. A zero handle still
// switches host mode on, without a parent. Full screen and the cursor clip are given up, since the
// host now decides where the window is.
void acceptHost(HWND window, WPARAM wparam, LPARAM lparam, PWindowWin32Base& object)
{
    PWindowState& state = getWindowState();
    state.m_hostMode = 1;
    state.m_hostWindow = wparam;
    state.m_hostData = static_cast<uintptr_t>(lparam);
    if (wparam) {
        const HWND host = reinterpret_cast<HWND>(wparam);
        SetParent(window, host);
        // SendMessageA returns after the host has handled the message, so the host knows the
        // handle before this goes on.
        SendMessageA(host, RegisterWindowMessageA("PLINTHMSG_SENDHWND"), reinterpret_cast<WPARAM>(window), 0);
    }
    state.m_cursorClipped = 0;
    releaseCursorClipUnlessKept();
    object.m_settings->m_fullscreen = 0;
}

LRESULT handleActivation(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    PWindowState& state = getWindowState();
    // A hosted window ignores activation: its active flag and input focus stay as they were.
    if (!state.m_hostMode) {
        const bool activated = LOWORD(wparam) != 0;
        state.m_active = activated ? 1 : 0;
        markResizePending();
        if (PApplication* application = currentApplication())
            application->setInactive(!activated);
        PInput::SetFocus(activated);
    }
    // The default result matters for WM_NCACTIVATE, where zero would refuse the change of the
    // title bar.
    return DefWindowProcA(window, message, wparam, lparam);
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (!g_hostMessage)
        g_hostMessage = RegisterWindowMessageA("PLINTHMSG_HOSTHWND");
    if (!window)
        return 1;
    // During WM_CREATE the user data is still empty, so the object comes from the last argument of
    // CreateWindowExA; later messages find it in the user data.
    PWindowWin32Base* object =
        message == WM_CREATE
            ? static_cast<PWindowWin32Base*>(reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams)
            : reinterpret_cast<PWindowWin32Base*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // Some messages, WM_NCCREATE among them, come before WM_CREATE and find no object. They need
    // the default handling, or the creation would fail.
    if (!object)
        return DefWindowProcA(window, message, wparam, lparam);
    PWindowState& state = getWindowState();
    // No return follows: the host message goes on to the hook and then to the default handling.
    if (message == g_hostMessage)
        acceptHost(window, wparam, lparam, *object);
    // The hook's result is dropped, so it can watch a message but not stop it.
    if (state.m_messageHook)
        state.m_messageHook(window, message, wparam, lparam);

    switch (message) {
    case WM_CREATE: {
        // Needed before applyDisplayMode below, which takes the window from this state.
        state.m_window = window;
        // Stored now rather than after creation returns, so that the messages creation sends
        // (sizing, activation) already find the object.
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
        ShowWindow(window, SW_SHOWNORMAL);
        RECT rectangle = {};
        GetWindowRect(window, &rectangle);
        state.m_windowRect[0] = rectangle.left;
        state.m_windowRect[1] = rectangle.top;
        state.m_windowRect[2] = rectangle.right;
        state.m_windowRect[3] = rectangle.bottom;
        object->applyDisplayMode(0);
        PInput::SetCursorHidden(false);
        PInput::ApplyCursorShape();
        // Any result but -1 lets the creation go on.
        return 1;
    }
    case WM_DESTROY:
        // Puts the quit message in the queue; the nested pumps leave it there.
        PostQuitMessage(0);
        return 1;
    case WM_SIZE: {
        RECT client = {};
        GetClientRect(window, &client);
        // Minimising also clears the active flag. A later size message sets it again and ends the
        // waiting for messages that applyDisplayMode switched on.
        if (wparam == SIZE_MINIMIZED) {
            state.m_minimised = 1;
            state.m_active = 0;
        } else {
            state.m_minimised = 0;
            state.m_waitForMessages = 0;
            state.m_active = 1;
            // A hosted window is sized from outside, so the settings follow it. The message packs
            // the client size: 0x02580320 is 800 wide and 600 high. Otherwise the settings lead
            // and the window follows.
            if (state.m_hostMode) {
                object->m_settings->m_width = LOWORD(lparam);
                object->m_settings->m_height = HIWORD(lparam);
            }
        }
        markResizePending();
        return 0;
    }
    case WM_CLOSE:
        // Inside a nested pump the main thread is in the middle of an engine wait, and terminating
        // the application would pull the engine away beneath it. The request is noted and the
        // window stays.
        if (object->m_pumping) {
            if (PApplication* application = currentApplication())
                application->requestExit(true);
            return 1;
        }
        // The application terminates while its window still exists; the device context is then
        // released with the window it belongs to, and the window goes last.
        onClose();
        if (object->m_deviceContext) {
            ReleaseDC(window, static_cast<HDC>(object->m_deviceContext));
            object->m_deviceContext = nullptr;
        }
        DestroyWindow(window);
        return 1;
    case WM_ERASEBKGND:
        // Claims the background is erased; the default handling would paint the class's black
        // brush over the picture.
        return 1;
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE:
        return handleActivation(window, message, wparam, lparam);
    case WM_SYSCHAR:
        // Character 13 with Alt held is Alt+Enter. It flips the full-screen setting and marks a
        // resize pending; the display mode is not applied from here.
        if (wparam == 13 && !state.m_hostMode) {
            object->m_settings->m_fullscreen = !object->m_settings->m_fullscreen;
            markResizePending();
            const LRESULT result = DefWindowProcA(window, message, wparam, lparam);
            // The Alt key must not stay down once the display has switched.
            PInput::ClearKeyboardState();
            return result;
        }
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Bit 30: the key was already down (a repeat).
        if ((lparam & (LPARAM(1) << 30)) == 0)
            PInput::OnKeyPressed(uint32_t(wparam & 0xFF));
        // Goes on to the default handling, which turns system keys into commands such as closing
        // on Alt+F4.
        break;
    case WM_NCMOUSEMOVE:
        // This message carries screen coordinates, unlike WM_MOUSEMOVE, whose position is relative
        // to the client area.
        PInput::OnCursorOutside(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
        return 1;
    case WM_MOUSEMOVE: {
        const int32_t x = GET_X_LPARAM(lparam);
        const int32_t y = GET_Y_LPARAM(lparam);
        RECT client = {};
        GetClientRect(window, &client);
        // The coordinates are signed and can lie outside the client area while the mouse is
        // captured, hence the test of all four edges. In host mode the cursor counts as outside
        // wherever it is.
        PInput::OnCursorMoved(x, y, x >= 0 && y >= 0 && x < client.right && y < client.bottom && !state.m_hostMode);
        return 1;
    }
    case WM_SYSCOMMAND:
        // Keeps the Alt key from opening the window menu, whose modal loop would hold up the main
        // thread.
        if (wparam == SC_KEYMENU && (HIWORD(lparam) == 0 || lparam < 0) && !state.m_hostMode)
            return 0;
        break;
    case WM_DEVICECHANGE:
        // Leaves just a flag, so the message itself does no device work.
        if (wparam == DBT_DEVICEARRIVAL)
            state.m_deviceArrival = 1;
        return 1;
    default:
        break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

void registerDeviceNotifications(HWND window)
{
    DEV_BROADCAST_DEVICEINTERFACE_A filter = {};
    // Three 4-byte fields, a 16-byte class and a one-character name make 29 bytes, padded to 32.
    filter.dbcc_size = 32;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = kHidInterfaceClass;
    // With the all-classes flag Windows ignores the class in the filter and reports arrivals of
    // other device interfaces too. A failure is reported and the window carries on without
    // notifications.
    if (!RegisterDeviceNotificationA(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE | DEVICE_NOTIFY_ALL_INTERFACE_CLASSES))
        PError::report(PChannel::Error, "Register device notification failed\n");
}

void pumpMessages(void* window, bool onlyOne)
{
    PWindowWin32Base& object = *static_cast<PWindowWin32Base*>(window);
    // Read by WM_CLOSE, which then asks for an exit instead of destroying the window.
    object.m_pumping = 1;
    MSG message;
    // The quit message stays queued for the main loop.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE) && message.message != WM_QUIT &&
           PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
        if (onlyOne)
            break;
    }
    object.m_pumping = 0;
}

} // namespace

PMonitorRectangle getMonitorRectangle()
{
    MONITORINFO info = {};
    // The call fails unless the size is filled in first.
    info.cbSize = sizeof info;
    // Before the window exists the handle is null and the primary monitor is taken, which is what
    // createWindow measures against.
    if (!GetMonitorInfoA(MonitorFromWindow(applicationWindow(), MONITOR_DEFAULTTOPRIMARY), &info)) {
        PError::report(PChannel::Warning, "Failed to get monitor\n");
        return {};
    }
    // Desktop coordinates: a monitor to the left of the primary one has a negative left edge.
    return {info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right - info.rcMonitor.left,
            info.rcMonitor.bottom - info.rcMonitor.top};
}

void setCursorClipFlag(int32_t which, bool value)
{
    PWindowState& state = getWindowState();
    (which == 0 ? state.m_cursorClipped : state.m_keepCursorClip) = value ? 1 : 0;
    // Setting a flag does not clip the cursor here; this call does no more than release it, once
    // neither flag asks for the clip.
    if (!state.m_cursorClipped && !state.m_keepCursorClip)
        ClipCursor(nullptr);
}

void pumpAllMessages(void* window) { pumpMessages(window, false); }

void pumpOneMessage(void* window) { pumpMessages(window, true); }

// The window is handed on as a plain pointer, so the pumps must be taken back with null before it
// is destroyed. The render thread's wait gets the pump that handles one message per call; the
// other two empty the queue.
void setNestedPumps(PWindowWin32Base* window)
{
    PRendering::setD3D11WaitPump(window ? pumpAllMessages : nullptr, window);
    setMainThreadWaitPump(window ? pumpAllMessages : nullptr, window);
    PRendering::setRenderThreadWaitCallback(window ? pumpOneMessage : nullptr, window);
}

PResult PWindowWin32Base::createWindow(const char* suffix)
{
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, "APP_ICON");
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kClassName;
    RegisterClassA(&windowClass);

    PWindowState& state = getWindowState();
    DWORD style = kWindowedStyle;
    int32_t width = m_settings->m_width;
    int32_t height = m_settings->m_height;
    RECT hostRectangle = {};
    // When the host's window cannot be measured, host mode is dropped and the window opens as one
    // of its own.
    if (state.m_hostMode && !GetClientRect(reinterpret_cast<HWND>(state.m_hostWindow), &hostRectangle))
        state.m_hostMode = 0;
    if (state.m_hostMode) {
        style = kBorderlessStyle;
        // A placeholder size; the WM_SIZE handler stores the real one when the host resizes the
        // window.
        width = height = 1;
        m_settings->m_width = m_settings->m_height = 1;
        markResizePending();
    } else {
        // Placed for good once created (a full-screen window goes over the monitor); meanwhile it
        // already fits the screen.
        const PWindowPlacement placement = placeWindowed(*m_settings, 0, 0);
        style = placement.m_framed ? kWindowedStyle : kBorderlessStyle;
        width = placement.m_width;
        height = placement.m_height;
    }

    char title[256];
    PApplication* application = currentApplication();
    makeWindowTitle(application ? application->getName().getText() : "", suffix, title, sizeof title);
    // A window supplied in the settings is used as it is, and none is created.
    HWND window = static_cast<HWND>(m_settings->m_externalWindow);
    if (!window)
        window = CreateWindowExA(0, kClassName, title, style, CW_USEDEFAULT, CW_USEDEFAULT, width, height, nullptr,
                                 nullptr, instance, this);
    // For a created window WM_CREATE has already stored the handle and the object; an external
    // window gets them here.
    state.m_window = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    registerDeviceNotifications(window);
    return PE_OK;
}

void PWindowWin32Base::applyDisplayMode(int32_t)
{
    PWindowState& state = getWindowState();
    // A minimised window sets the flag; WM_SIZE clears it when the window comes back.
    state.m_waitForMessages = state.m_minimised;
    const PDisplayModeDecision mode = decideDisplayMode(*m_settings, state.m_active, state.m_minimised, state.m_hostMode);
    const bool fullscreen = m_settings->m_fullscreen && !state.m_hostMode;
    {
        // The block ends the lock before the window calls below, which send messages straight into
        // the window procedure.
        PRendering::PD3D11ContextLock lock;
        PRendering::PD3D11Context& context = PRendering::getD3D11Context();
        context.setFullscreen(mode.m_exclusive);
        context.setVSync(m_settings->m_vsync);
    }
    const HWND window = applicationWindow();
    if (mode.m_windowed) {
        RECT current = {};
        GetWindowRect(window, &current);
        // Starting from the current corner leaves the window where the user put it, moved just as
        // far as the monitor's edges require.
        const PWindowPlacement placement = placeWindowed(*m_settings, current.left, current.top);
        // A client cut to the screen is the size the application draws at.
        if (placement.m_clientWidth != m_settings->m_width || placement.m_clientHeight != m_settings->m_height) {
            m_settings->m_width = placement.m_clientWidth;
            m_settings->m_height = placement.m_clientHeight;
            markResizePending();
        }
        // Windows caches the frame, so a new style takes effect with the SWP_FRAMECHANGED of the
        // next call.
        SetWindowLongPtrA(window, GWL_STYLE, placement.m_framed ? kWindowedStyle : kBorderlessStyle);
        SetWindowPos(window, nullptr, placement.m_left, placement.m_top, placement.m_width, placement.m_height,
                     SWP_NOZORDER | SWP_FRAMECHANGED);
    } else {
        const PMonitorRectangle monitor = getMonitorRectangle();
        SetWindowLongPtrA(window, GWL_STYLE, WS_POPUP);
        UINT flags = SWP_NOZORDER | SWP_FRAMECHANGED;
        // The host decides a hosted window's place and size; just its style is changed.
        if (state.m_hostMode && !mode.m_exclusive)
            flags |= SWP_NOMOVE | SWP_NOSIZE;
        SetWindowPos(window, nullptr, monitor.m_left, monitor.m_top, monitor.m_width, monitor.m_height, flags);
    }
    // SW_SHOWNA shows the window without activating it, as an active one needs no more; SW_RESTORE
    // brings an inactive one back and activates it.
    ShowWindow(window, mode.m_minimise ? SW_SHOWMINNOACTIVE : state.m_active ? SW_SHOWNA : SW_RESTORE);
    state.m_cursorClipped = fullscreen ? 1 : 0;
    if (!fullscreen)
        releaseCursorClipUnlessKept();
}

PResult PWindowWin32Base::start(char** argv, int32_t argc)
{
    SYSTEM_INFO system = {};
    GetSystemInfo(&system);
    const int32_t processors = static_cast<int32_t>(system.dwNumberOfProcessors);
    PError::report(PChannel::Detail, "[THREAD] Got %d Procs.  Creating %d worker threads\n", processors, processors - 2);
    // Leaves two processors free of workers: 8 processors give 6. With 3 or fewer the pool keeps
    // the count it has.
    if (processors - 2 > 1)
        PThreadPool::setWorkerThreadCount(static_cast<uint32_t>(processors - 2));
    if (initialiseEngine() != PE_OK)
        return PE_UNKNOWN_ERROR;
    return open(argv, argc) == PE_OK ? PE_OK : PE_UNKNOWN_ERROR;
}

PResult PWindowWin32Base::open(char** argv, int32_t argc)
{
    if (createWindow(kTitleSuffix) < 0)
        return PE_UNKNOWN_ERROR;
    // Static because the application is given its address, which must stay valid after this
    // returns.
    static PRendering::PDeviceParameters parameters;
    // Read after createWindow, since applying the display mode there may have cut the size to the
    // monitor.
    parameters.m_width = static_cast<uint32_t>(m_settings->m_width);
    parameters.m_height = static_cast<uint32_t>(m_settings->m_height);
    parameters.m_window = getWindowState().m_window;
    parameters.m_fullscreen = m_settings->m_fullscreen;
    parameters.m_vsync = m_settings->m_vsync;
    parameters.m_anisotropy = static_cast<uint32_t>(m_settings->m_anisotropyLevel);
    // Zero in the settings means no multisampling, which the device expresses as one sample.
    parameters.m_sampleCount = m_settings->m_deviceSamples ? static_cast<uint32_t>(m_settings->m_deviceSamples) : 1;
    PApplication* application = currentApplication();
    application->setDeviceParameters(&parameters);
    // The application must be current by now and hold its device parameters before it initialises.
    const PResult result = application->initialize(argv, argc);
    if (result != PE_OK)
        application->terminate();
    return result;
}

} // namespace Plinth::PFramework
