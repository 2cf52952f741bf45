// One portrait step: a column standing where the portraits' character stands, drawn through a
// card pose's framing under the key light into the portrait targets and copied into its tile of a
// 2048 x 2048 atlas. The baseline draws the same column with the same camera and light straight
// into a target of the portrait's size. Each is recorded, executed by the render thread and flushed
// to the device; the figure is the step's time against the baseline's.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/PUtility.h"
#include "engine/core/containers/PPreprocessRingBuffer.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/d3d11/testsupport/PBenchDevice.h"
#include "engine/d3d11/testsupport/PDrawBenchCalls.h"
#include "engine/d3d11/testsupport/ShadowedCubeAsset.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/materials/PSceneWideParameterSet.h"
#include "engine/rendering/renderer/PRenderThread.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PTextureFormatBase.h"
#include "engine/scene/render/PSceneRenderTargets.h"
#include "engine/serialization/PUtilitySerialization.h"
#include "engine/testsupport/PBenchmark.h"
#include "engine/testsupport/RenderClusterTestSupport.h"
#include "game/portraits/CardPoses.h"
#include "game/portraits/MugShotAtlasLayout.h"
#include "game/portraits/PortraitRenderer.h"

using namespace Plinth;
using namespace Plinth::PRendering;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector4;

namespace {

constexpr uint32_t kRepetitions = 20;
constexpr uint32_t kRingBytes = 1u << 22;
constexpr uint32_t kTile = 7;

void execute(PRenderer& renderer)
{
    renderer.flushCommands();
    flushRenderThread();
    PD3D11ContextLock lock;
    flushImmediateContext();
}

void waitForIdle()
{
    PD3D11ContextLock lock;
    waitForDeviceIdle();
}

struct PortraitScene {
    PCluster m_asset;
    PWorldMatrix m_placement{Matrix4(Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, 2, 0),
                                     Vector4(-0.5f, -0.5f, 0, 1))};
    std::unique_ptr<PMeshInstance> m_instance;
    Vornak::dov::PortraitRenderer m_portraits;
    PSceneRenderBuffer m_colour;
    PSceneRenderBuffer m_depth;

    ~PortraitScene()
    {
        m_colour.release();
        m_depth.release();
        m_instance.reset();
        m_asset.deleteAllInstances();
    }

    bool build(PRenderer& renderer)
    {
        std::string bytes;
        std::string error;
        if (Testing::writeShadowedCubeAsset(bytes, error) != PE_OK || Testing::loadCluster(bytes, m_asset) != PE_OK) {
            fprintf(stderr, "The column's asset could not be made: %s\n", error.c_str());
            return false;
        }
        auto* mesh = Testing::firstOf<PGeometry::PMesh>(m_asset);
        if (!mesh)
            return false;
        m_instance = std::make_unique<PMeshInstance>(*mesh);
        m_instance->m_localToWorldMatrix = &m_placement;
        using Vornak::dov::kMugShotTileHeight;
        using Vornak::dov::kMugShotTileWidth;
        if (m_portraits.createRenderTargets(renderer) != PE_OK ||
            m_colour.setUp(kMugShotTileWidth, kMugShotTileHeight, PTextureFormatBase::findStaticFormat("RGBA8")) !=
                PE_OK ||
            m_depth.setUp(kMugShotTileWidth, kMugShotTileHeight, PTextureFormatBase::findStaticFormat("DEPTH24")) !=
                PE_OK) {
            fprintf(stderr, "The portrait's targets could not be made\n");
            return false;
        }
        execute(renderer);
        return true;
    }

    bool portraitStep(PRenderer& renderer)
    {
        PMeshInstance* const character[] = {m_instance.get()};
        const bool drawn = m_portraits.renderMugshot(renderer, 0, kTile, Vornak::dov::portraitCameraRow(4, 1),
                                                     character, {}) == PE_OK;
        execute(renderer);
        return drawn;
    }

    // The same column, camera and light straight into a target of the portrait's size.
    bool directDraw(PRenderer& renderer)
    {
        m_portraits.placeCamera(Vornak::dov::portraitCameraRow(4, 1));
        const PLight* lights[] = {&m_portraits.getKeyLight()};
        renderer.setLights(lights, 1);
        renderer.setCamera(m_portraits.getCamera().getViewRecord());
        const PRenderTargetBinding colour(&m_colour.getTarget(), 0);
        const PRenderTargetBinding depth(&m_depth.getTarget(), 0);
        bool drawn = renderer.setRenderTarget(&colour, 0) == PE_OK && renderer.setDepthRenderTarget(&depth) == PE_OK &&
                     renderer.beginScene(PRenderer::kClearColor | PRenderer::kClearDepth) == PE_OK;
        renderer.setCurrentPassType(PSceneRenderPassType::findOrCreate("Opaque"));
        drawn = drawn && renderer.renderMeshInstance(*m_instance, nullptr, nullptr, renderer.getFrameCount()) == PE_OK;
        drawn = renderer.endScene() == PE_OK && renderer.setDepthRenderTarget(nullptr) == PE_OK &&
                renderer.setRenderTarget(nullptr, 0) == PE_OK && drawn;
        renderer.setLights(nullptr, 0);
        execute(renderer);
        return drawn;
    }
};

bool timeSteps(PRenderer& renderer, PortraitScene& scene, PBench::PTimedPair& best)
{
    best = {1e30, 1e30};
    bool drawn = true;
    for (uint32_t i = 0; i < kRepetitions; ++i) {
        waitForIdle();
        const double stepStart = PBench::secondsNow();
        drawn = scene.portraitStep(renderer) && drawn;
        const double step = PBench::secondsNow() - stepStart;
        waitForIdle();
        const double directStart = PBench::secondsNow();
        drawn = scene.directDraw(renderer) && drawn;
        const double direct = PBench::secondsNow() - directStart;
        drawn = renderer.endFrame() == PE_OK && drawn;
        flushRenderThread();
        best.m_seconds = std::min(best.m_seconds, step);
        best.m_baselineSeconds = std::min(best.m_baselineSeconds, direct);
    }
    return drawn;
}

int measure(PRenderer& renderer)
{
    renderer.setSceneWideSource(&getSceneWideParameterSet());
    PortraitScene scene;
    PBench::PTimedPair warm;
    if (!scene.build(renderer) || !timeSteps(renderer, scene, warm)) {
        fprintf(stderr, "The portrait step or the direct draw failed\n");
        return 1;
    }
    PBench::printTitle("Portrait: one step (portrait of 366 x 512, copy into tile 7 of a 2048 x 2048 atlas)");
    bool drawn = true;
    PBench::printFiveRuns("portrait step", "the same column drawn straight into a 366 x 512 target",
                          PBench::PRatio::MultipleOfTime, [&] {
                              PBench::PTimedPair run;
                              drawn = timeSteps(renderer, scene, run) && drawn;
                              return run;
                          });
    return drawn ? 0 : 1;
}

int measurePortraitStep()
{
    void* ring = allocateAligned(kRingBytes, 16);
    int status = 1;
    if (PSerialization::PUtilitySerialization::instance().initialize() != PE_OK ||
        PUtility::find("Geometry")->initialize() != PE_OK || !ring ||
        PPreprocessRingBuffer::instance().initialise(ring, kRingBytes) != PE_OK)
        fprintf(stderr, "The loaders or the preprocess ring could not start\n");
    else
        status = runWithRenderer(measure);
    PPreprocessRingBuffer::instance().terminate();
    deallocate(ring);
    PUtility::find("Geometry")->terminate();
    PSerialization::PUtilitySerialization::instance().terminate();
    return status;
}

} // namespace

int main() { return runOnBenchDevice(64, 64, 1u << 20, 1u << 18, measurePortraitStep); }
