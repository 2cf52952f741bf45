#pragma once
// The studio's application: between the engine application and the game's, it adds the game world,
// the studio's settings, folders and log, its fixed-step frame driver, a default camera and clear
// colour, and the load-state and resize events. Exactly one exists; the process-wide pointer finds it.
#include <cstdint>

#include "base/CommandLine.h"
#include "base/Connection.h"
#include "base/ImmediateSource.h"
#include "base/LogFileTTYCallback.h"
#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PString.h"
#include "engine/framework/PApplication.h"
#include "engine/scene/PCamera.h"

namespace Plinth {
class PClassDescriptor;
class PCluster;
} // namespace Plinth

namespace Vornak::Application {

class Application : public Plinth::PFramework::PApplication {
public:
    PLINTH_REFLECTED_CLASS(Application);

    // The class descriptor is the derived class's; this class does not use it. A null level text stays
    // empty.
    Application(const Plinth::PClassDescriptor* descriptor, const char* startLevel, const char* loadingLevel);
    ~Application() override;

    Plinth::PResult configure() override;
    Plinth::PResult initApplication(char** argv, int32_t argc) override;
    Plinth::PResult initScene() override;
    Plinth::PResult animate() override;
    Plinth::PResult exitScene() override;
    Plinth::PResult exitApplication() override;
    Plinth::PResult processInput() override;
    Plinth::PResult render() override;
    Plinth::PResult resize() override;

    // The game's own options, read from the argument list at initialise.
    virtual Plinth::PResult handleOptions(Vornak::CommandLine& options);
    // The static clusters the world loads at initialise: a table of cluster slots, and per table its
    // count and its asset paths. The studio has none.
    virtual Plinth::PResult describeAudio(Plinth::PCluster**& clusters, Plinth::PArray<uint32_t>& counts,
                                          Plinth::PArray<const char* const*>& pathTables);
    virtual Plinth::PResult releaseGameResources();
    virtual Plinth::PResult setStartLevel(const char* level);
    virtual void markAnimationDirty();
    virtual void loadStartLevel(bool skip);
    virtual void flushRendering();
    virtual void onComponentAdded(const Plinth::PClassDescriptor* descriptor, void* object);
    virtual void onComponentRemoved(const Plinth::PClassDescriptor* descriptor);
    virtual const char* getProductName() const = 0;
    virtual Plinth::PResult setAppDataFolder(const char* name);

    // The world's load state: a loaded level hands rendering to its main camera, a loading screen
    // returns it to the default camera.
    void onWorldLoadStateChanged(bool loaded);
    // Null gives the default camera back; the renderer is told at once.
    void setActiveCamera(Plinth::PCameraProjection* camera);

    const Plinth::PString& getTempFolder() const { return mTempFolder; }
    const Plinth::PString& getAppDataFolder() const { return mAppDataFolder; }
    float* getClearColour() { return mClearColour; }
    Plinth::PCameraProjection* getActiveCamera() const { return mActiveCamera; }
    Plinth::PCameraPerspective& getDefaultCamera() { return mDefaultCamera; }
    const Plinth::PString& getStartLevel() const { return mStartLevel; }
    const Plinth::PString& getLoadingLevel() const { return mLoadingLevel; }
    Vornak::Event::ImmediateSource<bool>& getResizedSource() { return mResizedSource; }
    const Vornak::CommandLine& getOptions() const { return mOptions; }
    bool isAnimationFrozen() const { return mAnimationFrozen; }
    void setAnimationFrozen(bool frozen) { mAnimationFrozen = frozen; }

protected:
    Plinth::PString mAppDataFolder;
    Plinth::PString mTempFolder;
    Plinth::PCameraPerspective mDefaultCamera;
    Plinth::PCameraProjection* mActiveCamera;
    float mClearColour[4] = {0.6f, 0.6f, 0.6f, 1.0f};
    Plinth::PString mStartLevel;
    Plinth::PString mLoadingLevel;
    Vornak::Event::ConnectionHandle mWorldConnection;
    Vornak::Event::ImmediateSource<bool> mResizedSource;
    bool mTimeManipulation = false;
    int32_t mTimeScaleChannel = 0;
    double mLastFrameTime = 0.0;
    uint32_t mStepsThisFrame = 1;
    uint32_t mStepIndex = 0;
    Vornak::CommandLine mOptions;
    bool mAnimationFrozen = false;
    Vornak::FlushingLogFileTTYCallback mLogSink;
    bool mVideoCapture = false;
    Plinth::PString mCaptureFolder;
    bool mCapturing = false;
    int32_t mClipNumber = 0;
    int32_t mClipFrame = 0;
};

// The process-wide application: set by the constructor, cleared by the destructor.
Application* getApplication();

} // namespace Vornak::Application
