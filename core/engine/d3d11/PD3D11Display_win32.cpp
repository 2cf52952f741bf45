/*
 * Brings up a Direct3D 11 device with its swap chain, keeps the main colour and depth targets
 * wrapped around the chain's buffer, and tears it all down again. Creation and resizing both go
 * through `wrapMainTargets`, so the views, the depth texture and the recorded sizes stay in step
 * with the buffer. `m_swapChainDesc` is the shared record: the resize compares against it and
 * falls back to it, and size queries answer from it. `create` has to succeed before the methods
 * that use the context or device without a check, such as `bindMainTargets`.
 */
#include <windows.h>

#include <d3d11.h>
#include <dxgi.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/diagnostics/PMessageBox.h"
#include "engine/core/text/PWideText_win32.h"
#include "engine/d3d11/PD3D11Display.h"
#include "engine/d3d11/PD3D11Seams.h"
#include "engine/device/PComReference_win32.h"
#include "engine/device/PD3D11ObjectName_win32.h"
#include "engine/rendering/resources/PTextureFormatBase.h"

namespace Plinth::PRendering {

namespace {

constexpr uint32_t kMegabyteShift = 20;

void describeAdapter(IDXGIAdapter1& adapter)
{
    DXGI_ADAPTER_DESC1 description = {};
    if (FAILED(adapter.GetDesc1(&description)))
        return;
    // The description is 128 two-byte units, so this makes 512 bytes. UTF-8 needs at most three
    // bytes for each unit, 384 in all, which leaves room for the terminator.
    char name[sizeof description.Description * 2] = {};
    copyAsUtf8(reinterpret_cast<const char16_t*>(description.Description), name, sizeof name);
    PError::report(PChannel::Information, "Adapter %d : %s\n", 0, name);
    // Shifting right by 20 divides by 1048576, so 8589934592 bytes are shown as 8192.
    PError::report(PChannel::Information, "     Shared Mem : %d mb\n",
                   static_cast<int>(description.SharedSystemMemory >> kMegabyteShift));
    PError::report(PChannel::Information, "     Video Mem : %d mb\n",
                   static_cast<int>(description.DedicatedVideoMemory >> kMegabyteShift));
    PError::report(PChannel::Information, "     Vendor ID : %08x\n", description.VendorId);
}

void readDisplayModes(IDXGIAdapter1& adapter, std::vector<PDisplayMode>& modes)
{
    PComReference<IDXGIOutput> output;
    if (FAILED(adapter.EnumOutputs(0, output.out())))
        return;
    // The list is fetched in two calls: the first, without an array, gives only the count, and the
    // second fills an array of that size.
    UINT count = 0;
    if (FAILED(output->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_ENUM_MODES_INTERLACED, &count, nullptr)))
        return;
    std::vector<DXGI_MODE_DESC> descriptions(count);
    if (FAILED(output->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_ENUM_MODES_INTERLACED, &count,
                                          descriptions.data())))
        return;
    // The second call writes the count again, so the array is cut to what was really filled in
    // before it is read.
    descriptions.resize(count);
    // Modes are appended; entries the caller already had in the vector stay.
    for (const DXGI_MODE_DESC& mode : descriptions)
        modes.push_back({mode.Width, mode.Height, mode.RefreshRate.Numerator, mode.RefreshRate.Denominator,
                         static_cast<uint32_t>(mode.Format), static_cast<uint32_t>(mode.ScanlineOrdering),
                         static_cast<uint32_t>(mode.Scaling)});
}

} // namespace

PResult enumerateDisplayModes(uint32_t& adapterIndex, std::vector<PDisplayMode>& modes)
{
    adapterIndex = 0;
    PComReference<IDXGIFactory1> factory;
    // A failure here still answers PE_OK with the list untouched. `create` then finds no matching
    // mode and falls back to 60/1.
    if (FAILED(CreateDXGIFactory1(IID_IDXGIFactory1, factory.outVoid())))
        return PE_OK;
    PComReference<IDXGIAdapter1> adapter;
    if (factory->EnumAdapters1(0, adapter.out()) == DXGI_ERROR_NOT_FOUND || !adapter)
        return PE_OK;
    describeAdapter(*adapter.get());
    readDisplayModes(*adapter.get(), modes);
    return PE_OK;
}

void PD3D11Display::showDeviceFailure(uint32_t obtainedFeatureLevel) const
{
    // The level decides where the blame goes: at 0xb000 or above the card is good enough and the
    // text is general, below that the card itself is named as the cause.
    const char* text = obtainedFeatureLevel >= kFeatureLevel11_0
                           ? "Unable to create DirectX device.\n"
                           : "This game requires a DirectX 11 compatible video card.\n";
    PMessageBox::show("DirectX Error", text);
}

PResult PD3D11Display::create(uint32_t width, uint32_t height, uint32_t sampleCount, void* window)
{
    const uint32_t samples = clampSampleCount(sampleCount);
    uint32_t adapterIndex = 0;
    std::vector<PDisplayMode> modes;
    enumerateDisplayModes(adapterIndex, modes);

    PComReference<IDXGIFactory1> factory;
    if (FAILED(CreateDXGIFactory1(IID_IDXGIFactory1, factory.outVoid())))
        return PE_UNKNOWN_ERROR;
    PComReference<IDXGIAdapter1> adapter;
    if (FAILED(factory->EnumAdapters1(adapterIndex, adapter.out())))
        return PE_UNKNOWN_ERROR;

    // The refresh rate of the desktop's mode, so that a switch to full screen keeps the display's timing.
    const PRefreshRate rate = findRefreshRate(modes, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    // The rate is kept as a fraction for the swap chain and as a quotient for callers; 60000/1001
    // becomes about 59.94.
    m_refreshRate = static_cast<float>(rate.m_numerator) / static_cast<float>(rate.m_denominator);

    DXGI_SWAP_CHAIN_DESC description = {};
    description.BufferDesc.Width = width;
    description.BufferDesc.Height = height;
    description.BufferDesc.RefreshRate = {rate.m_numerator, rate.m_denominator};
    description.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    description.SampleDesc = {samples, 0};
    description.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    description.BufferCount = 1;
    description.OutputWindow = static_cast<HWND>(window);
    description.Windowed = TRUE;
    description.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
    description.Flags = DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH;

    // Starting from the lowest level means that a failure which obtains nothing better shows the
    // text about an incompatible card.
    D3D_FEATURE_LEVEL obtained = D3D_FEATURE_LEVEL_9_1;
    HRESULT result = DXGI_ERROR_UNSUPPORTED;
    // A refused level set in the seams skips Direct3D altogether. `result` keeps its error value,
    // so the failure path below runs just as it would for a real refusal.
    if (const uint32_t refused = getD3D11Seams().m_refusedFeatureLevel) {
        obtained = static_cast<D3D_FEATURE_LEVEL>(refused);
    } else {
        static const D3D_FEATURE_LEVEL kLevels[] = {D3D_FEATURE_LEVEL_11_0};
        // Direct3D demands the unknown driver type when an adapter is passed explicitly; a
        // hardware type together with an adapter is rejected as an invalid call.
        result = D3D11CreateDeviceAndSwapChain(adapter.get(), D3D_DRIVER_TYPE_UNKNOWN, nullptr,
                                               D3D11_CREATE_DEVICE_PREVENT_INTERNAL_THREADING_OPTIMIZATIONS, kLevels,
                                               1, D3D11_SDK_VERSION, &description, &m_swapChain, &m_device,
                                               &obtained, &m_immediateContext);
    }
    adapter.reset();
    // Only S_OK counts, so other success codes are refused too. Whatever was created stays in the
    // members until `release`.
    if (result != S_OK || !m_device || !m_immediateContext || !m_swapChain) {
        showDeviceFailure(static_cast<uint32_t>(obtained));
        return PE_UNKNOWN_ERROR;
    }
    m_featureLevel = static_cast<uint32_t>(obtained);
    m_swapChainDesc = {width, height, static_cast<uint32_t>(description.BufferDesc.Format), description.BufferCount,
                       samples};
    // DXGI stops watching the window's messages, so Alt+Enter does not switch modes behind the
    // engine's back and full screen changes go through `setFullscreen`.
    factory->MakeWindowAssociation(static_cast<HWND>(window), DXGI_MWA_NO_WINDOW_CHANGES);
    factory.reset();

    // The main targets are multisampled themselves, with no separate copy to resolve into.
    for (PRenderTarget* target : {&m_backBufferTarget, &m_depthTarget}) {
        // A single sample is stored as 0, meaning no multisampling, while 4 stays 4. This is set
        // before `wrapMainTargets`, which creates the views.
        target->m_msaaType = static_cast<uint8_t>(samples == 1 ? 0 : samples);
        target->m_renderTargetFlags &= ~PRenderTargetBase::kResolveMultisampled;
    }
    const PResult status = wrapMainTargets(width, height, PE_UNKNOWN_ERROR);
    if (status != PE_OK)
        return status;
    setMainSurfaces(width, height);
    return PE_OK;
}

PResult PD3D11Display::createIndirectArgsBuffer()
{
    // This tests the level the device was created with, not `getFeatureLevel`, so a level reported
    // by the seams has no effect here.
    if (m_featureLevel < kFeatureLevel11_0)
        return PE_OK;
    D3D11_BUFFER_DESC arguments = {};
    // Sixteen bytes hold four 32-bit values, the arguments of one instanced indirect draw.
    arguments.ByteWidth = 16;
    arguments.Usage = D3D11_USAGE_DEFAULT;
    arguments.MiscFlags = D3D11_RESOURCE_MISC_DRAWINDIRECT_ARGS;
    arguments.StructureByteStride = 4;
    if (FAILED(m_device->CreateBuffer(&arguments, nullptr, &m_indirectArgsBuffer)))
        return PE_UNKNOWN_ERROR;
    setObjectName(m_indirectArgsBuffer, "IndirectArgsBuffer");
    return PE_OK;
}

// Wraps the colour side first and the depth side after it, and stops at the first failure, so a
// failed call can leave only the colour target ready. The caller picks the code for a missing
// buffer because creation and resizing answer differently.
PResult PD3D11Display::wrapMainTargets(uint32_t width, uint32_t height, PResult withoutBuffer)
{
    ID3D11Texture2D* buffer = nullptr;
    if (FAILED(m_swapChain->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(&buffer))) || !buffer)
        return withoutBuffer;
    // The texture takes the reference over; the buffer is bound as a target only.
    PResult status =
        m_backBufferTexture.adoptTexture(buffer, PTextureFormatBase::findStaticFormat("RGBA8"), false, false);
    if (status == PE_OK && !m_backBufferTarget.hasViews())
        status = m_backBufferTarget.createViews();
    if (status != PE_OK)
        return status;
    m_backBufferTexture.m_created = 1;
    m_depthTexture.m_textureFlags &= ~PTextureCommonBase::kFullMipChain;
    status = m_depthTexture.setDimensions(width, height, PTextureFormatBase::findStaticFormat("DEPTH24S8"), 0);
    if (status != PE_OK)
        return status;
    m_depthTexture.updateMipCount();
    return m_depthTarget.createViews();
}

PResult PD3D11Display::releaseMainTargetViews()
{
    // Targets without views are skipped, so this can run before anything was wrapped or a second
    // time. A failure on the colour target leaves the depth target's views in place.
    for (PRenderTarget* target : {&m_backBufferTarget, &m_depthTarget}) {
        if (target->hasViews()) {
            if (const PResult status = target->releaseViews(); status != PE_OK)
                return status;
        }
    }
    return PE_OK;
}

void PD3D11Display::bindMainTargets()
{
    // `resizeBuffers` unbinds the targets and does not bind them again, so this has to be called
    // after a resize before drawing to them.
    m_immediateContext->OMSetRenderTargets(1, &m_backBufferTarget.m_colourView, m_depthTarget.m_depthView);
}

bool PD3D11Display::present()
{
    // Any non-zero setting waits for one vertical blank, and 0 presents at once. A hidden window
    // still counts as success, since DXGI reports it with a success status.
    return m_swapChain && SUCCEEDED(m_swapChain->Present(m_vsync ? 1 : 0, 0));
}

PResult PD3D11Display::setFullscreen(bool fullscreen)
{
    if (!m_swapChain)
        return PE_NOT_INITIALISED;
    return FAILED(m_swapChain->SetFullscreenState(fullscreen, nullptr)) ? PE_UNKNOWN_ERROR : PE_OK;
}

PResult PD3D11Display::getBackBufferSize(uint32_t& width, uint32_t& height, uint32_t& rowBytes) const
{
    width = m_swapChainDesc.m_width;
    height = m_swapChainDesc.m_height;
    // Rows are packed without padding, as `readBackBuffer` writes them: a width of 1920 gives 5760
    // bytes. The caller's buffer therefore needs `rowBytes` times `height`.
    rowBytes = width * 3;
    return PE_OK;
}

PResult PD3D11Display::resizeBuffers(uint32_t& width, uint32_t& height, bool& resized, bool& wasFullscreen)
{
    resized = false;
    wasFullscreen = false;
    if (!m_swapChain)
        return PE_NOT_INITIALISED;
    if (width == m_swapChainDesc.m_width && height == m_swapChainDesc.m_height)
        return PE_OK;
    BOOL fullscreen = FALSE;
    // If the state cannot be read, the chain is treated as windowed and the resize goes on.
    if (FAILED(m_swapChain->GetFullscreenState(&fullscreen, nullptr)))
        fullscreen = FALSE;
    // Full screen is not restored here; `wasFullscreen` lets the caller switch back afterwards.
    if (fullscreen)
        m_swapChain->SetFullscreenState(FALSE, nullptr);
    wasFullscreen = fullscreen;
    // Bound views are referenced by the context, so releasing the targets alone would keep the old
    // buffer alive and make `ResizeBuffers` fail.
    m_immediateContext->OMSetRenderTargets(0, nullptr, nullptr);
    if (const PResult status = releaseMainTargetViews(); status != PE_OK)
        return status;

    // The buffers can only change size once nothing refers to them; a refused resize leaves the old
    // ones, which are wrapped again at the old size, so that the views bound again are new ones.
    if (FAILED(m_swapChain->ResizeBuffers(m_swapChainDesc.m_bufferCount, width, height,
                                          static_cast<DXGI_FORMAT>(m_swapChainDesc.m_format), 0))) {
        // The old size has to be back in place before the wrapping below, or the depth texture
        // would be made at the new size beside a colour buffer of the old one. This path also ends
        // with `resized` true.
        width = m_swapChainDesc.m_width;
        height = m_swapChainDesc.m_height;
    }
    if (const PResult status = wrapMainTargets(width, height, PE_NOT_INITIALISED); status != PE_OK)
        return status;
    setMainSurfaces(width, height);
    m_swapChainDesc.m_width = width;
    m_swapChainDesc.m_height = height;
    resized = true;
    return PE_OK;
}

PResult PD3D11Display::readBackBuffer(uint8_t* buffer)
{
    if (!buffer)
        return PE_NULL_POINTER;
    const PTexture2DEntryD3D11* entry = m_backBufferTexture.getEntry(0);
    ID3D11Texture2D* backBuffer = entry ? entry->m_texture : nullptr;
    if (!backBuffer)
        return PE_NOT_INITIALISED;
    // Size and format come from the back buffer itself; the sample count, usage and flags are then
    // replaced to suit a plain intermediate texture.
    D3D11_TEXTURE2D_DESC description = {};
    backBuffer->GetDesc(&description);
    description.SampleDesc = {1, 0};
    description.Usage = D3D11_USAGE_DEFAULT;
    description.BindFlags = 0;
    description.CPUAccessFlags = 0;
    description.MiscFlags = 0;
    PComReference<ID3D11Texture2D> resolved;
    if (FAILED(m_device->CreateTexture2D(&description, nullptr, resolved.out())))
        return PE_UNKNOWN_ERROR;
    // The same description serves for the second texture, now in memory the processor can read.
    description.Usage = D3D11_USAGE_STAGING;
    description.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    PComReference<ID3D11Texture2D> staging;
    if (FAILED(m_device->CreateTexture2D(&description, nullptr, staging.out())))
        return PE_UNKNOWN_ERROR;

    // Two textures are needed because a resolve must write to a default-usage texture, while only
    // the staging one can be mapped for reading.
    m_immediateContext->ResolveSubresource(resolved.get(), 0, backBuffer, 0, DXGI_FORMAT_R8G8B8A8_UNORM);
    m_immediateContext->CopyResource(staging.get(), resolved.get());
    D3D11_MAPPED_SUBRESOURCE mapped = {};
    // Without a no-wait flag, mapping blocks until the GPU has finished the copy, so a call can
    // stall the frame.
    if (FAILED(m_immediateContext->Map(staging.get(), 0, D3D11_MAP_READ, 0, &mapped)))
        return PE_UNKNOWN_ERROR;
    uint8_t* out = buffer;
    // The test comes before the decrement, so a height of 1080 visits rows 1079 down to 0 and the
    // unsigned counter ends the loop without an extra pass.
    for (uint32_t row = description.Height; row-- > 0;) {
        // `RowPitch` may be larger than four bytes times the width, so each row is located by the
        // pitch instead of running on from the previous one.
        const uint8_t* texel = static_cast<const uint8_t*>(mapped.pData) + size_t(row) * mapped.RowPitch;
        // Four source bytes become three; alpha is dropped.
        for (uint32_t x = 0; x < description.Width; ++x, texel += 4, out += 3) {
            out[0] = texel[0];
            out[1] = texel[1];
            out[2] = texel[2];
        }
    }
    m_immediateContext->Unmap(staging.get(), 0);
    return PE_OK;
}

uint32_t PD3D11Display::getSupportedSampleCount(uint32_t dxgiFormat, uint32_t requested) const
{
    if (requested == 0)
        return 0;
    uint32_t count = 1;
    // Rounds up to a power of two, so a request of 6 starts at 8. The upper bound stops the
    // doubling before it would wrap to 0 and loop forever.
    while (count < requested && count < (1u << 31))
        count *= 2;
    const uint32_t seamMaximum = getD3D11Seams().m_maxSampleCount;
    for (; count >= 1; count /= 2) {
        UINT levels = 0;
        // A maximum set in the seams replaces the device's answer: with 4 set, a request of 6
        // tries 8, then returns 4. With neither a maximum nor a device, `levels` stays 0 and the
        // result is 0.
        if (seamMaximum != 0)
            levels = count <= seamMaximum ? 1 : 0;
        else if (m_device)
            m_device->CheckMultisampleQualityLevels(static_cast<DXGI_FORMAT>(dxgiFormat), count, &levels);
        if (levels > 0)
            return count;
    }
    return 0;
}

void PD3D11Display::release()
{
    // The result is ignored so that a failure here does not keep the remaining objects from being
    // released.
    releaseMainTargetViews();
    m_defaultSamplerState.releasePlatformData();
    releaseObject(m_indirectArgsBuffer);
    if (m_swapChain) {
        // DXGI does not allow a swap chain to be released while it is full screen, so it goes back
        // to windowed mode first.
        m_swapChain->SetFullscreenState(FALSE, nullptr);
        releaseObject(m_swapChain);
    }
    if (m_immediateContext) {
        // Clearing the state drops the context's references to bound objects, and the flush lets
        // Direct3D carry out destruction it had deferred, before the context and device go.
        m_immediateContext->ClearState();
        m_immediateContext->Flush();
    }
    releaseObject(m_immediateContext);
    releaseObject(m_device);
}

} // namespace Plinth::PRendering
