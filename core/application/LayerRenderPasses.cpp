/*
 * Defines the pass object behind the header's extern declaration, constructed from its name alone.
 */
#include "application/LayerRenderPasses.h"

#include "engine/rendering/effects/PSceneRenderPassType.h"

namespace Vornak::Graphics {

Plinth::PRendering::PSceneRenderPassType ColorCorrectionPass("RenderColorCorrection");

} // namespace Vornak::Graphics
