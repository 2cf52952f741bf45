// Whole-image copies between render targets and the back buffer, and the debug markers of the
// command stream. Run on the render thread, under the lock the command execution holds.
#include <cstring>

#include <d3d11.h>

#include "engine/core/text/PWideText_win32.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/device/PComReference_win32.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PTextureFormatBase.h"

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
    if (const PResult result = bindingResource(source, getSwapChain(), sourceBackBuffer, from); result != PE_OK)
        return result;
    if (const PResult result = bindingResource(destination, getSwapChain(), destinationBackBuffer, to);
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
        PD3D11TargetOperation operation;
        operation.m_kind = PD3D11TargetOperation::Kind::Copy;
        operation.m_destination = to;
        operation.m_source = from;
        tellD3D11TargetObserver(operation);
        getImmediateContext()->CopyResource(to, from);
        return PE_OK;
    }
    ID3D11RenderTargetView* view =
        destination.m_target ? destination.m_target->m_colourView : m_display.getBackBufferTarget().m_colourView;
    if (!view || !source.m_target)
        return PE_INVALID_ARGUMENT;
    getImmediateContext()->OMSetRenderTargets(1, &view, nullptr);
    auto& texture = static_cast<PTexture2DD3D11&>(*source.m_target->getTexture());
    return m_debugDraw.drawTexturedQuad(texture, 0.0f, 0.0f, 1.0f, 1.0f, nullptr) == PE_OK ? PE_OK : PE_UNKNOWN_ERROR;
}

PResult PD3D11Context::blitToTarget(const PRenderTargetBinding&, uint32_t, uint32_t) { return PE_UNSUPPORTED; }

PResult PD3D11Context::setDebugMarker(const char* name) { return convertMarkerName(name); }

PResult PD3D11Context::pushDebugMarker(const char* name) { return convertMarkerName(name); }

PResult PD3D11Context::popDebugMarker() { return PE_OK; }

} // namespace Plinth::PRendering
