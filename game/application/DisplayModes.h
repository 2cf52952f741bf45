#pragma once
// The primary display's modes, for the options screen's resolutions: read from the system's mode
// list, so that listing them reports nothing and needs no device.
#include <vector>

#include "engine/d3d11/PD3D11Display.h"

namespace Vornak::Application {

// Every mode the system lists for the primary display, in its order; none when it lists none.
std::vector<Plinth::PRendering::PDisplayMode> listDisplayModes();

} // namespace Vornak::Application
