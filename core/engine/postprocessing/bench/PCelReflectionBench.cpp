// Cel shading's and the reflection's cost at 1280 x 720, single-sampled, with the media build's
// shaders. Cel shading runs in a manager's "Transparent" chain, as in the game. The reflection is
// called as the "DeferredRender" chain calls it, with a normal-and-depth texture of a surface tilted
// towards the camera at one depth, so that every march runs its whole length without a hit: the
// reflection's dearest frame.
#include <cstdio>
#include <string>

#include "engine/core/maths/PMatrix.h"
#include "engine/d3d11/testsupport/CompiledEffects.h"
#include "engine/postprocessing/PCelShading.h"
#include "engine/postprocessing/PPostProcessingResources.h"
#include "engine/postprocessing/PScreenSpaceReflection.h"
#include "engine/postprocessing/bench/PEffectFrameBench.h"
#include "engine/postprocessing/bench/PPostProcessingBenches.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/renderer/PViewRecord.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PTextureFormatBase.h"
#include "engine/testsupport/PBenchmark.h"

using namespace Plinth;
using namespace Plinth::PPostProcessing;
using namespace Plinth::PRendering;

namespace {

// Normal (0, 0.7, 0.3) in 0..1, depth 0.5: into the normal-and-depth target, and 0.5 into the depth.
constexpr const char* kSurfacePixel = R"(
float4 main(float4 position : SV_Position) : SV_Target { return float4(0.5, 0.85, 0.65, 0.5); }
)";
constexpr const char* kVertex = R"(
float4 main(float3 position : POSITION) : SV_Position { return float4(position, 1.0); }
)";

int measureReflection(PRenderer& renderer, EffectFrameScene& scene)
{
    PCluster effects;
    PScreenSpaceReflection reflection;
    reflection.m_effectMaterial = loadBuiltEffectMaterial(scene, effects, HARVO_REFLECTION_EFFECT);
    std::string error;
    PResult result = PE_OK;
    PMaterial* surface =
        Testing::createEffectMaterial(scene.m_cluster, {{"Opaque", kVertex, kSurfacePixel}}, error, result);
    PSharray<PMaterial*> surfaceMaterials;
    auto target = [&](const char* format) {
        return createRenderTarget(scene.m_cluster, EffectFrameScene::kWidth, EffectFrameScene::kHeight,
                                  PTextureFormatBase::findStaticFormat(format), 0, 0);
    };
    PRenderTarget* normalDepth = target("RGBA8");
    PRenderTarget* depth = target("R32F");
    if (!reflection.m_effectMaterial || !surface || !normalDepth || !depth || surfaceMaterials.resize(1) != PE_OK) {
        fprintf(stderr, "The reflection or its surface could not be made from %s: %s\n", HARVO_REFLECTION_EFFECT,
                error.c_str());
        return 1;
    }
    surfaceMaterials[0] = surface;
    for (PRenderTarget* drawn : {normalDepth, depth})
        drawFullScreenPass(renderer, drawn, PSceneRenderPassType::find("Opaque"), surfaceMaterials);
    printEffectFrames(renderer, scene, "Screen-space reflection: the frame through the effect",
                      [&](PRenderer& frameRenderer, PRenderTarget* colour) {
                          reflection.render(frameRenderer, nullptr, texture2DOf(colour), texture2DOf(depth),
                                            texture2DOf(normalDepth));
                      });
    reflection.m_effectMaterial = nullptr;
    effects.deleteAllInstances();
    return 0;
}

} // namespace

int measureCelShadingAndReflection()
{
    return runEffectFrames([](PRenderer& renderer, EffectFrameScene& scene) {
        PBench::printTitle("Cel shading and reflection: a 1280 x 720 striped frame, single-sampled, per frame");
        PViewRecord camera;
        buildPerspectiveProjection(camera.m_projectionMatrix, 0.7853982f, 16.0f / 9.0f, 0.5f, 1000.0f);
        renderer.setCamera(camera);
        PCelShading cel;
        return measureChainEffect(renderer, scene, cel, "Cel shading", HARVO_CEL_EFFECT) |
               measureReflection(renderer, scene);
    });
}
