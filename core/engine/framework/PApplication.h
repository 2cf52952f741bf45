#pragma once
// The engine's application base: it owns the renderer, the viewports, the input mapper, the world,
// the frame timing and the window and device settings, and drives the fixed order of stages of every
// frame, start and end. Exactly one application is current: the one constructed last.
#include <cstdint>

#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PTypedObject.h"
#include "engine/core/world/PWorld.h"
#include "engine/framework/PDebugUtils.h"
#include "engine/input/PInputDeviceStates.h"
#include "engine/input/PInputMapper.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/renderer/PRendererForJobs.h"
#include "engine/scene/render/PSceneRenderer.h"
#include "engine/scene/render/PSceneRenderTargets.h"

namespace Plinth {
class PCameraProjection;
}

namespace Plinth::PRendering {
struct PDeviceParameters;
}

namespace Plinth::PSerialization {
class PStreamWriterFile;
}

namespace Plinth::PFramework {

class PApplicationViewport;
class PApplicationScriptProxy;

// The window and device settings, written by the command line, the graphics settings and the window.
struct PApplicationSettings {
    int32_t m_width = 1280;
    int32_t m_height = 720;
    int32_t m_colourBits = 24;
    int32_t m_alphaBits = 8;
    int32_t m_depthBits = 24;
    int32_t m_stencilBits = 8;
    int32_t m_msaaSamples = 4;
    uint8_t m_vsync = 1;
    // 0 = 480 lines, 1 = 576, 2 = 720, 3 = 1080.
    int32_t m_outputMode = 2;
    // A window handle; when set no window is created and this one is used.
    void* m_externalWindow = nullptr;
    int32_t m_anisotropyLevel = 16;
    // 0 counts as 1.
    int32_t m_deviceSamples = 1;
    uint8_t m_fullscreen = 0;
    // With fullscreen: a borderless window over the monitor instead of exclusive mode.
    uint8_t m_fullscreenWindowed = 0;
};

class PApplication : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PApplication);
    static void reflectRegister();
    // Scripts' way to the running application: the current one, or the null object.
    static PTypedObject GetApplicationForScript();

    using FrameFunction = PResult (PApplication::*)();

    static constexpr const char* kDefaultName = "PlinthFrameworkApplication";
    static constexpr uint32_t kD3D11VertexRingBytes = 1048576;
    static constexpr uint32_t kD3D11IndexRingBytes = 262144;

    // Makes this object the current application.
    PApplication();
    virtual ~PApplication();
    PApplication(const PApplication&) = delete;
    PApplication& operator=(const PApplication&) = delete;

    // The stages, in this order; each answers PE_OK to go on.
    // The answer to "-help", given before anything is configured: the usage line naming the program
    // and the help's own line, a blank line, then one line per switch the engine reads; each layer
    // above adds its own switches.
    virtual void reportUsage(const char* programName) const;
    // Called by the entry before the options are parsed: registers the framework classes.
    virtual PResult configure();
    // Called by the entry after configure: the command line's switches over the configured settings.
    virtual PResult applyCommandLine(int32_t argc, char** argv);
    // Initialise, after the render thread started.
    virtual PResult initApplication(char** argv, int32_t argc);
    // Initialise, last.
    virtual PResult initScene();
    virtual PResult animate();
    virtual PResult exitScene();
    // Terminate, after exitScene.
    virtual PResult exitApplication();
    // Every frame, before animate.
    virtual PResult processInput();
    // Every frame, after the viewports.
    virtual PResult render();
    // The first frame and whenever a resize is pending: the device, the renderer's viewport and
    // every viewport follow the settings' size.
    virtual PResult resize();
    // The script's camera hook; the engine application has no camera.
    virtual void setCamera(PCameraProjection& projection);
    // For derived initScene implementations; the engine application makes none.
    virtual PApplicationViewport* createViewport();

    // Called once by the window's open; on failure the caller terminates.
    PResult initialize(char** argv, int32_t argc);
    // From the window's close handling; stops at the first failing step.
    PResult terminate();

    // The default frame function.
    PResult runFrame();
    // The main loop's input before each frame: a loaded replay script's turn (its input laid over
    // what the devices read), the devices' update, then the mapper's summary. The devices' result.
    PResult updateInput();
    // The frame's time step without the rest of a frame.
    void updateTime();
    // Saves the last frame presented as a 24-bit bitmap file (PScreenshot.h).
    PResult screenshot(const char* fileName);

    // Writes this frame's input changes to the "log=" file; PE_NOT_FOUND without a log stream.
    PResult writeInputLog();

    // The main loop's frame: whatever frame function is installed.
    PResult callFrameFunction() { return (this->*m_frameFunction)(); }
    FrameFunction getFrameFunction() const { return m_frameFunction; }
    void setFrameFunction(FrameFunction function) { m_frameFunction = function; }

    // PE_NULL_POINTER for none; the array then takes ownership and numbers the viewport.
    PResult addViewport(PApplicationViewport* viewport);
    uint32_t getViewportCount() const { return m_viewportCount; }
    // Null for an index at or beyond the count (scripts ask with any number).
    PApplicationViewport* getViewport(uint32_t index) const
    {
        return index < m_viewportCount ? m_viewports[index] : nullptr;
    }

    // The current application; null before any was constructed and after it was destroyed.
    static PApplication* getCurrent();

    PApplicationSettings& getSettings() { return m_settings; }
    const PApplicationSettings& getSettings() const { return m_settings; }
    uint32_t getWidth() const { return uint32_t(m_settings.m_width); }
    uint32_t getHeight() const { return uint32_t(m_settings.m_height); }
    // The device parameters that the window's open filled; null before.
    PRendering::PDeviceParameters* getDeviceParameters() const { return m_deviceParameters; }
    void setDeviceParameters(PRendering::PDeviceParameters* parameters) { m_deviceParameters = parameters; }

    double getTotalElapsedTime() const { return m_totalTime; }
    double getElapsedTime() const { return m_elapsedTime; }
    int32_t getFrameCount() const { return int32_t(m_frameCount); }
    float getFrameRate() const { return m_frameRate; }
    bool isFrameRateReady() const { return m_frameRateReady != 0; }
    float getFixedTimeStep() const { return m_fixedTimeStep; }
    // Every frame takes this step from now on (a replay script's "Timestep"); an application with
    // a clock of its own follows it.
    virtual void setFixedTimeStep(float step_s) { m_fixedTimeStep = step_s; }

    bool isExitRequested() const { return m_exitRequested != 0; }
    void requestExit(bool exit) { m_exitRequested = exit ? 1 : 0; }
    bool isInactive() const { return m_inactive != 0; }
    void setInactive(bool inactive) { m_inactive = inactive ? 1 : 0; }
    bool isResizePending() const { return m_resizePending != 0; }
    void setResizePending() { m_resizePending = 1; }

    int32_t getProfilingDisplay() const { return m_profilingDisplay; }
    void setProfilingDisplay(int32_t value) { m_profilingDisplay = value; }
    void setRenderWithJobs(bool enable) { m_renderWithJobs = enable ? 1 : 0; }

    // The device states that the input devices write and the mapper reads.
    PInputDeviceStates& getInputDeviceStates() { return m_inputDeviceStates; }
    PInputMapper& getInputMapper() { return *m_inputMapperPointer; }
    PInputMapper* getInputMapperPointer() const { return m_inputMapperPointer; }
    // The value of the named action in the current input map; 0 without a map or such action.
    float getInput(const char* actionName) const;

    const PWorld* getWorld() const { return &m_world; }
    PWorld& getWorld() { return m_world; }
    PDebugUtils* getDebugUtils() { return &m_debugUtils; }
    PRendering::PRenderer& getRenderer() { return m_renderer; }
    PSceneRenderer& getSceneRenderer() { return m_sceneRenderer; }
    PSceneRenderTargets& getSceneRenderTargets() { return m_sceneRenderTargets; }
    // One per worker thread when the engine has more than one, else empty: mesh instances are then
    // drawn on the main thread.
    PRendering::PJobRendererArray& getJobRenderers() { return m_jobRenderers; }
    const PString& getName() const { return m_name; }
    PResult setName(const char* name) { return m_name.set(name); }

protected:
    // The replay script and input log that the options ask for, at initialise.
    void prepareReplayAndLog();

    // Submits the recorded commands and waits until the render thread has run them.
    void finishFrame();

    // The pieces of a frame that frame functions share, each answering the first failure.
    // The opening: time, the exit flag, the first frame's resize, the count, the input log, the
    // input latch, processInput and the frame-rate window.
    PResult beginFrame();
    // Every viewport in order, each after the renderer's viewport rectangle was put back.
    PResult renderViewports();
    // A pending resize once the render thread is idle.
    PResult serveResize();
    // Reports "App failed during <stage> with error: ..." and answers the result.
    static PResult reportStageFailure(const char* stage, PResult result);

    int32_t m_profilingDisplay = -1;
    uint8_t m_renderWithJobs = 1;
    uint8_t m_resizePending = 0;
    double m_totalTime = 0.0;
    double m_elapsedTime = 0.0;
    double m_startOffset = 0.0;
    PApplicationScriptProxy* m_script = nullptr;
    float m_frameRate = 0.0f;
    uint32_t m_frameCount = 0;
    uint8_t m_frameRateReady = 0;
    uint8_t m_exitRequested = 0;
    uint8_t m_inactive = 0;
    float m_fixedTimeStep = 0.0f;
    // The D3D11 context's ring sizes in bytes; a derived application may ask for larger ones.
    uint32_t m_d3d11VertexRingBytes = kD3D11VertexRingBytes;
    uint32_t m_d3d11IndexRingBytes = kD3D11IndexRingBytes;
    PRendering::PRenderer m_renderer;
    // The ready-made frame pipeline, for applications that draw through it; its buffers have no
    // size until the application initialises them.
    PSceneRenderer m_sceneRenderer;
    PSceneRenderTargets m_sceneRenderTargets{&m_sceneRenderer};
    PRendering::PJobRendererArray m_jobRenderers;
    PRendering::PDeviceParameters* m_deviceParameters = nullptr;
    FrameFunction m_frameFunction = &PApplication::runFrame;
    PApplicationSettings m_settings;
    PSerialization::PStreamWriterFile* m_logStream = nullptr;
    PApplicationViewport** m_viewports = nullptr;
    uint32_t m_viewportCount = 0;
    PWorld m_world;
    void* m_renderCommandMemory = nullptr;
    void* m_scratchMemory = nullptr;
    PInputDeviceStates m_inputDeviceStates;
    PInputMapper* m_inputMapperPointer;
    PInputMapper m_inputMapper;
    PString m_name;
    PDebugUtils m_debugUtils;
};

// Stores the size in the current application's settings and asks for a resize; nothing without one.
void setApplicationSize(uint32_t width, uint32_t height);
// Sets the current application's exit flag; nothing without one.
void requestApplicationExit(bool exit);

} // namespace Plinth::PFramework
