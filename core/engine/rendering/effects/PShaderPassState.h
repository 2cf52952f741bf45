#pragma once
// The fixed-function state of a shader pass: rasterizer, depth-stencil and blend descriptions in
// the Direct3D 11 layout, so that clusters hold them byte for byte, and the device's state objects
// made from them. The description structs mirror the Direct3D ones field for field and are
// reflected under the Direct3D names; the back end hands them to the device as they stand.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

struct ID3D11BlendState;
struct ID3D11DepthStencilState;
struct ID3D11RasterizerState;

namespace Plinth::PRendering {

class PRenderContext;

struct PD3D11RasterizerDesc {
    PLINTH_REFLECTED_CLASS(PD3D11RasterizerDesc);

    static constexpr int32_t kFillWireframe = 2;
    static constexpr int32_t kFillSolid = 3;

    int32_t FillMode;
    int32_t CullMode;
    int32_t FrontCounterClockwise;
    int32_t DepthBias;
    float DepthBiasClamp;
    float SlopeScaledDepthBias;
    int32_t DepthClipEnable;
    int32_t ScissorEnable;
    int32_t MultisampleEnable;
    int32_t AntialiasedLineEnable;
};

struct PD3D11DepthStencilOpDesc {
    PLINTH_REFLECTED_CLASS(PD3D11DepthStencilOpDesc);

    int32_t StencilFailOp;
    int32_t StencilDepthFailOp;
    int32_t StencilPassOp;
    int32_t StencilFunc;
};

struct PD3D11DepthStencilDesc {
    PLINTH_REFLECTED_CLASS(PD3D11DepthStencilDesc);

    int32_t DepthEnable;
    int32_t DepthWriteMask;
    int32_t DepthFunc;
    int32_t StencilEnable;
    uint8_t StencilReadMask;
    uint8_t StencilWriteMask;
    PD3D11DepthStencilOpDesc FrontFace;
    PD3D11DepthStencilOpDesc BackFace;
};

struct PD3D11RenderTargetBlendDesc {
    PLINTH_REFLECTED_CLASS(PD3D11RenderTargetBlendDesc);

    int32_t BlendEnable;
    int32_t SrcBlend;
    int32_t DestBlend;
    int32_t BlendOp;
    int32_t SrcBlendAlpha;
    int32_t DestBlendAlpha;
    int32_t BlendOpAlpha;
    uint8_t RenderTargetWriteMask;
};

struct PD3D11BlendDesc {
    PLINTH_REFLECTED_CLASS(PD3D11BlendDesc);

    static constexpr uint32_t kTargetCount = 8;

    int32_t AlphaToCoverageEnable;
    int32_t IndependentBlendEnable;
    PD3D11RenderTargetBlendDesc RenderTarget[kTargetCount];
};

class PShaderPassStateBase : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PShaderPassStateBase);

    static void reflectRegister();

    uint32_t m_importantState = 0;
};

class PShaderPassStateD3D11 : public PShaderPassStateBase {
public:
    PLINTH_REFLECTED_CLASS(PShaderPassStateD3D11);

    // The Direct3D defaults, except no culling and multisampling on.
    PShaderPassStateD3D11();
    // A copy shares the original's state objects and holds references of its own on them, so
    // either may release its objects first.
    PShaderPassStateD3D11(const PShaderPassStateD3D11& other);
    // Drops the references this state held before taking the other's.
    PShaderPassStateD3D11& operator=(const PShaderPassStateD3D11& other);
    // Releases nothing: the owner releases the objects through releaseStates.
    ~PShaderPassStateD3D11() = default;

    // Creates the state objects still missing; PE_UNKNOWN_ERROR when one cannot be made or named,
    // keeping those made before.
    PResult createStates();
    // Binds the state objects that exist on the context's immediate context; the wireframe
    // rasterizer when the context draws in wireframe and this state has one.
    PResult apply(const PRenderContext& context) const;
    // Releases the rasterizer, wireframe rasterizer, blend and depth-stencil objects, in that order.
    void releaseStates();

    static void reflectRegister();

    PD3D11RasterizerDesc m_rasterDesc;
    PD3D11DepthStencilDesc m_depthDesc;
    PD3D11BlendDesc m_blendDesc;
    uint8_t m_stencilRef = 0;
    // Null until created.
    ID3D11RasterizerState* m_rasterState = nullptr;
    ID3D11RasterizerState* m_wireframeRasterState = nullptr;
    ID3D11DepthStencilState* m_depthStencilState = nullptr;
    ID3D11BlendState* m_blendState = nullptr;
};

} // namespace Plinth::PRendering
