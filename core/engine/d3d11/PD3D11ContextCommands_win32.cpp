#include <windows.h>

#include <d3d11.h>

#include <algorithm>

#include "engine/d3d11/PD3D11CommandValues.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/rendering/PRenderer.h"

namespace Plinth::PRendering {

bool PD3D11Context::clear(uint32_t clearFlags)
{
    if (!clearFlags)
        return true;
    const bool wholeTarget = m_viewport[0] == 0 && m_viewport[1] == 0 &&
                             static_cast<uint32_t>(m_viewport[2]) == m_targetWidth &&
                             static_cast<uint32_t>(m_viewport[3]) == m_targetHeight;
    if (!wholeTarget)
        return drawClear(clearFlags, m_clearColour, m_clearDepth, m_clearStencil, m_boundRenderTargetCount) == PE_OK;
    if (clearFlags & PRenderer::kClearColor) {
        for (uint32_t slot = 0; slot < m_boundRenderTargetCount; ++slot) {
            if (m_boundRenderTargetViews[slot])
                m_immediateContext->ClearRenderTargetView(m_boundRenderTargetViews[slot], m_clearColour);
        }
    }
    if (m_boundDepthStencilView && (clearFlags & (PRenderer::kClearDepth | PRenderer::kClearStencil))) {
        const UINT which = ((clearFlags & PRenderer::kClearDepth) ? static_cast<UINT>(D3D11_CLEAR_DEPTH) : 0u) |
                           ((clearFlags & PRenderer::kClearStencil) ? static_cast<UINT>(D3D11_CLEAR_STENCIL) : 0u);
        m_immediateContext->ClearDepthStencilView(m_boundDepthStencilView, which, m_clearDepth,
                                                  static_cast<UINT8>(m_clearStencil));
    }
    return true;
}

PResult PD3D11Context::drawClear(uint32_t flags, const float (&colour)[4], float depth, uint32_t stencil,
                                 uint32_t targetCount)
{
    if (!flags)
        return PE_OK;
    if (flags & (PRenderer::kClearColor | PRenderer::kClearDepth)) {
        D3D11_MAPPED_SUBRESOURCE mapped = {};
        if (FAILED(m_immediateContext->Map(m_drawClear.m_constantBuffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped)) ||
            !mapped.pData)
            return PE_UNKNOWN_ERROR;
        float values[8] = {colour[0], colour[1], colour[2], colour[3], depth, depth, depth, depth};
        std::copy(std::begin(values), std::end(values), static_cast<float*>(mapped.pData));
        m_immediateContext->Unmap(m_drawClear.m_constantBuffer, 0);
    }
    PShaderPassStateD3D11& state = m_drawClear.m_passStates[flags & (PD3D11DrawClear::kPassStateCount - 1)];
    if (flags & PRenderer::kClearStencil) {
        PD3D11DrawClear::describeStencilClear(state, static_cast<uint8_t>(stencil));
        state.releaseStates();
        if (const PResult status = state.createStates(); status != PE_OK)
            return status;
    }
    // The state as the clear describes it, never switched to wireframe.
    static constexpr float kNoBlendFactor[4] = {};
    m_immediateContext->RSSetState(state.m_rasterState);
    m_immediateContext->OMSetBlendState(state.m_blendState, kNoBlendFactor, 0xffffffff);
    m_immediateContext->OMSetDepthStencilState(state.m_depthStencilState, state.m_stencilRef);

    m_bindingCache.setComputeShader(*m_immediateContext, nullptr);
    m_bindingCache.setGeometryShader(*m_immediateContext, nullptr);
    m_bindingCache.setVertexShader(*m_immediateContext, m_drawClear.m_vertexShader);
    const uint32_t shader = std::clamp(targetCount, 1u, PD3D11DrawClear::kPixelShaderCount) - 1;
    m_bindingCache.setPixelShader(*m_immediateContext,
                                  (flags & PRenderer::kClearColor) ? m_drawClear.m_pixelShaders[shader] : nullptr);
    m_bindingCache.setVertexConstantBuffer(*m_immediateContext, m_drawClear.m_constantBuffer);
    m_bindingCache.setPixelConstantBuffer(*m_immediateContext, m_drawClear.m_constantBuffer);

    static constexpr UINT kStride = 2 * sizeof(float);
    static constexpr UINT kOffset = 0;
    m_bindingCache.setVertexBuffers(*m_immediateContext, 1, &m_drawClear.m_vertexBuffer, &kStride, &kOffset);
    m_bindingCache.setInputLayout(*m_immediateContext, m_drawClear.m_inputLayout);
    m_bindingCache.setTopology(*m_immediateContext, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    m_immediateContext->Draw(3, 0);
    return PE_OK;
}

bool PD3D11Context::draw(uint32_t primitiveType, uint32_t firstVertex, uint32_t vertexCount)
{
    if (!vertexCount)
        return true;
    const uint32_t topology = toD3D11Topology(primitiveType);
    if (!topology)
        return false;
    m_bindingCache.setTopology(*m_immediateContext, topology);
    m_immediateContext->Draw(vertexCount, firstVertex);
    return true;
}

bool PD3D11Context::drawInstanced(uint32_t primitiveType, uint32_t firstVertex, uint32_t vertexCount,
                                  uint32_t instanceCount)
{
    if (!vertexCount || !instanceCount)
        return true;
    const uint32_t topology = toD3D11Topology(primitiveType);
    if (!topology)
        return false;
    m_bindingCache.setTopology(*m_immediateContext, topology);
    m_immediateContext->DrawInstanced(vertexCount, instanceCount, firstVertex, 0);
    return true;
}

bool PD3D11Context::drawIndexed(uint32_t primitiveType, uint32_t indexCount,
                                const PGeometry::PIndexDataBlockD3D11& indices, uint32_t entry)
{
    if (!bindIndices(primitiveType, indices, entry))
        return false;
    m_immediateContext->DrawIndexed(indexCount, 0, 0);
    return true;
}

bool PD3D11Context::drawIndexedInstanced(uint32_t primitiveType, uint32_t indexCount,
                                         const PGeometry::PIndexDataBlockD3D11& indices, uint32_t entry,
                                         uint32_t instanceCount)
{
    if (!bindIndices(primitiveType, indices, entry))
        return false;
    m_immediateContext->DrawIndexedInstanced(indexCount, instanceCount, 0, 0, 0);
    return true;
}

bool PD3D11Context::bindIndices(uint32_t primitiveType, const PGeometry::PIndexDataBlockD3D11& indices,
                                uint32_t entry)
{
    const uint32_t topology = toD3D11Topology(primitiveType);
    if (!topology)
        return false;
    m_bindingCache.setTopology(*m_immediateContext, topology);
    ID3D11Buffer* buffer = entry < indices.m_buffers.getCount() ? indices.m_buffers[entry].m_buffer : nullptr;
    m_immediateContext->IASetIndexBuffer(
        buffer, indices.m_type == PGeometry::kIndex32Type ? DXGI_FORMAT_R32_UINT : DXGI_FORMAT_R16_UINT,
        indices.m_offsetInIndexBuffer);
    return true;
}

PResult PD3D11Context::dispatch(uint32_t x, uint32_t y, uint32_t z)
{
    m_immediateContext->Dispatch(x, y, z);
    return PE_OK;
}

void PD3D11Context::setViewport(int32_t x, int32_t y, int32_t width, int32_t height)
{
    m_viewport[0] = x;
    m_viewport[1] = y;
    m_viewport[2] = width;
    m_viewport[3] = height;
    setDeviceViewport(x, y, width, height);
}

void PD3D11Context::setDeviceViewport(int32_t x, int32_t y, int32_t width, int32_t height)
{
    const PFlippedViewport flipped = flipViewport(x, y, width, height, m_targetHeight);
    const D3D11_VIEWPORT viewport = {flipped.m_topLeftX, flipped.m_topLeftY, flipped.m_width, flipped.m_height,
                                     0.0f, 1.0f};
    m_immediateContext->RSSetViewports(1, &viewport);
}

void PD3D11Context::setScissorRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    const PFlippedRect flipped = flipScissorRect(x, y, width, height, m_targetHeight);
    const D3D11_RECT rect = {flipped.m_left, flipped.m_top, flipped.m_right, flipped.m_bottom};
    m_immediateContext->RSSetScissorRects(1, &rect);
}

} // namespace Plinth::PRendering
