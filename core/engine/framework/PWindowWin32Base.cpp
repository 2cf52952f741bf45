/*
 * Holds the shared window state and the window calculations that need no platform call: display
 * mode, placement and title. The platform code passes in the settings, monitor and frame it has
 * read and carries out the results.
 */
#include "engine/framework/PWindowWin32Base.h"

#include <algorithm>
#include <cstdio>

#include "engine/framework/PApplication.h"

namespace Plinth::PFramework {

PWindowState& getWindowState()
{
    static PWindowState state;
    return state;
}

void setWindowMessageHook(PWindowMessageHook hook) { getWindowState().m_messageHook = hook; }

PDisplayModeDecision decideDisplayMode(const PApplicationSettings& settings, bool active, bool minimised,
                                       bool hostMode)
{
    if (hostMode)
        return {false, false, false};
    const bool fullscreen = settings.m_fullscreen != 0;
    // Full screen without focus minimises; with focus it is exclusive unless the
    // full-screen-windowed setting is on.
    return {(fullscreen && !active) || minimised, fullscreen && !settings.m_fullscreenWindowed && active, !fullscreen};
}

PWindowPlacement placeWindowOnMonitor(const PMonitorRectangle& monitor, int32_t clientWidth, int32_t clientHeight,
                                      const int32_t (&frame)[4], int32_t left, int32_t top)
{
    PWindowPlacement placement;
    placement.m_clientWidth = clientWidth;
    placement.m_clientHeight = clientHeight;
    placement.m_width = clientWidth + frame[0] + frame[2];
    placement.m_height = clientHeight + frame[1] + frame[3];
    placement.m_left = left;
    placement.m_top = top;
    if (monitor.m_width <= 0 || monitor.m_height <= 0)
        return placement;
    if (placement.m_width <= monitor.m_width && placement.m_height <= monitor.m_height) {
        // The fit test above keeps the upper bound from falling below the lower, which clamp
        // requires. A window 816 wide asked for at 1800 on a 1920-wide monitor at 0 moves to 1104.
        placement.m_left = std::clamp(left, monitor.m_left, monitor.m_left + monitor.m_width - placement.m_width);
        placement.m_top = std::clamp(top, monitor.m_top, monitor.m_top + monitor.m_height - placement.m_height);
        return placement;
    }
    placement.m_framed = false;
    // A 1920x1080 client on a monitor of that size lands here because its frame does not fit: it
    // keeps its full size, loses the frame and sits at the monitor's corner.
    placement.m_clientWidth = placement.m_width = std::min(clientWidth, monitor.m_width);
    placement.m_clientHeight = placement.m_height = std::min(clientHeight, monitor.m_height);
    placement.m_left = monitor.m_left + (monitor.m_width - placement.m_width) / 2;
    placement.m_top = monitor.m_top + (monitor.m_height - placement.m_height) / 2;
    return placement;
}

void makeWindowTitle(const char* name, const char* suffix, char* title, uint32_t size)
{
    if (!name || !*name || !suffix)
        std::snprintf(title, size, "%s", name ? name : "");
    else
        std::snprintf(title, size, "%s%s", name, suffix);
}

} // namespace Plinth::PFramework
