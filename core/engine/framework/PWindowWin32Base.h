#pragma once
// The application's one top-level window: its creation, display mode and message handling, and the
// nested pumps the engine runs while the main thread waits. The Windows file implements it; this
// surface stays portable, with window handles carried as plain pointers.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"

namespace Plinth::PFramework {

struct PApplicationSettings;

// Owned by the entry for the whole run; the window procedure finds it through the window's data.
class PWindowWin32Base {
public:
    static constexpr const char* kClassName = "PlinthFrameworkClass";
    static constexpr const char* kTitleSuffix = " (D3D11)";

    explicit PWindowWin32Base(PApplicationSettings* settings) : m_settings(settings) {}

    // Worker count, engine start and open: PE_UNKNOWN_ERROR on any failure.
    PResult start(char** argv, int32_t argc);
    // Creates the window, fills the device parameters and initialises the application (terminated
    // again when that fails).
    PResult open(char** argv, int32_t argc);
    PResult createWindow(const char* suffix);
    void applyDisplayMode(int32_t ignored);

    PApplicationSettings* m_settings;
    void* m_deviceContext = nullptr;
    // Set while a nested pump runs: a close request then only asks the application to exit.
    uint8_t m_pumping = 0;
};

using PWindowMessageHook = intptr_t (*)(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam);

// The process-wide window state, touched on the main thread only.
struct PWindowState {
    void* m_window = nullptr;
    int32_t m_windowRect[4] = {};
    uint8_t m_hostMode = 0;
    // The host's window: the host message's argument, or the "host=" option.
    uintptr_t m_hostWindow = 0;
    uintptr_t m_hostData = 0;
    uint8_t m_active = 1;
    // Keyboard-and-mouse focus and pad focus.
    uint8_t m_focus[2] = {1, 1};
    uint8_t m_mouseButtonSuppression[3] = {};
    uint8_t m_minimised = 0;
    uint8_t m_waitForMessages = 0;
    uint8_t m_cursorClipped = 0;
    uint8_t m_keepCursorClip = 0;
    uint8_t m_deviceArrival = 0;
    // Sees every message of the window before it is handled.
    PWindowMessageHook m_messageHook = nullptr;
};
PWindowState& getWindowState();
// The hook the window procedure hands every message to before its own handling; null for none.
void setWindowMessageHook(PWindowMessageHook hook);

// What applying the display mode does, from the settings' fullscreen flags, the active flag, the
// last minimised state and host mode.
struct PDisplayModeDecision {
    bool m_minimise;
    bool m_exclusive;
    bool m_windowed;
};
PDisplayModeDecision decideDisplayMode(const PApplicationSettings& settings, bool active, bool minimised,
                                       bool hostMode);

// The application name followed by the suffix; the name alone when either is empty. Cut to fit.
void makeWindowTitle(const char* name, const char* suffix, char* title, uint32_t size);

// The monitor that holds the application window; zero (after a warning) when it cannot be read.
struct PMonitorRectangle {
    int32_t m_left = 0;
    int32_t m_top = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
};
PMonitorRectangle getMonitorRectangle();

// Where a window that is not full screen goes on its monitor: framed at its client size and moved
// inside the monitor when the framed window fits it; otherwise without a frame, its client cut to
// the monitor and centred on it. No window exceeds the screen it opens on, and a client as large
// as the screen still shows whole. A monitor that could not be read leaves the window as asked.
struct PWindowPlacement {
    int32_t m_left = 0;
    int32_t m_top = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_clientWidth = 0;
    int32_t m_clientHeight = 0;
    bool m_framed = true;
};
// `frame` holds the frame's margins (left, top, right, bottom); `left` and `top` where the window is.
PWindowPlacement placeWindowOnMonitor(const PMonitorRectangle& monitor, int32_t clientWidth, int32_t clientHeight,
                                      const int32_t (&frame)[4], int32_t left, int32_t top);
// Which 0 sets the fullscreen clip flag, any other the keep-clip flag; with both clear the cursor is
// released.
void setCursorClipFlag(int32_t which, bool value);

// The nested pumps the engine calls while the main thread waits (the window object as argument):
// every pending message but the quit message, or at most one.
void pumpAllMessages(void* window);
void pumpOneMessage(void* window);
// Hands the pumps above to the device, the main thread's waits and the render thread's, over this
// window; null takes them back.
void setNestedPumps(PWindowWin32Base* window);

} // namespace Plinth::PFramework
