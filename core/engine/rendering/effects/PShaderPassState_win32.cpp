#include <cstddef>

#include "engine/device/PD3D11ContextLock.h"
#include "engine/device/PRenderDevice.h"
#include "engine/rendering/effects/PShaderPassState.h"
#include "engine/rendering/renderer/PRenderContext.h"

// Windows headers last: their min and max macros would break the standard ones.
#include <d3d11.h>
#include "engine/device/PComReference_win32.h"
#include "engine/device/PD3D11Mirror_win32.h"
#include "engine/device/PD3D11ObjectName_win32.h"

namespace Plinth::PRendering {

namespace {

// The stored descriptions are handed to the device as they stand: their layout is Direct3D's.
static_assert(sizeof(PD3D11RasterizerDesc) == sizeof(D3D11_RASTERIZER_DESC));
PLINTH_SAME_FIELD(PD3D11RasterizerDesc, D3D11_RASTERIZER_DESC, FillMode);
PLINTH_SAME_FIELD(PD3D11RasterizerDesc, D3D11_RASTERIZER_DESC, CullMode);
PLINTH_SAME_FIELD(PD3D11RasterizerDesc, D3D11_RASTERIZER_DESC, FrontCounterClockwise);
PLINTH_SAME_FIELD(PD3D11RasterizerDesc, D3D11_RASTERIZER_DESC, DepthBias);
PLINTH_SAME_FIELD(PD3D11RasterizerDesc, D3D11_RASTERIZER_DESC, DepthBiasClamp);
PLINTH_SAME_FIELD(PD3D11RasterizerDesc, D3D11_RASTERIZER_DESC, SlopeScaledDepthBias);
PLINTH_SAME_FIELD(PD3D11RasterizerDesc, D3D11_RASTERIZER_DESC, DepthClipEnable);
PLINTH_SAME_FIELD(PD3D11RasterizerDesc, D3D11_RASTERIZER_DESC, ScissorEnable);
PLINTH_SAME_FIELD(PD3D11RasterizerDesc, D3D11_RASTERIZER_DESC, MultisampleEnable);
PLINTH_SAME_FIELD(PD3D11RasterizerDesc, D3D11_RASTERIZER_DESC, AntialiasedLineEnable);
static_assert(sizeof(PD3D11DepthStencilOpDesc) == sizeof(D3D11_DEPTH_STENCILOP_DESC));
PLINTH_SAME_FIELD(PD3D11DepthStencilOpDesc, D3D11_DEPTH_STENCILOP_DESC, StencilFailOp);
PLINTH_SAME_FIELD(PD3D11DepthStencilOpDesc, D3D11_DEPTH_STENCILOP_DESC, StencilDepthFailOp);
PLINTH_SAME_FIELD(PD3D11DepthStencilOpDesc, D3D11_DEPTH_STENCILOP_DESC, StencilPassOp);
PLINTH_SAME_FIELD(PD3D11DepthStencilOpDesc, D3D11_DEPTH_STENCILOP_DESC, StencilFunc);
static_assert(sizeof(PD3D11DepthStencilDesc) == sizeof(D3D11_DEPTH_STENCIL_DESC));
PLINTH_SAME_FIELD(PD3D11DepthStencilDesc, D3D11_DEPTH_STENCIL_DESC, DepthEnable);
PLINTH_SAME_FIELD(PD3D11DepthStencilDesc, D3D11_DEPTH_STENCIL_DESC, DepthWriteMask);
PLINTH_SAME_FIELD(PD3D11DepthStencilDesc, D3D11_DEPTH_STENCIL_DESC, DepthFunc);
PLINTH_SAME_FIELD(PD3D11DepthStencilDesc, D3D11_DEPTH_STENCIL_DESC, StencilEnable);
PLINTH_SAME_FIELD(PD3D11DepthStencilDesc, D3D11_DEPTH_STENCIL_DESC, StencilReadMask);
PLINTH_SAME_FIELD(PD3D11DepthStencilDesc, D3D11_DEPTH_STENCIL_DESC, StencilWriteMask);
PLINTH_SAME_FIELD(PD3D11DepthStencilDesc, D3D11_DEPTH_STENCIL_DESC, FrontFace);
PLINTH_SAME_FIELD(PD3D11DepthStencilDesc, D3D11_DEPTH_STENCIL_DESC, BackFace);
static_assert(sizeof(PD3D11RenderTargetBlendDesc) == sizeof(D3D11_RENDER_TARGET_BLEND_DESC));
PLINTH_SAME_FIELD(PD3D11RenderTargetBlendDesc, D3D11_RENDER_TARGET_BLEND_DESC, BlendEnable);
PLINTH_SAME_FIELD(PD3D11RenderTargetBlendDesc, D3D11_RENDER_TARGET_BLEND_DESC, SrcBlend);
PLINTH_SAME_FIELD(PD3D11RenderTargetBlendDesc, D3D11_RENDER_TARGET_BLEND_DESC, DestBlend);
PLINTH_SAME_FIELD(PD3D11RenderTargetBlendDesc, D3D11_RENDER_TARGET_BLEND_DESC, BlendOp);
PLINTH_SAME_FIELD(PD3D11RenderTargetBlendDesc, D3D11_RENDER_TARGET_BLEND_DESC, SrcBlendAlpha);
PLINTH_SAME_FIELD(PD3D11RenderTargetBlendDesc, D3D11_RENDER_TARGET_BLEND_DESC, DestBlendAlpha);
PLINTH_SAME_FIELD(PD3D11RenderTargetBlendDesc, D3D11_RENDER_TARGET_BLEND_DESC, BlendOpAlpha);
PLINTH_SAME_FIELD(PD3D11RenderTargetBlendDesc, D3D11_RENDER_TARGET_BLEND_DESC, RenderTargetWriteMask);
static_assert(sizeof(PD3D11BlendDesc) == sizeof(D3D11_BLEND_DESC));
PLINTH_SAME_FIELD(PD3D11BlendDesc, D3D11_BLEND_DESC, AlphaToCoverageEnable);
PLINTH_SAME_FIELD(PD3D11BlendDesc, D3D11_BLEND_DESC, IndependentBlendEnable);
PLINTH_SAME_FIELD(PD3D11BlendDesc, D3D11_BLEND_DESC, RenderTarget);

template <class T>
T* takeReference(T* object)
{
    if (object)
        object->AddRef();
    return object;
}

// Creates one state object when it is still missing, under the lock, and names it unless the name
// is null; PE_UNKNOWN_ERROR when the device refuses it or its name.
template <class Object, class Create>
PResult createStateObject(Object*& object, const char* name, Create create)
{
    if (object)
        return PE_OK;
    PD3D11ContextLock lock;
    if (FAILED(create(&object)) || !object) {
        object = nullptr;
        return PE_UNKNOWN_ERROR;
    }
    return !name || setObjectName(object, name) ? PE_OK : PE_UNKNOWN_ERROR;
}

} // namespace

PShaderPassStateD3D11::PShaderPassStateD3D11(const PShaderPassStateD3D11& other)
    : PShaderPassStateBase(other),
      m_rasterDesc(other.m_rasterDesc),
      m_depthDesc(other.m_depthDesc),
      m_blendDesc(other.m_blendDesc),
      m_stencilRef(other.m_stencilRef),
      m_rasterState(takeReference(other.m_rasterState)),
      m_wireframeRasterState(takeReference(other.m_wireframeRasterState)),
      m_depthStencilState(takeReference(other.m_depthStencilState)),
      m_blendState(takeReference(other.m_blendState))
{
}

PShaderPassStateD3D11& PShaderPassStateD3D11::operator=(const PShaderPassStateD3D11& other)
{
    // References first: the other may share this state's objects.
    ID3D11RasterizerState* rasterState = takeReference(other.m_rasterState);
    ID3D11RasterizerState* wireframeRasterState = takeReference(other.m_wireframeRasterState);
    ID3D11DepthStencilState* depthStencilState = takeReference(other.m_depthStencilState);
    ID3D11BlendState* blendState = takeReference(other.m_blendState);
    releaseStates();
    PShaderPassStateBase::operator=(other);
    m_rasterDesc = other.m_rasterDesc;
    m_depthDesc = other.m_depthDesc;
    m_blendDesc = other.m_blendDesc;
    m_stencilRef = other.m_stencilRef;
    m_rasterState = rasterState;
    m_wireframeRasterState = wireframeRasterState;
    m_depthStencilState = depthStencilState;
    m_blendState = blendState;
    return *this;
}

PResult PShaderPassStateD3D11::createStates()
{
    ID3D11Device* device = getRenderDevice().getDevice();
    if (!device)
        return PE_NOT_INITIALISED;
    const auto* rasterDesc = reinterpret_cast<const D3D11_RASTERIZER_DESC*>(&m_rasterDesc);
    PResult result = createStateObject(m_rasterState, "RasterState", [&](ID3D11RasterizerState** state) {
        return device->CreateRasterizerState(rasterDesc, state);
    });
    if (result != PE_OK)
        return result;
    result = createStateObject(m_wireframeRasterState, nullptr, [&](ID3D11RasterizerState** state) {
        D3D11_RASTERIZER_DESC wireframe = *rasterDesc;
        wireframe.FillMode = D3D11_FILL_WIREFRAME;
        return device->CreateRasterizerState(&wireframe, state);
    });
    if (result != PE_OK)
        return result;
    result = createStateObject(m_blendState, "BlendState", [&](ID3D11BlendState** state) {
        return device->CreateBlendState(reinterpret_cast<const D3D11_BLEND_DESC*>(&m_blendDesc), state);
    });
    if (result != PE_OK)
        return result;
    return createStateObject(m_depthStencilState, "DepthStencilState", [&](ID3D11DepthStencilState** state) {
        return device->CreateDepthStencilState(reinterpret_cast<const D3D11_DEPTH_STENCIL_DESC*>(&m_depthDesc), state);
    });
}

PResult PShaderPassStateD3D11::apply(const PRenderContext& context) const
{
    ID3D11DeviceContext* immediate = context.getImmediateContext();
    if (m_rasterState) {
        immediate->RSSetState(context.isWireframe() && m_wireframeRasterState ? m_wireframeRasterState : m_rasterState);
    }
    if (m_blendState) {
        static constexpr float kBlendFactor[4] = {};
        immediate->OMSetBlendState(m_blendState, kBlendFactor, 0xffffffff);
    }
    if (m_depthStencilState)
        immediate->OMSetDepthStencilState(m_depthStencilState, m_stencilRef);
    return PE_OK;
}

void PShaderPassStateD3D11::releaseStates()
{
    PD3D11ContextLock lock;
    releaseObject(m_rasterState);
    releaseObject(m_wireframeRasterState);
    releaseObject(m_blendState);
    releaseObject(m_depthStencilState);
}

} // namespace Plinth::PRendering
