/*
 * Constructs the GUI's render pass object during static initialisation, under its registered name.
 */
#include "game/gui/GuiWindowPass.h"

#include "engine/rendering/effects/PSceneRenderPassType.h"

namespace Vornak::Gui {

Plinth::PRendering::PSceneRenderPassType GuiWindowPass("GuiWindow");

} // namespace Vornak::Gui
