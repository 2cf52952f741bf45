/*
 * Records clear values, blend, raster, depth and stencil settings and target bindings in the
 * context's members; nothing here calls Direct3D. The state setters translate engine values into
 * Direct3D's numbering and write them to the descriptions in m_scratchPassState, where a later
 * call replaces what an earlier one left in the same field. Target bindings are kept by slot, and
 * setColorTarget and setDepthTarget store them a second time in m_requestedTargets.
 */
#include "engine/d3d11/PD3D11Context.h"

#include <initializer_list>
#include <utility>

#include "engine/d3d11/PD3D11CommandValues.h"

namespace Plinth::PRendering {
namespace {

// Direct3D's own enum values as plain integers, since this file does not include d3d11.h itself.
constexpr int32_t kCullNone = 1;
constexpr int32_t kBlendSourceAlpha = 5;
constexpr int32_t kBlendInverseSourceAlpha = 6;
// Modes 0, 1 and 2 map to none, front and back by adding kCullNone: mode 2 gives 3, Direct3D's
// back-face culling.
constexpr uint32_t kEngineCullModes = 3;

int32_t blendFactor(uint32_t engineValue) { return static_cast<int32_t>(toD3D11BlendFactor(engineValue)); }

} // namespace

void PD3D11Context::setClearColourPacked(uint32_t colour) { unpackClearColour(colour, m_clearColour); }

void PD3D11Context::setClearColour(float red, float green, float blue, float alpha)
{
    m_clearColour[0] = red;
    m_clearColour[1] = green;
    m_clearColour[2] = blue;
    m_clearColour[3] = alpha;
}

// Only the low 32 bits of the value hold the colour; the cast drops the rest.
void PD3D11Context::setClearColourBytes(uint64_t colour) { unpackClearColour(static_cast<uint32_t>(colour), m_clearColour); }

void PD3D11Context::setClearDepth(float depth) { m_clearDepth = depth; }

// Direct3D's stencil values have 8 bits, so 0x1ff is kept as 0xff.
void PD3D11Context::setClearStencil(uint32_t stencil) { m_clearStencil = stencil & 0xff; }

PResult PD3D11Context::setBlendOp(uint32_t colourOp, uint32_t alphaOp)
{
    PD3D11RenderTargetBlendDesc& target = m_scratchPassState.m_blendDesc.RenderTarget[0];
    target.BlendOp = static_cast<int32_t>(toD3D11BlendOp(colourOp));
    target.BlendOpAlpha = static_cast<int32_t>(toD3D11BlendOp(alphaOp));
    return PE_OK;
}

PResult PD3D11Context::setBlendFunc(uint8_t enable, uint32_t source, uint32_t destination)
{
    PD3D11BlendDesc& blend = m_scratchPassState.m_blendDesc;
    // With independent blending off, Direct3D applies RenderTarget[0] to all bound targets, which
    // is why the blend setters fill in that element alone.
    blend.IndependentBlendEnable = 0;
    blend.RenderTarget[0].BlendEnable = enable;
    blend.RenderTarget[0].SrcBlend = blendFactor(source);
    blend.RenderTarget[0].DestBlend = blendFactor(destination);
    // The alpha factors are fixed here whatever the arguments say; setBlendFuncSeparate is the way
    // to choose them.
    blend.RenderTarget[0].SrcBlendAlpha = kBlendSourceAlpha;
    blend.RenderTarget[0].DestBlendAlpha = kBlendInverseSourceAlpha;
    return PE_OK;
}

PResult PD3D11Context::setBlendFuncSeparate(uint8_t enable, uint32_t source, uint32_t destination,
                                            uint32_t sourceAlpha, uint32_t destinationAlpha)
{
    // This has to come first, because setBlendFunc overwrites both alpha factors. For the same
    // reason a later plain setBlendFunc discards the separate ones.
    setBlendFunc(enable, source, destination);
    m_scratchPassState.m_blendDesc.RenderTarget[0].SrcBlendAlpha = blendFactor(sourceAlpha);
    m_scratchPassState.m_blendDesc.RenderTarget[0].DestBlendAlpha = blendFactor(destinationAlpha);
    return PE_OK;
}

PResult PD3D11Context::setColourWriteMask(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
{
    // One bit per channel in Direct3D's order: red and alpha alone give 1 | 8 = 9.
    m_scratchPassState.m_blendDesc.RenderTarget[0].RenderTargetWriteMask =
        static_cast<uint8_t>((red ? 1 : 0) | (green ? 2 : 0) | (blue ? 4 : 0) | (alpha ? 8 : 0));
    return PE_OK;
}

PResult PD3D11Context::setCullMode(uint32_t mode)
{
    // A mode of 3 or more keeps the previous cull mode; the winding below is still set and the
    // call still succeeds.
    if (mode < kEngineCullModes)
        m_scratchPassState.m_rasterDesc.CullMode = kCullNone + static_cast<int32_t>(mode);
    // Clockwise triangles count as front faces, which decides what front and back culling remove.
    m_scratchPassState.m_rasterDesc.FrontCounterClockwise = 0;
    return PE_OK;
}

PResult PD3D11Context::setFillMode(uint32_t mode)
{
    m_scratchPassState.m_rasterDesc.FillMode =
        mode == 1 ? PD3D11RasterizerDesc::kFillWireframe : PD3D11RasterizerDesc::kFillSolid;
    return PE_OK;
}

PResult PD3D11Context::setDepthTest(uint8_t enable, uint32_t function)
{
    m_scratchPassState.m_depthDesc.DepthEnable = enable;
    m_scratchPassState.m_depthDesc.DepthFunc = static_cast<int32_t>(toD3D11Comparison(function));
    return PE_OK;
}

PResult PD3D11Context::setDepthWrite(uint8_t write)
{
    // 1 is Direct3D's "all" depth write mask and 0 its "zero".
    m_scratchPassState.m_depthDesc.DepthWriteMask = write ? 1 : 0;
    return PE_OK;
}

PResult PD3D11Context::setStencil(uint8_t enable, const PStencilFace& front, const PStencilFace& back)
{
    PD3D11DepthStencilDesc& depth = m_scratchPassState.m_depthDesc;
    depth.StencilEnable = enable;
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

PResult PD3D11Context::setColourTargetBinding(const PRenderTargetBinding* binding, uint32_t slot)
{
    if (slot >= kColourSlotCount)
        return PE_INVALID_ARGUMENT;
    // The binding is copied, so the caller's object may go away after the call. Null resets the
    // slot to a default binding.
    m_colourTargets[slot] = binding ? *binding : PRenderTargetBinding();
    return PE_OK;
}

PResult PD3D11Context::setDepthTargetBinding(const PRenderTargetBinding* binding)
{
    m_depthTargetBinding = binding ? *binding : PRenderTargetBinding();
    return PE_OK;
}

void PD3D11Context::setColorTarget(const PRenderTargetBinding* binding, uint32_t slot)
{
    // The renderer requests slots 0 to 3 only; the pass-on below refuses what lies beyond 7.
    if (slot < PRenderTargetState::kColourSlotCount)
        m_requestedTargets.setColourTarget(binding, slot);
    // The result is dropped, so a slot out of range changes nothing and goes unreported.
    setColourTargetBinding(binding, slot);
}

void PD3D11Context::setDepthTarget(const PRenderTargetBinding* binding)
{
    m_requestedTargets.setDepthTarget(binding);
    setDepthTargetBinding(binding);
}

} // namespace Plinth::PRendering
