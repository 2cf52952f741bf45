#pragma once
// What clears by drawing need: a constant buffer with the clear colour and depth, a triangle that
// covers the viewport, a vertex shader that places it at the clear depth, pixel shaders that write
// the colour to 1 to 8 targets, and one pass state for each combination of the colour and depth
// flags. The triangle comes from a vertex buffer: the vertex id is not available to the shaders
// everywhere the back end runs.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "engine/rendering/effects/PShaderPassState.h"

struct ID3D11Buffer;
struct ID3D11Device;
struct ID3D11InputLayout;
struct ID3D11PixelShader;
struct ID3D11VertexShader;

namespace Plinth::PRendering {

class PD3D11DrawClear {
public:
    static constexpr uint32_t kPixelShaderCount = 8;
    // Indexed by the clear flags & 7.
    static constexpr uint32_t kPassStateCount = 8;
    // Colour (4 floats), then the depth four times.
    static constexpr uint32_t kConstantBufferBytes = 32;

    // The pass states' descriptions; no Direct3D object yet.
    PD3D11DrawClear();

    // Creates what is missing; PE_UNKNOWN_ERROR (keeping what was made) when a shader does not
    // compile or Direct3D refuses an object.
    PResult create(ID3D11Device& device);
    void release();

    // The description of the clear state with this index: depth always passes and is written with
    // bit 1, colour is written with bit 0, stencil is off.
    static void describePassState(PShaderPassStateD3D11& state, uint32_t index);
    // Makes the state write the stencil value everywhere; the state keeps it afterwards.
    static void describeStencilClear(PShaderPassStateD3D11& state, uint8_t stencil);

    ID3D11Buffer* m_constantBuffer = nullptr;
    ID3D11Buffer* m_vertexBuffer = nullptr;
    ID3D11InputLayout* m_inputLayout = nullptr;
    ID3D11VertexShader* m_vertexShader = nullptr;
    // Shader n writes targets 0 to n.
    ID3D11PixelShader* m_pixelShaders[kPixelShaderCount] = {};
    PShaderPassStateD3D11 m_passStates[kPassStateCount];
};

} // namespace Plinth::PRendering
