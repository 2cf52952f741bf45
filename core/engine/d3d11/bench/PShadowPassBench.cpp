// A thousand boxes on a field under a sun whose caster is a combined cascade of four splits, the
// four tiles of one 1024 x 1024 depth map. One frame draws the shadow pass (the splits laid out,
// the world culled and drawn into each) and then the opaque pass of the same boxes through the
// camera, culled from the same world. Each is recorded, executed by the render thread and flushed
// to the device, which first finishes what came before; the figure is the shadow pass's time per
// split against the opaque pass's.
#include "engine/d3d11/bench/PShadowPassBench.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/testsupport/PBenchmark.h"
#include "engine/core/containers/PPreprocessRingBuffer.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/PUtility.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/threads/PThreadPool.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorld.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/d3d11/testsupport/PBenchDevice.h"
#include "engine/d3d11/testsupport/PDrawBenchCalls.h"
#include "engine/d3d11/PD3D11CommandTable.h"
#include "engine/d3d11/testsupport/ShadowedCubeAsset.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/instances/PLight.h"
#include "engine/rendering/instances/PLightType.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/instances/PShadowCasterType.h"
#include "engine/rendering/instances/PShadowCaster_local.h"
#include "engine/rendering/materials/PSceneWideParameterSet.h"
#include "engine/rendering/renderer/PRenderCommandTable.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/renderer/PRenderThread.h"
#include "engine/rendering/renderer/PShadowRenderer.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/serialization/PUtilitySerialization.h"
#include "engine/testsupport/OccluderShapes.h"
#include "engine/testsupport/RenderClusterTestSupport.h"

using namespace Plinth;
using namespace Plinth::PRendering;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

namespace {

constexpr uint32_t kBoxes = 1000;
constexpr uint32_t kSplits = 4;
constexpr uint32_t kShadowMapSize = 1024;
constexpr uint32_t kRepetitions = 10;
constexpr uint32_t kRingBytes = 1u << 22;
constexpr uint32_t kWorkers = 2;
constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 64;

// The world of boxes with the sun and its caster, the pool of one depth map, and the camera 60
// above the field looking down, which sees the whole of it.
struct ShadowScene {
    PCluster m_asset;
    PCluster m_level;
    PCluster m_targets;
    std::vector<PWorldMatrix> m_placements;
    std::vector<std::unique_ptr<PMeshInstance>> m_instances;
    PWorld m_world;
    PWorldMatrix m_sunPlacement{Testing::lightPlacement(Point3(1, 2, 3), Point3(0, 0, 0))};
    PLight m_sun;
    PShadowCaster* m_caster = nullptr;
    PShadowRenderer m_pool;
    PRenderBatchContext m_batch;
    const PViewRecord m_camera = Testing::perspectiveViewAt(Vector3(0, 0, 60));

    ~ShadowScene()
    {
        m_world.removeCluster(m_level);
        m_level.deleteAllInstances();
        m_targets.deleteAllInstances();
    }

    // False, with the reason printed, when any part cannot be made.
    bool build()
    {
        std::string bytes;
        std::string error;
        if (Testing::writeShadowedCubeAsset(bytes, error) != PE_OK || Testing::loadCluster(bytes, m_asset) != PE_OK) {
            fprintf(stderr, "The cube asset could not be made: %s\n", error.c_str());
            return false;
        }
        PGeometry::PMesh* mesh = Testing::firstOf<PGeometry::PMesh>(m_asset);
        auto* bounds = Testing::make<PMeshInstanceBounds>(m_level, kBoxes);
        m_caster = Testing::make<PShadowCaster>(m_level);
        PRenderTarget* shadowMap = createSquareDepthRenderTarget(m_targets, kShadowMapSize);
        if (!mesh || !bounds || !m_caster || !shadowMap || m_pool.m_shadowMapTargets.resize(1) != PE_OK) {
            fprintf(stderr, "The boxes, the caster or the shadow map could not be made\n");
            return false;
        }
        m_pool.m_shadowMapTargets[0] = shadowMap;

        // Boxes of 1 to 3 units on a field of 100 x 100.
        PBench::PInputRandom random(7);
        const auto between = [&random](float low, float high) {
            return low + (high - low) * float(random.next() % 10000) / 10000.0f;
        };
        m_placements.reserve(kBoxes);
        for (uint32_t i = 0; i < kBoxes; ++i) {
            const Vector3 size(between(1, 3), between(1, 3), between(1, 3));
            m_placements.emplace_back(Matrix4(Vector4(size.getX(), 0, 0, 0), Vector4(0, size.getY(), 0, 0),
                                              Vector4(0, 0, size.getZ(), 0),
                                              Vector4(between(-50, 50), between(-50, 50), 0, 1)));
            m_instances.push_back(std::make_unique<PMeshInstance>(*mesh));
            m_instances.back()->m_localToWorldMatrix = &m_placements.back();
            bounds[i].setFromOriginAndExtent(Vector3(0, 0, 0), Vector3(1, 1, 1));
            bounds[i].m_worldMatrix = &m_placements.back();
            bounds[i].m_meshInstance = m_instances.back().get();
        }

        m_sun.m_lightType = &PLightType::getBuiltIn(PLightType::BuiltIn::Directional);
        m_sun.m_localToWorldMatrix = &m_sunPlacement;
        if (m_caster->attachToLight(&m_sun, PShadowCasterType::findByName("CombinedCascadedShadowMap"), kSplits) !=
                PE_OK ||
            PNamespace::computeHierarchyIndices() != PE_OK || m_world.initialiseSlots() != PE_OK) {
            fprintf(stderr, "The sun or the world could not be set up\n");
            return false;
        }
        m_world.addCluster(m_level);
        return true;
    }
};

// Hands what was recorded to the render thread, waits for it and submits the device's queue.
void execute(PRenderer& renderer)
{
    renderer.flushCommands();
    flushRenderThread();
    PD3D11ContextLock lock;
    flushImmediateContext();
}

// Lays the splits out and draws them; false when a split has no tile or the pass fails.
bool shadowPass(PRenderer& renderer, ShadowScene& scene)
{
    scene.m_pool.prepareShadowSplits(scene.m_world, scene.m_camera);
    const bool drawn = scene.m_pool.renderShadowCasters(scene.m_world, renderer, scene.m_batch, scene.m_camera) == PE_OK;
    execute(renderer);
    bool tiled = scene.m_caster->m_splits.getCount() == kSplits;
    for (uint32_t i = 0; tiled && i < kSplits; ++i)
        tiled = scene.m_caster->m_splits[i].m_depthRenderTarget == scene.m_pool.m_shadowMapTargets[0];
    return drawn && tiled;
}

bool opaquePass(PRenderer& renderer, ShadowScene& scene)
{
    bool drawn = renderer.setRenderTarget(nullptr, 0) == PE_OK && renderer.setViewport(0, 0, kWidth, kHeight) == PE_OK &&
                 renderer.beginScene(PRenderer::kClearDepth) == PE_OK && renderer.clear(PRenderer::kClearColor) == PE_OK;
    renderer.setCamera(scene.m_camera);
    renderer.setCurrentPassType(PSceneRenderPassType::find("Opaque"));
    drawn = drawn && renderer.renderVisibleInWorld(scene.m_world, scene.m_camera, scene.m_batch, 1, nullptr) == PE_OK;
    drawn = renderer.endScene() == PE_OK && drawn;
    execute(renderer);
    return drawn;
}

// Counts the draws the render thread executes, each then drawn by the back end's handler.
struct DrawCount {
    static inline PRenderCommandHandler s_draw = nullptr;
    static inline uint32_t s_count = 0;

    static void draw(PRenderContext* context, PRenderCommand& command)
    {
        ++s_count;
        s_draw(context, command);
    }
};

// The draws of one shadow pass and of one opaque pass; false when a pass failed.
bool countDraws(PRenderer& renderer, ShadowScene& scene, uint32_t (&draws)[2])
{
    PRenderCommandTable table = getD3D11CommandTable();
    DrawCount::s_draw = table.m_handlers[uint32_t(PRenderCommandId::Draw)];
    table.set(PRenderCommandId::Draw, &DrawCount::draw);
    PRenderThread::instance().setCommandTable(&table);
    DrawCount::s_count = 0;
    bool drawn = shadowPass(renderer, scene);
    draws[0] = DrawCount::s_count;
    DrawCount::s_count = 0;
    drawn = opaquePass(renderer, scene) && drawn;
    draws[1] = DrawCount::s_count;
    drawn = renderer.endFrame() == PE_OK && drawn;
    flushRenderThread();
    PRenderThread::instance().setCommandTable(&getD3D11CommandTable());
    return drawn;
}

void waitForIdle()
{
    PD3D11ContextLock lock;
    waitForDeviceIdle();
}

// The best times of both passes over frames that draw them one after the other; false when a pass
// failed.
bool timeFrames(PRenderer& renderer, ShadowScene& scene, PBench::PTimedPair& best)
{
    best = {1e30, 1e30};
    bool drawn = true;
    for (uint32_t i = 0; i < kRepetitions; ++i) {
        waitForIdle();
        const double shadowStart = PBench::secondsNow();
        drawn = shadowPass(renderer, scene) && drawn;
        const double shadow = PBench::secondsNow() - shadowStart;
        waitForIdle();
        const double opaqueStart = PBench::secondsNow();
        drawn = opaquePass(renderer, scene) && drawn;
        const double opaque = PBench::secondsNow() - opaqueStart;
        drawn = renderer.endFrame() == PE_OK && drawn;
        flushRenderThread();
        best.m_seconds = std::min(best.m_seconds, shadow / kSplits);
        best.m_baselineSeconds = std::min(best.m_baselineSeconds, opaque);
    }
    return drawn;
}

int measure(PRenderer& renderer)
{
    ShadowScene scene;
    if (!scene.build())
        return 1;
    renderer.setSceneWideSource(&getSceneWideParameterSet());
    const PLight* lights[] = {&scene.m_sun};
    renderer.setLights(lights, 1);
    uint32_t draws[2] = {};
    PBench::PTimedPair warm;
    if (!countDraws(renderer, scene, draws) || !timeFrames(renderer, scene, warm)) {
        fprintf(stderr, "The shadow or the opaque pass failed\n");
        return 1;
    }
    if (draws[0] == 0 || draws[1] == 0) {
        fprintf(stderr, "The shadow or the opaque pass drew nothing\n");
        return 1;
    }
    char title[200];
    snprintf(title, sizeof title,
             "Shadow pass: %u boxes, a combined cascade of %u splits on a %u x %u map (%u draws in %u splits, %u in "
             "the opaque pass)",
             kBoxes, kSplits, kShadowMapSize, kShadowMapSize, draws[0], kSplits, draws[1]);
    PBench::printTitle(title);
    bool drawn = true;
    PBench::printFiveRuns("shadow pass per split", "opaque pass of the same boxes", PBench::PRatio::MultipleOfTime,
                          [&] {
                              PBench::PTimedPair run;
                              drawn = timeFrames(renderer, scene, run) && drawn;
                              return run;
                          });
    renderer.setLights(nullptr, 0);
    return drawn ? 0 : 1;
}

} // namespace

int measureShadowPass()
{
    void* ring = allocateAligned(kRingBytes, 16);
    PThreadPool::setWorkerThreadCount(kWorkers);
    int status = 1;
    if (PSerialization::PUtilitySerialization::instance().initialize() != PE_OK ||
        PUtility::find("Geometry")->initialize() != PE_OK || !ring ||
        PPreprocessRingBuffer::instance().initialise(ring, kRingBytes) != PE_OK ||
        PThreadPool::getGlobalThreadPool().initialize() != PE_OK)
        fprintf(stderr, "The loaders, the preprocess ring or the job pool could not start\n");
    else
        status = runWithRenderer(measure);
    PThreadPool::getGlobalThreadPool().terminate();
    PPreprocessRingBuffer::instance().terminate();
    deallocate(ring);
    PUtility::find("Geometry")->terminate();
    PSerialization::PUtilitySerialization::instance().terminate();
    return status;
}
