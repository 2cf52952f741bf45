// Whole-image copies between render targets and the back buffer, and the debug markers of the
// command stream. Run on the render thread, under the lock the command execution holds.
#include <cstring>

#include "engine/core/text/PWideText_win32.h"
#include "engine/d3d11/PComReference_win32.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/PResourceD3D11_win32.h"
#include "engine/rendering/PD3D11ContextLock.h"

namespace Plinth::PRendering {

namespace {

// The texture a binding names for a copy: the entry in use of its target's 2D texture, or the swap
// chain's buffer 0 (a reference the caller holds) when it names no target.
PResult bindingResource(const PRenderTargetBinding& binding, IDXGISwapChain* swapChain,
                        PComReference<ID3D11Texture2D>& backBuffer, ID3D11Texture2D*& resource)
{
    resource = nullptr;
    PRenderTarget* target = binding.m_target;
    if (!target) {
        if (swapChain && SUCCEEDED(swapChain->GetBuffer(0, IID_ID3D11Texture2D, backBuffer.outVoid())))
            resource = backBuffer.get();
        return PE_OK;
    }
    if (!target->hasViews())
        target->createViews();
    if (target->getKind() != PTextureKind::Texture2D || !target->getTexture())
        return PE_INVALID_ARGUMENT;
    auto& texture = static_cast<PTexture2DD3D11&>(*target->getTexture());
    if (texture.m_format != PTextureFormatBase::getUnknownFormat() && !texture.isCreated())
        texture.ensureCreated();
    const PTexture2DEntryD3D11* entry = texture.getEntry(texture.m_bufferIndex);
    if (!entry || !entry->m_texture)
        return PE_INVALID_ARGUMENT;
    resource = entry->m_texture;
    return PE_OK;
}

bool sameImage(const D3D11_TEXTURE2D_DESC& a, const D3D11_TEXTURE2D_DESC& b)
{
    return a.Width == b.Width && a.Height == b.Height && a.Format == b.Format &&
           a.SampleDesc.Count == b.SampleDesc.Count && a.SampleDesc.Quality == b.SampleDesc.Quality;
}

// Markers go to no debugger on this back end; the name is still converted as it would be.
PResult convertMarkerName(const char* name) { return PWideText(name, PInvalidUtf8::Replace).status(); }

} // namespace

PResult PD3D11Context::stretchBlit(const PRenderTargetBinding& destination, const PRenderTargetBinding& source,
                                   bool forceDraw)
{
    PComReference<ID3D11Texture2D> sourceBackBuffer;
    PComReference<ID3D11Texture2D> destinationBackBuffer;
    ID3D11Texture2D* from = nullptr;
    ID3D11Texture2D* to = nullptr;
    if (const PResult result = bindingResource(source, m_swapChain, sourceBackBuffer, from); result != PE_OK)
        return result;
    if (const PResult result = bindingResource(destination, m_swapChain, destinationBackBuffer, to);
        result != PE_OK)
        return result;
    // Only a missing back buffer leaves a side without texture.
    if (!from || !to)
        return PE_UNKNOWN_ERROR;
    pushDebugMarker("StretchBlit");

    D3D11_TEXTURE2D_DESC fromDesc;
    D3D11_TEXTURE2D_DESC toDesc;
    from->GetDesc(&fromDesc);
    to->GetDesc(&toDesc);
    if (sameImage(fromDesc, toDesc) && !forceDraw) {
        m_immediateContext->CopyResource(to, from);
        return PE_OK;
    }
    ID3D11RenderTargetView* view =
        destination.m_target ? destination.m_target->m_colourView : m_backBufferTarget.m_colourView;
    if (!view || !source.m_target)
        return PE_INVALID_ARGUMENT;
    m_immediateContext->OMSetRenderTargets(1, &view, nullptr);
    auto& texture = static_cast<PTexture2DD3D11&>(*source.m_target->getTexture());
    return drawTexturedQuad(texture, 0.0f, 0.0f, 1.0f, 1.0f, nullptr) == PE_OK ? PE_OK : PE_UNKNOWN_ERROR;
}

PResult PD3D11Context::drawTexturedQuad(const PTexture2DD3D11& texture, float uMin, float vMin, float uMax, float vMax,
                                        PSamplerState* sampler)
{
    PD3D11DebugDrawResources& draw = m_debugDraw;
    static constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float constants[PD3D11DebugDrawResources::kConstantBytes / sizeof(float)];
    makeDebugDrawConstants(nullptr, kWhite, constants);
    m_immediateContext->UpdateSubresource(draw.m_constantBuffer, 0, nullptr, constants, 0, 0);

    // The quad covers whatever is drawn: the current render state without depth testing.
    draw.m_passState.releaseStates();
    draw.m_passState = m_scratchPassState;
    draw.m_passState.m_depthDesc.DepthEnable = FALSE;
    draw.m_passState.m_depthDesc.DepthFunc = D3D11_COMPARISON_LESS;
    if (const PResult result = draw.m_passState.createStates(); result != PE_OK)
        return result;

    // Sampler objects are made on first use.
    PSamplerState& samplerState = sampler ? *sampler : m_defaultSamplerState;
    samplerState.createPlatformData();
    const PTexture2DEntryD3D11* entry = texture.getEntry(0);
    draw.m_texture = entry ? entry->m_shaderView : nullptr;
    draw.m_textureClass = PDebugTextureClass::Texture2D;
    draw.m_sampler = samplerState.m_samplerState;

    ID3D11Buffer* buffer = draw.m_vertexBuffers[draw.m_nextBuffer];
    D3D11_MAPPED_SUBRESOURCE mapped = {};
    if (FAILED(m_immediateContext->Map(buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped)) || !mapped.pData)
        return PE_UNKNOWN_ERROR;
    const float x0 = 2.0f * uMin - 1.0f;
    const float x1 = 2.0f * uMax - 1.0f;
    const float y0 = 2.0f * vMin - 1.0f;
    const float y1 = 2.0f * vMax - 1.0f;
    // What is drawn into is stored top row first; a loaded texture bottom row first.
    const bool drawnInto = texture.m_textureFlags & PTextureCommonBase::kHasRenderTarget;
    const float top = drawnInto ? 0.0f : 1.0f;
    const float bottom = drawnInto ? 1.0f : 0.0f;
    const float corners[6][4] = {{x0, y1, 0.0f, top}, {x0, y0, 0.0f, bottom}, {x1, y1, 1.0f, top},
                                 {x1, y1, 1.0f, top}, {x0, y0, 0.0f, bottom}, {x1, y0, 1.0f, bottom}};
    for (uint32_t v = 0; v < 6; ++v) {
        auto* record = reinterpret_cast<float*>(static_cast<uint8_t*>(mapped.pData) +
                                                v * PD3D11DebugDrawResources::kRecordBytes);
        const float values[11] = {corners[v][0], corners[v][1], 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                                  corners[v][2], corners[v][3], 1.0f};
        memcpy(record, values, sizeof values);
    }
    m_immediateContext->Unmap(buffer, 0);
    draw.m_nextBuffer = (draw.m_nextBuffer + 1) % kTransientBufferCount;
    drawDebugBatch(buffer, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, 6);
    return PE_OK;
}

PResult PD3D11Context::blitToTarget(const PRenderTargetBinding&, uint32_t, uint32_t) { return PE_UNSUPPORTED; }

PResult PD3D11Context::setDebugMarker(const char* name) { return convertMarkerName(name); }

PResult PD3D11Context::pushDebugMarker(const char* name) { return convertMarkerName(name); }

PResult PD3D11Context::popDebugMarker() { return PE_OK; }

} // namespace Plinth::PRendering
