#pragma once
// What the portable modules ask of the process-wide Direct3D 11 device: its handles and what it
// supports. The back end installs its context when the context is built; until then every handle
// is null, so resources make no device objects.
#include <cstdint>

struct ID3D11Device;
struct ID3D11DeviceContext;

namespace Plinth::PRendering {

class PRenderDevice {
public:
    // Null until a device is made.
    virtual ID3D11Device* getDevice() const = 0;
    virtual ID3D11DeviceContext* getImmediateContext() const = 0;
    // The device's feature level as Direct3D numbers it; 0 without a device.
    virtual uint32_t getFeatureLevel() const = 0;
    virtual uint32_t getMaxAnisotropy() const = 0;
    // The largest power of two not above the request (rounded up to one) that the format supports
    // with at least one quality level, down to 1; 0 for a request of 0 or when none is supported.
    virtual uint32_t getSupportedSampleCount(uint32_t dxgiFormat, uint32_t requested) const = 0;

protected:
    ~PRenderDevice() = default;
};

// The installed device, or one without a device while none is installed.
PRenderDevice& getRenderDevice();
// The back end's context installs itself; null goes back to no device.
void setRenderDevice(PRenderDevice* device);

} // namespace Plinth::PRendering
