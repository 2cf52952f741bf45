/*
 * Describes the depth, stencil and colour-write states for clearing by drawing. The constructor
 * fills one state for each combination index, and `describeStencilClear` adds a stencil write to a
 * state that is already described.
 */
#include "engine/d3d11/PD3D11DrawClear.h"

#include <initializer_list>

namespace Plinth::PRendering {
namespace {

constexpr int32_t kComparisonAlways = 8;
constexpr int32_t kStencilKeep = 1;
constexpr int32_t kStencilReplace = 3;

void setFaces(PD3D11DepthStencilDesc& depth, int32_t operation)
{
    for (PD3D11DepthStencilOpDesc* face : {&depth.FrontFace, &depth.BackFace})
        *face = {operation, operation, operation, kComparisonAlways};
}

} // namespace

PD3D11DrawClear::PD3D11DrawClear()
{
    for (uint32_t index = 0; index < kPassStateCount; ++index)
        describePassState(m_passStates[index], index);
}

void PD3D11DrawClear::describePassState(PShaderPassStateD3D11& state, uint32_t index)
{
    PD3D11DepthStencilDesc& depth = state.m_depthDesc;
    // Direct3D writes no depth while the depth test is off, so the test stays on and passes
    // everything.
    depth.DepthEnable = 1;
    // Bit 1 of the index selects depth writes and bit 0 colour writes: 2 is depth only, 3 is both.
    depth.DepthWriteMask = (index >> 1) & 1;
    depth.DepthFunc = kComparisonAlways;
    depth.StencilEnable = 0;
    depth.StencilReadMask = 0xff;
    depth.StencilWriteMask = 0xff;
    setFaces(depth, kStencilKeep);
    state.m_blendDesc.RenderTarget[0].RenderTargetWriteMask = (index & 1) ? 15 : 0;
}

void PD3D11DrawClear::describeStencilClear(PShaderPassStateD3D11& state, uint8_t stencil)
{
    state.m_depthDesc.StencilEnable = 1;
    state.m_depthDesc.StencilReadMask = 0xff;
    state.m_depthDesc.StencilWriteMask = 0xff;
    // With every operation set to replace, the reference value is stored whatever the depth test
    // gives.
    setFaces(state.m_depthDesc, kStencilReplace);
    state.m_stencilRef = stencil;
}

} // namespace Plinth::PRendering
