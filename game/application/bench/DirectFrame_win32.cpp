#include "game/application/bench/DirectFrame.h"

#include <windows.h>

#include <d3d11.h>

#include <cstring>
#include <map>

#include "engine/d3d11/PD3D11Context.h"

namespace Harvo::Bench {

namespace {

struct DirectObjects {
    ID3D11Buffer* constants = nullptr;
    ID3D11RasterizerState* rasterizer = nullptr;
    ID3D11DepthStencilState* depth = nullptr;
    // One layout per vertex program: position and texture coordinates, as the media tools lay them.
    std::map<const void*, ID3D11InputLayout*> layouts;
};

DirectObjects g_objects;

} // namespace

bool prepareDirectFrame(const std::vector<DirectDraw>& draws)
{
    ID3D11Device* device = Plinth::PRendering::getD3D11Context().getDevice();
    const D3D11_BUFFER_DESC constants = {sizeof DirectDraw::m_constants, D3D11_USAGE_DYNAMIC,
                                         D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
    D3D11_RASTERIZER_DESC rasterizer = {};
    rasterizer.FillMode = D3D11_FILL_SOLID;
    rasterizer.CullMode = D3D11_CULL_NONE;
    rasterizer.DepthClipEnable = TRUE;
    D3D11_DEPTH_STENCIL_DESC depth = {};
    depth.DepthEnable = TRUE;
    depth.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
    depth.DepthFunc = D3D11_COMPARISON_LESS_EQUAL;
    if (FAILED(device->CreateBuffer(&constants, nullptr, &g_objects.constants)) ||
        FAILED(device->CreateRasterizerState(&rasterizer, &g_objects.rasterizer)) ||
        FAILED(device->CreateDepthStencilState(&depth, &g_objects.depth)))
        return false;
    const D3D11_INPUT_ELEMENT_DESC elements[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
    };
    for (const DirectDraw& draw : draws) {
        if (g_objects.layouts.count(draw.m_vertexCode))
            continue;
        ID3D11InputLayout* layout = nullptr;
        if (FAILED(device->CreateInputLayout(elements, 2, draw.m_vertexCode, draw.m_vertexCodeBytes, &layout)))
            return false;
        g_objects.layouts[draw.m_vertexCode] = layout;
    }
    return true;
}

void drawDirectFrame(const std::vector<DirectDraw>& draws, const float (&clear)[4], uint8_t* pixels)
{
    Plinth::PRendering::PD3D11Context& context = Plinth::PRendering::getD3D11Context();
    ID3D11DeviceContext* immediate = context.getImmediateContext();
    ID3D11RenderTargetView* colour = context.getDisplay().getBackBufferTarget().m_colourView;
    ID3D11DepthStencilView* depth = context.getDisplay().getDepthTarget().m_depthView;
    immediate->OMSetRenderTargets(1, &colour, depth);
    immediate->ClearRenderTargetView(colour, clear);
    immediate->ClearDepthStencilView(depth, D3D11_CLEAR_DEPTH, 1.0f, 0);
    const D3D11_VIEWPORT viewport = {0, 0, float(context.getBackBufferWidth()),
                                     float(context.getBackBufferHeight()), 0, 1};
    immediate->RSSetViewports(1, &viewport);
    immediate->RSSetState(g_objects.rasterizer);
    immediate->OMSetDepthStencilState(g_objects.depth, 0);
    immediate->OMSetBlendState(nullptr, nullptr, 0xffffffff);
    immediate->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    immediate->VSSetConstantBuffers(0, 1, &g_objects.constants);
    immediate->PSSetConstantBuffers(0, 1, &g_objects.constants);
    for (const DirectDraw& draw : draws) {
        D3D11_MAPPED_SUBRESOURCE mapped;
        if (FAILED(immediate->Map(g_objects.constants, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped)))
            continue;
        std::memcpy(mapped.pData, draw.m_constants, sizeof draw.m_constants);
        immediate->Unmap(g_objects.constants, 0);
        auto* vertices = static_cast<ID3D11Buffer*>(draw.m_vertexBuffer);
        const UINT offset = 0;
        immediate->IASetInputLayout(g_objects.layouts[draw.m_vertexCode]);
        immediate->IASetVertexBuffers(0, 1, &vertices, &draw.m_stride, &offset);
        immediate->IASetIndexBuffer(static_cast<ID3D11Buffer*>(draw.m_indexBuffer), DXGI_FORMAT_R16_UINT, 0);
        immediate->VSSetShader(static_cast<ID3D11VertexShader*>(draw.m_vertexShader), nullptr, 0);
        immediate->PSSetShader(static_cast<ID3D11PixelShader*>(draw.m_pixelShader), nullptr, 0);
        auto* view = static_cast<ID3D11ShaderResourceView*>(draw.m_textureView);
        auto* sampler = static_cast<ID3D11SamplerState*>(draw.m_sampler);
        immediate->PSSetShaderResources(0, 1, &view);
        immediate->PSSetSamplers(0, 1, &sampler);
        immediate->DrawIndexed(draw.m_indexCount, 0, 0);
    }
    if (pixels)
        context.readBackBuffer(pixels);
    context.getSwapChain()->Present(0, 0);
}

void releaseDirectFrame()
{
    for (auto& [code, layout] : g_objects.layouts)
        layout->Release();
    g_objects.layouts.clear();
    for (IUnknown* object : {static_cast<IUnknown*>(g_objects.constants), static_cast<IUnknown*>(g_objects.rasterizer),
                             static_cast<IUnknown*>(g_objects.depth)}) {
        if (object)
            object->Release();
    }
    g_objects = {};
}

} // namespace Harvo::Bench
