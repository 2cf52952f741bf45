/*
 * Builds and owns the process-wide context and drives the set-up, resize and release of its parts.
 * Creation runs through the display first, because the other parts make their objects on its
 * device, and stops at the first part that fails. The wait pump and the two observers live outside
 * the context, so they can be set before any device exists.
 */
#include "engine/d3d11/PD3D11Context.h"

#include <algorithm>

namespace Plinth::PRendering {

namespace {

// Each holds a single callback, so setting another replaces the one before.
PD3D11WaitPump g_waitPump;
PD3D11DrawObserver g_drawObserver;
PD3D11TargetObserver g_targetObserver;

} // namespace

void setD3D11WaitPump(void (*callback)(void* data), void* data) { g_waitPump = {callback, callback ? data : nullptr}; }

const PD3D11WaitPump& getD3D11WaitPump() { return g_waitPump; }

void setD3D11DrawObserver(void (*callback)(const PD3D11DrawCall& call, void* data), void* data)
{
    g_drawObserver.set(callback, data);
}

const PD3D11DrawObserver& getD3D11DrawObserver() { return g_drawObserver; }

void tellD3D11DrawObserver(const PD3D11DrawCall& call) { g_drawObserver.tell(call); }

void setD3D11TargetObserver(void (*callback)(const PD3D11TargetOperation& operation, void* data), void* data)
{
    g_targetObserver.set(callback, data);
}

void tellD3D11TargetObserver(const PD3D11TargetOperation& operation) { g_targetObserver.tell(operation); }

PD3D11Context& getD3D11Context()
{
    // The process-wide context is the device rendering and geometry make their objects on, from
    // when it is built until it is destroyed at exit.
    struct PInstalledContext {
        // The body runs once m_context is built, and the destructor's body runs before m_context
        // is destroyed, so the installed pointer never outlives the object.
        PInstalledContext() { setRenderDevice(&m_context); }
        ~PInstalledContext() { setRenderDevice(nullptr); }
        PD3D11Context m_context;
    };
    static PInstalledContext installed;
    return installed.m_context;
}

PD3D11Context::PD3D11Context() = default;

PResult PD3D11Context::initialize(const PDeviceParameters* parameters)
{
    if (!parameters)
        return PE_NULL_POINTER;
    m_targets.setClearColour(0.1f, 0.1f, 0.8f, 0.5f);
    m_display.setMaxAnisotropy(parameters->m_anisotropy);
    return createDevice(parameters->m_width, parameters->m_height, parameters->m_sampleCount, parameters->m_vsync,
                        parameters->m_window);
}

PResult PD3D11Context::initialize(const PDeviceParameters* parameters, const uint32_t (&ringBytes)[4])
{
    // The sizes have to be stored first, since initialising goes on to create the rings.
    m_rings.setRequestedBytes(ringBytes);
    const PResult result = initialize(parameters);
    // This is the only place that sets the flag. After a failure, or after the overload without
    // ring sizes, it keeps its earlier value, and releaseInitialised goes by it alone.
    if (result == PE_OK)
        m_initialised = true;
    return result;
}

PResult PD3D11Context::initialize(const PDeviceParameters* parameters, uint32_t vertexBytes, uint32_t indexBytes)
{
    uint32_t ringBytes[4] = {};
    // The pair not chosen stays 0: outside first-pair mode, 4096 and 1024 are stored as {0, 0,
    // 4096, 1024}.
    const size_t pair = m_rings.areSizesInFirstPair() ? 0 : 2;
    ringBytes[pair] = vertexBytes;
    ringBytes[pair + 1] = indexBytes;
    return initialize(parameters, ringBytes);
}

void PD3D11Context::releaseInitialised()
{
    if (!m_initialised)
        return;
    releaseDevice();
    m_initialised = false;
}

PResult PD3D11Context::createDevice(uint32_t width, uint32_t height, uint32_t sampleCount, uint8_t vsync,
                                    void* window)
{
    PResult status = m_display.create(width, height, sampleCount, window);
    if (status != PE_OK)
        return status;
    m_targets.setTargetSize(width, height);
    m_targets.setViewport(0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height));
    // The dereference relies on the display's create having returned PE_OK above.
    ID3D11Device& device = *m_display.getDevice();
    status = m_debugDraw.create(device);
    if (status != PE_OK)
        return status;
    status = m_targets.createDrawClear(device);
    if (status != PE_OK)
        return status;
    m_display.setVSync(vsync);
    status = m_rings.create(device);
    if (status != PE_OK)
        return status;
    status = m_display.createIndirectArgsBuffer();
    if (status != PE_OK)
        return status;
    m_display.bindMainTargets();
    // The sampler's result is the result of the whole creation, so a failure here is reported with
    // every earlier object already made.
    return m_display.getDefaultSamplerState().createPlatformData();
}

PResult PD3D11Context::resize(uint32_t width, uint32_t height)
{
    bool resized = false;
    bool wasFullscreen = false;
    // PE_OK without a resize also returns here, leaving the target size, viewport and bindings as
    // they were.
    if (const PResult status = m_display.resizeBuffers(width, height, resized, wasFullscreen);
        status != PE_OK || !resized)
        return status;
    m_targets.setTargetSize(width, height);
    m_targets.setViewport(0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height));
    m_display.bindMainTargets();
    // Coming back to full screen is the display's business: the new size stands either way.
    if (wasFullscreen)
        m_display.setFullscreen(true);
    return PE_OK;
}

} // namespace Plinth::PRendering
