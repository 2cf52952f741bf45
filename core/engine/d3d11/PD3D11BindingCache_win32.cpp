/*
 * Filters calls to the D3D11 immediate context by comparing each value with the one recorded as
 * bound. Shaders, topology, input layout and the slot 0 setters go to the context at once. Other
 * constant buffers, views and samplers wait in the stage bindings until commitStage sends them
 * through a table of per-stage calls. Both routes share the same bound record, so a state change
 * made on the context by another path would leave it stale.
 */
#include <windows.h>

#include <d3d11.h>

#include "engine/d3d11/PD3D11BindingCache.h"

namespace Plinth::PRendering {

namespace {

// Makes the set call only when the value differs from the one cached.
template <class Value, class Set>
void setIfChanged(Value& cached, Value value, Set set)
{
    // The members start as null or 0, which matches the default state of a new context, so the
    // first call with such a value is rightly skipped.
    if (value != cached) {
        set(value);
        cached = value;
    }
}

} // namespace

// The null and 0 passed along mean no class instances. A null shader is a value like any other and
// unbinds the stage.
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

namespace {

// A slot set on the device at once, outside the pending ranges.
template <class T, uint32_t N, class Set>
void setSlotIfChanged(PD3D11SlotRange<T, N>& range, uint32_t slot, T* value, Set set)
{
    // Compares with the bound value and not the pending one, since the call takes effect
    // immediately. Recording it through the range lets a later commit take it into account.
    if (range.m_bound[slot] != value) {
        set(value);
        range.setBound(slot, value);
    }
}

// The stage's set calls, in the order the device's interface names them.
struct StageCalls {
    // Pointers to virtual members still dispatch through the context's own table. The calling
    // convention is part of their type and must match the interface's.
    void (STDMETHODCALLTYPE ID3D11DeviceContext::*m_views)(UINT, UINT, ID3D11ShaderResourceView* const*);
    void (STDMETHODCALLTYPE ID3D11DeviceContext::*m_samplers)(UINT, UINT, ID3D11SamplerState* const*);
    void (STDMETHODCALLTYPE ID3D11DeviceContext::*m_constantBuffers)(UINT, UINT, ID3D11Buffer* const*);
};

// Indexed by the numeric value of PD3D11Stage, so the rows must keep the order of that
// enumeration: vertex, pixel, geometry, compute.
constexpr StageCalls kStageCalls[kD3D11StageCount] = {
    {&ID3D11DeviceContext::VSSetShaderResources, &ID3D11DeviceContext::VSSetSamplers,
     &ID3D11DeviceContext::VSSetConstantBuffers},
    {&ID3D11DeviceContext::PSSetShaderResources, &ID3D11DeviceContext::PSSetSamplers,
     &ID3D11DeviceContext::PSSetConstantBuffers},
    {&ID3D11DeviceContext::GSSetShaderResources, &ID3D11DeviceContext::GSSetSamplers,
     &ID3D11DeviceContext::GSSetConstantBuffers},
    {&ID3D11DeviceContext::CSSetShaderResources, &ID3D11DeviceContext::CSSetSamplers,
     &ID3D11DeviceContext::CSSetConstantBuffers},
};

template <class T, uint32_t N>
void commitRange(ID3D11DeviceContext& context, PD3D11SlotRange<T, N>& range,
                 void (STDMETHODCALLTYPE ID3D11DeviceContext::*set)(UINT, UINT, T* const*))
{
    uint32_t first = 0;
    uint32_t count = 0;
    // The array is read after takeChanges, so the bound values must already be the new ones by
    // then. A result of first 2 and count 3 sends m_bound[2] to m_bound[4] into slots 2 to 4.
    if (range.takeChanges(first, count))
        (context.*set)(first, count, range.m_bound + first);
}

} // namespace

void PD3D11BindingCache::setVertexConstantBuffer(ID3D11DeviceContext& context, ID3D11Buffer* buffer)
{
    setSlotIfChanged(getStage(PD3D11Stage::Vertex).m_constantBuffers, 0, buffer,
                     [&](ID3D11Buffer* set) { context.VSSetConstantBuffers(0, 1, &set); });
}

void PD3D11BindingCache::setPixelConstantBuffer(ID3D11DeviceContext& context, ID3D11Buffer* buffer)
{
    setSlotIfChanged(getStage(PD3D11Stage::Pixel).m_constantBuffers, 0, buffer,
                     [&](ID3D11Buffer* set) { context.PSSetConstantBuffers(0, 1, &set); });
}

void PD3D11BindingCache::setPixelView(ID3D11DeviceContext& context, ID3D11ShaderResourceView* view)
{
    setSlotIfChanged(getStage(PD3D11Stage::Pixel).m_views, 0, view,
                     [&](ID3D11ShaderResourceView* set) { context.PSSetShaderResources(0, 1, &set); });
}

void PD3D11BindingCache::setPixelSampler(ID3D11DeviceContext& context, ID3D11SamplerState* sampler)
{
    setSlotIfChanged(getStage(PD3D11Stage::Pixel).m_samplers, 0, sampler,
                     [&](ID3D11SamplerState* set) { context.PSSetSamplers(0, 1, &set); });
}

void PD3D11BindingCache::commitStage(ID3D11DeviceContext& context, PD3D11Stage stage)
{
    PD3D11StageBindings& bindings = getStage(stage);
    const StageCalls& calls = kStageCalls[static_cast<uint32_t>(stage)];
    commitRange(context, bindings.m_constantBuffers, calls.m_constantBuffers);
    commitRange(context, bindings.m_views, calls.m_views);
    commitRange(context, bindings.m_samplers, calls.m_samplers);
}

void PD3D11BindingCache::clearViews(ID3D11DeviceContext& context)
{
    for (uint32_t stage = 0; stage < kD3D11StageCount; ++stage) {
        auto& views = m_stages[stage].m_views;
        for (uint32_t slot = 0; slot < views.kSlotCount; ++slot) {
            // A view that is only pending is cleared as well, or the next commit of the stage
            // would bind it after all.
            if (views.m_bound[slot] || views.m_pending[slot])
                views.setPending(slot, nullptr);
        }
        // Commits this range alone, so pending constant buffers and samplers of the stage keep
        // waiting.
        commitRange(context, views, kStageCalls[stage].m_views);
    }
}

void PD3D11BindingCache::setVertexBuffers(ID3D11DeviceContext& context, uint32_t count, ID3D11Buffer* const* buffers,
                                          const uint32_t* strides, const uint32_t* offsets)
{
    // Buffers are sent without comparison, as only the number of slots in use is remembered.
    if (count)
        context.IASetVertexBuffers(0, count, buffers, strides, offsets);
    // Going from 5 buffers to 2 clears 3 slots starting at slot 2, and going from 2 to 5 clears
    // none. A count of 0 clears all that were in use. The arrays have the size of the device's
    // slot limit, which bounds the count a caller may pass.
    if (m_vertexBufferSlotCount > count) {
        ID3D11Buffer* none[D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
        UINT zeros[D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
        context.IASetVertexBuffers(count, m_vertexBufferSlotCount - count, none, zeros, zeros);
    }
    m_vertexBufferSlotCount = count;
}

} // namespace Plinth::PRendering
