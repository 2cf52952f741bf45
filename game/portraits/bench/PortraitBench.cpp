// One portrait step: a column standing where the portraits' character stands, drawn into the key
// light's shadow map, then through a card pose's framing under the key light into the portrait
// targets, and copied into its tile of a 2048 x 2048 atlas by the game's copy quad. The baseline
// does the same three draws straight: the column's depth into the same shadow map from the same
// light, the column with the same camera and light into a target of the portrait's size, and the
// same quad into the same tile. Each is recorded, executed by the render thread and flushed to the
// device; the figure is the step's time against the baseline's.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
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
#include "game/portraits/testsupport/CopyQuadAsset.h"
#include "game/presentation/PresentationRenderPasses.h"

using namespace Plinth;
using namespace Plinth::PRendering;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector4;

namespace {

// Repetitions in one timeSteps call; a figure is the smallest of these, so a lower count lets more
// noise through.
constexpr uint32_t kRepetitions = 20;
constexpr uint32_t kRingBytes = 1u << 22;
// Both sides of the comparison copy into this tile. The printed title spells the number out, so
// the two must change together.
constexpr uint32_t kTile = 7;

// Pushes the recorded work through in order: commands to the render thread, a wait for that
// thread, then the context flush. The lock is taken only after the render thread has been flushed,
// so it is not held during that wait. It does not wait for the device to finish; waitForIdle does.
void execute(PRenderer& renderer)
{
    renderer.flushCommands();
    flushRenderThread();
    PD3D11ContextLock lock;
    flushImmediateContext();
}

// Called before each timed section, outside the timing, so that device work left by the previous
// section is not charged to the next.
void waitForIdle()
{
    PD3D11ContextLock lock;
    waitForDeviceIdle();
}

// The calls in the braces have all run, left to right, before this function is entered. A failed
// call therefore does not stop the ones after it; only the combined answer becomes false.
bool allOk(std::initializer_list<PResult> results)
{
    bool ok = true;
    for (const PResult result : results)
        ok = ok && result == PE_OK;
    return ok;
}

// Holds what both timed paths draw with. portraitStep must run before directDraw, which reuses the
// shadow split and light view that step left in m_portraits.
struct PortraitScene {
    PCluster m_asset;
    PCluster m_copyQuadAsset;
    std::unique_ptr<PMeshInstance> m_copyQuad;
    // Columns of the matrix: z is doubled and x and y move by -0.5, so (0, 0, 0) goes to (-0.5,
    // -0.5, 0) and (1, 1, 1) to (0.5, 0.5, 2). m_instance keeps a pointer to this member, so it
    // must stay in place while the instance lives.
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
        // The instances go before the clusters, because they were made from meshes that the
        // clusters hold.
        m_instance.reset();
        m_copyQuad.reset();
        m_copyQuadAsset.deleteAllInstances();
        m_asset.deleteAllInstances();
    }

    // Stops at the first failure and returns false; the destructor then releases whatever had been
    // made.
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
        if (Vornak::dov::Testing::loadCopyQuadAsset(m_copyQuadAsset, error) != PE_OK) {
            fprintf(stderr, "The copy quad could not be made: %s\n", error.c_str());
            return false;
        }
        auto* quad = Testing::firstOf<PGeometry::PMesh>(m_copyQuadAsset);
        if (!quad)
            return false;
        m_copyQuad = std::make_unique<PMeshInstance>(*quad);
        using Vornak::dov::kMugShotTileHeight;
        using Vornak::dov::kMugShotTileWidth;
        // The chain ends at the first call that fails. The baseline's colour and depth targets
        // take the tile's size, so both paths shade a portrait of the same dimensions.
        if (m_portraits.createRenderTargets(renderer) != PE_OK ||
            m_colour.setUp(kMugShotTileWidth, kMugShotTileHeight, PTextureFormatBase::findStaticFormat("RGBA8")) !=
                PE_OK ||
            m_depth.setUp(kMugShotTileWidth, kMugShotTileHeight, PTextureFormatBase::findStaticFormat("DEPTH24")) !=
                PE_OK ||
            m_portraits.setCopyQuad(m_copyQuad.get()) != PE_OK) {
            fprintf(stderr, "The portrait's targets or its copy could not be made\n");
            return false;
        }
        // Runs the work recorded during set-up now, so that it does not fall into the first timed
        // step.
        execute(renderer);
        return true;
    }

    // Draws into atlas 0 with camera row (4, 1). directDraw repeats both choices, and a change
    // here has to be made there too. The work is executed even when the draw reports a failure.
    bool portraitStep(PRenderer& renderer)
    {
        PMeshInstance* const character[] = {m_instance.get()};
        const bool drawn = m_portraits.renderMugshot(renderer, 0, kTile, Vornak::dov::portraitCameraRow(4, 1),
                                                     character, {}) == PE_OK;
        execute(renderer);
        return drawn;
    }

    // The same three draws straight: the shadow map from the light's view of the last step, the
    // column with the same camera and light, and the copy quad into the same tile.
    bool directDraw(PRenderer& renderer)
    {
        const PShadowSplit& split = m_portraits.getShadowCaster().m_splits[0];
        const uint32_t side = Vornak::dov::PortraitRenderer::kShadowMapSide;
        const PLight* lights[] = {&m_portraits.getKeyLight()};
        renderer.setLights(lights, 1);
        renderer.setCamera(m_portraits.getShadowView());
        const PRenderTargetBinding shadow(split.m_depthRenderTarget, 0);
        // With no colour target bound, this pass writes depth only.
        bool drawn = allOk({renderer.setRenderTarget(nullptr, 0), renderer.setDepthRenderTarget(&shadow),
                            renderer.beginScene(PRenderer::kClearDepth), renderer.setViewport(0, 0, side, side)});
        renderer.setCurrentPassType(PSceneRenderPassType::findOrCreate("Shadow"));
        drawn = drawn && renderer.renderMeshInstance(*m_instance, nullptr, nullptr, renderer.getFrameCount()) == PE_OK;
        // allOk stands on the left so that the scene is ended and the depth target unbound even
        // when drawn is already false; with the operands swapped, a failed draw would skip both.
        drawn = allOk({renderer.endScene(), renderer.setDepthRenderTarget(nullptr)}) && drawn;

        // Same row as in portraitStep, so the column is framed alike in both paths.
        m_portraits.placeCamera(Vornak::dov::portraitCameraRow(4, 1));
        renderer.setCamera(m_portraits.getCamera().getViewRecord());
        const PRenderTargetBinding colour(&m_colour.getTarget(), 0);
        const PRenderTargetBinding depth(&m_depth.getTarget(), 0);
        drawn = allOk({renderer.setRenderTarget(&colour, 0), renderer.setDepthRenderTarget(&depth),
                       renderer.beginScene(PRenderer::kClearColor | PRenderer::kClearDepth)}) &&
                drawn;
        renderer.setCurrentPassType(PSceneRenderPassType::findOrCreate("Opaque"));
        drawn = drawn && renderer.renderMeshInstance(*m_instance, nullptr, nullptr, renderer.getFrameCount()) == PE_OK;
        drawn = allOk({renderer.endScene(), renderer.setDepthRenderTarget(nullptr)}) && drawn;

        const Vornak::dov::MugShotTileRect rect = Vornak::dov::mugShotViewportTile(kTile);
        const PRenderTargetBinding atlas(&m_portraits.getAtlasTarget(0), 0);
        // The flags are 0, so nothing is cleared and the atlas' other tiles keep their contents.
        // Viewport and scissor confine the quad to the one tile.
        drawn = allOk({renderer.setRenderTarget(&atlas, 0), renderer.beginScene(0),
                       renderer.setViewport(rect.mX, rect.mY, rect.mWidth, rect.mHeight),
                       renderer.setScissorRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight)}) &&
                drawn;
        renderer.setCurrentPassType(&Vornak::dov::CopyFullScreenBufferPass);
        drawn = drawn && renderer.renderMeshInstance(*m_copyQuad, nullptr, nullptr, renderer.getFrameCount()) == PE_OK;
        drawn = allOk({renderer.endScene(), renderer.setRenderTarget(nullptr, 0)}) && drawn;
        // Takes off the light set at the top, whose pointer array is local to this function.
        renderer.setLights(nullptr, 0);
        execute(renderer);
        return drawn;
    }
};

// Times step and baseline alternately and keeps the smallest of each. The two minima are
// independent: steps of 0.9, 0.7 and 0.8 ms give 0.7, whichever repetition had the fastest
// baseline.
bool timeSteps(PRenderer& renderer, PortraitScene& scene, PBench::PTimedPair& best)
{
    // Larger than any real timing, so the first repetition always replaces it.
    best = {1e30, 1e30};
    bool drawn = true;
    for (uint32_t i = 0; i < kRepetitions; ++i) {
        waitForIdle();
        const double stepStart = PBench::secondsNow();
        // The call comes before && drawn, so an earlier failure never skips a step and leaves its
        // time near zero.
        drawn = scene.portraitStep(renderer) && drawn;
        const double step = PBench::secondsNow() - stepStart;
        waitForIdle();
        const double directStart = PBench::secondsNow();
        drawn = scene.directDraw(renderer) && drawn;
        const double direct = PBench::secondsNow() - directStart;
        // Ending the frame and draining the render thread happen after both clock readings, so
        // neither side pays for them.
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
    // A full round whose times are thrown away: it warms both paths up and stops the benchmark
    // early if either cannot draw.
    if (!scene.build(renderer) || !timeSteps(renderer, scene, warm)) {
        fprintf(stderr, "The portrait step or the direct draw failed\n");
        return 1;
    }
    PBench::printTitle("Portrait: one step (shadow map of 1024 x 1024, portrait of 366 x 512, copy into tile 7 of a "
                       "2048 x 2048 atlas)");
    bool drawn = true;
    // The lambda gathers failures in drawn. The figures are printed regardless, and a failed draw
    // shows only in the returned status.
    PBench::printFiveRuns("portrait step", "the same shadow map, column and copy drawn straight",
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
    // Evaluation stops at the first failure, leaving status at 1; the ring buffer is initialised
    // only once its memory is known to exist.
    if (PSerialization::PUtilitySerialization::instance().initialize() != PE_OK ||
        PUtility::find("Geometry")->initialize() != PE_OK || !ring ||
        PPreprocessRingBuffer::instance().initialise(ring, kRingBytes) != PE_OK)
        fprintf(stderr, "The loaders or the preprocess ring could not start\n");
    else
        status = runWithRenderer(measure);
    // Reached on success and failure alike. The ring buffer is terminated before its memory is
    // freed, and the loaders end in the reverse of their starting order.
    PPreprocessRingBuffer::instance().terminate();
    deallocate(ring);
    PUtility::find("Geometry")->terminate();
    PSerialization::PUtilitySerialization::instance().terminate();
    return status;
}

} // namespace

int main() { return runOnBenchDevice(64, 64, 1u << 20, 1u << 18, measurePortraitStep); }
