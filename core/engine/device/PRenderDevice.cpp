#include "engine/device/PRenderDevice.h"

#include <atomic>

namespace Plinth::PRendering {

namespace {

// Answers as a context whose device was never made.
class PNoRenderDevice final : public PRenderDevice {
public:
    ID3D11Device* getDevice() const override { return nullptr; }
    ID3D11DeviceContext* getImmediateContext() const override { return nullptr; }
    uint32_t getFeatureLevel() const override { return 0; }
    uint32_t getMaxAnisotropy() const override { return 16; }
    uint32_t getSupportedSampleCount(uint32_t, uint32_t) const override { return 0; }
};

PNoRenderDevice s_noDevice;
// Read by any thread that makes a resource; written once the back end's context is built.
std::atomic<PRenderDevice*> s_device{nullptr};

} // namespace

PRenderDevice& getRenderDevice()
{
    PRenderDevice* device = s_device.load(std::memory_order_acquire);
    return device ? *device : s_noDevice;
}

void setRenderDevice(PRenderDevice* device) { s_device.store(device, std::memory_order_release); }

} // namespace Plinth::PRendering
