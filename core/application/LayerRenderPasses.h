#pragma once
// The studio layer's scene render pass of the colour correction. It sits above the renderer, with
// the layer's class table; the graphics definitions below it stay free of it. The pass GUI windows
// are drawn in is the GUI layer's own (game/gui/GuiWindowPass.h).

namespace Plinth::PRendering {
class PSceneRenderPassType;
} // namespace Plinth::PRendering

namespace Vornak::Graphics {

// "RenderColorCorrection".
extern Plinth::PRendering::PSceneRenderPassType ColorCorrectionPass;

} // namespace Vornak::Graphics
