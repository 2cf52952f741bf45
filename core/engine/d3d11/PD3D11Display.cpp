/*
 * Holds the display's logic that makes no Direct3D call: sampler defaults, the level reported, and
 * the rules for sample count and refresh rate that `create` applies. `setMainSurfaces` runs after
 * creation or a resize, once the targets are wrapped.
 */
#include "engine/d3d11/PD3D11Display.h"

#include <algorithm>

#include "engine/d3d11/PD3D11Seams.h"

namespace Plinth::PRendering {

// The textures are declared before the targets, so they are already constructed when handed over
// here.
PD3D11Display::PD3D11Display() : m_backBufferTarget(m_backBufferTexture), m_depthTarget(m_depthTexture)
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

uint32_t PD3D11Display::getFeatureLevel() const
{
    const uint32_t reported = getD3D11Seams().m_reportedFeatureLevel;
    return reported ? reported : m_featureLevel;
}

uint32_t PD3D11Display::clampSampleCount(uint32_t requested) { return std::clamp(requested, 1u, kMaxSampleCount); }

PRefreshRate PD3D11Display::findRefreshRate(std::span<const PDisplayMode> modes, uint32_t desktopWidth,
                                            uint32_t desktopHeight)
{
    PRefreshRate rate;
    // There is no early exit: if the desktop's size is listed at 60/1 and then 144/1, the result
    // is 144/1.
    for (const PDisplayMode& mode : modes) {
        if (mode.m_width == desktopWidth && mode.m_height == desktopHeight)
            rate = {mode.m_refreshNumerator, mode.m_refreshDenominator};
    }
    return rate;
}

void PD3D11Display::setMainSurfaces(uint32_t width, uint32_t height)
{
    m_backBufferSurface = {width, height, "RGBA8"};
    m_depthSurface = {width, height, "DEPTH24S8"};
}

} // namespace Plinth::PRendering
