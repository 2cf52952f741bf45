// The anti-aliasing effects' cost at 1280 x 720, single-sampled: the striped frame through a
// manager's chain holding the effect onto the display, against the pattern drawn straight onto the
// display (the frame with the effect off), with the media build's shaders.
#include "engine/postprocessing/PFXAA.h"
#include "engine/postprocessing/PMLAA.h"
#include "engine/postprocessing/bench/PEffectFrameBench.h"
#include "engine/postprocessing/bench/PPostProcessingBenches.h"
#include "engine/testsupport/PBenchmark.h"

using namespace Plinth;
using namespace Plinth::PPostProcessing;

int measureAntiAliasing()
{
    return runEffectFrames([](PRendering::PRenderer& renderer, EffectFrameScene& scene) {
        PBench::printTitle("Anti-aliasing: a 1280 x 720 striped frame, single-sampled, per frame");
        PFXAA fxaa;
        PMLAA mlaa;
        return measureChainEffect(renderer, scene, fxaa, "FXAA", HARVO_FXAA_EFFECT) |
               measureChainEffect(renderer, scene, mlaa, "MLAA", HARVO_MLAA_EFFECT);
    });
}
