#pragma once
// What the effects' frame measurements share. A frame at 1280 x 720, single-sampled, is a striped
// full-screen pattern drawn into a colour target and then the effect's step onto the display,
// against the pattern drawn straight onto the display (the frame with the effect off). The scene is
// one pass, so the ratio shows the effect's whole cost over the cheapest frame there is, not its
// share of a game frame. Before each timed run the device finishes what earlier ones left.
#include <functional>
#include <string>

#include "engine/core/containers/PSharray.h"
#include "engine/core/world/PCluster.h"

namespace Plinth::PRendering {
class PMaterial;
class PRenderer;
class PRenderTarget;
} // namespace Plinth::PRendering

namespace Plinth::PPostProcessing {

class PPostEffectBase;

struct EffectFrameScene {
    static constexpr uint32_t kWidth = 1280;
    static constexpr uint32_t kHeight = 720;

    PCluster m_cluster;
    PSharray<PRendering::PMaterial*> m_pattern;
    PRendering::PRenderTarget* m_colour = nullptr;
};

// Starts what built effects need (serialisation, geometry, the module's shared resources), makes the
// scene, runs `measure` on the bench renderer and takes it all down again. The effects `measure`
// makes are gone when it returns. 0, or 1 with the reason on stderr.
int runEffectFrames(const std::function<int(PRendering::PRenderer&, EffectFrameScene&)>& measure);

// A material, in the scene's cluster, of the effect that the media build wrote at `path`, loaded
// into `effects`; null when it cannot be loaded.
PRendering::PMaterial* loadBuiltEffectMaterial(EffectFrameScene& scene, PCluster& effects, const char* path);

// What the frame does after the pattern: `colour` holds it.
using EffectFrameStep = std::function<void(PRendering::PRenderer& renderer, PRendering::PRenderTarget* colour)>;

// One untimed frame first (it sets the effect up), then the frames with the step against those
// without, printed as `figure`.
void printEffectFrames(PRendering::PRenderer& renderer, EffectFrameScene& scene, const std::string& figure,
                       const EffectFrameStep& step);

// The frame through a manager's "Transparent" chain that holds the effect alone, with the effect
// built at `path`: 0, or 1 with the reason on stderr.
int measureChainEffect(PRendering::PRenderer& renderer, EffectFrameScene& scene, PPostEffectBase& effect,
                       const char* name, const char* path);

} // namespace Plinth::PPostProcessing
