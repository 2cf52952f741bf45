// The studio layer's scene render pass that the tool's effects may draw in. The game's shell
// defines the same named pass (LayerRenderPasses); clusters name pass types, so the two agree by
// name alone.
#include "engine/rendering/effects/PSceneRenderPassType.h"

namespace Vornak::Media {

Plinth::PRendering::PSceneRenderPassType GuiWindowPass("GuiWindow");

} // namespace Vornak::Media
