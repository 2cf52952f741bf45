#include "application/Application.h"

#include "application/ApplicationFolders.h"
#include "application/ClassVocabulary.h"
#include "application/StartupRecord.h"
#include "application/FlyCameraLogic.h"
#include "application/StudioOptions.h"
#include "base/ClusterLoadingThread.h"
#include "base/SimulationClock.h"
#include "base/TimedParam.h"
#include "engine/animation/PAnimatableComponent.h"
#include "engine/animation/PTimeController.h"
#include "engine/core/diagnostics/PFailedStep.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/physics/PCameraControllerComponent.h"
#include "engine/framework/PWindowWin32Base.h"
#include "engine/physics/PPhysicsInterface.h"
#include "engine/scene/gameplay/PAttachableComponent.h"
#include "game/animation/BlendTreeReflection.h"
#include "game/audio/AudioClassRegistration.h"
#include "game/gui/GuiClassRegistration.h"
#include "game/gui/GuiInput.h"
#include "game/GameClassRegistration.h"
#include "game/graphics/GraphicsJobs.h"
#include "game/ObjectIterators.h"
#include "game/SimulationComponent.h"
#include "game/SimulationLogic.h"
#include "game/SimulationTiming.h"

using Plinth::PResult;

namespace Vornak::Application {

namespace {

Application* sApplication = nullptr;

// Whether the class is the animation module's animatable component or derives from it.
bool isAnimatable(const Plinth::PClassDescriptor& descriptor)
{
    const Plinth::PClassDescriptor* animatable = &Plinth::getClassDescriptorFor<Plinth::PAnimation::PAnimatableComponent>();
    for (const Plinth::PClassDescriptor* step = &descriptor; step; step = step->getParent())
        if (step == animatable)
            return true;
    return false;
}

} // namespace

// The studio layer's vocabulary describes the application class and the layer enters it; a
// descriptor of the class's own would be a second "Application" in the namespace.
Plinth::PClassDescriptor& getStaticClassDescriptor(Plinth::PClassTag<Application>)
{
    return *ClassVocabulary::findTableDescriptor("Application");
}

Application* getApplication()
{
    return sApplication;
}

// The engine starts every module itself when it starts (before initApplication), so the
// application's constructor, which runs at static initialisation, leaves the modules alone.
Application::Application(const Plinth::PClassDescriptor*, const char* startLevel, const char* loadingLevel)
    : mActiveCamera(&mDefaultCamera),
      mWorld(getWorld(), Game::WorldServices{.mAudio = &mAudioSystem, .mGui = &mGuiContext, .mParticles = &mVfxManager,
                                             .mEffects = &mGraphicsEffects, .mPauseScopes = &mPauseScopes}),
      mFrameDriver(SimulationClock::instance())
{
    mStartLevel.set(startLevel);
    mLoadingLevel.set(loadingLevel);
    sApplication = this;
    mWorldConnection = mWorld.getLevelLoadedSource().connect(&Application::onWorldLoadStateChanged, this);
    mLocalUsers.listenToPadConnections(mInputService.getPadConnectionSource());
    mLocalUsers.setNameProvider(&mNameProvider);
}

Application::~Application()
{
    mVfxManager.terminate(&mWorld);
    sApplication = nullptr;
}

PResult Application::configure()
{
    if (const PResult result = PApplication::configure(); result != Plinth::PE_OK)
        return result;
    registerLayerClasses();
    Game::registerGameClasses();
    Gui::registerGuiFrameworkClasses();
    Audio::registerAudioFrameworkClasses();
    Animation::registerAnimationClasses();
    Plinth::getClassDescriptorFor<Game::FlyCameraLogic>().registerClass();
    setDefaultSettings(mConfig);
    mConfig.load(Config::kFileName);
    applyGraphicsSettings(mConfig, getSettings());
    return Plinth::PE_OK;
}

void Application::reportUsage(const char* programName) const
{
    PApplication::reportUsage(programName);
    Plinth::PFramework::reportSwitchUsage(getStudioSwitches(), ' ');
    Plinth::PFramework::reportSwitchUsage(getGameSwitches(), ' ');
}

PResult Application::applyCommandLine(int32_t argc, char** argv)
{
    const Plinth::PFramework::PApplicationSettings configured = getSettings();
    if (const PResult result = PApplication::applyCommandLine(argc, argv); result != Plinth::PE_OK)
        return result;
    storeSwitchedGraphicsSettings(mConfig, configured, getSettings());
    return mConfig.save(Config::kFileName);
}

PResult Application::initApplication(char** argv, int32_t argc)
{
    if (const PResult result = makeTempFolder(getProductName(), mTempFolder); result != Plinth::PE_OK)
        return result;
    if (const PResult result = PApplication::initApplication(argv, argc); result != Plinth::PE_OK)
        return result;
    mOptions = Vornak::CommandLine(argc, argv);
    Plinth::PString gameConfigPath;
    getGameConfigPath(gameConfigPath);
    if (const PResult result = readGameConfig(gameConfigPath.getText(), mWorldSetup); result != Plinth::PE_OK)
        return result;
    if (int32_t level = 0; getLogLevel(mOptions, level)) {
        if (const PResult result = openLog(mLogSink, mAppDataFolder.getText(), level); result != Plinth::PE_OK)
            return result;
    }
    // Once the log is open, so that it keeps them too.
    reportUnknownArguments(mOptions, getGameSwitches());

    if (const PResult result = handleOptions(mOptions); result != Plinth::PE_OK)
        return result;
    if (getFixedTimeStep() > 0.0f)
        setFixedTimeStep(getFixedTimeStep());
    Plinth::PCluster* staticClusters = nullptr;
    Plinth::PArray<uint32_t> groupSizes;
    Plinth::PArray<const char* const*> groups;
    if (const PResult result = describeAudio(staticClusters, groupSizes, groups); result != Plinth::PE_OK)
        return result;

    uint32_t staticCount = 0;
    for (uint32_t i = 0; i < groupSizes.getCount(); ++i)
        staticCount += groupSizes[i];
    Game::World::InitialiseParameters parameters;
    parameters.mTiming = &SimulationTiming::instance();
    parameters.mBaseName = mWorldSetup.getText() ? mWorldSetup.getText() : "";
    parameters.mRenderContext = &mRenderContext;
    parameters.mAnimationRegistry = &mAnimationUpdater;
    parameters.mStaticClusters = {staticClusters, staticClusters ? staticCount : 0};
    parameters.mGroupSizes = {groupSizes.getElements(), groupSizes.getCount()};
    parameters.mGroups = {groups.getElements(), groups.getCount()};
    // The start level's loading screen loads on the first frame and shares the statics only once
    // they are in: loaded on the loading thread they would race it, both publishing the same assets.
    parameters.mLoadStaticsNow = true;
    parameters.mInputService = &mInputService;
    parameters.mLocalUsers = &mLocalUsers;
    if (const PResult result = mWorld.initialise(parameters); result != Plinth::PE_OK)
        return result;
    // The effect templates came with the statics, just loaded: each gets its pool now.
    mVfxManager.initialize(&mWorld, mVfxPools, mVfxManager.getParticleContext());
    // The GUI's mouse and keys arrive through the window's messages; the hook does nothing while
    // CEGUI is not running.
    Plinth::PFramework::setWindowMessageHook(Gui::guiMessageHook);
    getStartupRecord();
    // A database worker that does not start leaves the game without its queries, not without a start.
    mWorld.getDatabaseThread().start(mTempFolder.getText());

    StudioOptions studioOptions;
    studioOptions.read(mOptions);
    if (studioOptions.mProfileUi)
        setProfilingDisplay(studioOptions.mProfileUiValue);
    if (studioOptions.mHasStartLevel)
        setStartLevel(studioOptions.mStartLevel.getText());
    if (studioOptions.mTimeManipulation)
        mFrameDriver.enableTimeManipulation();
    if (studioOptions.mVideoCapture)
        mFrameDriver.enableVideoCapture(studioOptions.mCaptureFolder.getText());
    // The capture key works over an open text box too, and must not type into it.
    Gui::setApplicationKey(studioOptions.mVideoCapture ? FrameDriver::getCaptureVirtualKey() : 0);
    setFrameFunction(static_cast<FrameFunction>(&Application::runFrame));
    return Plinth::PE_OK;
}

PResult Application::initScene()
{
    if (const PResult result = PApplication::initScene(); result != Plinth::PE_OK)
        return result;
    if (const PResult result = mAnimationUpdater.allocateEvaluationBuffer(); result != Plinth::PE_OK)
        return result;
    if (const PResult result = addViewport(createViewport()); result != Plinth::PE_OK)
        return result;
    loadStartLevel(false);
    return Plinth::PE_OK;
}

PResult Application::runFrame()
{
    // Moves the time scale toward what the time keys or the game asked for, once per frame.
    SimulationClock::instance().update();
    if (getFrameCount() == 0)
        mFrameDriver.start();
    if (const PResult result = beginFrame(); result != Plinth::PE_OK)
        return result;
    const uint32_t steps = mFrameDriver.getStepsThisFrame();
    for (uint32_t step = 0; step < steps; ++step) {
        mFrameDriver.setStepIndex(step);
        if (const PResult result = animate(); result != Plinth::PE_OK)
            return reportStageFailure("animate", result);
    }
    // The particles follow the steps' simulation and are finished before the scene is culled.
    mVfxSystem.update(SimulationClock::instance().getScaledTimeStep() * float(steps));
    // The last step's physics runs while the frame renders; the next update collects it.
    if (steps != 0) {
        if (const PResult result = startPhysicsStep(SimulationClock::instance().getScaledTimeStep());
            result != Plinth::PE_OK)
            return result;
    }
    if (const PResult result = framePass(); result != Plinth::PE_OK)
        return result;
    // Once the cameras have moved: what is heard follows what is seen.
    mAudioSystem.updateFrame(getWorld(), mActiveCamera);
    if (const PResult result = renderViewports(); result != Plinth::PE_OK)
        return result;
    if (const PResult result = render(); result != Plinth::PE_OK)
        return reportStageFailure("render", result);
    if (const PResult result = serveResize(); result != Plinth::PE_OK)
        return result;
    if (Plinth::PString fileName; mFrameDriver.takeCaptureFileName(getFrameCount(), fileName))
        screenshot(fileName.getText());
    if (const PResult result = getRenderer().endFrame(); result != Plinth::PE_OK)
        return result;
    mFrameDriver.pace();
    return Plinth::PE_OK;
}

PResult Application::animate()
{
    // The later steps of a fixed-step frame play as frames of their own: each moves the time scale
    // as a frame's start does, so that many steps a frame play the game one step a frame plays.
    if (mFrameDriver.isFixedStep() && mFrameDriver.getStepIndex() > 0)
        SimulationClock::instance().update();
    const float step = SimulationClock::instance().getScaledTimeStep();
    if (!mAnimationFrozen)
        Plinth::PAnimation::PTimeController::advanceGlobalTime(step);
    const PResult worldResult = mWorld.update(step);
    mGuiContext.update(SimulationClock::instance().getTimeStep());
    forEachSteppingLogic([](Game::SimulationLogic& logic) { logic.preStep(); });
    if (worldResult != Plinth::PE_OK)
        return Plinth::PE_UNKNOWN_ERROR;
    // Finished loads are delivered before this step's physics starts: an adopted level adds its
    // bodies to the physics world, which must not be stepping then.
    ClusterLoadingThread::instance().deliverResults();
    // A start level that does not come up is a failed start: the loading screen would wait for it
    // for ever.
    if (const PResult failure = mWorld.takeLevelLoadFailure(); failure != Plinth::PE_OK && !mStartLevelUp)
        return PLINTH_FAILED_STEP(failure, "The start level %s did not load", mStartLevel.getText());
    for (Game::WorldObjectIterator<TimedParam> param(getWorld()); param; param.next())
        param->update(step);
    if (const PResult result = collectAnimation(); result != Plinth::PE_OK)
        return result;
    // Every step but the frame's last runs its own physics, and waits for it before its post-step
    // hooks. The step starts once the machines have advanced, while their networks are
    // evaluated: the machines' logic reads and moves the bodies the step writes.
    const bool ownPhysics = mFrameDriver.getStepIndex() + 1 < mFrameDriver.getStepsThisFrame();
    PResult physicsResult = Plinth::PE_OK;
    mAnimationUpdater.updateDeterministic(step, [&] {
        if (ownPhysics)
            physicsResult = startPhysicsStep(step);
    });
    if (physicsResult != Plinth::PE_OK)
        return physicsResult;
    Graphics::UpdateNodeMatrices(getWorld());
    // Attachments place what the camera controllers may follow.
    for (Game::WorldObjectIterator<Plinth::PGameplay::PAttachableComponent> attachable(getWorld()); attachable;
         attachable.next())
        attachable->update();
    for (Game::WorldObjectIterator<Plinth::PGameplay::PCameraControllerComponent> controller(getWorld()); controller;
         controller.next())
        controller->updateNodeFromCamera();
    if (ownPhysics) {
        if (const PResult result = finishPhysicsStep(); result != Plinth::PE_OK)
            return result;
    }
    forEachSteppingLogic([](Game::SimulationLogic& logic) { logic.postStep(); });
    return Plinth::PE_OK;
}

PResult Application::startPhysicsStep(float timeStep_s)
{
    Physics::SimulationSchedulingThread& thread = mWorld.getSchedulingThread();
    thread.submit(new Physics::SimulationSchedulingThread::Job(&mWorld.getPhysicsHook(), true, 1, timeStep_s, 0));
    if (const PResult result = thread.kick(); result != Plinth::PE_OK)
        return PLINTH_FAILED_STEP(result, "Physics step could not start");
    return Plinth::PE_OK;
}

PResult Application::finishPhysicsStep()
{
    if (const PResult result = mWorld.getSchedulingThread().dispatch(); result != Plinth::PE_OK)
        return PLINTH_FAILED_STEP(result, "Physics step could not finish");
    return Plinth::PE_OK;
}

template <class Hook>
void Application::forEachSteppingLogic(Hook hook)
{
    for (Game::WorldObjectIterator<Game::SimulationComponent> component(getWorld()); component; component.next()) {
        if (component->isActive() && !component->isPaused() && component->getLogic())
            hook(*component->getLogic());
    }
}

PResult Application::collectAnimation()
{
    if (!mAnimationUpdater.isDirty())
        return Plinth::PE_OK;
    Plinth::PArray<Plinth::PCluster*> clusters;
    for (Plinth::PCluster* cluster : Plinth::PSimpleDoubleListRange<Plinth::PCluster>(getWorld().getClusters())) {
        if (const PResult result = clusters.append(cluster); result != Plinth::PE_OK)
            return PLINTH_FAILED_STEP(result, "Animated clusters could not be listed");
    }
    if (const PResult result = mAnimationUpdater.rebuildLists({clusters.getElements(), clusters.getCount()});
        result != Plinth::PE_OK)
        return PLINTH_FAILED_STEP(result, "Animation lists could not be rebuilt");
    return Plinth::PE_OK;
}

PResult Application::framePass()
{
    // A frame without steps has not gathered a changed set of machines yet; until a pass has seen
    // them, the camera does not hold them back.
    if (mAnimationUpdater.isDirty()) {
        mAnimationUpdater.mIgnoreReadiness = true;
        if (const PResult result = collectAnimation(); result != Plinth::PE_OK)
            return result;
    }
    mAnimationUpdater.updateTimeSliced(mActiveCamera->m_viewProjectionMatrix);
    return Plinth::PE_OK;
}

void Application::waitForPhysicsStep()
{
    // Nothing runs when the world never started its thread.
    mWorld.getSchedulingThread().pause();
}

PResult Application::exitScene()
{
    waitForPhysicsStep();
    if (const PResult result = PApplication::exitScene(); result != Plinth::PE_OK)
        return result;
    flushRendering();
    return Plinth::PE_OK;
}

PResult Application::exitApplication()
{
    if (const PResult result = ClusterLoadingThread::instance().shutdown(); result != Plinth::PE_OK)
        return result;
    mVfxManager.terminate(&mWorld);
    if (const PResult result = mWorld.terminate(); result != Plinth::PE_OK)
        return result;
    if (const PResult result = releaseGameResources(); result != Plinth::PE_OK)
        return result;
    // The banks went with their clusters; what they left the sound library frees now.
    mAudioSystem.shutdown();
    Plinth::PPhysics::PPhysicsInterfaceBullet& physics = Plinth::PPhysics::PPhysicsInterfaceBullet::getInterface();
    if (const PResult result = physics.terminate(); result != Plinth::PE_OK)
        return result;
    physics.m_initialised = false;
    closeLog(mLogSink);
    return PApplication::exitApplication();
}

PResult Application::processInput()
{
    if (const PResult result = PApplication::processInput(); result != Plinth::PE_OK)
        return result;
    mFrameDriver.processKeys(getInputMapper());
    return Plinth::PE_OK;
}

PResult Application::render()
{
    return PApplication::render();
}

PResult Application::resize()
{
    if (const PResult result = PApplication::resize(); result != Plinth::PE_OK)
        return result;
    mGuiContext.resize(getWidth(), getHeight());
    mResizedSource.raise(true);
    return Plinth::PE_OK;
}

void Application::setFixedTimeStep(float step_s)
{
    PApplication::setFixedTimeStep(step_s);
    SimulationClock::instance().setTimeStep(step_s);
    mFrameDriver.setFixedStep(true);
}

PResult Application::handleOptions(Vornak::CommandLine&)
{
    return Plinth::PE_OK;
}

std::span<const Plinth::PFramework::PSwitchUsage> Application::getGameSwitches() const
{
    return {};
}

PResult Application::describeAudio(Plinth::PCluster*& clusters, Plinth::PArray<uint32_t>&,
                                   Plinth::PArray<const char* const*>&)
{
    clusters = nullptr;
    return Plinth::PE_OK;
}

PResult Application::releaseGameResources()
{
    return Plinth::PE_OK;
}

PResult Application::setStartLevel(const char* level)
{
    return mStartLevel.set(level);
}

void Application::markAnimationDirty()
{
    mAnimationUpdater.markDirty();
}

void Application::loadStartLevel(bool skip)
{
    if (!skip)
        mWorld.requestLevel(mStartLevel.getText(), mLoadingLevel.getText());
}

void Application::flushRendering()
{
    finishFrame();
    mAnimationUpdater.markDirty();
}

void Application::onComponentAdded(const Plinth::PClassDescriptor& descriptor, Plinth::PBase& object)
{
    if (!isAnimatable(descriptor))
        return;
    mAnimationUpdater.registerAnimatable(object);
    mAnimationUpdater.markDirty();
}

void Application::onComponentRemoved(const Plinth::PClassDescriptor& descriptor)
{
    if (isAnimatable(descriptor))
        mAnimationUpdater.markDirty();
}

void Application::setAppDataFolder(const char* name)
{
    buildAppDataFolder(name, mAppDataFolder);
}

// Configure runs before the window exists: the size is the primary monitor's.
void Application::setDefaultSettings(Config& config)
{
    setDefaultGraphicsSettings(config, nullptr);
}

void Application::onWorldLoadStateChanged(bool loaded)
{
    mStartLevelUp = mStartLevelUp || loaded;
    if (!loaded) {
        setActiveCamera(nullptr);
    } else {
        for (Game::WorldObjectIterator<Plinth::PGameplay::PCameraControllerComponent> controller(getWorld());
             controller; controller.next()) {
            controller->bindCamera(mWorld.getPhysicsWorld());
            if (mActiveCamera == &mDefaultCamera && controller->m_isMainCamera)
                setActiveCamera(controller->m_camera);
        }
    }
    mAnimationUpdater.markDirty();
}

void Application::setActiveCamera(Plinth::PCameraProjection* camera)
{
    mActiveCamera = camera ? camera : &mDefaultCamera;
    getRenderer().setCamera(mActiveCamera->fillViewRecord());
}

} // namespace Vornak::Application
