#pragma once
// The game's own scene render pass, "CopyFullScreenBuffer": a quad covering the viewport copies a
// rendered buffer into it (the portraits into their atlas tiles). Defined here for every program
// that draws or builds the game's effects: the game, the media tool and their tests.

namespace Plinth::PRendering {
class PSceneRenderPassType;
} // namespace Plinth::PRendering

namespace Vornak::dov {

extern Plinth::PRendering::PSceneRenderPassType CopyFullScreenBufferPass;

} // namespace Vornak::dov
