#include "application/LayerRenderPasses.h"

#include "engine/rendering/effects/PSceneRenderPassType.h"

// Built in this order and before the renderer's own passes: the numbering, newest first, gives
// them the last two ids.
namespace Vornak::Gui {

Plinth::PRendering::PSceneRenderPassType GuiWindowPass("GuiWindow");

} // namespace Vornak::Gui

namespace Vornak::Graphics {

Plinth::PRendering::PSceneRenderPassType ColorCorrectionPass("RenderColorCorrection");

} // namespace Vornak::Graphics
