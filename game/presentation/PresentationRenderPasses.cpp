/*
 * Holds the single definition of the pass object that the header declares extern.
 */
#include "game/presentation/PresentationRenderPasses.h"

#include "engine/rendering/effects/PSceneRenderPassType.h"

namespace Vornak::dov {

Plinth::PRendering::PSceneRenderPassType CopyFullScreenBufferPass("CopyFullScreenBuffer");

} // namespace Vornak::dov
