// The anti-aliasing effects' cost at 1280 x 720, single-sampled: a frame whose scene is a striped
// full-screen pattern drawn into a colour target and run through a manager's chain holding the
// effect onto the display, against the same pattern drawn straight onto the display (the frame with
// the effect off). The scene is one pass, so the ratio shows the effect's whole cost over the
// cheapest frame there is, not its share of a game frame. The media build's shaders are used, and
// before each timed frame the device finishes what earlier ones left.
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/PUtility.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PCluster.h"
#include "engine/d3d11/testsupport/CompiledEffects.h"
#include "engine/d3d11/testsupport/PBenchDevice.h"
#include "engine/d3d11/testsupport/PDrawBenchCalls.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/postprocessing/PFXAA.h"
#include "engine/postprocessing/PMLAA.h"
#include "engine/postprocessing/PPostEffectManager.h"
#include "engine/postprocessing/PPostProcessingResources.h"
#include "engine/postprocessing/bench/PPostProcessingBenches.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/renderer/PRenderThread.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PTextureFormatBase.h"
#include "engine/serialization/PUtilitySerialization.h"
#include "engine/testsupport/PBenchmark.h"

using namespace Plinth;
using namespace Plinth::PPostProcessing;
using namespace Plinth::PRendering;

namespace {

constexpr uint32_t Width = 1280;
constexpr uint32_t Height = 720;
constexpr uint32_t FramesPerRun = 20;
constexpr uint32_t Repetitions = 5;

constexpr const char* kVertex = R"(
float4 main(float3 position : POSITION) : SV_Position { return float4(position, 1.0); }
)";
// Diagonal stripes 7 pixels wide: hard edges all over the frame for the effects to find.
constexpr const char* kPixel = R"(
float4 main(float4 position : SV_Position) : SV_Target
{
    float band = floor((position.x + 2.0 * position.y) / 7.0);
    float4 colour = float4(0.9, 0.8, 0.2, 1.0);
    if (band - 2.0 * floor(band / 2.0) > 0.5)
        colour = float4(0.1, 0.2, 0.8, 1.0);
    return colour;
}
)";

struct Scene {
    PCluster m_cluster;
    PSharray<PMaterial*> m_pattern;
    PRenderTarget* m_colour = nullptr;
};

// The effect of the cluster at `path`, loaded into `effects`.
PMaterial* builtEffectMaterial(Scene& scene, PCluster& effects, const char* path)
{
    if (effects.loadAssetFile(path) != PE_OK || PCluster::resolveAssetReferences(effects) != PE_OK ||
        PCluster::finishAssetReferences(effects) != PE_OK)
        return nullptr;
    PCluster::ObjectIteratorBase it(effects, getClassDescriptorFor<PEffectVariant>());
    auto* variant = static_cast<PEffectVariant*>(static_cast<PBase*>(it.getObject()));
    return variant ? createMaterial(*variant, scene.m_cluster) : nullptr;
}

// One frame: the pattern into `target` (the display when null), then the manager's chain.
void drawFrame(PRenderer& renderer, Scene& scene, PRenderTarget* target, PPostEffectManager* manager)
{
    renderer.setRenderTarget(nullptr, 0);
    renderer.setViewport(0, 0, Width, Height);
    drawFullScreenPass(renderer, target, PSceneRenderPassType::find("Opaque"), scene.m_pattern);
    if (manager) {
        PRenderTarget* colour = target;
        manager->endRenderPass(renderer, nullptr, PSceneRenderPassType::find("Transparent"), colour, nullptr, true);
    }
    renderer.endFrame();
    flushRenderThread();
    PD3D11ContextLock lock;
    flushImmediateContext();
}

double timeFrames(PRenderer& renderer, Scene& scene, PRenderTarget* target, PPostEffectManager* manager)
{
    return PBench::bestOf(
        Repetitions,
        [&] {
            for (uint32_t i = 0; i < FramesPerRun; ++i)
                drawFrame(renderer, scene, target, manager);
        },
        [] {
            PD3D11ContextLock lock;
            waitForDeviceIdle();
        });
}

template <class Effect>
int measureEffect(PRenderer& renderer, Scene& scene, const char* name, const char* path)
{
    PCluster effects;
    Effect effect;
    effect.m_effectMaterial = builtEffectMaterial(scene, effects, path);
    if (!effect.m_effectMaterial) {
        fprintf(stderr, "The %s effect could not be loaded from %s\n", name, path);
        return 1;
    }
    PPostEffectBase* entries[] = {&effect};
    PPostEffectManager manager;
    manager.m_postEffects.setBorrowedStorage(entries, 1);
    // The first frame sets the effect up; it is not timed.
    drawFrame(renderer, scene, scene.m_colour, &manager);
    const std::string figure = std::string(name) + ": the frame through the chain";
    PBench::printFiveRuns(figure.c_str(), "the pattern drawn onto the display", PBench::PRatio::MultipleOfTime, [&] {
        const double off = timeFrames(renderer, scene, nullptr, nullptr);
        const double on = timeFrames(renderer, scene, scene.m_colour, &manager);
        return PBench::PTimedPair{on / FramesPerRun, off / FramesPerRun};
    });
    manager.m_postEffects.destroy();
    effect.m_effectMaterial = nullptr;
    effects.deleteAllInstances();
    return 0;
}

int measure(PRenderer& renderer)
{
    Scene scene;
    std::string error;
    PResult result = PE_OK;
    PMaterial* pattern = Testing::createEffectMaterial(scene.m_cluster, {{"Opaque", kVertex, kPixel}}, error, result);
    scene.m_colour = createRenderTarget(scene.m_cluster, Width, Height, PTextureFormatBase::findStaticFormat("RGBA8"),
                                        0, 0);
    if (!pattern || !scene.m_colour || scene.m_pattern.resize(1) != PE_OK) {
        fprintf(stderr, "The pattern could not be made: %s\n", error.c_str());
        return 1;
    }
    scene.m_pattern[0] = pattern;
    PBench::printTitle("Anti-aliasing: a 1280 x 720 striped frame, single-sampled, per frame");
    const int status = measureEffect<PFXAA>(renderer, scene, "FXAA", HARVO_FXAA_EFFECT) |
                       measureEffect<PMLAA>(renderer, scene, "MLAA", HARVO_MLAA_EFFECT);
    getPostProcessingCluster().deleteAllInstances();
    scene.m_cluster.deleteAllInstances();
    return status;
}

} // namespace

int measureAntiAliasing()
{
    if (PSerialization::PUtilitySerialization::instance().initialize() != PE_OK ||
        PUtility::find("Geometry")->initialize() != PE_OK)
        return 1;
    // Built effects point at class descriptors, which the engine's start registers as a class.
    getClassDescriptorFor<PClassDescriptor>().registerClass();
    int status = 1;
    {
        PD3D11ContextLock lock;
        status = createPostProcessingResources() == PE_OK ? 0 : 1;
    }
    if (status == 0)
        status = runWithRenderer(measure);
    {
        PD3D11ContextLock lock;
        releasePostProcessingResources();
    }
    PUtility::find("Geometry")->terminate();
    PSerialization::PUtilitySerialization::instance().terminate();
    return status;
}
