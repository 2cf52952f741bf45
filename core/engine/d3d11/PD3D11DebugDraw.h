#pragma once
// The context's transient GPU buffers, reused in cycles of 16 so that the CPU never writes a buffer
// the GPU may still read: the vertex buffers and shaders of immediate debug drawing of points and
// lines, and the two rings of dynamic vertex and index buffers the render thread uploads generated
// geometry into. The pieces of debug drawing that need no device are here too.
#include <cstdint>

#include "engine/core/maths/PMatrix.h"
#include "engine/rendering/PShaderPassState.h"

struct ID3D11Buffer;
struct ID3D11InputLayout;
struct ID3D11PixelShader;
struct ID3D11SamplerState;
struct ID3D11ShaderResourceView;
struct ID3D11UnorderedAccessView;
struct ID3D11VertexShader;

namespace Plinth::PRendering {

constexpr uint32_t kTransientBufferCount = 16;

// What a debug draw samples; lines and points draw with the plain colour.
enum class PDebugTextureClass : uint32_t {
    Texture2D,
    Texture3D,
    CubeMap,
};

struct PD3D11DebugDrawResources {
    // One record per point or line vertex: position, then two texture coordinates (4 + 4 + 3 floats).
    static constexpr uint32_t kRecordBytes = 48;
    static constexpr uint32_t kBatchRecords = 4096;
    static constexpr uint32_t kBufferBytes = kRecordBytes * kBatchRecords;
    // A 4x4 matrix and a colour.
    static constexpr uint32_t kConstantBytes = 80;

    enum PixelShader : uint32_t { kPlain, kSampled2D, kSampledCube, kPixelShaderCount };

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

// The buffers of one ring and what was written into each slot's pair this frame.
struct PD3D11DynamicRing {
    ID3D11Buffer* m_vertexBuffers[kTransientBufferCount] = {};
    ID3D11Buffer* m_indexBuffers[kTransientBufferCount] = {};
    uint32_t m_vertexBytesWritten[kTransientBufferCount] = {};
    uint32_t m_indexBytesWritten[kTransientBufferCount] = {};
    uint32_t m_vertexBufferBytes = 0;
    uint32_t m_indexBufferBytes = 0;

    // A sixteenth of each total: 64 KiB of vertices and 16 KiB of indices for a total of 0; index
    // buffers have 16 bytes more.
    void setBufferSizes(uint32_t totalVertexBytes, uint32_t totalIndexBytes);
};

// Filled on the CPU and uploaded per slot.
struct PD3D11CpuRing : PD3D11DynamicRing {
    // 16-byte aligned; the index copies are 4 bytes longer than their buffers.
    uint8_t* m_vertexCopies[kTransientBufferCount] = {};
    uint8_t* m_indexCopies[kTransientBufferCount] = {};
};

// Filled by the GPU through raw views.
struct PD3D11GpuRing : PD3D11DynamicRing {
    ID3D11UnorderedAccessView* m_vertexViews[kTransientBufferCount] = {};
    ID3D11UnorderedAccessView* m_indexViews[kTransientBufferCount] = {};
};

// The debug constant block: the transform (identity for null), followed by the remap of depth
// from -1..1 to 0..1, then the colour.
void makeDebugDrawConstants(const PMatrix4* transform, const float (&colour)[4],
                            float (&constants)[PD3D11DebugDrawResources::kConstantBytes / sizeof(float)]);

// Writes `count` records from element `first` on: element k takes entry indices[k] of the arrays
// (entry k without indices), `positions` at offset 0 and, when given, `second` at offset 16. The
// rest of each record is left as it was.
void writeDebugRecords(uint8_t* records, const float (*positions)[4], const float (*second)[4], const uint32_t* indices,
                       uint32_t first, uint32_t count);

} // namespace Plinth::PRendering
