#include "engine/framework/PWindowWin32Base.h"

#include <cstdio>

#include "engine/framework/PApplication.h"

namespace Plinth::PFramework {

PWindowState& getWindowState()
{
    static PWindowState state;
    return state;
}

PDisplayModeDecision decideDisplayMode(const PApplicationSettings& settings, bool active, bool minimised,
                                       bool hostMode)
{
    if (hostMode)
        return {false, false, false};
    const bool fullscreen = settings.m_fullscreen != 0;
    return {(fullscreen && !active) || minimised, fullscreen && !settings.m_fullscreenWindowed && active, !fullscreen};
}

void makeWindowTitle(const char* name, const char* suffix, char* title, uint32_t size)
{
    if (!name || !*name || !suffix)
        std::snprintf(title, size, "%s", name ? name : "");
    else
        std::snprintf(title, size, "%s%s", name, suffix);
}

} // namespace Plinth::PFramework
