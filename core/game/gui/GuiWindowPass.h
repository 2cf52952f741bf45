#pragma once
// The scene render pass in which GUI windows are drawn, "GuiWindow": every GUI target makes it the
// engine renderer's current pass, and the GUI's effects name it. Defined once here for every program
// that draws or builds GUI effects: the game, the media tool, the GUI's tests and benchmark.

namespace Plinth::PRendering {
class PSceneRenderPassType;
} // namespace Plinth::PRendering

namespace Vornak::Gui {

extern Plinth::PRendering::PSceneRenderPassType GuiWindowPass;

} // namespace Vornak::Gui
