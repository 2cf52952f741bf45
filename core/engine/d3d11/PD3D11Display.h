#pragma once
// The context's device and swap chain: the device, immediate context and swap chain, the main
// back-buffer and depth targets over the swap chain's buffer, and what is made with the device for
// every command (the default sampler, the argument buffer of counter copies). Creates, resizes,
// presents and reads back; the context puts the other parts in place around these steps.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/diagnostics/PResult.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PSamplerState.h"
#include "engine/rendering/resources/PTexture.h"

struct ID3D11Buffer;
struct ID3D11Device;
struct ID3D11DeviceContext;
struct IDXGISwapChain;

namespace Plinth::PRendering {

// One display mode of an output, as the platform lists them (format, scan-line order and scaling
// by the platform's numbers).
struct PDisplayMode {
    uint32_t m_width;
    uint32_t m_height;
    uint32_t m_refreshNumerator;
    uint32_t m_refreshDenominator;
    uint32_t m_format;
    uint32_t m_scanlineOrdering;
    uint32_t m_scaling;
};

// Reports the first adapter and lists its first output's modes; the adapter used is always 0.
// Answers PE_OK, with nothing listed when the platform has no adapter.
PResult enumerateDisplayModes(uint32_t& adapterIndex, std::vector<PDisplayMode>& modes);

// Refresh rate as numerator and denominator.
struct PRefreshRate {
    uint32_t m_numerator = 60;
    uint32_t m_denominator = 1;
};

// Width, height and format name of a main surface.
struct PSurfaceInfo {
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    const char* m_format = nullptr;
};

class PD3D11Display {
public:
    static constexpr uint32_t kFeatureLevel11_0 = 0xb000;
    static constexpr uint32_t kFeatureLevel9_1 = 0x9100;
    static constexpr uint32_t kMaxSampleCount = 16;

    PD3D11Display();
    PD3D11Display(const PD3D11Display&) = delete;
    PD3D11Display& operator=(const PD3D11Display&) = delete;

    // Device, immediate context and swap chain for the window, and the main targets over its
    // buffer. A refused device shows its box and answers PE_UNKNOWN_ERROR; objects made before a
    // later failure stay for `release`.
    PResult create(uint32_t width, uint32_t height, uint32_t sampleCount, void* window);
    // The argument buffer of counter copies, at feature level 11_0 only; PE_UNKNOWN_ERROR when
    // Direct3D refuses it.
    PResult createIndirectArgsBuffer();
    // Releases the main targets' views, the default sampler's object and the argument buffer, then
    // leaves full screen and releases the swap chain, the immediate context (its state cleared and
    // flushed) and the device; each pointer released is left null.
    void release();
    void bindMainTargets();
    // The main surfaces' sizes after creation or a resize.
    void setMainSurfaces(uint32_t width, uint32_t height);

    // False without a swap chain or when presenting fails.
    bool present();
    // The swap chain's buffers at the new size, wrapped again: PE_NOT_INITIALISED without a swap
    // chain. `resized` is false when the size is already the swap chain's (nothing is done then);
    // a refused buffer resize keeps the old buffers at the old size, which `width` and `height`
    // then give back, and `wasFullscreen` tells whether full screen was left for the resize.
    PResult resizeBuffers(uint32_t& width, uint32_t& height, bool& resized, bool& wasFullscreen);
    // PE_NOT_INITIALISED without a swap chain, PE_UNKNOWN_ERROR when the switch fails.
    PResult setFullscreen(bool fullscreen);
    void setVSync(uint8_t vsync) { m_vsync = vsync; }
    void setMaxAnisotropy(uint32_t anisotropy) { m_maxAnisotropy = anisotropy; }
    // The swap chain's size and the row bytes of a 24-bit copy.
    PResult getBackBufferSize(uint32_t& width, uint32_t& height, uint32_t& rowBytes) const;
    // The back buffer as rows of red, green and blue bytes, bottom row first; PE_NULL_POINTER
    // without a buffer, PE_NOT_INITIALISED without a swap chain, PE_UNKNOWN_ERROR when a Direct3D
    // step fails (the buffer is then untouched).
    PResult readBackBuffer(uint8_t* buffer);
    // The largest power of two not above the request (rounded up to one) that the format supports
    // with at least one quality level, down to 1; 0 for a request of 0 or when none is supported.
    uint32_t getSupportedSampleCount(uint32_t dxgiFormat, uint32_t requested) const;

    // The sample count device creation uses: 0 becomes 1, above 16 becomes 16.
    static uint32_t clampSampleCount(uint32_t requested);
    // The refresh rate of the last mode of the desktop's size; 60/1 when none has it.
    static PRefreshRate findRefreshRate(std::span<const PDisplayMode> modes, uint32_t desktopWidth,
                                        uint32_t desktopHeight);

    ID3D11Device* getDevice() const { return m_device; }
    ID3D11DeviceContext* getImmediateContext() const { return m_immediateContext; }
    IDXGISwapChain* getSwapChain() const { return m_swapChain; }
    // The device's level, unless the seams report another.
    uint32_t getFeatureLevel() const;
    uint32_t getMaxAnisotropy() const { return m_maxAnisotropy; }
    float getRefreshRate() const { return m_refreshRate; }
    const PTexture2D& getBackBufferTexture() const { return m_backBufferTexture; }
    const PTexture2D& getDepthTexture() const { return m_depthTexture; }
    const PRenderTarget& getBackBufferTarget() const { return m_backBufferTarget; }
    const PRenderTarget& getDepthTarget() const { return m_depthTarget; }
    const PSurfaceInfo& getBackBufferSurface() const { return m_backBufferSurface; }
    const PSurfaceInfo& getDepthSurface() const { return m_depthSurface; }
    PSamplerState& getDefaultSamplerState() { return m_defaultSamplerState; }
    const PSamplerState& getDefaultSamplerState() const { return m_defaultSamplerState; }
    ID3D11Buffer* getIndirectArgsBuffer() const { return m_indirectArgsBuffer; }

private:
    void showDeviceFailure(uint32_t obtainedFeatureLevel) const;
    // The back-buffer texture over the swap chain's buffer 0 and the depth texture of that size,
    // with their targets' views; `withoutBuffer` when the swap chain gives no buffer.
    PResult wrapMainTargets(uint32_t width, uint32_t height, PResult withoutBuffer);
    // Releases the views of both main targets, and with them their textures' objects.
    PResult releaseMainTargetViews();

    ID3D11Device* m_device = nullptr;
    ID3D11DeviceContext* m_immediateContext = nullptr;
    IDXGISwapChain* m_swapChain = nullptr;
    // What the swap chain was made with; a resize updates the size.
    struct PSwapChainDescription {
        uint32_t m_width = 0;
        uint32_t m_height = 0;
        uint32_t m_format = 0;
        uint32_t m_bufferCount = 0;
        uint32_t m_sampleCount = 0;
    } m_swapChainDesc;
    uint32_t m_featureLevel = 0;

    PTexture2D m_backBufferTexture;
    PTexture2D m_depthTexture;
    PRenderTarget m_backBufferTarget;
    PRenderTarget m_depthTarget;
    PSurfaceInfo m_backBufferSurface;
    PSurfaceInfo m_depthSurface;

    PSamplerState m_defaultSamplerState;
    ID3D11Buffer* m_indirectArgsBuffer = nullptr;
    uint32_t m_maxAnisotropy = 16;
    uint8_t m_vsync = 0;
    float m_refreshRate = 60.0f;
};

} // namespace Plinth::PRendering
