#pragma once
// Immediate debug drawing of points, lines and textured quads: its vertex buffers, reused in cycles
// of 16 so that the CPU never writes a buffer the GPU may still read, and its shaders. The pieces of
// debug drawing that need no device are here too.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/PMatrix.h"
#include "engine/rendering/effects/PShaderPassState.h"

struct ID3D11Buffer;
struct ID3D11Device;
struct ID3D11InputLayout;
struct ID3D11PixelShader;
struct ID3D11SamplerState;
struct ID3D11ShaderResourceView;
struct ID3D11VertexShader;

namespace Plinth::PRendering {

constexpr uint32_t kTransientBufferCount = 16;

// What a debug draw samples; lines and points draw with the plain colour.
enum class PDebugTextureClass : uint32_t {
    Texture2D,
    Texture3D,
    CubeMap,
};

class PD3D11Context;
class PSamplerState;
class PTexture2DD3D11;
class PTextureCubeMapD3D11;

class PD3D11DebugDraw {
public:
    // One record per point or line vertex: position, then two texture coordinates (4 + 4 + 3 floats).
    static constexpr uint32_t kRecordBytes = 48;
    static constexpr uint32_t kBatchRecords = 4096;
    static constexpr uint32_t kBufferBytes = kRecordBytes * kBatchRecords;
    // A 4x4 matrix and a colour.
    static constexpr uint32_t kConstantBytes = 80;

    // Draws on the context's immediate context, through its binding cache, with the render state
    // its state commands set.
    explicit PD3D11DebugDraw(PD3D11Context& context) : m_context(context) {}
    PD3D11DebugDraw(const PD3D11DebugDraw&) = delete;
    PD3D11DebugDraw& operator=(const PD3D11DebugDraw&) = delete;

    // Creates what is missing; PE_UNKNOWN_ERROR when a shader does not compile or Direct3D refuses
    // an object, PE_INVALID_ARGUMENT when the constant buffer is refused.
    PResult create(ID3D11Device& device);
    void release();

    // Line or point elements in batches of 4096, with the state commands' render state, in the
    // colour, through the transform (identity for null); element k takes entry indices[k] when
    // indices are given, `second` is the line's other end. PE_INVALID_ARGUMENT for a primitive type
    // that cannot be drawn; PE_UNKNOWN_ERROR when a batch's buffer could not be written (that batch
    // is left out).
    PResult drawElements(uint32_t primitiveType, const float (*positions)[4], const float (*second)[4],
                         const uint32_t* indices, uint32_t count, const PMatrix4* transform,
                         const float (&colour)[4]);
    // The texture's entry 0 drawn over the rectangle (0..1 across the viewport, v upwards) with
    // the current render state, no depth test, in white, through the sampler (the context's default
    // one for null). PE_UNKNOWN_ERROR when the vertices cannot be written.
    PResult drawTexturedQuad(const PTexture2DD3D11& texture, float uMin, float vMin, float uMax, float vMax,
                             PSamplerState* sampler);
    // The cube map's six faces drawn as the quad would be, in a grid of three columns and two rows:
    // -X, +Z, +X along the top and -Z, +Y, -Y along the bottom, each face upright as the cube map
    // stores it.
    PResult drawCubeMapCross(const PTextureCubeMapD3D11& cubeMap, float uMin, float vMin, float uMax, float vMax,
                             PSamplerState* sampler);

    // The vertex buffer the next batch writes.
    uint32_t getNextBuffer() const { return m_nextBuffer; }

private:
    enum PixelShader : uint32_t { kPlain, kSampled2D, kSampledCube, kPixelShaderCount };

    // Vertices of clip x and y, then a texture coordinate, drawn as a triangle list in white with
    // the texture through the sampler (the default one for null) over the current render state,
    // without depth test. At most one batch of vertices.
    PResult drawTextured(ID3D11ShaderResourceView* view, PDebugTextureClass textureClass, PSamplerState* sampler,
                         const float (*vertices)[5], uint32_t count);
    void drawBatch(ID3D11Buffer* buffer, uint32_t topology, uint32_t count);

    PD3D11Context& m_context;
    ID3D11Buffer* m_vertexBuffers[kTransientBufferCount] = {};
    uint32_t m_nextBuffer = 0;
    ID3D11InputLayout* m_inputLayout = nullptr;
    ID3D11Buffer* m_constantBuffer = nullptr;
    ID3D11VertexShader* m_vertexShader = nullptr;
    ID3D11PixelShader* m_pixelShaders[kPixelShaderCount] = {};
    // Null: the plain colour.
    ID3D11ShaderResourceView* m_texture = nullptr;
    PDebugTextureClass m_textureClass = PDebugTextureClass::Texture2D;
    ID3D11SamplerState* m_sampler = nullptr;
    PShaderPassStateD3D11 m_passState;
};

// The debug constant block: the transform (identity for null), followed by the remap of depth
// from -1..1 to 0..1, then the colour.
void makeDebugDrawConstants(const PMatrix4* transform, const float (&colour)[4],
                            float (&constants)[PD3D11DebugDraw::kConstantBytes / sizeof(float)]);

// Writes `count` records from element `first` on: element k takes entry indices[k] of the arrays
// (entry k without indices), `positions` at offset 0 and, when given, `second` at offset 16. The
// rest of each record is left as it was.
void writeDebugRecords(uint8_t* records, const float (*positions)[4], const float (*second)[4], const uint32_t* indices,
                       uint32_t first, uint32_t count);

} // namespace Plinth::PRendering
