#include <windows.h>

#include <d3d11.h>

#include "engine/d3d11/PD3D11BindingCache.h"

namespace Plinth::PRendering {

namespace {

// Makes the set call only when the value differs from the one cached.
template <class Value, class Set>
void setIfChanged(Value& cached, Value value, Set set)
{
    if (value != cached) {
        set(value);
        cached = value;
    }
}

} // namespace

void PD3D11BindingCache::setVertexShader(ID3D11DeviceContext& context, ID3D11VertexShader* shader)
{
    setIfChanged(m_vertexShader, shader, [&](ID3D11VertexShader* set) { context.VSSetShader(set, nullptr, 0); });
}

void PD3D11BindingCache::setPixelShader(ID3D11DeviceContext& context, ID3D11PixelShader* shader)
{
    setIfChanged(m_pixelShader, shader, [&](ID3D11PixelShader* set) { context.PSSetShader(set, nullptr, 0); });
}

void PD3D11BindingCache::setGeometryShader(ID3D11DeviceContext& context, ID3D11GeometryShader* shader)
{
    setIfChanged(m_geometryShader, shader, [&](ID3D11GeometryShader* set) { context.GSSetShader(set, nullptr, 0); });
}

void PD3D11BindingCache::setComputeShader(ID3D11DeviceContext& context, ID3D11ComputeShader* shader)
{
    setIfChanged(m_computeShader, shader, [&](ID3D11ComputeShader* set) { context.CSSetShader(set, nullptr, 0); });
}

void PD3D11BindingCache::setTopology(ID3D11DeviceContext& context, uint32_t topology)
{
    setIfChanged(m_topology, topology, [&](uint32_t set) {
        context.IASetPrimitiveTopology(static_cast<D3D11_PRIMITIVE_TOPOLOGY>(set));
    });
}

void PD3D11BindingCache::setInputLayout(ID3D11DeviceContext& context, ID3D11InputLayout* layout)
{
    setIfChanged(m_inputLayout, layout, [&](ID3D11InputLayout* set) { context.IASetInputLayout(set); });
}

void PD3D11BindingCache::setVertexConstantBuffer(ID3D11DeviceContext& context, ID3D11Buffer* buffer)
{
    setIfChanged(m_vertexConstantBuffer, buffer, [&](ID3D11Buffer* set) { context.VSSetConstantBuffers(0, 1, &set); });
}

void PD3D11BindingCache::setPixelConstantBuffer(ID3D11DeviceContext& context, ID3D11Buffer* buffer)
{
    setIfChanged(m_pixelConstantBuffer, buffer, [&](ID3D11Buffer* set) { context.PSSetConstantBuffers(0, 1, &set); });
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
