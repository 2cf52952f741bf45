// The first pitch of the game "-matchlevel Stadium01 -seed 0 -fixedstep" from the broadcast camera
// (18 players at their spots, the umpires and the crowd): the bench runs the game's own application
// in its process with those options, as the game starts, and plays it to the batting view before
// the first pitch, the frame the capture runs save as step 1198 (the players skinned by its steps).
// That frame is then drawn by the game's viewport (culled, sorted, recorded, executed, passed
// through the stadium's post-effect chain and presented), without the overlays over it, against a
// minimal Direct3D 11 program that replays the device state of every draw of that frame, the chain's
// passes among them (the same vertex, index and instance buffers, shader programs, constants,
// textures, samplers and states), and its clears, resolves and copies, straight on the immediate
// context and presents. Both frames must read back the same pixels before they are timed, and before each the
// device finishes what earlier frames left.
// The same frame is then drawn with the overlays (the HUD with its diamond, and the jumbotron's
// screen drawn into its texture) against itself with the HUD's and the jumbotron's actors inactive.
// Last, each post effect of the stadium's chain costs its frame: the frame with the effect on (after
// the colour correction) against the same frame without it, all six against none, and the frame lit
// deferred against the forward frame when the stadium carries deferred lighting.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "application/ApplicationAccess.h"
#include "engine/core/PEngine.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/testsupport/PDrawBenchCalls.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/framework/PWindowWin32Base.h"
#include "engine/postprocessing/PPostEffectBase.h"
#include "engine/postprocessing/PPostEffectManager.h"
#include "engine/rendering/renderer/PRenderThread.h"
#include "engine/testsupport/PBenchmark.h"
#include "game/ActivateableComponent.h"
#include "game/ObjectIterators.h"
#include "game/application/Harvo.h"
#include "game/application/HarvoViewport.h"
#include "game/application/ProcessExit.h"
#include "game/application/bench/DirectFrame.h"
#include "game/application/bench/GameWindow.h"
#include "game/hud/HudOverlay.h"
#include "game/hud/jumbotron/Jumbotron.h"
#include "platform/client/ISteamClient.h"

using namespace Plinth;
using namespace Plinth::PRendering;
using Plinth::PPostProcessing::PPostEffectBase;
using Plinth::PPostProcessing::PPostEffectManager;
using HarvoApplication = Vornak::Application::Harvo;
using Vornak::Application::HarvoViewport;

namespace {

constexpr uint32_t kWidth = 1280;
constexpr uint32_t kHeight = 720;
constexpr uint32_t kRepetitions = 20;
// The game's options; the steps before the measured one pass eight to a frame, as the long
// capture runs pass them, which plays the same steps.
const char* const kGameArguments[] = {"harvo_application_bench", "-resolution=720p", "-matchlevel", "Stadium01",
                                      "-seed", "0", "-fixedstep", "-stepsperframe", "8"};
constexpr uint32_t kFastStepsPerFrame = 8;
// The batting view before the first pitch, counted from the game's start.
constexpr int64_t kFirstPitchStep = 1198;
// Loading the stadium and playing to the first pitch take a few thousand frames at most.
constexpr uint32_t kMostFrames = 20000;

// The channel values of two read-back frames that differ by more than rounding.
uint32_t countDiffering(const std::vector<uint8_t>& image, const std::vector<uint8_t>& other)
{
    uint32_t differing = 0;
    for (size_t i = 0; i < image.size(); ++i)
        differing += std::abs(int(image[i]) - int(other[i])) > 2 ? 1 : 0;
    return differing;
}

// Rounding may part two frames of one picture at a few edges, so more than one differing channel
// value in 10,000 is another picture.
bool isSamePicture(uint32_t differing, size_t channelValues) { return uint64_t(differing) * 10000 <= channelValues; }

// Whether two read-back frames show the same picture, reported when they do not.
bool samePicture(const std::vector<uint8_t>& engineImage, const std::vector<uint8_t>& other, const char* otherName)
{
    const uint32_t differing = countDiffering(engineImage, other);
    const bool same = isSamePicture(differing, engineImage.size());
    if (!same)
        fprintf(stderr, "The engine's frame and %s differ in %u of %zu channel values\n", otherName, differing,
                engineImage.size());
    return same;
}

// Whether the game's viewport draws the overlays, for as long as the object lives.
class GuiDrawing {
public:
    explicit GuiDrawing(uint8_t drawn) : m_flag(Vornak::Application::getGameDisplayFlags()[HarvoViewport::kDrawGui])
    {
        m_shown = m_flag;
        m_flag = drawn;
    }
    ~GuiDrawing() { m_flag = m_shown; }
    GuiDrawing(const GuiDrawing&) = delete;
    GuiDrawing& operator=(const GuiDrawing&) = delete;

private:
    uint8_t& m_flag;
    uint8_t m_shown;
};

// The game's frame as its viewport draws the scene (the overlays only while shown): with `pixels`, the back
// buffer is read before it is presented.
PResult drawEngineFrame(HarvoApplication& harvo, std::vector<uint8_t>* pixels = nullptr)
{
    PRenderer& renderer = harvo.getRenderer();
    PResult result = harvo.getViewport(0)->render();
    for (const PResult step :
         {result, pixels ? renderer.readBackBuffer(pixels->data()) : PE_OK, renderer.endFrame()}) {
        if (step != PE_OK)
            return step;
    }
    flushRenderThread();
    return PE_OK;
}

// Before and after each timed frame: the device finishes what was queued.
void finishDeviceWork()
{
    PD3D11ContextLock lock;
    waitForDeviceIdle();
}

// One timed frame of the game's viewport, finished by the device.
void drawFinishedEngineFrame(HarvoApplication& harvo)
{
    drawEngineFrame(harvo);
    finishDeviceWork();
}

int measure(HarvoApplication& harvo)
{
    std::vector<uint8_t> engineImage(kWidth * kHeight * 3);
    std::vector<uint8_t> directImage(kWidth * kHeight * 3);
    float clear[4];
    std::copy(harvo.getClearColour(), harvo.getClearColour() + 4, clear);
    const GuiDrawing noOverlays(0);
    // The game's last frame may still be executing on the render thread: it is not this frame's.
    if (harvo.getRenderer().flushCommands() != PE_OK)
        return 1;
    flushRenderThread();
    Harvo::Bench::startRecording();
    const PResult drawn = drawEngineFrame(harvo, &engineImage);
    const bool recorded = Harvo::Bench::stopRecording();
    if (drawn != PE_OK || !recorded || Harvo::Bench::getRecordedDrawCount() == 0) {
        fprintf(stderr, "The engine's frame failed, drew nothing or its draws could not be recorded\n");
        PD3D11ContextLock lock;
        Harvo::Bench::releaseDirectFrame();
        return 1;
    }
    // The engine commits its bindings by difference: it is timed before the direct program binds
    // anything behind its back.
    const double engineSeconds =
        PBench::bestOf(kRepetitions, [&] { drawFinishedEngineFrame(harvo); }, finishDeviceWork);
    {
        PD3D11ContextLock lock;
        Harvo::Bench::drawDirectFrame(clear, directImage.data());
    }
    bool same = samePicture(engineImage, directImage, "the direct program's");

    const double direct = PBench::bestOf(
        kRepetitions,
        [&] {
            PD3D11ContextLock lock;
            Harvo::Bench::drawDirectFrame(clear);
            waitForDeviceIdle();
        },
        finishDeviceWork);
    // The direct program's state is still bound: once the engine is told, its frame is the same.
    {
        PD3D11ContextLock lock;
        getD3D11Context().resetBindings();
    }
    std::vector<uint8_t> againImage(kWidth * kHeight * 3);
    if (drawEngineFrame(harvo, &againImage) != PE_OK) {
        fprintf(stderr, "The engine's frame after the direct program's failed\n");
        same = false;
    }
    same = samePicture(engineImage, againImage, "the engine's after the direct program's") && same;
    char title[200];
    snprintf(title, sizeof title,
             "Stadium frame: Stadium01's first pitch from the broadcast camera through its post-effect chain, "
             "%zu draws at %u x %u",
             Harvo::Bench::getRecordedDrawCount(), kWidth, kHeight);
    PBench::printTitle(title);
    PBench::printFigure("culled, recorded, executed and presented by the game's viewport", engineSeconds,
                        "its recorded draws replayed by a minimal Direct3D 11 program", direct,
                        PBench::PRatio::MultipleOfTime);
    {
        PD3D11ContextLock lock;
        Harvo::Bench::releaseDirectFrame();
    }
    return same ? 0 : 1;
}

// The activateable component of the first logic of the class in the world; null when there is none.
template <class Logic>
Vornak::Game::ActivateableComponent* findActor(HarvoApplication& harvo)
{
    const Vornak::Game::WorldObjectIterator<Logic> logic(harvo.getGameWorld().getEngineWorld());
    Plinth::PEntity* entity = logic && logic->getOwner() ? logic->getOwner()->getEntity() : nullptr;
    return entity ? Vornak::Game::findComponent<Vornak::Game::ActivateableComponent>(*entity) : nullptr;
}

// The frame with its overlays against the same frame with the HUD's and the jumbotron's actors
// inactive; the median run's ratio is the figure.
int measureOverlays(HarvoApplication& harvo)
{
    Vornak::Game::ActivateableComponent* const actors[] = {findActor<Vornak::dov::HudOverlay>(harvo),
                                                           findActor<Vornak::dov::Jumbotron>(harvo)};
    for (Vornak::Game::ActivateableComponent* actor : actors) {
        if (!actor || !actor->isActive()) {
            fprintf(stderr, "The match has no active HUD or jumbotron\n");
            return 1;
        }
    }
    const GuiDrawing overlays(1);
    bool switched = true;
    const auto switchActors = [&](PResult (Vornak::Game::ActivateableComponent::*change)()) {
        for (Vornak::Game::ActivateableComponent* actor : actors)
            switched = (actor->*change)() == PE_OK && switched;
    };
    // The overlays must show: the frame without them is another picture.
    std::vector<uint8_t> shownImage(kWidth * kHeight * 3);
    std::vector<uint8_t> hiddenImage(kWidth * kHeight * 3);
    PResult drawn = drawEngineFrame(harvo, &shownImage);
    switchActors(&Vornak::Game::ActivateableComponent::deactivate);
    drawn = drawn == PE_OK ? drawEngineFrame(harvo, &hiddenImage) : drawn;
    switchActors(&Vornak::Game::ActivateableComponent::activate);
    if (drawn != PE_OK || !switched || isSamePicture(countDiffering(shownImage, hiddenImage), shownImage.size())) {
        fprintf(stderr, "The frame with the HUD and the jumbotron failed or showed neither\n");
        return 1;
    }
    PBench::printTitle("Overlay frame: the same frame with the HUD, its diamond and the jumbotron's screen");
    const auto timeFrames = [&] {
        return PBench::bestOf(kRepetitions, [&] { drawFinishedEngineFrame(harvo); }, finishDeviceWork);
    };
    PBench::printFiveRuns("with the HUD's and the jumbotron's actors active", "with both inactive",
                          PBench::PRatio::MultipleOfTime, [&] {
                              const double shown = timeFrames();
                              switchActors(&Vornak::Game::ActivateableComponent::deactivate);
                              const double hidden = timeFrames();
                              switchActors(&Vornak::Game::ActivateableComponent::activate);
                              return PBench::PTimedPair{shown, hidden};
                          });
    if (!switched)
        fprintf(stderr, "The HUD's or the jumbotron's actor could not be switched\n");
    return switched ? 0 : 1;
}

// The post effects in the chains of the stadium's managers, switched by class for as long as the
// object lives; the level's switches come back after.
class PostEffectSwitchboard {
public:
    explicit PostEffectSwitchboard(HarvoApplication& harvo)
    {
        for (Vornak::Game::WorldObjectIterator<PPostEffectManager> it(harvo.getGameWorld().getEngineWorld()); it;
             it.next()) {
            for (uint32_t i = 0; i < it.get()->m_postEffects.getCount(); ++i) {
                if (PPostEffectBase* effect = it.get()->m_postEffects[i]; effect && effect->m_effectClass)
                    m_effects.push_back({effect, effect->m_enabled});
            }
        }
    }
    ~PostEffectSwitchboard()
    {
        for (const Entry& entry : m_effects)
            entry.effect->m_enabled = entry.levelEnabled;
    }
    PostEffectSwitchboard(const PostEffectSwitchboard&) = delete;
    PostEffectSwitchboard& operator=(const PostEffectSwitchboard&) = delete;

    bool has(const char* name) const
    {
        return std::any_of(m_effects.begin(), m_effects.end(), [&](const Entry& entry) { return isClass(entry, name); });
    }
    // Every effect off but those of the classes named.
    void switchOnly(std::initializer_list<const char*> names)
    {
        for (const Entry& entry : m_effects)
            entry.effect->m_enabled =
                std::any_of(names.begin(), names.end(), [&](const char* name) { return isClass(entry, name); });
    }

private:
    struct Entry {
        PPostEffectBase* effect;
        bool levelEnabled;
    };
    static bool isClass(const Entry& entry, const char* name)
    {
        const char* own = entry.effect->m_effectClass->getName();
        return own && std::strcmp(own, name) == 0;
    }

    std::vector<Entry> m_effects;
};

// Each effect's frame against the frame without it, the median of five runs, single-sampled
// throughout (an effect that reads depth draws single-sampled anyway, so with "msaa" the figures
// would weigh the samples, not the effects). A frame after each switch sets up the viewport's
// targets before the timing.
int measurePostEffects(HarvoApplication& harvo)
{
    constexpr uint32_t kEffectRepetitions = 5;
    struct Figure {
        const char* name;
        std::initializer_list<const char*> with;
        std::initializer_list<const char*> without;
    };
    const Figure figures[] = {
        {"colour correction", {"ColorCorrection"}, {}},
        {"FXAA", {"ColorCorrection", "PFXAA"}, {"ColorCorrection"}},
        {"glow", {"ColorCorrection", "PGlow"}, {"ColorCorrection"}},
        {"MLAA", {"ColorCorrection", "PMLAA"}, {"ColorCorrection"}},
        {"motion blur", {"ColorCorrection", "PMotionBlur"}, {"ColorCorrection"}},
        {"depth of field", {"ColorCorrection", "PDepthOfField"}, {"ColorCorrection"}},
        {"all six", {"ColorCorrection", "PFXAA", "PGlow", "PMLAA", "PMotionBlur", "PDepthOfField"}, {}},
        {"deferred lighting", {"ColorCorrection", "PDeferredLighting"}, {"ColorCorrection"}},
    };
    const GuiDrawing noOverlays(0);
    PostEffectSwitchboard effects(harvo);
    for (const char* name : {"ColorCorrection", "PFXAA", "PGlow", "PMLAA", "PMotionBlur", "PDepthOfField"}) {
        if (!effects.has(name)) {
            fprintf(stderr, "The stadium's post-effect chain has no %s\n", name);
            return 1;
        }
    }
    auto& samples = harvo.getSettings().m_msaaSamples;
    const auto settingSamples = samples;
    samples = 0;
    bool drawn = true;
    const auto timeFrames = [&](std::initializer_list<const char*> on) {
        effects.switchOnly(on);
        drawn = drawEngineFrame(harvo) == PE_OK && drawn;
        finishDeviceWork();
        return PBench::bestOf(kEffectRepetitions, [&] { drawFinishedEngineFrame(harvo); }, finishDeviceWork);
    };
    PBench::printTitle("Post-effect frames: the same frame with each effect of the stadium's chain on and off");
    for (const Figure& figure : figures) {
        if (!std::all_of(figure.with.begin(), figure.with.end(), [&](const char* name) { return effects.has(name); })) {
            printf("%s: the stadium's chain has no such effect\n", figure.name);
            continue;
        }
        char with[80];
        snprintf(with, sizeof with, "with %s", figure.name);
        const char* without = figure.without.size() ? "with the colour correction alone" : "with none";
        PBench::printFiveRuns(with, without, PBench::PRatio::MultipleOfTime, [&] {
            const double on = timeFrames(figure.with);
            return PBench::PTimedPair{on, timeFrames(figure.without)};
        });
    }
    samples = settingSamples;
    if (!drawn)
        fprintf(stderr, "A frame with post effects failed\n");
    return drawn ? 0 : 1;
}

// Messages first, then a frame of the game, as the game's message loop runs them; false once the
// game has closed its window or a frame failed.
bool runGameFrame(HarvoApplication& harvo)
{
    if (!Harvo::Bench::pumpGameMessages())
        return false;
    SteamAPI_RunCallbacks();
    return harvo.updateInput() == PE_OK && !harvo.isExitRequested() && harvo.callFrameFunction() == PE_OK;
}

// Plays until the game has run the first pitch's step, the last steps one a frame.
bool playToTheFirstPitch(HarvoApplication& harvo)
{
    const Vornak::Application::MatchLevelGame& game = harvo.getMatchLevelGame();
    for (uint32_t frame = 0; frame < kMostFrames; ++frame) {
        const int64_t steps = game.getStepsSinceStart();
        if (steps > kFirstPitchStep)
            return true;
        if (steps + int64_t(kFastStepsPerFrame) > kFirstPitchStep)
            harvo.getFrameDriver().setFixedStepsPerFrame(1);
        if (!runGameFrame(harvo))
            break;
    }
    fprintf(stderr, "The game did not reach its first pitch (step %lld)\n", (long long)game.getStepsSinceStart());
    return false;
}

} // namespace

int main()
{
    // The game's paths are relative to the runtime tree.
    if (!Harvo::Bench::enterFolder(HARVO_RUNTIME_FOLDER) || !SteamAPI_Init()) {
        fprintf(stderr, "The runtime folder %s or the platform client is missing\n", HARVO_RUNTIME_FOLDER);
        return 1;
    }
    auto& harvo = static_cast<HarvoApplication&>(*Vornak::Application::getApplication());
    char* arguments[std::size(kGameArguments)];
    for (size_t i = 0; i < std::size(kGameArguments); ++i)
        arguments[i] = const_cast<char*>(kGameArguments[i]);
    const int32_t count = int32_t(std::size(kGameArguments));
    harvo.configure();
    harvo.applyCommandLine(count, arguments);
    PFramework::PWindowWin32Base window(&harvo.getSettings());
    int status = 1;
    if (window.start(arguments, count) != PE_OK)
        fprintf(stderr, "The game could not start\n");
    else {
        PFramework::setNestedPumps(&window);
        if (playToTheFirstPitch(harvo)) {
            status = measure(harvo);
            status = std::max(status, measureOverlays(harvo));
            status = std::max(status, measurePostEffects(harvo));
        }
        Harvo::Bench::closeGameWindow();
        PFramework::setNestedPumps(nullptr);
    }
    terminateEngine();
    SteamAPI_Shutdown();
    Vornak::Application::exitProcessWith(status);
}
