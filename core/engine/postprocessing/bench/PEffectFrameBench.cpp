/*
 * Times a frame with a post effect against the same frame without it. runEffectFrames brings up
 * the engine parts and the shared resources, builds the scene and hands it to a measuring
 * callback, which normally goes through measureChainEffect or printEffectFrames. Both sides of the
 * comparison run through drawFrame, so they differ only in the pattern's target and the extra
 * step. The context lock is held only around direct device work, never across the callback.
 */
#include "engine/postprocessing/bench/PEffectFrameBench.h"

#include <cstdio>

#include "engine/core/PUtility.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/d3d11/testsupport/PBenchDevice.h"
#include "engine/d3d11/testsupport/CompiledEffects.h"
#include "engine/d3d11/testsupport/PDrawBenchCalls.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/postprocessing/PPostEffectBase.h"
#include "engine/postprocessing/PPostEffectManager.h"
#include "engine/postprocessing/PPostProcessingResources.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/renderer/PRenderThread.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PTextureFormatBase.h"
#include "engine/serialization/PUtilitySerialization.h"
#include "engine/testsupport/PBenchmark.h"

namespace Plinth::PPostProcessing {

using namespace PRendering;

namespace {

// The length of one timed run; printEffectFrames divides by it again to get the time of one frame.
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

// One frame: the pattern into `target` (the display when null), then the step.
void drawFrame(PRenderer& renderer, EffectFrameScene& scene, PRenderTarget* target, const EffectFrameStep* step)
{
    // The target and viewport are set anew each frame, so one that the previous frame's effect
    // left behind does not carry over.
    renderer.setRenderTarget(nullptr, 0);
    renderer.setViewport(0, 0, EffectFrameScene::kWidth, EffectFrameScene::kHeight);
    drawFullScreenPass(renderer, target, PSceneRenderPassType::find("Opaque"), scene.m_pattern);
    if (step)
        (*step)(renderer, target);
    renderer.endFrame();
    // The recorded commands go through the render thread before the immediate context is flushed
    // under the lock, so each timed frame includes recording, execution and submission.
    flushRenderThread();
    PD3D11ContextLock lock;
    flushImmediateContext();
}

// The result is the best time for a whole run of FramesPerRun frames, not for one frame.
double timeFrames(PRenderer& renderer, EffectFrameScene& scene, PRenderTarget* target, const EffectFrameStep* step)
{
    return PBench::bestOf(
        Repetitions,
        [&] {
            for (uint32_t i = 0; i < FramesPerRun; ++i)
                drawFrame(renderer, scene, target, step);
        },
        [] {
            // Passed apart from the timed work, so that waiting for the device is not counted in
            // the figure.
            PD3D11ContextLock lock;
            waitForDeviceIdle();
        });
}

// The pattern's material and the colour target; false with the reason in `error`.
bool makeScene(EffectFrameScene& scene, std::string& error)
{
    PResult result = PE_OK;
    PMaterial* pattern = Testing::createEffectMaterial(scene.m_cluster, {{"Opaque", kVertex, kPixel}}, error, result);
    scene.m_colour = createRenderTarget(scene.m_cluster, EffectFrameScene::kWidth, EffectFrameScene::kHeight,
                                        PTextureFormatBase::findStaticFormat("RGBA8"), 0, 0);
    // The list needs one slot because drawFullScreenPass takes its materials as an array, even for
    // a single one.
    if (!pattern || !scene.m_colour || scene.m_pattern.resize(1) != PE_OK)
        return false;
    scene.m_pattern[0] = pattern;
    return true;
}

int measureInScene(PRenderer& renderer, const std::function<int(PRenderer&, EffectFrameScene&)>& measure)
{
    EffectFrameScene scene;
    std::string error;
    // Failure is assumed until the callback gives its own status, so a scene that cannot be made
    // answers 1.
    int status = 1;
    if (makeScene(scene, error))
        status = measure(renderer, scene);
    else
        fprintf(stderr, "The pattern could not be made: %s\n", error.c_str());
    // Runs on success and failure alike, while the renderer still exists. The scene's cluster goes
    // last because it owns the pattern, the colour target and the materials that
    // loadBuiltEffectMaterial makes.
    getPostProcessingCluster().deleteAllInstances();
    scene.m_cluster.deleteAllInstances();
    return status;
}

} // namespace

int runEffectFrames(const std::function<int(PRenderer&, EffectFrameScene&)>& measure)
{
    if (PSerialization::PUtilitySerialization::instance().initialize() != PE_OK ||
        PUtility::find("Geometry")->initialize() != PE_OK)
        return 1;
    // Built effects point at class descriptors, which the engine's start registers as a class.
    getClassDescriptorFor<PClassDescriptor>().registerClass();
    int status = 1;
    {
        // The block ends the lock before the measurement starts, since drawFrame and timeFrames
        // take it themselves.
        PD3D11ContextLock lock;
        status = createPostProcessingResources() == PE_OK ? 0 : 1;
    }
    if (status == 0)
        status = runWithRenderer([&measure](PRenderer& renderer) { return measureInScene(renderer, measure); });
    {
        // Reached even when creating the resources or measuring failed, so the status is returned
        // only after the teardown.
        PD3D11ContextLock lock;
        releasePostProcessingResources();
    }
    // The utilities stop in the reverse order of their start.
    PUtility::find("Geometry")->terminate();
    PSerialization::PUtilitySerialization::instance().terminate();
    return status;
}

PMaterial* loadBuiltEffectMaterial(EffectFrameScene& scene, PCluster& effects, const char* path)
{
    // The order matters: the file's objects must be loaded before their references can be resolved
    // and then finished. The first failure skips the later steps.
    if (effects.loadAssetFile(path) != PE_OK || PCluster::resolveAssetReferences(effects) != PE_OK ||
        PCluster::finishAssetReferences(effects) != PE_OK)
        return nullptr;
    // Takes the first effect variant the iterator finds; a file without one gives null.
    PCluster::ObjectIteratorBase it(effects, getClassDescriptorFor<PEffectVariant>());
    auto* variant = static_cast<PEffectVariant*>(static_cast<PBase*>(it.getObject()));
    // The material lands in the scene's cluster while its variant stays in `effects`, so `effects`
    // must keep its objects for as long as the material is drawn with.
    return variant ? createMaterial(*variant, scene.m_cluster) : nullptr;
}

void printEffectFrames(PRenderer& renderer, EffectFrameScene& scene, const std::string& figure,
                       const EffectFrameStep& step)
{
    drawFrame(renderer, scene, scene.m_colour, &step);
    PBench::printFiveRuns(figure.c_str(), "the pattern drawn onto the display", PBench::PRatio::MultipleOfTime, [&] {
        // The baseline has neither target nor step, so its pattern goes straight onto the display.
        const double off = timeFrames(renderer, scene, nullptr, nullptr);
        const double on = timeFrames(renderer, scene, scene.m_colour, &step);
        // The effect's time comes first, the baseline second. For example, 0.04 s and 0.01 s for
        // 20 frames become 2 ms and 0.5 ms a frame, a multiple of 4.
        return PBench::PTimedPair{on / FramesPerRun, off / FramesPerRun};
    });
}

int measureChainEffect(PRenderer& renderer, EffectFrameScene& scene, PPostEffectBase& effect, const char* name,
                       const char* path)
{
    PCluster effects;
    effect.m_effectMaterial = loadBuiltEffectMaterial(scene, effects, path);
    if (!effect.m_effectMaterial) {
        fprintf(stderr, "The %s effect could not be loaded from %s\n", name, path);
        return 1;
    }
    // The manager's list borrows this local array instead of owning its entries, so the array must
    // outlive the list's use. It is declared before the manager and is therefore destroyed after
    // it.
    PPostEffectBase* entries[] = {&effect};
    PPostEffectManager manager;
    manager.m_postEffects.setBorrowedStorage(entries, 1);
    printEffectFrames(renderer, scene, std::string(name) + ": the frame through the chain",
                      [&manager](PRenderer& frameRenderer, PRenderTarget* colour) {
                          // The pass name selects the chain to run, and the colour target already
                          // holds the pattern at this point.
                          manager.endRenderPass(frameRenderer, nullptr, PSceneRenderPassType::find("Transparent"),
                                                colour, nullptr, true);
                      });
    // The list lets go of the borrowed array before either of them goes out of scope.
    manager.m_postEffects.destroy();
    // The effect belongs to the caller and outlives this call, so its material pointer is cleared
    // before the variant behind that material is deleted.
    effect.m_effectMaterial = nullptr;
    effects.deleteAllInstances();
    return 0;
}

} // namespace Plinth::PPostProcessing
