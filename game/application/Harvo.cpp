#include "game/application/Harvo.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdlib>
#include <vector>

#include "application/ApplicationAccess.h"
#include "application/ApplicationSystem.h"
#include "application/network/LeaderboardSteam.h"
#include "application/network/NetworkAccess.h"
#include "base/ClusterLoadingThread.h"
#include "base/SimulationClock.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/PLODNoiseTexture.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/framework/PApplicationViewport.h"
#include "engine/physics/PPhysicsInterface.h"
#include "engine/rendering/renderer/PRenderThread.h"
#include "game/ObjectIterators.h"
#include "game/application/DisplayModes.h"
#include "game/application/HarvoViewport.h"
#include "game/application/LoadingScreens.h"
#include "game/application/RemoteStorageFolder.h"
#include "game/application/SaveOverlay.h"
#include "game/application/StaticClusters.h"
#include "game/db/InputMappings.h"
#include "game/db/UserSettings.h"
#include "game/hud/HudClassRegistration.h"
#include "game/hud/jumbotron/Jumbotron.h"
#include "game/match/MatchClassRegistration.h"
#include "game/match/ball/BallImpacts.h"
#include "game/match/ball/MatchPhysics.h"
#include "game/match/crowd/BaseballCrowd.h"
#include "game/match/setup/MatchHost.h"
#include "game/menus/MenuClassRegistration.h"
#include "game/physics/CharacterController.h"
#include "game/players/PlayerClassRegistration.h"
#include "game/portraits/MugShotRenderer.h"
#include "game/portraits/PortraitSetUp.h"
#include "game/presentation/AudioEmitter.h"
#include "game/presentation/effects/Fireworks.h"
#include "game/presentation/effects/PeriodicEffectEmitter.h"
#include "game/screens/ScreenClassRegistration.h"
#include "game/screens/options/GraphicsOptions.h"
#include "game/screens/options/OptionsHost.h"
#include "game/screens/shared/SelectablePlayerCard.h"
#include "game/season/SeasonClassRegistration.h"
#include "platform/client/ISteamRemoteStorage.h"

namespace Vornak::Application {

using Plinth::PResult;

namespace {

// The application is never made from an image: no default object, which would be a second
// application.
class HarvoClassDescriptor
    : public Plinth::PCompiledClassDescriptor<Harvo, Application, Plinth::PClassDescriptorWithoutDefaultConstructor> {
public:
    explicit HarvoClassDescriptor(const char* name) : PCompiledClassDescriptor(name)
    {
        setDefaultBuffer(nullptr);
        setValidationBuffer(nullptr);
        setWriteMaskBuffer(nullptr);
    }
};

// Each setter refuses with PE_ALREADY_SET, changing nothing, once the sampler exists on the device.
PResult createSampler(Plinth::PRendering::PSamplerState& sampler, uint32_t minFilter, uint32_t magFilter, uint32_t wrap,
                      float maxAnisotropy)
{
    for (const PResult result : {sampler.setMinFilter(minFilter), sampler.setMagFilter(magFilter),
                                 sampler.setWrapS(wrap), sampler.setWrapT(wrap), sampler.setWrapR(wrap),
                                 sampler.setMaxAnisotropy(maxAnisotropy)}) {
        if (result != Plinth::PE_OK)
            return result;
    }
    return sampler.createPlatformData();
}

// The game's switches, beside the engine's and the studio's.
constexpr Plinth::PFramework::PSwitchUsage kGameSwitches[] = {
    {"matchlevel", "<stadium>",
     "enters a stadium as a match does and plays the quick debug game there: Stadium01 to Stadium05 or Stadium07 "
     "(harvo/media/<stadium>.plv.qz)"},
    {"seed", "<n>", "with -matchlevel: sets the shared random counter before the game is set up"},
    {"matchusers", "<side:device,...>",
     "with -matchlevel: local players of the home or away side on kbm (keyboard and mouse) or a pad 0 to 3, at most "
     "two a side"},
    {"fixedstep", nullptr, "runs one 1/60 s step per frame, however long the frame takes"},
    {"stepsperframe", "<n>",
     "with -fixedstep: runs n steps per frame and draws the last until the match is over, to reach its end quickly"},
    {"capture", "<folder> <n,...>",
     "with -matchlevel: saves the frames of those steps from the game's start as bitmaps; a frame of -stepsperframe "
     "ends on each"},
    {"holdlevelload", "<seconds>", "keeps a loaded level's loading screen up that much longer"},
    {"noshadows", nullptr, "draws without shadows"},
    {"nocrowd", nullptr, "leaves the stands empty; the crowd is still heard"},
    {"noemitters", nullptr, "leaves the level's placed particle emitters out"},
    {"novfx", nullptr, "spawns no visual effects (trails, bursts, emotes, fireworks)"},
    {"posteffects", "<Class:on|off,...>",
     "switches the level's post effects of those classes on or off once it is set up, e.g. PMotionBlur:on,PGlow:off"},
    {"noposteffects", nullptr, "switches every post effect of the level off"},
    {"spawnerscript", "<file>", "runs a Lua spawner test script once a level is up"},
};

// The game's own keys of "Config.ini", beside the studio's.
constexpr Config::Setting kGameSettings[] = {
    {"shadowres", Config::Setting::Kind::Number, 256, 4096},
    {"kbmouseseparate", Config::Setting::Kind::Switch, 0, 0},
    {"pausewheninbackground", Config::Setting::Kind::Switch, 0, 0},
    {"helptips", Config::Setting::Kind::Switch, 0, 0},
};

constexpr uint32_t kFilterPoint = 0;
constexpr uint32_t kFilterLinear = 1;
constexpr uint32_t kFilterLinearMipmaps = 5;
constexpr uint32_t kWrapRepeat = 1;
constexpr uint32_t kWrapClamp = 2;
constexpr uint32_t kNoiseTextureSize = 256;

// The game's logics that levels name, in the order of the game's class list.
constexpr Plinth::PClassRegistration kGameClasses[] = {
    Plinth::registration<dov::SplashScreen>,
    Plinth::registration<dov::GameEntryLoadingScreen>,
    Plinth::registration<dov::SaveOverlay>,
    Plinth::registration<dov::AudioEmitter>,
    Plinth::registration<dov::Fireworks>,
    Plinth::registration<dov::PeriodicEffectEmitter>,
    Plinth::registration<dov::Jumbotron>,
};

// What the scene-wide parameters bind for the dither noise; null pointers take them away.
void setDitherNoise(Plinth::PRendering::PTexture2D* texture, Plinth::PRendering::PSamplerState* sampler)
{
    Plinth::PRendering::PD3D11ContextLock lock;
    Plinth::PRendering::PD3D11Context& context = Plinth::PRendering::getD3D11Context();
    context.m_ditherNoiseTexture = texture;
    context.m_ditherSamplerState = sampler;
}

} // namespace

bool readKeyboardAndMouseSeparate(const Config& config)
{
    return std::trunc(std::strtod(config.getValue("kbmouseseparate"), nullptr)) != 0.0;
}

PLINTH_CLASS_DESCRIPTOR(s_harvoDescriptor, HarvoClassDescriptor("Harvo"));

namespace {

// Built at static initialisation, after its descriptor, which makes it the current application
// before the entry runs.
Harvo g_harvo;

// What the match asks of the game: the application's world, input service, active camera, audio,
// effect manager, music and the options the sound mix read, installed with the application and for
// as long as it lives.
class HarvoMatchHost final : public dov::MatchHost {
public:
    HarvoMatchHost() { dov::setMatchHost(this); }
    ~HarvoMatchHost() { dov::setMatchHost(nullptr); }
    Game::World* getGameWorld() override { return &g_harvo.getGameWorld(); }
    Input::InputService* getInputService() override { return &g_harvo.getInputService(); }
    const Plinth::PCameraProjection* getActiveCamera() const override { return g_harvo.getActiveCamera(); }
    void setActiveCamera(Plinth::PCameraProjection* camera) override { g_harvo.setActiveCamera(camera); }
    Audio::AudioSystem* getAudioSystem() override { return &g_harvo.getAudioSystem(); }
    Graphics::VfxManager* getVfxManager() override { return &g_harvo.getVfxManager(); }
    dov::MusicFade& getMusicFade() override { return g_harvo.getMusicFade(); }
    const dov::db::Options& getUserOptions() const override { return g_harvo.getVolumeTable().getOptions(); }
    bool isGuiShown() const override { return getGameDisplayFlags()[HarvoViewport::kDrawGui] != 0; }
};
HarvoMatchHost g_matchHost;

constexpr int32_t kSampleCounts[] = {0, 2, 4, 8, 16};

int32_t sampleCountOf(int32_t level) { return kSampleCounts[std::clamp(level, 0, int32_t(std::size(kSampleCounts)) - 1)]; }

// What the options screen asks of the game: the graphics applied to the running renderer and
// window and kept in "Config.ini", the sound mix's options, the input map and the save database.
class HarvoOptionsHost final : public dov::OptionsHost {
public:
    HarvoOptionsHost() { dov::installOptionsHost(this); }
    ~HarvoOptionsHost() { dov::installOptionsHost(nullptr); }

    void applyGraphicsOptions(const GraphicsOptions& options) override
    {
        Plinth::PError::report(Plinth::PChannel::Detail, "APPLY OPTIONS\n");
        Plinth::PFramework::PApplicationSettings& settings = g_harvo.getSettings();
        const int32_t mode = options.getDisplayMode();
        settings.m_fullscreen = mode == GraphicsOptions::kFullscreenWindow || mode == GraphicsOptions::kExclusiveFullscreen;
        if (mode == GraphicsOptions::kFullscreenWindow)
            settings.m_fullscreenWindowed = 1;
        else if (mode == GraphicsOptions::kExclusiveFullscreen)
            settings.m_fullscreenWindowed = 0;
        settings.m_msaaSamples = sampleCountOf(options.getMultisamplingLevel());
        settings.m_vsync = options.getVsyncIndex() == 0 ? 1 : 0;
        settings.m_anisotropyLevel = sampleCountOf(options.getAnisotropyLevel());
        applyAnisotropy(uint32_t(settings.m_anisotropyLevel));
        const std::vector<GraphicsOptions::Resolution>& resolutions = options.getResolutions();
        const size_t index = size_t(std::max(options.getResolutionIndex(), 0));
        if (index >= resolutions.size())
            return;
        Plinth::PError::report(Plinth::PChannel::Detail, "APPLY RESOLUTION : %d x %d\n",
                               int32_t(resolutions[index].mWidth), int32_t(resolutions[index].mHeight));
        Plinth::PFramework::setApplicationSize(resolutions[index].mWidth, resolutions[index].mHeight);
    }
    void saveGraphicsOptions(const GraphicsOptions& options) override
    {
        options.writeValues(g_harvo.getConfig());
        g_harvo.getConfig().save(Config::kFileName);
    }
    bool getMonitorSize(uint32_t& width, uint32_t& height) override
    {
        int32_t monitorWidth = 0;
        int32_t monitorHeight = 0;
        if (!System::getMonitorSize(nullptr, monitorWidth, monitorHeight)) {
            Plinth::PError::report(Plinth::PChannel::Warning, "Failed to get monitor\n");
            width = height = 0;
            return false;
        }
        width = uint32_t(std::max(monitorWidth, 0));
        height = uint32_t(std::max(monitorHeight, 0));
        return true;
    }
    dov::db::Options getUserOptions() override { return g_harvo.getVolumeTable().getOptions(); }
    void setUserOptions(const dov::db::Options& options) override { g_harvo.getVolumeTable().setOptions(options); }
    Plinth::PInputs::PInputMap* getInputMap() override { return g_harvo.getInputMap(); }
    void setInputMap(Plinth::PInputs::PInputMap* map) override { g_harvo.setInputMap(map); }
    bool isMouseButtonDown(uint32_t button) override { return g_harvo.getInputMapper().isMouseButtonHeld(button); }
    const Game::DbDescriptor* getSaveDatabase() override
    {
        const char* path = g_harvo.getSaveDatabase().getDatabasePath();
        return path && path[0] ? &g_harvo.getSaveDatabase() : nullptr;
    }

private:
    // The render thread first runs what it was given, so that no recorded command meets a
    // sampler being made again; then, under the context lock, every sampler of the loaded
    // clusters is made again with the new limit.
    static void applyAnisotropy(uint32_t anisotropy)
    {
        Plinth::PRendering::PRenderThread::instance().flush();
        const Plinth::PRendering::PD3D11ContextLock lock;
        Plinth::PRendering::getD3D11Context().getDisplay().setMaxAnisotropy(anisotropy);
        for (Game::WorldObjectIterator<Plinth::PRendering::PSamplerState> it(g_harvo.getGameWorld().getEngineWorld());
             it; it.next()) {
            if (!it->isCreated())
                continue;
            it->releasePlatformData();
            it->createPlatformData();
        }
    }
};
HarvoOptionsHost g_optionsHost;

} // namespace

Harvo::Harvo()
    : Application(&s_harvoDescriptor, kStartLevel, kSplashLevel), mSaveDataLoads(&Harvo::onSaveDataLoaded),
      mSaveData(mOptions, &mWorld.getDatabaseThread())
{
    setName(kTitle);
    // The graphics options decide the samples at start-up.
    m_settings.m_msaaSamples = 0;
    m_settings.m_vsync = 1;
    m_d3d11VertexRingBytes = kD3D11VertexRingBytes;
    m_d3d11IndexRingBytes = kD3D11IndexRingBytes;
    // The game's fixed step, whatever the clock was given before.
    SimulationClock::instance().setTimeStep(SimulationClock::kDefaultTimeStep_s);
}

Harvo::~Harvo()
{
    if (dov::EffectManager::installed() == &mFaceEffects)
        dov::EffectManager::install(nullptr);
}

PResult Harvo::configure()
{
    setAppDataFolder(kTitle);
    if (const PResult result = Application::configure(); result != Plinth::PE_OK)
        return result;
    // The game's other reflected classes register here as they join the game.
    Plinth::PType::registerType(&s_harvoDescriptor);
    s_harvoDescriptor.addToNamespace();
    // The match's and the players' logics, which the stadium levels and the match make by name, and
    // the menus', the screens' and the season's, which the front-end levels name; the game's own
    // after them, the save overlay being a menu.
    if (!dov::registerMatchClasses() || !dov::registerPlayerClasses() || !dov::registerMenuClasses() ||
        !dov::registerScreenClasses() || !dov::registerHudClasses() || !dov::registerSeasonClasses())
        return Plinth::PE_DUPLICATE_NAME;
    Plinth::registerClasses(kGameClasses);
    return Plinth::PE_OK;
}

void Harvo::setDefaultSettings(Config& config)
{
    config.setName(kTitle);
    Application::setDefaultSettings(config);
    config.addSettings(kGameSettings);
    config.setDefault("shadowres", "4096");
    config.setDefault("kbmouseseparate", "0");
    config.setDefault("pausewheninbackground", "1");
    config.setDefault("helptips", "1");
}

PResult Harvo::initApplication(char** argv, int32_t argc)
{
    const bool keyboardAndMouseSeparate = readKeyboardAndMouseSeparate(mConfig);
    if (keyboardAndMouseSeparate)
        getLocalUsers().setKeyboardMouseSeparate(true);
    setInputMap(dov::db::createDefaultInputMap().get());
    if (const PResult result = Application::initApplication(argv, argc); result != Plinth::PE_OK)
        return result;
    dov::EffectManager::install(&mFaceEffects);
    // The ball's impacts show the effect templates the statics brought, which are in by now.
    dov::buildImpactEffectTable();
    mLoadingScreenConnection = mWorld.getLoadingScreenLoadingSource().connect(&Harvo::onLoadingScreenLoading, this);
    mCardRedrawConnection = dov::MugShotRenderer::getInstance().getStepSource().connect(
        &Event::ImmediateSource<bool>::raise, &dov::cardRedrawSignal());
    mLoadingScreenUnloadedConnection =
        mWorld.getLoadingScreenUnloadedSource().connect(&Harvo::onLoadingScreenUnloaded, this);
    mLoadingScreenFlow.connect();
    mShadowMeshes.follow(mWorld);
    mLevelDynamicGeometry.follow(mWorld);
    mSpawnerScript.start(mOptions, mWorld);
    mPostEffectSwitches.start(mOptions, mWorld);
    // A storage that cannot have its folder keeps the working folder's: the game still saves.
    if (const PResult result =
            placeRemoteStorage(*SteamRemoteStorage(), getAppDataFolder(), kRemoteStorageFolderName);
        result != Plinth::PE_OK)
        Plinth::PError::report(Plinth::PChannel::Error, "The remote storage's folder under %s could not be made\n",
                               getAppDataFolder());
    if (const PResult result = mSaveData.startThread(); result != Plinth::PE_OK)
        return result;
    if (const PResult result = mWorld.setSaveDataLoader(this); result != Plinth::PE_OK)
        return result;
    // The first player: keyboard and mouse when they play on their own, else pad 0.
    getLocalUsers().addUser(keyboardAndMouseSeparate ? Input::InputOwner::kKeyboardAndMouse : 0);
    // The world started the audio: the mix takes its defaults, and the music its player.
    mVolumeTable.applyAll();
    mMusicFade.setAudioSystem(&getAudioSystem());
    return Plinth::PE_OK;
}

namespace {

// The platform leaderboards, in the order the network interface is given them.
constexpr const char* kLeaderboardNames[] = {
    "LdbSeasonSingleGame",     "LdbSeasonShort",          "LdbSeasonMedium",         "LdbSeasonLong",
    "LdbExhibitionInnings1",   "LdbExhibitionInnings2",   "LdbExhibitionInnings3",   "LdbExhibitionInnings4",
    "LdbExhibitionInnings5",   "LdbExhibitionInnings6",   "LdbExhibitionInnings7",   "LdbExhibitionInnings8",
    "LdbExhibitionInnings9",   "LdbExhibitionInnings10",  "LdbStatsTotalStarpoints", "LdbStatsWins",
    "LdbStatsHits",            "LdbStatsHomeruns",        "LdbStatsStrikeouts",      "LdbStatsGreatCatches",
};

} // namespace

PResult Harvo::initScene()
{
    std::vector<Network::LeaderboardSteam*> leaderboards;
    for (const char* name : kLeaderboardNames)
        leaderboards.push_back(new Network::LeaderboardSteam(name));
    mNetwork.initialise(std::move(leaderboards), 6, {});
    mNetwork.setUserActors(&getLocalUsers());
    Network::installNetworkInterface(&mNetwork);
    // The options screen's record: the display's sizes and the settings in force.
    GraphicsOptions& graphics = GraphicsOptions::instance();
    graphics.scanResolutions(listDisplayModes());
    graphics.readValues(mConfig);
    if (const PResult result = dov::setupMatchPhysicsWorld(*mWorld.getPhysicsWorld()); result != Plinth::PE_OK)
        return result;
    if (const PResult result = dov::createPhysicsMaterials(mPhysicsMaterials); result != Plinth::PE_OK)
        return result;
    // One distance-triggered update a frame: the character controllers' ground probes.
    Physics::CharacterController::setGroundProbeLimit(1);
    if (const PResult result = Plinth::PLOD::fillNoiseTexture(mNoiseTexture, kNoiseTextureSize);
        result != Plinth::PE_OK)
        return result;
    if (const PResult result = createSampler(mNoiseSampler, kFilterLinearMipmaps, kFilterLinear, kWrapRepeat, 1.0f);
        result != Plinth::PE_OK)
        return result;
    setDitherNoise(&mNoiseTexture, &mNoiseSampler);
    if (const PResult result = createSampler(mClampSampler, kFilterLinearMipmaps, kFilterLinear, kWrapClamp, 1.0f);
        result != Plinth::PE_OK)
        return result;
    if (const PResult result =
            createSampler(mAnisotropicClampSampler, kFilterLinearMipmaps, kFilterLinear, kWrapClamp, 16.0f);
        result != Plinth::PE_OK)
        return result;
    if (const PResult result = createSampler(mPointClampSampler, kFilterPoint, kFilterPoint, kWrapClamp, 1.0f);
        result != Plinth::PE_OK)
        return result;
    return Application::initScene();
}

PResult Harvo::exitScene()
{
    // The physics materials go below.
    waitForPhysicsStep();
    setDitherNoise(nullptr, nullptr);
    for (Plinth::PRendering::PSamplerState* sampler :
         {&mClampSampler, &mPointClampSampler, &mAnisotropicClampSampler, &mNoiseSampler}) {
        if (const PResult result = sampler->releasePlatformData(); result != Plinth::PE_OK)
            return result;
    }
    if (mNoiseTexture.isCreated()) {
        if (const PResult result = mNoiseTexture.releasePlatformData(); result != Plinth::PE_OK)
            return result;
    }
    mPhysicsMaterials.deleteAllInstances();
    return Application::exitScene();
}

PResult Harvo::animate()
{
    // A fixed-step run waits for the work it handed to the other threads, so that every answer
    // comes at the same step however fast the machine is.
    if (getFrameDriver().isFixedStep())
        waitForBackgroundWork();
    mNetwork.processCommandBuffers();
    mMusicFade.advance(SimulationClock::instance().getTimeStep());
    mPostEffectSwitches.update();
    // A script spawns bodies into the physics world, which must not be stepping then.
    if (mSpawnerScript.isRunning()) {
        waitForPhysicsStep();
        mSpawnerScript.update(SimulationClock::instance().getScaledTimeStep());
    }
    if (const PResult result = mSaveDataLoads.pump(mSaveData); result != Plinth::PE_OK)
        return result;
    if (const PResult result = mSaveData.update(); result != Plinth::PE_OK)
        return result;
    mSaveDataLoads.processFinishedLoads();
    dov::MugShotRenderer::getInstance().step();
    mBackgroundPause.update(isInactive(), mConfig, &mInputLayers);
    mInputLayers.update();
    if (const PResult result = Application::animate(); result != Plinth::PE_OK)
        return result;
    mLevelDynamicGeometry.update();
    mLoadingScreenFlow.update(SimulationClock::instance().getTimeStep());
    return mMatchLevelGame.update();
}

void Harvo::waitForBackgroundWork()
{
    // The save-data jobs first: they hold the database thread's batches while they run.
    mSaveData.waitForQueuedJobs();
    mWorld.getDatabaseThread().waitUntilIdle();
    ClusterLoadingThread::instance().waitForRequestedLoads();
}

PResult Harvo::exitApplication()
{
    // The network is kept serviced while the save-data thread finishes.
    if (const PResult result = mSaveData.stopThread(&mNetwork); result != Plinth::PE_OK)
        return result;
    Network::installNetworkInterface(nullptr);
    mNetwork.release();
    mNetwork.setUserActors(nullptr);
    // The world deletes the level's clusters without tearing the level down: what drives their
    // meshes goes first.
    mLevelDynamicGeometry.clear();
    mSpawnerScript.stop();
    dov::releasePortraits();
    // The match's physics bodies leave with its cluster.
    waitForPhysicsStep();
    mMatchLevelGame.stop();
    dov::EffectManager::install(nullptr);
    dov::releaseImpactEffectTable();
    return Application::exitApplication();
}

Plinth::PFramework::PApplicationViewport* Harvo::createViewport()
{
    auto* viewport = new HarvoViewport(this);
    if (viewport->initialize() == Plinth::PE_OK)
        return viewport;
    delete viewport;
    return nullptr;
}

PResult Harvo::handleOptions(Vornak::CommandLine& options)
{
    if (Plinth::PString stadium; options.getStringOption("matchlevel", stadium)) {
        Plinth::PString level;
        setStartLevel(Plinth::PString::format(level, kStadiumLevelFormat, stadium.getText()).getText());
        mLoadingLevel.set(kGameEntryLoadingScreen);
    }
    if (options.hasOption("level") || options.hasOption("matchlevel"))
        enableSaveDataLoading();
    if (const PResult result = mMatchLevelGame.start(options); result != Plinth::PE_OK)
        return result;
    getFrameDriver().setFixedStep(mMatchLevelGame.isFixedStep());
    if (options.hasOption("stepsperframe")) {
        int32_t steps = 0;
        if (!options.getIntOption("stepsperframe", steps) || steps < 1) {
            Plinth::PError::report(Plinth::PChannel::Error, "-stepsperframe wants a whole number of steps from 1\n");
            return Plinth::PE_INVALID_ARGUMENT;
        }
        getFrameDriver().setFixedStepsPerFrame(uint32_t(steps));
    }
    if (float hold_s = 0.0f; options.getFloatOption("holdlevelload", hold_s))
        mLoadingScreenFlow.setReleaseHold(hold_s);
    dov::BaseballCrowd::setNoCrowd(options.hasOption("nocrowd"));
    getVfxManager().setAdoptsLevelEmitters(!options.hasOption("noemitters"));
    getVfxManager().setSpawnsEnabled(!options.hasOption("novfx"));
    // Frames without shadows, to compare with.
    if (options.hasOption("noshadows"))
        getGameDisplayFlags()[HarvoViewport::kShadowMeshesFlag] = 0;
    // The defaults are the game's settings: 16 query slots, Bullet's allocations through the
    // engine's allocator, no collision scripts.
    const Plinth::PPhysics::PPhysicsInterfaceParameters parameters;
    Plinth::PPhysics::PPhysicsInterfaceBullet& physics = Plinth::PPhysics::PPhysicsInterfaceBullet::getInterface();
    if (physics.initialize(parameters) == Plinth::PE_OK)
        physics.m_initialised = true;
    return Plinth::PE_OK;
}

std::span<const Plinth::PFramework::PSwitchUsage> Harvo::getGameSwitches() const { return kGameSwitches; }

PResult Harvo::describeAudio(Plinth::PCluster*& clusters, Plinth::PArray<uint32_t>& counts,
                             Plinth::PArray<const char* const*>& pathTables)
{
    Plinth::PArray<Plinth::PCluster*> audioClusters;
    Plinth::PSharray<Plinth::PString> audioPaths;
    if (audioClusters.append(&mAudioCluster) != Plinth::PE_OK || audioPaths.resize(1) != Plinth::PE_OK ||
        audioPaths[0].set(kAudioProject) != Plinth::PE_OK)
        return Plinth::PE_OUT_OF_MEMORY;
    ClusterLoadingThread::StaticClusterLoadRequest* request =
        ClusterLoadingThread::instance().requestStaticClusterLoad(audioClusters, audioPaths);
    mAudioClusterConnection = request->mCompletion.connect(&Harvo::onStaticClustersLoaded, this);

    const std::span<const char* const> paths = staticClusterPaths();
    mStaticClusters = std::make_unique<Plinth::PCluster[]>(paths.size());
    if (counts.append(uint32_t(paths.size())) != Plinth::PE_OK || pathTables.append(paths.data()) != Plinth::PE_OK)
        return Plinth::PE_OUT_OF_MEMORY;
    clusters = mStaticClusters.get();
    return Plinth::PE_OK;
}

PResult Harvo::releaseGameResources()
{
    // None when initialise ended before the game described them.
    for (size_t i = 0; mStaticClusters && i < staticClusterPaths().size(); ++i)
        mStaticClusters[i].deleteAllInstancesInChain();
    mMusicFade.setAudioSystem(nullptr);
    mAudioCluster.deleteAllInstancesInChain();
    return Plinth::PE_OK;
}

void Harvo::onStaticClustersLoaded(ClusterLoadingThread::StaticClusterLoadResult* result)
{
    // Without its banks the game goes on silent.
    PResult registered = result->mResult;
    if (registered == Plinth::PE_OK)
        registered = getAudioSystem().registerBanks(mAudioCluster);
    if (registered != Plinth::PE_OK)
        Plinth::PError::report(Plinth::PChannel::Error, "[AUDIO] The audio project %s could not be used: %s\n",
                               kAudioProject, Plinth::PError::getErrorString(registered));
}

void Harvo::requestSaveDataLoad(uint32_t tag) { mSaveDataLoads.request(tag); }

void Harvo::setInputMap(Plinth::PInputs::PInputMap* map)
{
    mInputMap = Plinth::PInputs::PInputMapReference(map);
    getInputService().setInputMap(map);
}

void Harvo::onLoadingScreenLoading(Game::World::LoadingScreenLoadingEventArgs*)
{
    mSaveDataLoads.setLoadingScreenUp(true);
}

void Harvo::onLoadingScreenUnloaded(Game::World::LoadingScreenUnloadedEventArgs*)
{
    mSaveDataLoads.setLoadingScreenUp(false);
}

bool Harvo::onSaveDataLoaded(const Game::SaveDataResult* result, uint32_t)
{
    g_harvo.mSaveDataLoads.complete(*result);
    // The user's volumes and sensitivities, from the database just loaded.
    if (result->mStatus == Game::SaveDataResult::kSucceeded && g_harvo.mSaveDatabase.resolve() == Plinth::PE_OK)
        g_harvo.mVolumeTable.setPendingQuery(g_harvo.mWorld.getDatabaseThread().submit(
            g_harvo.mSaveDatabase, Game::DbQuery(dov::db::kSelectOptions), &dov::VolumeTable::applyUserSettings,
            &g_harvo.mVolumeTable));
    return true;
}

bool Harvo::onDatabaseSaved(const Game::SaveDataResult* result, uint32_t)
{
    g_harvo.mDatabaseSaves.onDatabaseSaved(*result);
    return true;
}

} // namespace Vornak::Application
