/*
 * Copies the display modes one by one, by rising index, until Windows reports no more.
 */
#include "game/application/DisplayModes.h"

#include <windows.h>

namespace Vornak::Application {

std::vector<Plinth::PRendering::PDisplayMode> listDisplayModes()
{
    std::vector<Plinth::PRendering::PDisplayMode> modes;
    DEVMODEA mode = {};
    // Windows requires the structure's size to be set before the call.
    mode.dmSize = sizeof mode;
    for (DWORD index = 0; EnumDisplaySettingsA(nullptr, index, &mode); ++index)
        modes.push_back({uint32_t(mode.dmPelsWidth), uint32_t(mode.dmPelsHeight), uint32_t(mode.dmDisplayFrequency), 1,
                         0, 0, 0});
    return modes;
}

} // namespace Vornak::Application
