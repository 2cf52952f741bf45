// The device sampler of a sampler state: made from the settings on first use, released on demand
// and at destruction.
#include <cstring>

#include "engine/device/PD3D11ContextLock.h"
#include "engine/device/PRenderDevice.h"
#include "engine/rendering/resources/PResourceD3D11_local.h"
#include "engine/rendering/resources/PSamplerState.h"

namespace Plinth::PRendering {

// The description is copied as raw bytes below, so the build must stop if the mirror's layout ever
// differs from Direct3D's.
static_assert(sizeof(PSamplerDescD3D11) == sizeof(D3D11_SAMPLER_DESC));
static_assert(offsetof(PSamplerDescD3D11, BorderColor) == offsetof(D3D11_SAMPLER_DESC, BorderColor));
static_assert(offsetof(PSamplerDescD3D11, MaxLOD) == offsetof(D3D11_SAMPLER_DESC, MaxLOD));

PSamplerStateD3D11::~PSamplerStateD3D11() { releasePlatformData(); }

PResult PSamplerStateD3D11::createPlatformData()
{
    // An existing sampler is kept, which makes repeated calls cheap.
    if (m_samplerState)
        return PE_OK;
    {
        PD3D11ContextLock lock;
        const PRenderDevice& context = getRenderDevice();
        ID3D11Device* device = context.getDevice();
        // The setters stay open, and a later call can try again.
        if (!device)
            return PE_OK;
        const PSamplerDescD3D11 mirror = describe(context.getMaxAnisotropy());
        D3D11_SAMPLER_DESC desc;
        memcpy(&desc, &mirror, sizeof desc);
        if (FAILED(device->CreateSamplerState(&desc, &m_samplerState)) || !m_samplerState)
            return PE_RESOURCE_UNAVAILABLE;
        if (!setObjectName(m_samplerState, "PSamplerState"))
            return PE_UNKNOWN_ERROR;
    }
    // Set last, so an early return leaves the settings changeable; from here they must match the
    // device sampler.
    m_flags |= kCreated;
    return PE_OK;
}

PResult PSamplerStateD3D11::releasePlatformData()
{
    // A state without a sampler skips the context lock.
    if (m_samplerState) {
        PD3D11ContextLock lock;
        releaseObject(m_samplerState);
    }
    // Clears only the lock bit; the comparison setting survives for the next creation.
    m_flags &= ~kCreated;
    return PE_OK;
}

} // namespace Plinth::PRendering
