/*
 * Chooses the Direct3D 11 views that drawing goes to, sets them on the immediate context, and
 * clears or resolves them. Binding turns the colour and depth bindings into views, checks that
 * they agree in size and sample count, falls back to the display when nothing is bound, then sets
 * the viewport and clears. The views and target size it stores are what later clears, viewports
 * and scissor rectangles are worked out from, so it has to come first. A clear uses the
 * view-clearing calls when the viewport covers the target and a drawn triangle otherwise.
 * Resolving works from the bindings instead, after the drawing.
 */
#include <windows.h>

#include <d3d11.h>

#include <algorithm>
#include <iterator>

#include "engine/d3d11/PD3D11CommandValues_local.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/PD3D11TargetBinding.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/resources/PTextureFormatBase.h"

namespace Plinth::PRendering {

namespace {

// Format capabilities a colour target needs: drawn into as a 2D or 3D texture, or as a cube face.
constexpr uint32_t kRenderableFlat = 0x40;
// Cube faces are tested against their own capability bit, so a format may be drawable as a flat
// texture and still be refused as a cube face.
constexpr uint32_t kRenderableCube = 0x100;

// The size and sample count every target bound together must share; the first target fixes them.
struct TargetShape {
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_samples = 0;
    // False until the first target is admitted; the three values above mean nothing for comparison
    // before that.
    bool m_fixed = false;

    // Returns false on the first mismatch and leaves the shape as it was. For example, after a
    // 1024x1024 target with 4 samples, a 1024x1024 target with 1 sample is refused, since Direct3D
    // 11 needs equal sizes and sample counts across the views bound together.
    bool admit(uint32_t width, uint32_t height, uint32_t samples)
    {
        if (!m_fixed) {
            *this = {width, height, samples, true};
            return true;
        }
        return width == m_width && height == m_height && samples == m_samples;
    }
};

// The view a colour binding draws through; null when the target cannot be drawn into as a colour.
ID3D11RenderTargetView* colourViewOf(const PRenderTargetBinding& binding)
{
    // The caller must have checked m_target for null; it is dereferenced here without a test.
    const PRenderTarget& target = *binding.m_target;
    const PTextureCommonBase* texture = target.getTexture();
    if (!texture || !texture->m_format || texture->m_format->isDepth())
        return nullptr;
    // For cube maps m_surface is the face index and for 3D textures the slice index. An index past
    // the view array gives null, which bindRenderTargets treats as a failed bind.
    if (target.getKind() == PTextureKind::TextureCubeMap) {
        if (!(texture->m_format->getFlags() & kRenderableCube) || binding.m_surface >= target.m_faceColourViews.getCount())
            return nullptr;
        return target.m_faceColourViews[binding.m_surface];
    }
    if (target.getKind() == PTextureKind::Texture3D) {
        if (!(texture->m_format->getFlags() & kRenderableFlat) || binding.m_surface >= target.m_sliceColourViews.getCount())
            return nullptr;
        return target.m_sliceColourViews[binding.m_surface];
    }
    // A target of another kind has a single colour view, so m_surface is not looked at.
    return (texture->m_format->getFlags() & kRenderableFlat) ? target.m_colourView : nullptr;
}

// Only cube maps have a depth view per face; other kinds, 3D textures included, share one view
// whatever surface is named. Null here means the target brings no depth, which the caller accepts,
// unlike a null colour view.
ID3D11DepthStencilView* depthViewOf(const PRenderTargetBinding& binding)
{
    const PRenderTarget& target = *binding.m_target;
    if (target.getKind() == PTextureKind::TextureCubeMap)
        return binding.m_surface < target.m_faceDepthViews.getCount() ? target.m_faceDepthViews[binding.m_surface]
                                                                       : nullptr;
    return target.m_depthView;
}

} // namespace

// Returns false when a target has no usable view or does not fit the others. That happens before
// OMSetRenderTargets, so the context then keeps its earlier targets while the m_bound members may
// already be partly rewritten.
bool PD3D11TargetBinding::bindRenderTargets(uint32_t clearFlags)
{
    const PD3D11Display& display = m_context.getDisplay();
    ID3D11DeviceContext* const immediate = m_context.getImmediateContext();
    m_boundRenderTargetCount = 0;
    m_boundDepthStencilView = nullptr;
    TargetShape shape;
    bool namesBackBuffer = false;
    for (uint32_t slot = 0; slot < kColourSlotCount; ++slot) {
        const PRenderTargetBinding& binding = m_colourTargets[slot];
        if (!binding.m_target) {
            // A binding record without a target names the back buffer: a colour target like any
            // other, which brings no depth buffer along (a full-screen pass onto the display must
            // not be depth-tested against the scene's depth).
            const bool requested = slot < PRenderTargetState::kColourSlotCount &&
                                   (m_requestedTargets.m_colourSlotMask & (1u << slot)) &&
                                   !m_requestedTargets.m_colourTargets[slot].m_target;
            // Nulled before the test, so that an unused slot lying below the final count is an
            // empty entry and not a view left from an earlier bind.
            m_boundRenderTargetViews[slot] = nullptr;
            if (!requested)
                continue;
            const PRenderTarget& backBuffer = display.getBackBufferTarget();
            const PTexture2D& texture = display.getBackBufferTexture();
            if (!backBuffer.m_colourView || !shape.admit(texture.m_width, texture.m_height, backBuffer.m_msaaType))
                return false;
            m_boundRenderTargetViews[slot] = backBuffer.m_colourView;
            // The count is the highest used slot plus one, not the number of targets: with slots 0
            // and 2 in use it ends at 3, and slot 1 is passed as null.
            m_boundRenderTargetCount = slot + 1;
            namesBackBuffer = true;
            continue;
        }
        PRenderTarget& target = *binding.m_target;
        uint32_t width = 0;
        uint32_t height = 0;
        // Views are ensured first because colourViewOf only reads the view members and creates
        // none.
        if (target.ensureViews() != PE_OK || target.getSize(width, height) != PE_OK)
            return false;
        ID3D11RenderTargetView* view = colourViewOf(binding);
        if (!view || !shape.admit(width, height, target.m_msaaType))
            return false;
        m_boundRenderTargetViews[slot] = view;
        m_boundRenderTargetCount = slot + 1;
    }
    if (const PRenderTargetBinding& depth = m_depthTargetBinding; depth.m_target) {
        uint32_t width = 0;
        uint32_t height = 0;
        if (depth.m_target->ensureViews() != PE_OK || depth.m_target->getSize(width, height) != PE_OK)
            return false;
        // A depth target without a view is treated as no depth at all, so its size is compared
        // with the colour targets only when the view exists.
        m_boundDepthStencilView = depthViewOf(depth);
        if (m_boundDepthStencilView && !shape.admit(width, height, depth.m_target->m_msaaType))
            return false;
    }
    // True only when neither a colour slot nor a depth view was bound. A depth-only bind therefore
    // stays depth-only and does not pull in the back buffer.
    const bool backBuffer = !m_boundRenderTargetCount && !m_boundDepthStencilView;
    if (backBuffer) {
        // This fallback brings the display's depth view along, unlike a back buffer named in a
        // slot. The shape is filled in directly because no further target has to be admitted, only
        // the size is still read.
        m_boundRenderTargetViews[0] = display.getBackBufferTarget().m_colourView;
        m_boundDepthStencilView = display.getDepthTarget().m_depthView;
        m_boundRenderTargetCount = 1;
        shape.m_width = display.getBackBufferTexture().m_width;
        shape.m_height = display.getBackBufferTexture().m_height;
    }
    immediate->OMSetRenderTargets(m_boundRenderTargetCount,
                                           m_boundRenderTargetCount ? m_boundRenderTargetViews : nullptr,
                                           m_boundDepthStencilView);
    // Stored before the viewport is set, because setDeviceViewport flips against m_targetHeight
    // and would otherwise use the height of the previous targets.
    m_targetWidth = shape.m_width;
    m_targetHeight = shape.m_height;
    // Explicit targets are drawn whole; the back buffer keeps the viewport last asked for.
    if (backBuffer || namesBackBuffer)
        setDeviceViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
    else
        setDeviceViewport(0, 0, static_cast<int32_t>(m_targetWidth), static_cast<int32_t>(m_targetHeight));
    // Clearing comes last, since it needs the new views and, when it draws, the new viewport on
    // the context.
    return clear(clearFlags);
}

// Clears what bindRenderTargets last bound. Zero flags succeed without touching the context.
bool PD3D11TargetBinding::clear(uint32_t clearFlags)
{
    ID3D11DeviceContext* const immediate = m_context.getImmediateContext();
    if (!clearFlags)
        return true;
    // ClearRenderTargetView and ClearDepthStencilView ignore the viewport, so they fit only when
    // it spans the target. A viewport of 0, 0, 640, 720 on a 1280x720 target has to be drawn
    // instead. The test reads the requested viewport, which bindRenderTargets does not change when
    // it sets a whole-target one on the device.
    const bool wholeTarget = m_viewport[0] == 0 && m_viewport[1] == 0 &&
                             static_cast<uint32_t>(m_viewport[2]) == m_targetWidth &&
                             static_cast<uint32_t>(m_viewport[3]) == m_targetHeight;
    if (!wholeTarget)
        return drawClear(clearFlags, m_clearColour, m_clearDepth, m_clearStencil, m_boundRenderTargetCount) == PE_OK;
    if (clearFlags & PRenderer::kClearColor) {
        for (uint32_t slot = 0; slot < m_boundRenderTargetCount; ++slot) {
            // Slots below the count can be empty, as when only slots 0 and 2 are bound.
            if (!m_boundRenderTargetViews[slot])
                continue;
            PD3D11TargetOperation operation;
            operation.m_kind = PD3D11TargetOperation::Kind::ClearColour;
            operation.m_colourView = m_boundRenderTargetViews[slot];
            std::copy(std::begin(m_clearColour), std::end(m_clearColour), operation.m_colour);
            tellD3D11TargetObserver(operation);
            immediate->ClearRenderTargetView(m_boundRenderTargetViews[slot], m_clearColour);
        }
    }
    if (m_boundDepthStencilView && (clearFlags & (PRenderer::kClearDepth | PRenderer::kClearStencil))) {
        // The renderer's flag bits are translated one by one, so a depth-only clear leaves the
        // stencil values alone and the other way round.
        const UINT which = ((clearFlags & PRenderer::kClearDepth) ? static_cast<UINT>(D3D11_CLEAR_DEPTH) : 0u) |
                           ((clearFlags & PRenderer::kClearStencil) ? static_cast<UINT>(D3D11_CLEAR_STENCIL) : 0u);
        PD3D11TargetOperation operation;
        operation.m_kind = PD3D11TargetOperation::Kind::ClearDepthStencil;
        operation.m_depthView = m_boundDepthStencilView;
        operation.m_depthFlags = which;
        operation.m_depth = m_clearDepth;
        operation.m_stencil = static_cast<uint8_t>(m_clearStencil);
        tellD3D11TargetObserver(operation);
        immediate->ClearDepthStencilView(m_boundDepthStencilView, which, m_clearDepth,
                                                  static_cast<UINT8>(m_clearStencil));
    }
    return true;
}

// Clears the area of the current device viewport by drawing one triangle. It replaces the shaders,
// buffers, layout and pipeline states on the context and does not put the old ones back, so the
// next draw must set its own.
PResult PD3D11TargetBinding::drawClear(uint32_t flags, const float (&colour)[4], float depth, uint32_t stencil,
                                 uint32_t targetCount)
{
    ID3D11DeviceContext* const immediate = m_context.getImmediateContext();
    PD3D11BindingCache& cache = m_context.getBindingCache();
    if (!flags)
        return PE_OK;
    if (flags & (PRenderer::kClearColor | PRenderer::kClearDepth)) {
        // WRITE_DISCARD leaves the old contents undefined, so all eight floats are written. A
        // stencil-only clear skips this step, as neither the colour nor the depth is then wanted.
        D3D11_MAPPED_SUBRESOURCE mapped = {};
        if (FAILED(immediate->Map(m_drawClear.m_constantBuffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped)) ||
            !mapped.pData)
            return PE_UNKNOWN_ERROR;
        float values[8] = {colour[0], colour[1], colour[2], colour[3], depth, depth, depth, depth};
        std::copy(std::begin(values), std::end(values), static_cast<float*>(mapped.pData));
        immediate->Unmap(m_drawClear.m_constantBuffer, 0);
    }
    // The mask keeps the index below kPassStateCount, which has to be a power of two for each flag
    // combination to reach its own state.
    PShaderPassStateD3D11& state = m_drawClear.m_passStates[flags & (PD3D11DrawClear::kPassStateCount - 1)];
    if (flags & PRenderer::kClearStencil) {
        // The stencil value goes into the state's description, so the state objects are released
        // and created again for each stencil clear. The entry in m_passStates is changed in place
        // and keeps the last value.
        PD3D11DrawClear::describeStencilClear(state, static_cast<uint8_t>(stencil));
        state.releaseStates();
        if (const PResult status = state.createStates(); status != PE_OK)
            return status;
    }
    // The state as the clear describes it, never switched to wireframe.
    static constexpr float kNoBlendFactor[4] = {};
    immediate->RSSetState(state.m_rasterState);
    immediate->OMSetBlendState(state.m_blendState, kNoBlendFactor, 0xffffffff);
    immediate->OMSetDepthStencilState(state.m_depthStencilState, state.m_stencilRef);

    // A geometry shader left over from an earlier draw would otherwise process the clearing
    // triangle.
    cache.setComputeShader(*immediate, nullptr);
    cache.setGeometryShader(*immediate, nullptr);
    cache.setVertexShader(*immediate, m_drawClear.m_vertexShader);
    // The shader is picked by target count, starting at index 0 for one target. A depth-only bind
    // has count 0 and is raised to 1 so the subtraction cannot wrap; counts above
    // kPixelShaderCount use the last shader.
    const uint32_t shader = std::clamp(targetCount, 1u, PD3D11DrawClear::kPixelShaderCount) - 1;
    // Without a colour clear no pixel shader is bound; depth and stencil are still written by the
    // rasterised triangle.
    cache.setPixelShader(*immediate,
                                  (flags & PRenderer::kClearColor) ? m_drawClear.m_pixelShaders[shader] : nullptr);
    cache.setVertexConstantBuffer(*immediate, m_drawClear.m_constantBuffer);
    cache.setPixelConstantBuffer(*immediate, m_drawClear.m_constantBuffer);

    // Each vertex is two floats, 8 bytes, so the three vertices drawn below read 24 bytes of the
    // buffer.
    static constexpr UINT kStride = 2 * sizeof(float);
    static constexpr UINT kOffset = 0;
    cache.setVertexBuffers(*immediate, 1, &m_drawClear.m_vertexBuffer, &kStride, &kOffset);
    cache.setInputLayout(*immediate, m_drawClear.m_inputLayout);
    cache.setTopology(*immediate, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    tellD3D11DrawObserver({false, 0, 3, 0});
    immediate->Draw(3, 0);
    return PE_OK;
}

// Stops at the first failing target; those before it have already been resolved. Slots without a
// target, the named back buffer among them, are passed over.
bool PD3D11TargetBinding::resolveRenderTargets()
{
    ID3D11DeviceContext* const immediate = m_context.getImmediateContext();
    for (const PRenderTargetBinding& binding : m_colourTargets) {
        if (!binding.m_target)
            continue;
        PRenderTarget& target = *binding.m_target;
        if (target.ensureViews() != PE_OK)
            return false;
        const bool flat = target.getKind() == PTextureKind::Texture2D;
        auto* texture = flat ? static_cast<PTexture2D*>(target.getTexture()) : nullptr;
        // A null entry stands for a target that is not 2D, or one with no texture. A non-null
        // entry therefore also proves that texture can be dereferenced below.
        const PTexture2DEntryD3D11* entry = texture ? texture->getEntry(0) : nullptr;
        // Both the flag and a nonzero m_msaaType are needed. A cube or 3D target that meets them
        // fails the call, since it has no entry to resolve into.
        if ((target.m_renderTargetFlags & PRenderTargetBase::kResolveMultisampled) && target.m_msaaType) {
            if (!entry || !entry->m_texture || !entry->m_multisampledTexture)
                return false;
            PD3D11TargetOperation operation;
            operation.m_kind = PD3D11TargetOperation::Kind::Resolve;
            operation.m_destination = entry->m_texture;
            operation.m_source = entry->m_multisampledTexture;
            operation.m_format = texture->m_d3dDesc.Format;
            tellD3D11TargetObserver(operation);
            immediate->ResolveSubresource(entry->m_texture, 0, entry->m_multisampledTexture, 0,
                                                   static_cast<DXGI_FORMAT>(texture->m_d3dDesc.Format));
        }
        if (!flat)
            continue;
        if (!entry || !entry->m_texture)
            return false;
        // Must follow the resolve: the lower mip levels are computed from level 0, which a
        // multisampled target receives only through ResolveSubresource.
        if ((texture->m_textureFlags & PTextureCommonBase::kFullMipChain) && entry->m_shaderView) {
            PD3D11TargetOperation operation;
            operation.m_kind = PD3D11TargetOperation::Kind::GenerateMips;
            operation.m_shaderView = entry->m_shaderView;
            tellD3D11TargetObserver(operation);
            immediate->GenerateMips(entry->m_shaderView);
        }
    }
    return true;
}

// The values are kept as asked for, before any flip, because bindRenderTargets applies them again
// for the back buffer and clear compares them with the target size.
void PD3D11TargetBinding::setViewport(int32_t x, int32_t y, int32_t width, int32_t height)
{
    m_viewport[0] = x;
    m_viewport[1] = y;
    m_viewport[2] = width;
    m_viewport[3] = height;
    setDeviceViewport(x, y, width, height);
}

void PD3D11TargetBinding::setDeviceViewport(int32_t x, int32_t y, int32_t width, int32_t height)
{
    // Direct3D measures from the top edge, so the conversion depends on the height of the bound
    // target and m_targetHeight must be current.
    const PFlippedViewport flipped = flipViewport(x, y, width, height, m_targetHeight);
    const D3D11_VIEWPORT viewport = {flipped.m_topLeftX, flipped.m_topLeftY, flipped.m_width, flipped.m_height,
                                     0.0f, 1.0f};
    m_context.getImmediateContext()->RSSetViewports(1, &viewport);
}

// The rectangle is not stored. It is converted with the target height at the time of the call, and
// binding other targets does not convert it again, so it belongs after the bind.
void PD3D11TargetBinding::setScissorRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    const PFlippedRect flipped = flipScissorRect(x, y, width, height, m_targetHeight);
    const D3D11_RECT rect = {flipped.m_left, flipped.m_top, flipped.m_right, flipped.m_bottom};
    m_context.getImmediateContext()->RSSetScissorRects(1, &rect);
}

} // namespace Plinth::PRendering
