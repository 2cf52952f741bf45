/*
 * Drives an application from start to end: initialize brings up device, input, command memory and
 * scene, runFrame produces one frame, and terminate takes everything down again. A derived
 * application supplies the overridable stages, and a result other than PE_OK from one of them ends
 * the call that ran it. The renderer, the viewports and the clock are the state shared between the
 * stages. Resizing is deferred: a request sets a flag, which the frame serves once earlier
 * commands have been flushed. The most recently constructed application is also reachable through
 * a process-wide pointer, used by scripts and the free functions at the end.
 */
#include "engine/framework/PApplication.h"

#include <cstring>

#include "engine/core/containers/PElementRuns.h"
#include "engine/core/containers/PPreprocessRingBuffer.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/threads/PThreadPool.h"
#include "engine/core/threads/PTimer.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/framework/PApplicationPlatform.h"
#include "engine/framework/PApplicationScript_local.h"
#include "engine/framework/PApplicationViewport.h"
#include "engine/framework/PCommandLine.h"
#include "engine/framework/PScreenshot_local.h"
#include "engine/rendering/renderer/PRenderThread.h"
#include "engine/serialization/PStreamFile.h"

namespace Plinth::PFramework {

namespace {

// One block holds both the data and the command area, so this must stay the sum of the two sizes
// that initialize passes to initializeCommandBuffer.
constexpr uint32_t kRenderCommandBytes = PRendering::PRenderer::kDataBytes + PRendering::PRenderer::kCommandBytes;
constexpr uint32_t kScratchBytes = 16777216;
// The frame rate is measured over at least this many seconds.
constexpr float kFrameRatePeriod = 2.0f;

PApplication* s_current = nullptr;

// The frame rate's measurement, shared by every application of the process.
uint32_t s_frameRateFrames = 0;
float s_frameRateSeconds = 0.0f;

// Reports a failed stage with the engine's last error text and passes its code on.
PResult reportFailure(const char* stage, PResult result)
{
    PError::report(3, "App failed during %s with error: \"%s\"\n", stage, PError::getLastErrorText());
    return result;
}

PResult reportFailureWithCode(const char* stage, PResult result)
{
    PError::report(3, "App failed during %s with error: \"%s\" (%d)\n", stage, PError::getLastErrorText(),
                   int32_t(result));
    return result;
}

// x * now / before in unsigned arithmetic, truncating.
int32_t scale(int32_t value, uint32_t now, uint32_t before) { return int32_t(uint32_t(value) * now / before); }
// Multiplying first keeps the precision: 300 wide in a window going from 800 to 1000 gives 300000
// / 800 = 375, while 1000 / 800 first would truncate to 1. The old size must not be 0, which
// resize checks.
uint32_t scale(uint32_t value, uint32_t now, uint32_t before) { return value * now / before; }

} // namespace

// The renderer records for the engine's one device context: without it no draw would see the
// camera, the ambient light or the back buffer's size.
PApplication::PApplication()
    : m_renderer(&PRendering::getD3D11Context()), m_inputMapperPointer(&m_inputMapper), m_inputMapper(m_inputDeviceStates),
      m_debugUtils(&m_renderer)
{
    // A later application replaces this one as the current one.
    s_current = this;
    m_name.set(kDefaultName);
}

// Frees what is still held, for instance after initialize failed partway. terminate clears these
// pointers and the viewport count, so after a complete shutdown nothing is freed twice.
PApplication::~PApplication()
{
    for (uint32_t i = 0; i < m_viewportCount; ++i)
        delete m_viewports[i];
    deleteArray(m_viewports, m_viewportCount);
    delete m_logStream;
    delete m_script;
    deallocate(m_scratchMemory);
    deallocate(m_renderCommandMemory);
    // Another application may have become current since, and its registration must survive this
    // destructor.
    if (s_current == this)
        s_current = nullptr;
}

PApplication* PApplication::getCurrent() { return s_current; }

// Without an application the script gets an empty typed object.
PTypedObject PApplication::GetApplicationForScript()
{
    PApplication* application = getCurrent();
    return application ? PTypedObject(application, &getClassDescriptorFor<PApplication>()) : PTypedObject();
}

// The default stages succeed and do almost nothing, so a derived application overrides just those
// it needs. initApplication runs before the command buffer and scratch memory exist; initScene
// runs after both.
PResult PApplication::initApplication(char**, int32_t) { return PE_OK; }
PResult PApplication::initScene() { return PE_OK; }
PResult PApplication::animate() { return PE_OK; }
PResult PApplication::exitScene() { return PE_OK; }
// The scene render targets are released here, so an override has to call this version to have them
// released at this stage, while the device still exists.
PResult PApplication::exitApplication()
{
    m_sceneRenderTargets.release();
    return PE_OK;
}

PResult PApplication::processInput() { return PE_OK; }
PResult PApplication::render() { return PE_OK; }
void PApplication::setCamera(PCameraProjection&) {}
PApplicationViewport* PApplication::createViewport() { return nullptr; }

void PApplication::reportUsage(const char* programName) const
{
    PError::report(PChannel::Detail,
                   "Usage: %s -resolution=<resolution> -msaa=<msaa> -vsync<vsync> -host=<host> "
                   "-script=<C:\\script.txt>\n",
                   programName);
    PError::report(PChannel::Detail, "-? -help\n");
    PError::report(PChannel::Detail, "\n");
    reportEngineSwitchUsage();
}

PResult PApplication::applyCommandLine(int32_t argc, char** argv)
{
    return parseCommandLine(argc, argv, m_settings);
}

// Stops at the first stage that fails and returns its code. Nothing is rolled back at that point:
// memory already allocated stays in the members for terminate or the destructor.
PResult PApplication::initialize(char** argv, int32_t argc)
{
    m_exitRequested = 0;
    m_frameCount = 0;
    m_totalTime = 0.0;
    m_resizePending = 1;
    // The time already spent since the engine started; updateTime subtracts it so that the
    // application's clock counts from here.
    m_startOffset = PTimer::getTimeInSeconds() - PTimer::getEngineStartTime();
    m_frameFunction = &PApplication::runFrame;
    m_fixedTimeStep = getCommandLineOptions().m_fixedTimeStep;

    prepareReplayAndLog();

    const PApplicationPlatform& platform = getApplicationPlatform();
    {
        // The context lock covers device creation alone and is released before the render thread
        // is initialised.
        PRendering::PD3D11ContextLock lock;
        if (PResult result = platform.m_initializeDevice(m_deviceParameters, m_d3d11VertexRingBytes,
                                                         m_d3d11IndexRingBytes);
            result != PE_OK) {
            PError::report(3, "Error initializing Plinth Render Interface with error: \"%s\"\n",
                           PError::getLastErrorText());
            return result;
        }
    }

    if (PResult result = m_world.initialiseSlots(); result != PE_OK)
        return result;

    if (PResult result = PRendering::PRenderThread::instance().initialize(); result != PE_OK) {
        PError::report(3, "Error initializing Plinth Render Thread with error: \"%s\"\n", PError::getLastErrorText());
        return result;
    }

    if (PResult result = platform.m_initializeInput(m_deviceParameters->m_window); result != PE_OK)
        return result;

    if (PResult result = initApplication(argv, argc); result != PE_OK)
        return reportFailureWithCode("initApplication", result);

    m_renderCommandMemory = allocateAligned(kRenderCommandBytes, 16);
    if (!m_renderCommandMemory)
        return PE_OUT_OF_MEMORY;
    if (PResult result = m_renderer.initializeCommandBuffer(m_renderCommandMemory, PRendering::PRenderer::kDataBytes,
                                                            PRendering::PRenderer::kCommandBytes);
        result != PE_OK)
        return result;
    // With at most one worker no job renderers are created.
    if (const uint32_t workers = PThreadPool::getWorkerThreadCount(); workers > 1) {
        if (PResult result = PRendering::resizeJobRenderers(m_jobRenderers, workers); result != PE_OK)
            return result;
    }

    m_scratchMemory = allocateAligned(kScratchBytes, 16);
    if (!m_scratchMemory)
        return PE_OUT_OF_MEMORY;
    // The ring buffer works inside m_scratchMemory without owning it, so the block has to outlive
    // the buffer; terminate keeps to that order.
    if (PResult result = PPreprocessRingBuffer::instance().initialise(m_scratchMemory, kScratchBytes); result != PE_OK)
        return result;

    if (PResult result = initScene(); result != PE_OK)
        return reportFailureWithCode("initScene", result);

    // The first frame starts at 0.
    updateTime();
    // Moves the clock's origin past the loading time. If loading took 2 s from an offset of 3 s,
    // updateTime sets the total to 2 and the offset becomes 5, so the first frame doesn't see a 2
    // s step.
    m_startOffset += m_totalTime;
    m_totalTime = 0.0;
    m_inputMapperPointer->initialise();
    return PE_OK;
}

void PApplication::updateTime()
{
    // A fixed step ignores the real clock, so each frame advances by the same amount however long
    // it took.
    if (m_fixedTimeStep > 0.0f) {
        m_elapsedTime = m_fixedTimeStep;
        m_totalTime += m_fixedTimeStep;
        return;
    }
    const double total = PTimer::getTimeInSeconds() - PTimer::getEngineStartTime() - m_startOffset;
    // The previous total is needed here, so the elapsed time must be taken before m_totalTime is
    // overwritten.
    m_elapsedTime = total - m_totalTime;
    m_totalTime = total;
}

void PApplication::finishFrame()
{
    // The recorded commands go to the render thread first; flushing the thread before that would
    // miss them.
    m_renderer.flushCommands();
    PRendering::flushRenderThread();
}

PResult PApplication::beginFrame()
{
    updateTime();
    // A requested exit is reported as an error code, which makes runFrame return before any stage
    // runs.
    if (m_exitRequested)
        return PE_UNKNOWN_ERROR;

    // The first frame sets up the device size and viewports itself and sees no elapsed time,
    // whatever updateTime measured since initialize.
    if (m_frameCount == 0) {
        m_elapsedTime = 0.0;
        if (PResult result = resize(); result != PE_OK)
            return result;
    }
    ++m_frameCount;

    if (m_logStream && m_logStream->isOpen())
        writeInputLog();
    // Latching comes right before processInput, so the application handles the input state taken
    // for this frame.
    m_inputMapperPointer->latch();

    if (PResult result = processInput(); result != PE_OK)
        return result;

    ++s_frameRateFrames;
    s_frameRateSeconds += float(m_elapsedTime);
    // The rate is an average over the whole period: 121 frames in 2.02 s give about 59.9. Both
    // counters then start again, and m_frameRate keeps its value until the next period is over.
    if (s_frameRateSeconds > kFrameRatePeriod) {
        m_frameRate = float(s_frameRateFrames) / s_frameRateSeconds;
        m_frameRateReady = 1;
        s_frameRateFrames = 0;
        s_frameRateSeconds = 0.0f;
    }
    return PE_OK;
}

PResult PApplication::renderViewports()
{
    uint32_t x = 0, y = 0, width = 0, height = 0;
    // A viewport's render may change the renderer's rectangle, so the one found here is put back
    // after each, for the next viewport and for the render stage that follows.
    m_renderer.getViewport(x, y, width, height);
    for (uint32_t i = 0; i < m_viewportCount; ++i) {
        if (PResult result = m_viewports[i]->render(); result != PE_OK)
            return reportFailure("viewport render", result);
        m_renderer.setViewport(x, y, width, height);
    }
    return PE_OK;
}

PResult PApplication::serveResize()
{
    if (!m_resizePending)
        return PE_OK;
    // Commands recorded so far were meant for the old back buffer, so they must be finished before
    // it is resized.
    finishFrame();
    if (PResult result = resize(); result != PE_OK)
        return reportFailure("resize", result);
    // Cleared after success, so a failed resize stays pending.
    m_resizePending = 0;
    return PE_OK;
}

PResult PApplication::reportStageFailure(const char* stage, PResult result)
{
    return reportFailure(stage, result);
}

// The order matters: animation comes before the resize check, so a size change requested while
// animating takes effect in the same frame, and the viewports are drawn before the application's
// own render stage.
PResult PApplication::runFrame()
{
    if (PResult result = beginFrame(); result != PE_OK)
        return result;
    if (PResult result = animate(); result != PE_OK)
        return reportFailure("animate", result);
    if (PResult result = serveResize(); result != PE_OK)
        return result;
    if (PResult result = renderViewports(); result != PE_OK)
        return result;
    if (PResult result = render(); result != PE_OK)
        return reportFailure("render", result);

    // Ending the frame submits it.
    return m_renderer.endFrame();
}

PResult PApplication::resize()
{
    const PApplicationPlatform& platform = getApplicationPlatform();
    PRendering::PD3D11ContextLock lock;
    uint32_t oldWidth = 0, oldHeight = 0;
    // The old size has to be read before m_resizeDevice replaces it. A failed query or a zero
    // dimension counts as unknown, which also keeps scale from dividing by 0.
    const bool knownSize = platform.m_getDeviceSize(oldWidth, oldHeight) == PE_OK && oldWidth && oldHeight;
    const uint32_t width = getWidth();
    const uint32_t height = getHeight();
    if (PResult result = platform.m_resizeDevice(width, height); result != PE_OK)
        return result;
    if (PResult result = m_renderer.setViewport(0, 0, width, height); result != PE_OK)
        return result;

    // Without a size to scale from, the viewports keep their rectangles.
    const bool changed = knownSize && (oldWidth != width || oldHeight != height);
    for (uint32_t i = 0; i < m_viewportCount; ++i) {
        PApplicationViewport& viewport = *m_viewports[i];
        // Going from 800x600 to 1600x900, a viewport at (100, 100) sized 400x300 moves to (200,
        // 150) and becomes 800x450. Viewports without an area are not scaled, but onResize is
        // called for them too.
        if (changed && viewport.getWidth() && viewport.getHeight())
            viewport.setRectangle(scale(viewport.getX(), width, oldWidth), scale(viewport.getY(), height, oldHeight),
                                  scale(viewport.getWidth(), width, oldWidth),
                                  scale(viewport.getHeight(), height, oldHeight));
        if (PResult result = viewport.onResize(); result != PE_OK)
            return result;
    }
    return PE_OK;
}

// Takes things down roughly in reverse, with users before what they use: viewports and scene
// first, then the render thread, the memory and the device. A failing stage returns at once and
// leaves the rest standing.
PResult PApplication::terminate()
{
    // A renderer that never became ready has nothing to flush, as when initialize stopped early.
    if (m_renderer.isReady()) {
        // The renderer's submit result is the only one that can fail here.
        if (PResult result = m_renderer.flushCommands(); result != PE_OK)
            return result;
        PRendering::flushRenderThread();
    }

    for (uint32_t i = 0; i < m_viewportCount; ++i) {
        if (PResult result = m_viewports[i]->release(); result != PE_OK)
            return result;
        delete m_viewports[i];
        // If a later viewport fails to release, the destructor goes over the same entries again;
        // deleting a null pointer does nothing.
        m_viewports[i] = nullptr;
    }
    deleteArray(m_viewports, m_viewportCount);
    m_viewports = nullptr;
    m_viewportCount = 0;

    if (m_logStream) {
        if (m_logStream->isOpen()) {
            // The position is read before the stream is closed, as it gives the number of bytes
            // written.
            PError::report(0, "INFO: Wrote %d bytes to log file: %s\n", int32_t(m_logStream->getPosition()),
                           getCommandLineOptions().m_logPath);
            m_logStream->close();
        }
        delete m_logStream;
        m_logStream = nullptr;
    }

    if (PResult result = exitScene(); result != PE_OK)
        return reportFailure("exitScene", result);
    if (PResult result = exitApplication(); result != PE_OK)
        return reportFailure("exitApplication", result);

    // The render thread has to stop before the scratch and command memory are freed below, since
    // it may still be working through recorded commands.
    PRendering::PRenderThread::instance().terminate();
    m_renderer.finishRecording();

    if (m_scratchMemory) {
        // The ring buffer lets go of the block before it is freed. Without scratch memory it was
        // never initialised, so it is skipped.
        if (PResult result = PPreprocessRingBuffer::instance().terminate(); result != PE_OK)
            return result;
        deallocate(m_scratchMemory);
        m_scratchMemory = nullptr;
    }
    deallocate(m_renderCommandMemory);
    m_renderCommandMemory = nullptr;
    m_name.set(nullptr);

    {
        PRendering::PD3D11ContextLock lock;
        getApplicationPlatform().m_releaseDevice();
    }

    delete m_script;
    m_script = nullptr;
    m_inputMapperPointer->release();

    if (PResult result = getApplicationPlatform().m_terminateInput(); result != PE_OK)
        return reportFailure("PInput::Terminate()", result);
    return PE_OK;
}

PResult PApplication::screenshot(const char* fileName)
{
    PError::report(PChannel::Information, "PApplication::screenshot: %s \n", fileName ? fileName : "(null)");
    // The null check comes before finishFrame, so a call without a file name doesn't disturb the
    // frame.
    if (!fileName)
        return PE_NULL_POINTER;
    // The back buffer then holds the last frame recorded.
    finishFrame();
    return writeBackBufferBitmap(fileName);
}

// On success the application owns the viewport and deletes it in terminate or the destructor. On
// failure the caller still owns it.
PResult PApplication::addViewport(PApplicationViewport* viewport)
{
    if (!viewport)
        return PE_NULL_POINTER;
    PApplicationViewport** grown =
        allocateArrayGrow<PApplicationViewport*>(m_viewportCount + 1, m_viewports, m_viewportCount);
    // The old array is still in place here, so running out of memory leaves the viewport list as
    // it was.
    if (!grown)
        return PE_OUT_OF_MEMORY;
    deleteArray(m_viewports, m_viewportCount);
    m_viewports = grown;
    m_viewports[m_viewportCount] = viewport;
    // The index equals the position in the array, so it is set before the count goes up: the first
    // viewport gets 0.
    viewport->setIndex(int32_t(m_viewportCount));
    ++m_viewportCount;
    return PE_OK;
}

float PApplication::getInput(const char* actionName) const { return m_inputMapperPointer->getActionValue(actionName); }

// Stores the wanted size and flags it; the device itself is resized later by serveResize, between
// frames' commands. Without a current application the call does nothing.
void setApplicationSize(uint32_t width, uint32_t height)
{
    if (PApplication* application = PApplication::getCurrent()) {
        application->getSettings().m_width = int32_t(width);
        application->getSettings().m_height = int32_t(height);
        application->setResizePending();
    }
}

void requestApplicationExit(bool exit)
{
    if (PApplication* application = PApplication::getCurrent())
        application->requestExit(exit);
}

} // namespace Plinth::PFramework
