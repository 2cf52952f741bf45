#pragma once
// The quad a portrait is copied into its atlas tile with: corners at -1 and 1, drawn in the game's
// pass "CopyFullScreenBuffer" with the game's copy effect, compiled from its source.
#include <string>

#include "engine/core/diagnostics/PResult.h"

namespace Plinth {
class PCluster;
}

namespace Vornak::dov::Testing {

// The quad's mesh and material, loaded into `loaded` (its first mesh); the first failure, with
// its reason in `error`.
Plinth::PResult loadCopyQuadAsset(Plinth::PCluster& loaded, std::string& error);

} // namespace Vornak::dov::Testing
