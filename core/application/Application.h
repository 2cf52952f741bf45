#pragma once
// The studio's application: between the engine application and the game's, it adds the game world,
// the studio's settings, folders and log, its fixed-step frame driver, a default camera and clear
// colour, and the load-state and resize events. Exactly one exists; the process-wide pointer finds it.
#include <cstdint>
#include <span>

#include "application/AnimationUpdater.h"
#include "application/Config.h"
#include "application/DeviceInputPlatform.h"
#include "application/FrameDriver.h"
#include "base/CommandLine.h"
#include "base/Connection.h"
#include "base/ImmediateSource.h"
#include "base/LogFileTTYCallback.h"
#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PString.h"
#include "engine/core/world/PCluster.h"
#include "engine/framework/PApplication.h"
#include "engine/framework/PCommandLine.h"
#include "engine/scene/PCamera.h"
#include "game/audio/AudioSystem.h"
#include "game/graphics/GraphicsWorldEffects.h"
#include "game/graphics/vfx/VfxManager.h"
#include "game/graphics/vfx/VfxSystem.h"
#include "game/gui/GuiContext.h"
#include "game/input/InputOwnerList.h"
#include "game/input/InputService.h"
#include "game/input/NameProvider.h"
#include "game/world/PauseScopeStack.h"
#include "game/world/World.h"

namespace Plinth {
class PClassDescriptor;
class PCluster;
} // namespace Plinth

namespace Vornak::Game {
class DbDescriptor;
class InputLayerStack;
}

namespace Vornak::Application {

class Application : public Plinth::PFramework::PApplication {
public:
    PLINTH_REFLECTED_CLASS(Application);

    static constexpr float kDefaultClearColour[4] = {0.6f, 0.6f, 0.6f, 1.0f};

    // The class descriptor is the derived class's; this class does not use it. A null level text stays
    // empty.
    Application(const Plinth::PClassDescriptor* descriptor, const char* startLevel, const char* loadingLevel);
    ~Application() override;

    // The engine's usage text, then a line per switch of the studio and of the game.
    void reportUsage(const char* programName) const override;
    // Registers the application's classes; the settings file is read over the defaults (its lines
    // that are no known setting or hold a bad value reported), and its values go to the engine's
    // settings.
    Plinth::PResult configure() override;
    // The engine's switches over the configured settings; what they changed joins the settings
    // file, which is then saved, once per start.
    Plinth::PResult applyCommandLine(int32_t argc, char** argv) override;
    // The temporary folder, the engine's start, the switches and "game.cfg", the log, the report of
    // arguments nothing reads, the game's options and static clusters, then the world with its database worker; installs runFrame.
    Plinth::PResult initApplication(char** argv, int32_t argc) override;
    // The engine's, the animation updater's evaluation buffer, the viewport, then the start level's
    // request.
    Plinth::PResult initScene() override;
    Plinth::PResult animate() override;
    Plinth::PResult exitScene() override;
    // Stops the loading service, ends the world, frees the game's clusters and closes the log; the
    // first failure skips the rest.
    Plinth::PResult exitApplication() override;
    Plinth::PResult processInput() override;
    Plinth::PResult render() override;
    // The engine's, then resizedSource is raised with true.
    Plinth::PResult resize() override;
    // The engine's step, and the simulation follows it: every frame runs one step of that length.
    // So do a "timestep" switch and an input log being written.
    void setFixedTimeStep(float step_s) override;

    // The game's own options, read from the argument list at initialise.
    virtual Plinth::PResult handleOptions(Vornak::CommandLine& options);
    // The switches handleOptions reads, beside the studio's; the studio has none.
    virtual std::span<const Plinth::PFramework::PSwitchUsage> getGameSwitches() const;
    // The static clusters the world loads at initialise: the first of a table of cluster objects,
    // and per group its count and its asset paths (each beginning "Build/D3D11/"), one cluster
    // object per path. The studio has none.
    virtual Plinth::PResult describeAudio(Plinth::PCluster*& clusters, Plinth::PArray<uint32_t>& counts,
                                          Plinth::PArray<const char* const*>& pathTables);
    virtual Plinth::PResult releaseGameResources();
    virtual Plinth::PResult setStartLevel(const char* level);
    virtual void markAnimationDirty();
    // Unless skipped, the world shows the loading level while the start level loads.
    virtual void loadStartLevel(bool skip);
    // Hands the recorded commands to the render thread and waits until it has run them.
    virtual void flushRendering();
    // An animatable component joins the animation updater.
    virtual void onComponentAdded(const Plinth::PClassDescriptor& descriptor, Plinth::PBase& object);
    virtual void onComponentRemoved(const Plinth::PClassDescriptor& descriptor);
    virtual const char* getProductName() const = 0;
    // The input layers of the game's menus and overlays; the studio keeps none.
    virtual Game::InputLayerStack* getInputLayers() { return nullptr; }
    // The game's save database uploaded to remote storage, the save overlay showing meanwhile: the
    // save-data service's result (0 when queued). The studio keeps no save: PE_UNSUPPORTED.
    virtual Plinth::PResult requestSaveDatabaseSave() { return Plinth::PE_UNSUPPORTED; }
    // Raised with true after each successful save, with false for one given up; null without a save.
    virtual Event::ImmediateSource<bool>* getSaveFinishedSource() { return nullptr; }
    // The game's save database once it has loaded; null before, and in the studio.
    virtual const Game::DbDescriptor* getLoadedSaveDatabase() const { return nullptr; }
    virtual void setAppDataFolder(const char* name);
    virtual void setDefaultSettings(Config& config);

    // The world's load state: a loaded level hands rendering to its main camera, a loading screen
    // returns it to the default camera.
    void onWorldLoadStateChanged(bool loaded);
    // The frame function: the engine's opening, then as many fixed simulation steps as real time
    // asks for, the viewports and render, frame capture, the end of the frame and its pacing.
    Plinth::PResult runFrame();
    // The frame's time-sliced animation pass under the active camera, once the frame's steps ran.
    Plinth::PResult framePass();

    // Null gives the default camera back; the renderer is told at once.
    void setActiveCamera(Plinth::PCameraProjection* camera);

    const char* getTempFolder() const { return mTempFolder.getText(); }
    const char* getAppDataFolder() const { return mAppDataFolder.getText(); }
    float* getClearColour() { return mClearColour; }
    Plinth::PCameraProjection* getActiveCamera() const { return mActiveCamera; }
    Plinth::PCameraPerspective& getDefaultCamera() { return mDefaultCamera; }
    Game::World& getGameWorld() { return mWorld; }
    Graphics::VfxManager& getVfxManager() { return mVfxManager; }
    // Push or remove a scope, then have the world apply it.
    Game::PauseScopeStack& getPauseScopes() { return mPauseScopes; }
    Gui::GuiContext& getGuiContext() { return mGuiContext; }
    Audio::AudioSystem& getAudioSystem() { return mAudioSystem; }
    Input::InputService& getInputService() { return mInputService; }
    Input::InputOwnerList& getLocalUsers() { return mLocalUsers; }
    Animation::AnimationUpdater& getAnimationUpdater() { return mAnimationUpdater; }
    const Plinth::PString& getStartLevel() const { return mStartLevel; }
    const Plinth::PString& getLoadingLevel() const { return mLoadingLevel; }
    Event::ImmediateSource<bool>& getResizedSource() { return mResizedSource; }
    const Vornak::CommandLine& getOptions() const { return mOptions; }
    Config& getConfig() { return mConfig; }
    FrameDriver& getFrameDriver() { return mFrameDriver; }
    bool isAnimationFrozen() const { return mAnimationFrozen; }
    void setAnimationFrozen(bool frozen) { mAnimationFrozen = frozen; }

protected:
    // One physics step of the world on its scheduling thread, started at once; finishing waits for
    // it and raises its collision events.
    Plinth::PResult startPhysicsStep(float timeStep_s);
    Plinth::PResult finishPhysicsStep();
    // When the animation updater is dirty, it gathers the machines and components of the world's
    // clusters again.
    Plinth::PResult collectAnimation();
    // The last frame's physics step may still run at the end: what the scene and the world release
    // must wait for it.
    void waitForPhysicsStep();
    // The logics of the active, unpaused simulation components, in world order.
    template <class Hook>
    void forEachSteppingLogic(Hook hook);

    // What the world's loads and releases wait on: the render thread must not hold what goes.
    class RenderContext : public Game::WorldRenderContext {
    public:
        explicit RenderContext(Application& application) : mApplication(application) {}
        void finishQueuedWork() override { mApplication.finishFrame(); }
        Plinth::PRendering::PRenderer* getRenderer() override { return &mApplication.getRenderer(); }

    private:
        Application& mApplication;
    };

    Plinth::PString mAppDataFolder;
    Plinth::PString mTempFolder;
    Plinth::PCameraPerspective mDefaultCamera;
    Plinth::PCameraProjection* mActiveCamera;
    float mClearColour[4] = {kDefaultClearColour[0], kDefaultClearColour[1], kDefaultClearColour[2],
                             kDefaultClearColour[3]};
    // The world's GUI service: started with the world and ended with it.
    Gui::GuiContext mGuiContext;
    // The world's audio: started with the world, ended at exit once the clusters are gone.
    Audio::AudioSystem mAudioSystem;
    Game::PauseScopeStack mPauseScopes;
    // The world's particles: its levels' emitter instances, advanced once a frame.
    // The effect pools outlive every level: the world's cluster is emptied with each one.
    Plinth::PCluster mVfxPools;
    Graphics::VfxManager mVfxManager;
    Graphics::VfxSystem mVfxSystem{mVfxManager};
    // The world's light probes, copied where the viewport finds them.
    Graphics::GraphicsWorldEffects mGraphicsEffects;
    Game::World mWorld;
    Animation::AnimationUpdater mAnimationUpdater;
    Plinth::PString mStartLevel;
    Plinth::PString mLoadingLevel;
    Event::ConnectionHandle mWorldConnection;
    Event::ImmediateSource<bool> mResizedSource;
    // Steps per frame, the time keys and frame capture.
    FrameDriver mFrameDriver;
    Vornak::CommandLine mOptions;
    bool mAnimationFrozen = false;
    // Once the start level is up, a level that fails to load no longer ends the game.
    bool mStartLevelUp = false;
    FlushingLogFileTTYCallback mLogSink;
    Config mConfig;
    // The second line of "game.cfg", handed to the world.
    Plinth::PString mWorldSetup;
    RenderContext mRenderContext{*this};
    DeviceInputPlatform mInputPlatform;
    // The world updates both every step; the users follow the pads the service reports, and are
    // named after the platform's signed-in account.
    Input::InputOwnerList mLocalUsers{mInputPlatform};
    Game::NameProvider mNameProvider{mLocalUsers};
    Input::InputService mInputService{getInputMapper(), mLocalUsers, mInputPlatform};
};

// The process-wide application: set by the constructor, cleared by the destructor.
Application* getApplication();

} // namespace Vornak::Application
