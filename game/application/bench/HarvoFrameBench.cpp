// One frame of a stadium from the broadcast camera through the engine (culled by a scene view, recorded by the renderer,
// executed by the render thread and presented) against a minimal Direct3D 11 program that replays the
// device state of every draw of that frame (the same vertex, index and instance buffers, shader
// programs, constants, textures, samplers and states) straight on the immediate context and
// presents. Both frames must read back the same pixels before they are timed, and before each the
// device finishes what earlier frames left.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "application/ClassVocabulary.h"
#include "base/ClusterFixupMarker.h"
#include "engine/core/containers/PPreprocessRingBuffer.h"
#include "engine/core/containers/PSharray.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/PEngine.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorld.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/d3d11/PD3D11CommandTable.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/testsupport/D3D11TestCalls.h"
#include "engine/d3d11/testsupport/PDrawBenchCalls.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/renderer/PRenderThread.h"
#include "engine/scene/PCamera.h"
#include "engine/scene/PLevelLoader.h"
#include "engine/scene/render/PSceneRenderer.h"
#include "engine/scene/render/PSceneRenderTargets.h"
#include "engine/testsupport/PBenchmark.h"
#include "game/animation/BlendTreeReflection.h"
#include "game/application/bench/DirectFrame.h"
#include "game/audio/AudioClassRegistration.h"
#include "game/GameClassRegistration.h"
#include "game/gui/GuiClassRegistration.h"
#include "game/match/camera/CameraStates.h"
#include "game/match/MatchClassRegistration.h"
#include "game/players/PlayerClassRegistration.h"
#include "game/presentation/AudioEmitter.h"

using namespace Plinth;
using namespace Plinth::PRendering;

namespace {

constexpr uint32_t kWidth = 1280;
constexpr uint32_t kHeight = 720;
constexpr uint32_t kRepetitions = 20;
constexpr uint32_t kScratchBytes = 16777216;
constexpr float kClear[4] = {0.6f, 0.6f, 0.6f, 1.0f};
constexpr const char* kLevel = "harvo/media/Stadium01.plv.qz";
// The game camera's batting view: where it stands, what it looks at, its vertical field of view
// (degrees) and its near plane.
const Vectormath::Scalar::Aos::Vector3 kBroadcastPosition(-3.35f, -2.65f, 1.9f);
const Vectormath::Scalar::Aos::Vector3 kBroadcastTarget(14.0f, 12.0f, -0.5f);
constexpr float kBroadcastFovDegrees = 42.0f;
constexpr float kBroadcastNearPlane = 1.2f;

// The broadcast camera at the frame's aspect, its view prepared for culling.
struct BroadcastCamera {
    BroadcastCamera() : placement(Vornak::dov::lookAtPlacement(kBroadcastPosition, kBroadcastTarget))
    {
        camera.m_localToWorldMatrix = &placement;
        camera.m_FOV = kBroadcastFovDegrees * 3.14159265f / 180.0f;
        camera.m_aspect = float(kWidth) / float(kHeight);
        camera.setNearPlane(kBroadcastNearPlane);
        camera.updateProjection();
        prepareCameraView(camera);
    }

    PWorldMatrix placement;
    PCameraPerspective camera;
};

// The engine's frame: cull, record, execute and present.
struct EngineFrame {
    EngineFrame(PRenderer& frameRenderer, PCamera& frameCamera, PWorld& frameWorld)
        : renderer(frameRenderer), camera(frameCamera), world(frameWorld)
    {
    }

    PRenderer& renderer;
    PCamera& camera;
    PWorld& world;
    PSceneRenderTargets targets{nullptr};
    PSceneDrawSettings settings;

    // With `pixels`, the back buffer is read before it is presented.
    PResult draw(std::vector<uint8_t>* pixels = nullptr)
    {
        PSceneRenderView view(targets, camera, renderer, settings, 0.0f);
        PResult result = view.update(world);
        renderer.setCamera(camera.fillViewRecord());
        renderer.setCurrentPassType(PSceneRenderPassType::find("Opaque"));
        for (const PResult step : {result, renderer.setViewport(0, 0, kWidth, kHeight),
                                   renderer.setClearColor(kClear[0], kClear[1], kClear[2], kClear[3]),
                                   renderer.setClearDepth(1.0f),
                                   renderer.beginScene(PRenderer::kClearColor | PRenderer::kClearDepth)}) {
            if (step != PE_OK)
                return step;
        }
        result = renderer.renderMeshInstances(view.getVisibleBegin(), view.getVisibleEnd(), nullptr, 0, nullptr);
        view.releaseVisible();
        for (const PResult step : {result, renderer.endScene(),
                                   pixels ? renderer.readBackBuffer(pixels->data()) : PE_OK, renderer.endFrame()}) {
            if (step != PE_OK)
                return step;
        }
        flushRenderThread();
        return PE_OK;
    }
};

// Whether two read-back frames show the same picture; rounding may part them at a few edges, so more
// than one differing channel value in 10,000 is another picture.
bool samePicture(const std::vector<uint8_t>& engineImage, const std::vector<uint8_t>& other, const char* otherName)
{
    uint32_t differing = 0;
    for (size_t i = 0; i < engineImage.size(); ++i)
        differing += std::abs(int(engineImage[i]) - int(other[i])) > 2 ? 1 : 0;
    const bool same = uint64_t(differing) * 10000 <= engineImage.size();
    if (!same)
        fprintf(stderr, "The engine's frame and %s differ in %u of %zu channel values\n", otherName, differing,
                engineImage.size());
    return same;
}

int measure(PRenderer& renderer, PWorld& world)
{
    BroadcastCamera broadcast;
    PCameraPerspective* camera = &broadcast.camera;
    EngineFrame engine(renderer, *camera, world);
    std::vector<uint8_t> engineImage(kWidth * kHeight * 3);
    std::vector<uint8_t> directImage(kWidth * kHeight * 3);
    Harvo::Bench::startRecording();
    const PResult drawn = engine.draw(&engineImage);
    const bool recorded = Harvo::Bench::stopRecording();
    if (drawn != PE_OK || !recorded || Harvo::Bench::getRecordedDrawCount() == 0) {
        fprintf(stderr, "The engine's frame failed, drew nothing or its draws could not be recorded\n");
        PD3D11ContextLock lock;
        Harvo::Bench::releaseDirectFrame();
        return 1;
    }
    const auto idle = [] {
        PD3D11ContextLock lock;
        waitForDeviceIdle();
    };
    // The engine commits its bindings by difference: it is timed before the direct program binds
    // anything behind its back.
    const double engineSeconds = PBench::bestOf(
        kRepetitions,
        [&] {
            engine.draw();
            PD3D11ContextLock lock;
            waitForDeviceIdle();
        },
        idle);
    {
        PD3D11ContextLock lock;
        Harvo::Bench::drawDirectFrame(kClear, directImage.data());
    }
    bool same = samePicture(engineImage, directImage, "the direct program's");

    const double direct = PBench::bestOf(
        kRepetitions,
        [&] {
            PD3D11ContextLock lock;
            Harvo::Bench::drawDirectFrame(kClear);
            waitForDeviceIdle();
        },
        idle);
    // The direct program's state is still bound: once the engine is told, its frame is the same.
    {
        PD3D11ContextLock lock;
        getD3D11Context().resetBindings();
    }
    std::vector<uint8_t> againImage(kWidth * kHeight * 3);
    if (engine.draw(&againImage) != PE_OK) {
        fprintf(stderr, "The engine's frame after the direct program's failed\n");
        same = false;
    }
    same = samePicture(engineImage, againImage, "the engine's after the direct program's") && same;
    char title[160];
    snprintf(title, sizeof title, "Stadium frame: %s from the broadcast camera, %zu draws at %u x %u", kLevel,
             Harvo::Bench::getRecordedDrawCount(), kWidth, kHeight);
    PBench::printTitle(title);
    PBench::printFigure("culled, recorded, executed and presented by the engine", engineSeconds,
                        "its recorded draws replayed by a minimal Direct3D 11 program", direct,
                        PBench::PRatio::MultipleOfTime);
    {
        PD3D11ContextLock lock;
        Harvo::Bench::releaseDirectFrame();
    }
    return same ? 0 : 1;
}

// The level from the runtime tree with its dependencies, in a world of their own, each cluster
// finished by its markers as the game finishes a level's.
int loadAndMeasure(PRenderer& renderer)
{
    PWorld world;
    PSharray<PCluster*> clusters;
    PSharray<PString> names;
    const std::string path = std::string(HARVO_RUNTIME_FOLDER) + "/" + kLevel;
    int status = 1;
    PResult loaded = world.initialiseSlots();
    if (loaded == PE_OK)
        loaded = PLevelLoader::loadLevel(clusters, names, path.c_str(), {}, {});
    if (loaded == PE_OK)
        loaded = Vornak::ClusterFixupMarker::fixupClusters({clusters.getElements(), clusters.getCount()});
    if (loaded != PE_OK)
        fprintf(stderr, "The level %s could not be loaded: %s\n", path.c_str(), PError::getErrorString(loaded));
    else {
        for (uint32_t i = 0; i < clusters.getCount(); ++i)
            if (clusters[i])
                world.addCluster(*clusters[i]);
        status = measure(renderer, world);
    }
    for (uint32_t i = 0; i < clusters.getCount(); ++i) {
        if (clusters[i]) {
            world.removeCluster(*clusters[i]);
            delete clusters[i];
        }
    }
    return status;
}

int run(void* window)
{
    PD3D11Context& context = getD3D11Context();
    PDeviceParameters parameters;
    parameters.m_window = window;
    parameters.m_width = kWidth;
    parameters.m_height = kHeight;
    PRenderThread& thread = PRenderThread::instance();
    thread.setCommandTable(&getD3D11CommandTable());
    PResult made;
    {
        PD3D11ContextLock lock;
        made = context.initialize(&parameters, 1u << 24, 1u << 22);
    }
    std::unique_ptr<std::max_align_t[]> block(
        new std::max_align_t[(PRenderer::kDataBytes + PRenderer::kCommandBytes) / sizeof(std::max_align_t)]);
    std::unique_ptr<std::max_align_t[]> scratch(new std::max_align_t[kScratchBytes / sizeof(std::max_align_t)]);
    PRenderer renderer(&context);
    int status = 1;
    if (made != PE_OK || thread.initialize() != PE_OK ||
        renderer.initializeCommandBuffer(block.get(), PRenderer::kDataBytes, PRenderer::kCommandBytes) != PE_OK ||
        PPreprocessRingBuffer::instance().initialise(scratch.get(), kScratchBytes) != PE_OK)
        fprintf(stderr, "The device, the render thread or the command buffers could not start\n");
    else
        status = loadAndMeasure(renderer);
    renderer.finishRecording();
    thread.terminate();
    PPreprocessRingBuffer::instance().terminate();
    PD3D11ContextLock lock;
    context.releaseDevice();
    return status;
}

// The classes a stadium level's clusters hold, registered as the game registers them: the layers'
// (markers, seats, entities and their components, animation sets) and the match's logics.
bool registerStadiumClasses()
{
    constexpr PClassRegistration kPresentationClasses[] = {registration<Vornak::dov::AudioEmitter>};
    registerClasses(kPresentationClasses);
    bool registered = true;
    for (bool (*const registerLayer)() :
         {Vornak::registerLayerClasses, Vornak::Game::registerGameClasses, Vornak::Gui::registerGuiFrameworkClasses,
          Vornak::Audio::registerAudioFrameworkClasses, Vornak::Animation::registerAnimationClasses,
          Vornak::dov::registerMatchClasses, Vornak::dov::registerPlayerClasses})
        registered = registerLayer() && registered;
    return registered;
}

} // namespace

int main()
{
    if (initialiseEngine() != PE_OK || !registerStadiumClasses()) {
        fprintf(stderr, "The engine could not start\n");
        return 1;
    }
    // The engine is shut down here, not by its exit handler: under Wine that runs after the process
    // has left the server, and closing the engine's handles there faults.
    void* window = Testing::createHiddenWindow(kWidth, kHeight);
    const int status = window ? run(window) : 1;
    if (!window)
        fprintf(stderr, "The window could not be made\n");
    else
        Testing::destroyWindow(window);
    terminateEngine();
    return status;
}
