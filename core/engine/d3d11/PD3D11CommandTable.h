#pragma once
// How the render thread executes each command on the Direct3D 11 context: the table the back end
// installs on the render thread once its device exists. Commands this back end does not support
// have no handler and are skipped.
#include "engine/rendering/renderer/PRenderCommandTable.h"

namespace Plinth::PRendering {

// The table over the process-wide context, built on first use.
const PRenderCommandTable& getD3D11CommandTable();

} // namespace Plinth::PRendering
