/*
 * Translates the engine's render-state values into the fields of a Direct3D 11 pass state held in
 * memory. The setters make no device call; whoever draws reads the result through getPassState.
 * Blending and the write mask are edited on render target 0 alone. Setters change separate fields,
 * except that both blend-function setters write the same ones, so the later call wins.
 */
#include "engine/d3d11/PD3D11RenderState.h"

#include <initializer_list>
#include <utility>

#include "engine/d3d11/PD3D11CommandValues_local.h"
#include "engine/rendering/renderer/PRenderCommand.h"

namespace Plinth::PRendering {
namespace {

// These equal D3D11_CULL_NONE, D3D11_BLEND_SRC_ALPHA and D3D11_BLEND_INV_SRC_ALPHA and must stay
// so, because the description holds plain integers.
constexpr int32_t kCullNone = 1;
constexpr int32_t kBlendSourceAlpha = 5;
constexpr int32_t kBlendInverseSourceAlpha = 6;
constexpr uint32_t kEngineCullModes = 3;

int32_t blendFactor(uint32_t engineValue) { return static_cast<int32_t>(toD3D11BlendFactor(engineValue)); }

} // namespace

PResult PD3D11RenderState::setBlendOp(uint32_t colourOp, uint32_t alphaOp)
{
    PD3D11RenderTargetBlendDesc& target = m_passState.m_blendDesc.RenderTarget[0];
    target.BlendOp = static_cast<int32_t>(toD3D11BlendOp(colourOp));
    target.BlendOpAlpha = static_cast<int32_t>(toD3D11BlendOp(alphaOp));
    return PE_OK;
}

PResult PD3D11RenderState::setBlendFunc(uint8_t enable, uint32_t source, uint32_t destination)
{
    PD3D11BlendDesc& blend = m_passState.m_blendDesc;
    // With independent blending off, Direct3D applies the entry of target 0 to all bound targets.
    blend.IndependentBlendEnable = 0;
    blend.RenderTarget[0].BlendEnable = enable;
    blend.RenderTarget[0].SrcBlend = blendFactor(source);
    blend.RenderTarget[0].DestBlend = blendFactor(destination);
    // The alpha factors are fixed whatever the colour factors are, so this call replaces any set
    // earlier by setBlendFuncSeparate.
    blend.RenderTarget[0].SrcBlendAlpha = kBlendSourceAlpha;
    blend.RenderTarget[0].DestBlendAlpha = kBlendInverseSourceAlpha;
    return PE_OK;
}

PResult PD3D11RenderState::setBlendFuncSeparate(uint8_t enable, uint32_t source, uint32_t destination,
                                            uint32_t sourceAlpha, uint32_t destinationAlpha)
{
    // This has to come first, as it writes the fixed alpha factors that the next two lines
    // replace.
    setBlendFunc(enable, source, destination);
    m_passState.m_blendDesc.RenderTarget[0].SrcBlendAlpha = blendFactor(sourceAlpha);
    m_passState.m_blendDesc.RenderTarget[0].DestBlendAlpha = blendFactor(destinationAlpha);
    return PE_OK;
}

PResult PD3D11RenderState::setColourWriteMask(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
{
    // The bits are those of D3D11_COLOR_WRITE_ENABLE, and any nonzero argument counts as on: red
    // and alpha alone give 1 + 8 = 9, all four 15.
    m_passState.m_blendDesc.RenderTarget[0].RenderTargetWriteMask =
        static_cast<uint8_t>((red ? 1 : 0) | (green ? 2 : 0) | (blue ? 4 : 0) | (alpha ? 8 : 0));
    return PE_OK;
}

PResult PD3D11RenderState::setCullMode(uint32_t mode)
{
    // The engine's modes follow Direct3D's order one lower, so mode 2 gives 1 + 2 = 3,
    // D3D11_CULL_BACK. A mode of 3 or more keeps the previous culling and still returns PE_OK.
    if (mode < kEngineCullModes)
        m_passState.m_rasterDesc.CullMode = kCullNone + static_cast<int32_t>(mode);
    m_passState.m_rasterDesc.FrontCounterClockwise = 0;
    return PE_OK;
}

PResult PD3D11RenderState::setFillMode(uint32_t mode)
{
    m_passState.m_rasterDesc.FillMode =
        mode == 1 ? PD3D11RasterizerDesc::kFillWireframe : PD3D11RasterizerDesc::kFillSolid;
    return PE_OK;
}

PResult PD3D11RenderState::setDepthTest(uint8_t enable, uint32_t function)
{
    // Direct3D also stops depth writes while the test is off, whatever setDepthWrite chose.
    m_passState.m_depthDesc.DepthEnable = enable;
    m_passState.m_depthDesc.DepthFunc = static_cast<int32_t>(toD3D11Comparison(function));
    return PE_OK;
}

PResult PD3D11RenderState::setDepthWrite(uint8_t write)
{
    m_passState.m_depthDesc.DepthWriteMask = write ? 1 : 0;
    return PE_OK;
}

PResult PD3D11RenderState::setStencil(uint8_t enable, const PStencilFace& front, const PStencilFace& back)
{
    PD3D11DepthStencilDesc& depth = m_passState.m_depthDesc;
    depth.StencilEnable = enable;
    // Only the low 8 bits of a mask are kept, so 0x1ff becomes 0xff.
    depth.StencilReadMask = static_cast<uint8_t>(front.m_readMask);
    depth.StencilWriteMask = static_cast<uint8_t>(front.m_writeMask);
    // The references and the back face's masks have no place in the description: the reference
    // comes from the pass state.
    for (auto [face, engine] : {std::pair{&depth.FrontFace, &front}, std::pair{&depth.BackFace, &back}}) {
        face->StencilFunc = static_cast<int32_t>(toD3D11Comparison(engine->m_function));
        face->StencilFailOp = static_cast<int32_t>(toD3D11StencilOp(engine->m_fail));
        face->StencilDepthFailOp = static_cast<int32_t>(toD3D11StencilOp(engine->m_depthFail));
        face->StencilPassOp = static_cast<int32_t>(toD3D11StencilOp(engine->m_pass));
    }
    return PE_OK;
}

bool PD3D11RenderState::isWireframe() const
{
    return m_passState.m_rasterDesc.FillMode == PD3D11RasterizerDesc::kFillWireframe;
}

} // namespace Plinth::PRendering
