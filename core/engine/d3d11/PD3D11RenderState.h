#pragma once
// The render state the render-state commands edit: blending, colour writes, culling, fill mode,
// depth and stencil, in the description's terms. Debug drawing and blits draw with it.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "engine/rendering/effects/PShaderPassState.h"

namespace Plinth::PRendering {

struct PStencilFace;

class PD3D11RenderState {
public:
    PD3D11RenderState() = default;
    // Starts from the state given rather than the description's defaults.
    explicit PD3D11RenderState(const PShaderPassStateD3D11& state) : m_passState(state) {}

    PResult setBlendOp(uint32_t colourOp, uint32_t alphaOp);
    PResult setBlendFunc(uint8_t enable, uint32_t source, uint32_t destination);
    PResult setBlendFuncSeparate(uint8_t enable, uint32_t source, uint32_t destination, uint32_t sourceAlpha,
                                 uint32_t destinationAlpha);
    PResult setColourWriteMask(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
    // 0 none, 1 front, 2 back; front faces are clockwise whatever the mode.
    PResult setCullMode(uint32_t mode);
    // 1 wireframe, for every pass; anything else solid.
    PResult setFillMode(uint32_t mode);
    PResult setDepthTest(uint8_t enable, uint32_t function);
    PResult setDepthWrite(uint8_t write);
    // The front face's masks serve both faces; the references are not the description's.
    PResult setStencil(uint8_t enable, const PStencilFace& front, const PStencilFace& back);

    // The fill mode set.
    bool isWireframe() const;
    const PShaderPassStateD3D11& getPassState() const { return m_passState; }

private:
    PShaderPassStateD3D11 m_passState;
};

} // namespace Plinth::PRendering
