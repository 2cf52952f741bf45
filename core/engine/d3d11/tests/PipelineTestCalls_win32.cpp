/*
 * Gives the pipeline tests direct access to Direct3D, so they can compare state descriptions,
 * follow reference counts and measure what a draw really read. The state, binding and query
 * helpers work on the device objects themselves, and those that need the device, the immediate
 * context or the swap chain take them from the shared D3D11 context, which must be set up before
 * they are called. Binding the back buffer changes the immediate context's targets and viewport
 * and does not restore the earlier ones.
 */
#include "engine/d3d11/tests/PipelineTestCalls.h"

#include <cstring>

#include "engine/d3d11/PD3D11Context.h"

// Windows headers last: their min and max macros would break the standard ones.
#include <d3d11.h>
#include "engine/device/PComReference_win32.h"

namespace Plinth::Testing {

using PRendering::getD3D11Context;

namespace {

// The platform's description; a static object starts zeroed, so its padding compares equal.
template <class Description, class Ours>
void buildDefault(Ours& out)
{
    // The bytes are copied straight across, so both structs must match in size; the check does not
    // cover the order of their fields.
    static_assert(sizeof(Description) == sizeof(Ours));
    static const Description description(D3D11_DEFAULT);
    std::memcpy(&out, &description, sizeof out);
}

} // namespace

void getDefaultDescriptions(PRendering::PD3D11RasterizerDesc& raster, PRendering::PD3D11DepthStencilDesc& depth,
                            PRendering::PD3D11BlendDesc& blend)
{
    buildDefault<CD3D11_RASTERIZER_DESC>(raster);
    buildDefault<CD3D11_DEPTH_STENCIL_DESC>(depth);
    buildDefault<CD3D11_BLEND_DESC>(blend);
}

PResult readStateDescriptions(const PRendering::PShaderPassStateD3D11& state, StateDescriptions& descriptions)
{
    // Cleared before the null check, so a failed call leaves zeros rather than old values, and
    // padding that GetDesc does not write still compares equal.
    std::memset(&descriptions, 0, sizeof descriptions);
    if (!state.m_rasterState || !state.m_wireframeRasterState || !state.m_depthStencilState || !state.m_blendState)
        return PE_UNKNOWN_ERROR;
    state.m_rasterState->GetDesc(reinterpret_cast<D3D11_RASTERIZER_DESC*>(&descriptions.m_raster));
    state.m_wireframeRasterState->GetDesc(reinterpret_cast<D3D11_RASTERIZER_DESC*>(&descriptions.m_wireframe));
    state.m_depthStencilState->GetDesc(reinterpret_cast<D3D11_DEPTH_STENCIL_DESC*>(&descriptions.m_depth));
    state.m_blendState->GetDesc(reinterpret_cast<D3D11_BLEND_DESC*>(&descriptions.m_blend));
    return PE_OK;
}

uint32_t countReferences(void* object)
{
    if (!object)
        return 0;
    auto* unknown = static_cast<IUnknown*>(object);
    // Release returns the count that remains, so the pair reads it without changing it: 2 goes to
    // 3 and back, and 2 is returned.
    unknown->AddRef();
    return unknown->Release();
}

void* getBoundRasterizerState()
{
    ID3D11RasterizerState* state = nullptr;
    // RSGetState adds a reference to what it returns, and gives null when the default state is
    // bound.
    getD3D11Context().getImmediateContext()->RSGetState(&state);
    return state;
}

void addReference(void* object) { static_cast<IUnknown*>(object)->AddRef(); }

void releaseReference(void* object)
{
    // Accepts null, so the result of getBoundRasterizerState can be passed in unchecked.
    if (object)
        static_cast<IUnknown*>(object)->Release();
}

PResult bindBackBuffer()
{
    PRendering::PD3D11Context& context = getD3D11Context();
    PRendering::PComReference<ID3D11Texture2D> buffer;
    if (FAILED(context.getSwapChain()->GetBuffer(0, __uuidof(ID3D11Texture2D), buffer.outVoid())))
        return PE_UNKNOWN_ERROR;
    PRendering::PComReference<ID3D11RenderTargetView> view;
    if (FAILED(context.getDevice()->CreateRenderTargetView(buffer.get(), nullptr, view.out())))
        return PE_UNKNOWN_ERROR;
    D3D11_TEXTURE2D_DESC description;
    buffer->GetDesc(&description);
    ID3D11RenderTargetView* views[] = {view.get()};
    // The context keeps its own reference to the bound view, so the binding outlasts the local
    // one.
    context.getImmediateContext()->OMSetRenderTargets(1, views, nullptr);
    const D3D11_VIEWPORT viewport = {0, 0, float(description.Width), float(description.Height), 0, 1};
    context.getImmediateContext()->RSSetViewports(1, &viewport);
    return PE_OK;
}

int64_t countAssembledVertices(void (*draw)(void* argument), void* argument)
{
    PRendering::PD3D11Context& context = getD3D11Context();
    const D3D11_QUERY_DESC description = {D3D11_QUERY_PIPELINE_STATISTICS, 0};
    ID3D11Query* query = nullptr;
    if (FAILED(context.getDevice()->CreateQuery(&description, &query)))
        return -1;
    ID3D11DeviceContext* immediate = context.getImmediateContext();
    // Counts just the work issued on the immediate context between Begin and End, so the callback
    // has to draw there.
    immediate->Begin(query);
    draw(argument);
    immediate->End(query);
    D3D11_QUERY_DATA_PIPELINE_STATISTICS statistics = {};
    HRESULT result = S_FALSE;
    // Ten seconds at most: a software device on a busy machine can take more than one to answer,
    // and one that never answers does not hang the test.
    const ULONGLONG deadline = GetTickCount64() + 10000;
    // S_FALSE means the result is not ready yet. With flags of 0 GetData also flushes the queued
    // commands, without which the wait might not end.
    while ((result = immediate->GetData(query, &statistics, sizeof statistics, 0)) == S_FALSE &&
           GetTickCount64() < deadline)
        Sleep(1);
    query->Release();
    // A timeout leaves S_FALSE in result, so it gives -1 just as a failed call does.
    return result == S_OK ? int64_t(statistics.IAVertices) : -1;
}

} // namespace Plinth::Testing
