/*
 * Keeps the records behind target binding: requests, clear values, target size and what is bound.
 * Nothing here calls the device.
 */
#include "engine/d3d11/PD3D11TargetBinding.h"

#include <algorithm>

#include "engine/d3d11/PD3D11CommandValues_local.h"

namespace Plinth::PRendering {

// Requests, clear values and viewport are kept; only the record of bound views is emptied.
void PD3D11TargetBinding::forgetBound()
{
    std::fill(std::begin(m_boundRenderTargetViews), std::end(m_boundRenderTargetViews), nullptr);
    std::fill(std::begin(m_boundPixelUnorderedViews), std::end(m_boundPixelUnorderedViews), nullptr);
    m_boundDepthStencilView = nullptr;
    m_boundRenderTargetCount = 0;
    m_boundPixelUnorderedViewCount = 0;
}

void PD3D11TargetBinding::setTargetSize(uint32_t width, uint32_t height)
{
    m_targetWidth = width;
    m_targetHeight = height;
}

void PD3D11TargetBinding::setBoundPixelUnorderedViews(ID3D11UnorderedAccessView* const (&views)[kColourSlotCount],
                                                      uint32_t count)
{
    // All 8 slots are copied whatever the count, because bindPixelUnorderedViews compares all 8.
    std::copy(std::begin(views), std::end(views), std::begin(m_boundPixelUnorderedViews));
    m_boundPixelUnorderedViewCount = count;
}

void PD3D11TargetBinding::setClearColourPacked(uint32_t colour) { unpackClearColour(colour, m_clearColour); }

void PD3D11TargetBinding::setClearColour(float red, float green, float blue, float alpha)
{
    m_clearColour[0] = red;
    m_clearColour[1] = green;
    m_clearColour[2] = blue;
    m_clearColour[3] = alpha;
}

// The high word is dropped: 0x1ff0000ff is unpacked as 0xff0000ff.
void PD3D11TargetBinding::setClearColourBytes(uint64_t colour) { unpackClearColour(static_cast<uint32_t>(colour), m_clearColour); }

void PD3D11TargetBinding::setClearDepth(float depth) { m_clearDepth = depth; }

void PD3D11TargetBinding::setClearStencil(uint32_t stencil) { m_clearStencil = stencil & 0xff; }

PResult PD3D11TargetBinding::setColourTargetBinding(const PRenderTargetBinding* binding, uint32_t slot)
{
    if (slot >= kColourSlotCount)
        return PE_INVALID_ARGUMENT;
    // The binding is copied, so the caller's may go away afterwards; null stores a default one.
    m_colourTargets[slot] = binding ? *binding : PRenderTargetBinding();
    return PE_OK;
}

PResult PD3D11TargetBinding::setDepthTargetBinding(const PRenderTargetBinding* binding)
{
    m_depthTargetBinding = binding ? *binding : PRenderTargetBinding();
    return PE_OK;
}

void PD3D11TargetBinding::setColorTarget(const PRenderTargetBinding* binding, uint32_t slot)
{
    // The renderer requests slots 0 to 3 only; the pass-on below refuses what lies beyond 7.
    if (slot < PRenderTargetState::kColourSlotCount)
        m_requestedTargets.setColourTarget(binding, slot);
    // Slot 5 is stored by this call alone and doesn't show in getRequestedTargets. Slot 8 is
    // refused, and the error isn't passed to the caller.
    setColourTargetBinding(binding, slot);
}

void PD3D11TargetBinding::setDepthTarget(const PRenderTargetBinding* binding)
{
    m_requestedTargets.setDepthTarget(binding);
    setDepthTargetBinding(binding);
}

} // namespace Plinth::PRendering
