/*
 * Defines the render pass type object constructed with the name "RenderColorCorrection".
 */
#include "base/GraphicsDefinitions.h"

namespace Vornak::Graphics {

Plinth::PRendering::PSceneRenderPassType ColorCorrectionPass("RenderColorCorrection");

} // namespace Vornak::Graphics
