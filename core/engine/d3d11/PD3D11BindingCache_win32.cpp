#include <windows.h>

#include <d3d11.h>

#include "engine/d3d11/PD3D11BindingCache.h"

namespace Plinth::PRendering {

void PD3D11BindingCache::setVertexShader(ID3D11DeviceContext& context, ID3D11VertexShader* shader)
{
    if (shader != m_vertexShader) {
        context.VSSetShader(shader, nullptr, 0);
        m_vertexShader = shader;
    }
}

void PD3D11BindingCache::setPixelShader(ID3D11DeviceContext& context, ID3D11PixelShader* shader)
{
    if (shader != m_pixelShader) {
        context.PSSetShader(shader, nullptr, 0);
        m_pixelShader = shader;
    }
}

void PD3D11BindingCache::setGeometryShader(ID3D11DeviceContext& context, ID3D11GeometryShader* shader)
{
    if (shader != m_geometryShader) {
        context.GSSetShader(shader, nullptr, 0);
        m_geometryShader = shader;
    }
}

void PD3D11BindingCache::setComputeShader(ID3D11DeviceContext& context, ID3D11ComputeShader* shader)
{
    if (shader != m_computeShader) {
        context.CSSetShader(shader, nullptr, 0);
        m_computeShader = shader;
    }
}

void PD3D11BindingCache::setTopology(ID3D11DeviceContext& context, uint32_t topology)
{
    if (topology != m_topology) {
        context.IASetPrimitiveTopology(static_cast<D3D11_PRIMITIVE_TOPOLOGY>(topology));
        m_topology = topology;
    }
}

void PD3D11BindingCache::setInputLayout(ID3D11DeviceContext& context, ID3D11InputLayout* layout)
{
    if (layout != m_inputLayout) {
        context.IASetInputLayout(layout);
        m_inputLayout = layout;
    }
}

void PD3D11BindingCache::setVertexConstantBuffer(ID3D11DeviceContext& context, ID3D11Buffer* buffer)
{
    if (buffer != m_vertexConstantBuffer) {
        context.VSSetConstantBuffers(0, 1, &buffer);
        m_vertexConstantBuffer = buffer;
    }
}

void PD3D11BindingCache::setPixelConstantBuffer(ID3D11DeviceContext& context, ID3D11Buffer* buffer)
{
    if (buffer != m_pixelConstantBuffer) {
        context.PSSetConstantBuffers(0, 1, &buffer);
        m_pixelConstantBuffer = buffer;
    }
}

void PD3D11BindingCache::setVertexBuffers(ID3D11DeviceContext& context, uint32_t count, ID3D11Buffer* const* buffers,
                                          const uint32_t* strides, const uint32_t* offsets)
{
    if (count)
        context.IASetVertexBuffers(0, count, buffers, strides, offsets);
    if (m_vertexBufferSlotCount > count) {
        ID3D11Buffer* none[D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
        UINT zeros[D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
        context.IASetVertexBuffers(count, m_vertexBufferSlotCount - count, none, zeros, zeros);
    }
    m_vertexBufferSlotCount = count;
}

} // namespace Plinth::PRendering
