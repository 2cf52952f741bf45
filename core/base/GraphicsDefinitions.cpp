#include "base/GraphicsDefinitions.h"

namespace Vornak::Graphics {

Plinth::PRendering::PSceneRenderPassType ColorCorrectionPass("RenderColorCorrection", 0);

} // namespace Vornak::Graphics
