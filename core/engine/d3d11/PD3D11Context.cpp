#include "engine/d3d11/PD3D11Context.h"

#include <algorithm>

namespace Plinth::PRendering {

PD3D11Seams& getD3D11Seams()
{
    static PD3D11Seams seams;
    return seams;
}

namespace {

PD3D11WaitPump g_waitPump;

} // namespace

void setD3D11WaitPump(void (*callback)(void* data), void* data) { g_waitPump = {callback, callback ? data : nullptr}; }

const PD3D11WaitPump& getD3D11WaitPump() { return g_waitPump; }

PD3D11Context& getD3D11Context()
{
    // The process-wide context is the device rendering and geometry make their objects on, from
    // when it is built until it is destroyed at exit.
    struct PInstalledContext {
        PInstalledContext() { setRenderDevice(&m_context); }
        ~PInstalledContext() { setRenderDevice(nullptr); }
        PD3D11Context m_context;
    };
    static PInstalledContext installed;
    return installed.m_context;
}

PD3D11Context::PD3D11Context() : m_backBufferTarget(m_backBufferTexture), m_depthTarget(m_depthTexture)
{
    // Point sampling with clamped addressing, unless the object already exists.
    if (!m_defaultSamplerState.isCreated()) {
        m_defaultSamplerState.m_minFilter = 0;
        m_defaultSamplerState.m_magFilter = 0;
        m_defaultSamplerState.m_wrapS = 2;
        m_defaultSamplerState.m_wrapT = 2;
        m_defaultSamplerState.m_wrapR = 2;
    }
}

bool PD3D11Context::isWireframe() const
{
    return m_scratchPassState.m_rasterDesc.FillMode == PD3D11RasterizerDesc::kFillWireframe;
}

PResult PD3D11Context::initialize(const PDeviceParameters* parameters)
{
    if (!parameters)
        return PE_NULL_POINTER;
    static constexpr float kStartClearColour[4] = {0.1f, 0.1f, 0.8f, 0.5f};
    std::copy(std::begin(kStartClearColour), std::end(kStartClearColour), m_clearColour);
    m_maxAnisotropy = parameters->m_anisotropy;
    return createDevice(parameters->m_width, parameters->m_height, parameters->m_sampleCount, parameters->m_vsync,
                        parameters->m_window);
}

PResult PD3D11Context::initialize(const PDeviceParameters* parameters, const uint32_t (&ringBytes)[4])
{
    std::copy(std::begin(ringBytes), std::end(ringBytes), m_requestedRingBytes);
    const PResult result = initialize(parameters);
    if (result == PE_OK)
        m_modeFlags.m_initialised = 1;
    return result;
}

PResult PD3D11Context::initialize(const PDeviceParameters* parameters, uint32_t vertexBytes, uint32_t indexBytes)
{
    uint32_t ringBytes[4] = {};
    const size_t pair = m_modeFlags.m_ringSizesInFirstPair ? 0 : 2;
    ringBytes[pair] = vertexBytes;
    ringBytes[pair + 1] = indexBytes;
    return initialize(parameters, ringBytes);
}

uint32_t PD3D11Context::getRingVertexBytes() const { return std::max(m_requestedRingBytes[0], m_requestedRingBytes[2]); }

uint32_t PD3D11Context::getRingIndexBytes() const { return std::max(m_requestedRingBytes[1], m_requestedRingBytes[3]); }

uint32_t PD3D11Context::clampSampleCount(uint32_t requested) { return std::clamp(requested, 1u, kMaxSampleCount); }

PRefreshRate PD3D11Context::findRefreshRate(std::span<const PDisplayMode> modes, uint32_t desktopWidth,
                                            uint32_t desktopHeight)
{
    PRefreshRate rate;
    for (const PDisplayMode& mode : modes) {
        if (mode.m_width == desktopWidth && mode.m_height == desktopHeight)
            rate = {mode.m_refreshNumerator, mode.m_refreshDenominator};
    }
    return rate;
}

void PD3D11Context::setMainSurfaces(uint32_t width, uint32_t height)
{
    m_targetWidth = width;
    m_targetHeight = height;
    m_backBufferSurface = {width, height, "RGBA8"};
    m_depthSurface = {width, height, "DEPTH24S8"};
}

} // namespace Plinth::PRendering
