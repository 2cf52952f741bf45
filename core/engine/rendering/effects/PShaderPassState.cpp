/*
 * Describes the Direct3D 11 state descriptions to the reflection system and gives a new pass state
 * its defaults. Each description type has a file-level descriptor, built during static
 * initialisation, and an overload of getStaticClassDescriptor that binds the type's members to it.
 * The pass state's own two classes bind their members in reflectRegister instead. The constructor
 * fills the raster, depth and blend descriptions that the pass state holds, and those same three
 * are among its reflected members.
 */
#include "engine/rendering/effects/PShaderPassState.h"

#include <cstring>

#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"

namespace Plinth::PRendering {

namespace {

// The Direct3D descriptions are plain values stored float-aligned; registering one enters it in the
// type registry and the global namespace, where the cluster writer finds the types it describes.
template <class T>
class PDescriptionDescriptor : public PCompiledClassDescriptor<T, void, PClassDescriptorWrapper, 4> {
public:
    using PCompiledClassDescriptor<T, void, PClassDescriptorWrapper, 4>::PCompiledClassDescriptor;

    // The type enters the registry before it joins the namespace. `this->` is needed because the
    // base class depends on T, and an unqualified name would not be looked up there.
    void registerClass() override
    {
        PType::registerType(this);
        this->addToNamespace();
    }
};

// Passed for each field of the five descriptions, so that they all carry the same flag.
constexpr uint32_t kDescriptionMember = PClassDataMember::ReadOnlyForScripts;

} // namespace

// Built in this order, so the class indices follow the order of registration.
static PDescriptionDescriptor<PD3D11RasterizerDesc> s_rasterizerDescDescriptor("CD3D11_RASTERIZER_DESC");
static PDescriptionDescriptor<PD3D11DepthStencilOpDesc> s_depthStencilOpDescDescriptor("D3D11_DEPTH_STENCILOP_DESC");
static PDescriptionDescriptor<PD3D11DepthStencilDesc> s_depthStencilDescDescriptor("CD3D11_DEPTH_STENCIL_DESC");
// Stands before the blend description, whose RenderTarget array is made of this type; moving it
// would change the order of the class indices.
static PDescriptionDescriptor<PD3D11RenderTargetBlendDesc> s_targetBlendDescDescriptor(
    "D3D11_RENDER_TARGET_BLEND_DESC");
static PDescriptionDescriptor<PD3D11BlendDesc> s_blendDescDescriptor("CD3D11_BLEND_DESC");

PLINTH_CLASS_DESCRIPTOR(s_passStateBaseDescriptor, PCompiledClassDescriptor<PShaderPassStateBase>("PShaderPassStateBase"));
// Names PShaderPassStateBase as the parent class, whose descriptor is defined just above.
PLINTH_CLASS_DESCRIPTOR(s_passStateDescriptor,
                        PCompiledClassDescriptor<PShaderPassStateD3D11, PShaderPassStateBase>("PShaderPassStateD3D11"));

// A description's members are bound on its first request; later requests find them in place.
PClassDescriptor& getStaticClassDescriptor(PClassTag<PD3D11RasterizerDesc>)
{
    using R = PD3D11RasterizerDesc;
    // The lambda runs once, when control first passes here, and C++ makes other threads wait until
    // it has finished. It must not lead back into this function, since re-entering the
    // initialisation of a local static is undefined.
    static const bool described = [] {
        PClassDescriptor& d = s_rasterizerDescDescriptor;
        // The quoted text is the name the member is bound under and the pointer picks the field,
        // so renaming the C++ field alone leaves the bound name as it is.
        bindMember<"FillMode", &R::FillMode>(d, kDescriptionMember);
        bindMember<"CullMode", &R::CullMode>(d, kDescriptionMember);
        bindMember<"FrontCounterClockwise", &R::FrontCounterClockwise>(d, kDescriptionMember);
        bindMember<"DepthBias", &R::DepthBias>(d, kDescriptionMember);
        bindMember<"DepthBiasClamp", &R::DepthBiasClamp>(d, kDescriptionMember);
        bindMember<"SlopeScaledDepthBias", &R::SlopeScaledDepthBias>(d, kDescriptionMember);
        bindMember<"DepthClipEnable", &R::DepthClipEnable>(d, kDescriptionMember);
        bindMember<"ScissorEnable", &R::ScissorEnable>(d, kDescriptionMember);
        bindMember<"MultisampleEnable", &R::MultisampleEnable>(d, kDescriptionMember);
        bindMember<"AntialiasedLineEnable", &R::AntialiasedLineEnable>(d, kDescriptionMember);
        return true;
    }();
    (void)described;
    return s_rasterizerDescDescriptor;
}

PClassDescriptor& getStaticClassDescriptor(PClassTag<PD3D11DepthStencilOpDesc>)
{
    using O = PD3D11DepthStencilOpDesc;
    static const bool described = [] {
        PClassDescriptor& d = s_depthStencilOpDescDescriptor;
        bindMember<"StencilFailOp", &O::StencilFailOp>(d, kDescriptionMember);
        bindMember<"StencilDepthFailOp", &O::StencilDepthFailOp>(d, kDescriptionMember);
        bindMember<"StencilPassOp", &O::StencilPassOp>(d, kDescriptionMember);
        bindMember<"StencilFunc", &O::StencilFunc>(d, kDescriptionMember);
        return true;
    }();
    (void)described;
    return s_depthStencilOpDescDescriptor;
}

PClassDescriptor& getStaticClassDescriptor(PClassTag<PD3D11DepthStencilDesc>)
{
    using S = PD3D11DepthStencilDesc;
    static const bool described = [] {
        PClassDescriptor& d = s_depthStencilDescDescriptor;
        bindMember<"DepthEnable", &S::DepthEnable>(d, kDescriptionMember);
        bindMember<"DepthWriteMask", &S::DepthWriteMask>(d, kDescriptionMember);
        bindMember<"DepthFunc", &S::DepthFunc>(d, kDescriptionMember);
        bindMember<"StencilEnable", &S::StencilEnable>(d, kDescriptionMember);
        bindMember<"StencilReadMask", &S::StencilReadMask>(d, kDescriptionMember);
        bindMember<"StencilWriteMask", &S::StencilWriteMask>(d, kDescriptionMember);
        // Both faces have the type described by the overload above, so one description of the
        // stencil operations serves two members.
        bindMember<"FrontFace", &S::FrontFace>(d, kDescriptionMember);
        bindMember<"BackFace", &S::BackFace>(d, kDescriptionMember);
        return true;
    }();
    (void)described;
    return s_depthStencilDescDescriptor;
}

PClassDescriptor& getStaticClassDescriptor(PClassTag<PD3D11RenderTargetBlendDesc>)
{
    using T = PD3D11RenderTargetBlendDesc;
    static const bool described = [] {
        PClassDescriptor& d = s_targetBlendDescDescriptor;
        bindMember<"BlendEnable", &T::BlendEnable>(d, kDescriptionMember);
        bindMember<"SrcBlend", &T::SrcBlend>(d, kDescriptionMember);
        bindMember<"DestBlend", &T::DestBlend>(d, kDescriptionMember);
        bindMember<"BlendOp", &T::BlendOp>(d, kDescriptionMember);
        bindMember<"SrcBlendAlpha", &T::SrcBlendAlpha>(d, kDescriptionMember);
        bindMember<"DestBlendAlpha", &T::DestBlendAlpha>(d, kDescriptionMember);
        bindMember<"BlendOpAlpha", &T::BlendOpAlpha>(d, kDescriptionMember);
        bindMember<"RenderTargetWriteMask", &T::RenderTargetWriteMask>(d, kDescriptionMember);
        return true;
    }();
    (void)described;
    return s_targetBlendDescDescriptor;
}

PClassDescriptor& getStaticClassDescriptor(PClassTag<PD3D11BlendDesc>)
{
    using B = PD3D11BlendDesc;
    static const bool described = [] {
        PClassDescriptor& d = s_blendDescDescriptor;
        bindMember<"AlphaToCoverageEnable", &B::AlphaToCoverageEnable>(d, kDescriptionMember);
        bindMember<"IndependentBlendEnable", &B::IndependentBlendEnable>(d, kDescriptionMember);
        // Bound as one array member; the settings of a single target are described by the
        // PD3D11RenderTargetBlendDesc overload.
        bindMember<"RenderTarget", &B::RenderTarget>(d, kDescriptionMember);
        return true;
    }();
    (void)described;
    return s_blendDescDescriptor;
}

// The descriptions' padding bytes are zeroed too: the states are compared and stored byte for byte.
PShaderPassStateD3D11::PShaderPassStateD3D11()
{
    // Clearing has to come before the assignments, which it would otherwise wipe. Fields not named
    // afterwards keep zero, so there is no depth bias and the scissor test is off.
    std::memset(&m_rasterDesc, 0, sizeof m_rasterDesc);
    m_rasterDesc.FillMode = PD3D11RasterizerDesc::kFillSolid;
    // In Direct3D 11 cull mode 1 means no culling, so both sides of a triangle are drawn by
    // default.
    m_rasterDesc.CullMode = 1;
    m_rasterDesc.DepthClipEnable = 1;
    m_rasterDesc.MultisampleEnable = 1;

    std::memset(&m_depthDesc, 0, sizeof m_depthDesc);
    m_depthDesc.DepthEnable = 1;
    m_depthDesc.DepthWriteMask = 1;
    // Comparison 2 is Direct3D's "less": a pixel nearer than the stored depth passes and, with the
    // write mask on, replaces it, while one at equal depth fails.
    m_depthDesc.DepthFunc = 2;
    m_depthDesc.StencilReadMask = 0xff;
    m_depthDesc.StencilWriteMask = 0xff;
    // The order is stencil fail, depth fail, pass, function. Operation 1 keeps the stored stencil
    // value and function 8 always passes. StencilEnable stays zero, so these take effect only once
    // the test is switched on.
    m_depthDesc.FrontFace = {1, 1, 1, 8};
    // Copies the front values, so FrontFace has to be filled first.
    m_depthDesc.BackFace = m_depthDesc.FrontFace;

    std::memset(&m_blendDesc, 0, sizeof m_blendDesc);
    // Every target is filled although IndependentBlendEnable stays zero, in which case Direct3D
    // reads the first target only.
    for (PD3D11RenderTargetBlendDesc& target : m_blendDesc.RenderTarget) {
        // BlendEnable stays zero. Factor 2 is one, factor 1 is zero and operation 1 adds, so
        // switching blending on by itself still writes the source unchanged: 0.25 * 1 + 0.75 * 0 =
        // 0.25.
        target.SrcBlend = 2;
        target.DestBlend = 1;
        target.BlendOp = 1;
        target.SrcBlendAlpha = 2;
        target.DestBlendAlpha = 1;
        target.BlendOpAlpha = 1;
        // One bit each for red, green, blue and alpha, so all four channels are written.
        target.RenderTargetWriteMask = 0x0f;
    }
}

void PShaderPassStateBase::reflectRegister()
{
    PClassDescriptor& d = s_passStateBaseDescriptor;
    bindMember<"m_importantState", &PShaderPassStateBase::m_importantState>(d, PClassDataMember::ReadOnlyForScripts);
}

void PShaderPassStateD3D11::reflectRegister()
{
    using S = PShaderPassStateD3D11;
    PClassDescriptor& d = s_passStateDescriptor;
    // These four are bound without the read-only flag that m_importantState and the fields inside
    // the descriptions carry.
    bindMember<"m_rasterDesc", &S::m_rasterDesc>(d);
    bindMember<"m_depthDesc", &S::m_depthDesc>(d);
    bindMember<"m_blendDesc", &S::m_blendDesc>(d);
    bindMember<"m_stencilRef", &S::m_stencilRef>(d);
}

} // namespace Plinth::PRendering
