#pragma once
// The studio layer's scene render passes: the one in which GUI windows are drawn and the colour
// correction's. They sit above the renderer, with the layer's class table; the GUI and graphics
// definitions below them stay free of it.

namespace Plinth::PRendering {
class PSceneRenderPassType;
} // namespace Plinth::PRendering

namespace Vornak::Gui {

// "GuiWindow".
extern Plinth::PRendering::PSceneRenderPassType GuiWindowPass;

} // namespace Vornak::Gui

namespace Vornak::Graphics {

// "RenderColorCorrection".
extern Plinth::PRendering::PSceneRenderPassType ColorCorrectionPass;

} // namespace Vornak::Graphics
