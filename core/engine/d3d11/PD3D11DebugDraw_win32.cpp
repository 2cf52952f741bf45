/*
 * Compiles the debug shaders, creates their Direct3D objects and draws lines, points, textured
 * quads and cube map crosses. create has to succeed before anything is drawn. A draw uploads the
 * constant block, copies the context's render state into m_passState and sets m_texture,
 * m_textureClass and m_sampler; it then writes records into the next vertex buffer and calls
 * drawBatch, which reads those members to set up the pipeline. drawTexturedQuad and
 * drawCubeMapCross only build vertices and pass them to drawTextured.
 */
#include <cstring>
#include <string>
#include <vector>

#include "engine/d3d11/PD3D11CommandValues_local.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/PD3D11DebugDraw.h"
#include "engine/d3d11/PShaderCompiler.h"

// Windows headers last: their min and max macros would break the standard ones.
#include <d3d11.h>
#include "engine/d3d11/PD3D11Buffers_win32.h"
#include "engine/device/PComReference_win32.h"
#include "engine/device/PD3D11ObjectName_win32.h"

namespace Plinth::PRendering {

namespace {

// Shader model 4.0 code, compiled when the device is made. The vertex shader transforms the first
// stream and passes the other two on; the pixel shaders give the colour, alone or times a sample.
constexpr const char* kDebugDrawCommon = R"(
cbuffer DebugDrawConstants : register(b0)
{
    float4x4 g_transform;
    float4 g_colour;
};
struct DebugVertex
{
    float4 position : SV_Position;
    float4 texcoord0 : TEXCOORD0;
    float3 texcoord1 : TEXCOORD1;
};
)";

// The matrix is on the left of mul, so the position is a column vector. This fits HLSL's default
// column-major packing and the order in which makeDebugDrawConstants writes the elements.
constexpr const char* kDebugDrawVertexShader = R"(
DebugVertex main(float4 position : POSITION, float4 texcoord0 : TEXCOORD0, float3 texcoord1 : TEXCOORD1)
{
    DebugVertex output;
    output.position = mul(g_transform, position);
    output.texcoord0 = texcoord0;
    output.texcoord1 = texcoord1;
    return output;
}
)";

// The order must match the PixelShader enum, because create compiles element i into
// m_pixelShaders[i]. The 2D shader samples with the first two components of texcoord1; the cube
// shader uses all three as a direction.
constexpr const char* kDebugDrawPixelShaders[] = {
    R"(
float4 main(DebugVertex input) : SV_Target
{
    return g_colour;
}
)",
    R"(
Texture2D g_texture : register(t0);
SamplerState g_sampler : register(s0);
float4 main(DebugVertex input) : SV_Target
{
    return g_colour * g_texture.Sample(g_sampler, input.texcoord1.xy);
}
)",
    R"(
TextureCube g_texture : register(t0);
SamplerState g_sampler : register(s0);
float4 main(DebugVertex input) : SV_Target
{
    return g_colour * g_texture.Sample(g_sampler, input.texcoord1);
}
)",
};

PResult compileDebugShader(const char* body, const char* name, const char* profile, std::vector<uint8_t>& bytecode)
{
    // The common part goes first because each body uses its constants and the DebugVertex type.
    return compileShader(std::string(kDebugDrawCommon) + body, name, "main", profile, bytecode);
}

} // namespace

// After a failure, what was already created stays in the members until release. A repeated call
// keeps the shaders, input layout and constant buffer that exist.
PResult PD3D11DebugDraw::create(ID3D11Device& device)
{
    // Mapping with write-discard requires dynamic usage and CPU write access. One buffer is 48 *
    // 4096 = 196608 bytes, so the 16 together take 3 MiB.
    const D3D11_BUFFER_DESC vertexBuffer = describeBuffer(kBufferBytes, D3D11_USAGE_DYNAMIC,
                                                          D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_WRITE, 0);
    for (ID3D11Buffer*& buffer : m_vertexBuffers) {
        if (!createBuffer(device, vertexBuffer, "DebugDrawVertexBuffer", buffer))
            return PE_UNKNOWN_ERROR;
    }
    m_nextBuffer = 0;

    std::vector<uint8_t> vertexCode;
    // Compiled even when the vertex shader already exists, because the input layout below needs
    // the bytecode.
    if (compileDebugShader(kDebugDrawVertexShader, "DebugDrawVertexShader", "vs_4_0", vertexCode) != PE_OK)
        return PE_UNKNOWN_ERROR;
    if (!m_vertexShader &&
        (FAILED(device.CreateVertexShader(vertexCode.data(), vertexCode.size(), nullptr, &m_vertexShader)) ||
         !setObjectName(m_vertexShader, "DebugDrawVertexShader")))
        return PE_UNKNOWN_ERROR;
    for (uint32_t i = 0; i < kPixelShaderCount; ++i) {
        if (m_pixelShaders[i])
            continue;
        std::vector<uint8_t> pixelCode;
        if (compileDebugShader(kDebugDrawPixelShaders[i], "DebugDrawPixelShader", "ps_4_0", pixelCode) != PE_OK ||
            FAILED(device.CreatePixelShader(pixelCode.data(), pixelCode.size(), nullptr, &m_pixelShaders[i])) ||
            !setObjectName(m_pixelShaders[i], "DebugDrawPixelShader"))
            return PE_UNKNOWN_ERROR;
    }

    // Three streams over one record, each at offset 0 of its own slot.
    static const D3D11_INPUT_ELEMENT_DESC kElements[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"TEXCOORD", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"TEXCOORD", 1, DXGI_FORMAT_R32G32B32_FLOAT, 2, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
    };
    // Direct3D checks the elements against the input signature in the vertex shader's bytecode, so
    // a change to the shader's inputs must be repeated in kElements.
    if (!m_inputLayout && (FAILED(device.CreateInputLayout(kElements, std::size(kElements), vertexCode.data(),
                                                                vertexCode.size(), &m_inputLayout)) ||
                                !setObjectName(m_inputLayout, "DebugDrawInputLayout")))
        return PE_UNKNOWN_ERROR;

    if (m_constantBuffer)
        return PE_OK;
    // Default usage, because the block is written with UpdateSubresource, which does not accept
    // dynamic buffers. Its 80 bytes meet the rule that constant buffer sizes are multiples of 16.
    const D3D11_BUFFER_DESC constants = describeBuffer(kConstantBytes, D3D11_USAGE_DEFAULT,
                                                       D3D11_BIND_CONSTANT_BUFFER, 0, 0);
    if (FAILED(device.CreateBuffer(&constants, nullptr, &m_constantBuffer)) || !m_constantBuffer) {
        m_constantBuffer = nullptr;
        return PE_INVALID_ARGUMENT;
    }
    return setObjectName(m_constantBuffer, "DebugDrawConstantBuffer") ? PE_OK : PE_UNKNOWN_ERROR;
}

// m_texture and m_sampler are not released: they are plain pointers to objects owned elsewhere,
// set by the last draw without taking a reference.
void PD3D11DebugDraw::release()
{
    m_passState.releaseStates();
    for (ID3D11Buffer*& buffer : m_vertexBuffers)
        releaseObject(buffer);
    releaseObject(m_vertexShader);
    for (ID3D11PixelShader*& shader : m_pixelShaders)
        releaseObject(shader);
    releaseObject(m_inputLayout);
    releaseObject(m_constantBuffer);
}

PResult PD3D11DebugDraw::drawElements(uint32_t primitiveType, const float (*positions)[4], const float (*second)[4],
                                      const uint32_t* indices, uint32_t count, const PMatrix4* matrix,
                                      const float (&colour)[4])
{
    // The immediate context is dereferenced without a test, so it must exist before any draw.
    ID3D11DeviceContext& immediate = *m_context.getImmediateContext();
    float constants[kConstantBytes / sizeof(float)];
    makeDebugDrawConstants(matrix, colour, constants);
    immediate.UpdateSubresource(m_constantBuffer, 0, nullptr, constants, 0, 0);

    // Debug drawing takes whatever render state the render-state commands last set.
    m_passState.releaseStates();
    // The copy replaces the whole member, so the state objects made for the previous draw are
    // released first and new ones are created from the copied descriptions.
    m_passState = m_context.getRenderState().getPassState();
    if (const PResult result = m_passState.createStates(); result != PE_OK)
        return result;
    // Clears what an earlier textured draw left behind; with m_texture null, drawBatch picks the
    // plain colour shader.
    m_texture = nullptr;
    m_textureClass = PDebugTextureClass::Texture2D;
    m_sampler = nullptr;
    // An empty draw succeeds before the primitive type is examined, though the constants and
    // states have been updated by then.
    if (count == 0)
        return PE_OK;
    const uint32_t topology = toD3D11Topology(primitiveType);
    if (!topology)
        return PE_INVALID_ARGUMENT;

    PResult result = PE_OK;
    // 10000 elements make batches of 4096, 4096 and 1808, starting at 0, 4096 and 8192. The even
    // batch size keeps both ends of a line in a line list within one batch.
    for (uint32_t first = 0; first < count; first += kBatchRecords) {
        const uint32_t batch = count - first < kBatchRecords ? count - first : kBatchRecords;
        ID3D11Buffer* buffer = m_vertexBuffers[m_nextBuffer];
        D3D11_MAPPED_SUBRESOURCE mapped = {};
        // A batch whose buffer cannot be written is left out; the others still draw.
        if (FAILED(immediate.Map(buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped)) || !mapped.pData) {
            result = PE_UNKNOWN_ERROR;
            // m_nextBuffer has not moved, so the next batch tries the same buffer again.
            continue;
        }
        // Bytes 16 to 31 are written only when `second` is given and bytes 32 to 47 not at all.
        // After a discard they are undefined, which does not matter because the plain pixel shader
        // ignores both texture coordinates.
        writeDebugRecords(static_cast<uint8_t*>(mapped.pData), positions, second, indices, first, batch);
        // Direct3D does not allow drawing from a mapped buffer, so this comes before drawBatch.
        immediate.Unmap(buffer, 0);
        m_nextBuffer = (m_nextBuffer + 1) % kTransientBufferCount;
        drawBatch(buffer, topology, batch);
    }
    return result;
}

// Sets the pipeline from the members and draws `count` vertices from the start of the buffer. The
// caller must have created m_passState's states, chosen the texture and sampler and unmapped the
// buffer.
void PD3D11DebugDraw::drawBatch(ID3D11Buffer* buffer, uint32_t topology, uint32_t count)
{
    ID3D11DeviceContext& immediate = *m_context.getImmediateContext();
    PD3D11BindingCache& cache = m_context.getBindingCache();
    m_passState.apply(m_context);
    cache.setComputeShader(immediate, nullptr);
    // A geometry shader left over from earlier drawing would otherwise process the debug
    // primitives.
    cache.setGeometryShader(immediate, nullptr);
    cache.setInputLayout(immediate, m_inputLayout);
    cache.setVertexShader(immediate, m_vertexShader);
    // The plain shader is also the fallback for a null view, so a textured quad whose texture has
    // no view comes out solid white. The Texture3D class ends here too, as it has no shader of its
    // own.
    PixelShader pixelShader = kPlain;
    if (m_texture && m_textureClass == PDebugTextureClass::Texture2D)
        pixelShader = kSampled2D;
    else if (m_texture && m_textureClass == PDebugTextureClass::CubeMap)
        pixelShader = kSampledCube;
    cache.setPixelShader(immediate, m_pixelShaders[pixelShader]);
    // Both stages need the block: the vertex shader reads the transform, the pixel shaders the
    // colour.
    cache.setVertexConstantBuffer(immediate, m_constantBuffer);
    cache.setPixelConstantBuffer(immediate, m_constantBuffer);
    cache.setPixelView(immediate, m_texture);
    cache.setPixelSampler(immediate, m_sampler);
    // The record's three streams are bound as three slots over the one buffer.
    ID3D11Buffer* const buffers[3] = {buffer, buffer, buffer};
    static constexpr uint32_t kStrides[3] = {kRecordBytes,
                                             kRecordBytes,
                                             kRecordBytes};
    // The position takes bytes 0 to 15, the first texture coordinate 16 to 31 and the second 32 to
    // 43; the last 4 bytes of the 48 are unused.
    static constexpr uint32_t kOffsets[3] = {0, 16, 32};
    cache.setVertexBuffers(immediate, 3, buffers, kStrides, kOffsets);
    cache.setTopology(immediate, topology);
    immediate.Draw(count, 0);
}

PResult PD3D11DebugDraw::drawTexturedQuad(const PTexture2DD3D11& texture, float uMin, float vMin, float uMax, float vMax,
                                        PSamplerState* sampler)
{
    // Maps 0..1 to clip space -1..1: uMin = 0.25 gives x0 = -0.5. Clip y points up as v does, so
    // vMax becomes the upper edge y1.
    const float x0 = 2.0f * uMin - 1.0f;
    const float x1 = 2.0f * uMax - 1.0f;
    const float y0 = 2.0f * vMin - 1.0f;
    const float y1 = 2.0f * vMax - 1.0f;
    // What is drawn into is stored top row first; a loaded texture bottom row first.
    const bool drawnInto = texture.m_textureFlags & PTextureCommonBase::kHasRenderTarget;
    // These are the texture's v at the upper and lower edge. Row 0 lies at v = 0, so an image
    // stored top row first has v = 0 at the top, and one stored bottom row first has v = 1 there.
    const float top = drawnInto ? 0.0f : 1.0f;
    const float bottom = drawnInto ? 1.0f : 0.0f;
    // Each vertex is clip x and y, then u, v and a third coordinate that the 2D shader does not
    // read.
    const float vertices[6][5] = {{x0, y1, 0.0f, top, 1.0f},    {x0, y0, 0.0f, bottom, 1.0f},
                                  {x1, y1, 1.0f, top, 1.0f},    {x1, y1, 1.0f, top, 1.0f},
                                  {x0, y0, 0.0f, bottom, 1.0f}, {x1, y0, 1.0f, bottom, 1.0f}};
    const PTexture2DEntryD3D11* entry = texture.getEntry(0);
    return drawTextured(entry ? entry->m_shaderView : nullptr, PDebugTextureClass::Texture2D, sampler, vertices, 6);
}

PResult PD3D11DebugDraw::drawCubeMapCross(const PTextureCubeMapD3D11& cubeMap, float uMin, float vMin, float uMax,
                                        float vMax, PSamplerState* sampler)
{
    // Direct3D's cube face order; the values also index the directions table below, so the two
    // must stay in step.
    enum Face : uint32_t { PositiveX, NegativeX, PositiveY, NegativeY, PositiveZ, NegativeZ };
    // By row from the top, then by column.
    static constexpr Face kCells[2][3] = {{NegativeX, PositiveZ, PositiveX}, {NegativeZ, PositiveY, NegativeY}};
    // The direction that reaches a face at (s, t), both -1 to 1, s to the right and t down the face
    // as it is stored.
    const auto direction = [](Face face, float s, float t, float* out) {
        // For +X, the centre (0, 0) gives (1, 0, 0) and the middle of the right edge (1, 0) gives
        // (1, 0, -1). The vectors need no normalising, since cube sampling uses only their
        // direction.
        const float directions[6][3] = {{1, -t, -s}, {-1, -t, s}, {s, 1, t}, {s, -1, -t}, {s, -t, 1}, {-s, -t, -1}};
        std::memcpy(out, directions[face], sizeof directions[face]);
    };
    // The left and top edges with the size of the whole cross in clip space. The vertical start is
    // the top because rows are counted downwards.
    const float x0 = 2.0f * uMin - 1.0f;
    const float width = 2.0f * (uMax - uMin);
    const float y1 = 2.0f * vMax - 1.0f;
    const float height = 2.0f * (vMax - vMin);
    // Each cell's two triangles take its corners in the quad's order.
    static constexpr float kCorners[6][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    // Two rows of three faces with six vertices each make 36, well within one batch.
    float vertices[36][5];
    float(*vertex)[5] = vertices;
    for (uint32_t row = 0; row < 2; ++row) {
        for (uint32_t column = 0; column < 3; ++column) {
            // A corner's -1..1 becomes 0..1 within its cell. Over the full viewport (x0 = -1,
            // width = 2), column 1 runs from x = -1/3 to 1/3, and row 1 from y = 0 down to -1.
            for (const auto& corner : kCorners) {
                (*vertex)[0] = x0 + width * (column + (corner[0] + 1) / 2) / 3;
                (*vertex)[1] = y1 - height * (row + (corner[1] + 1) / 2) / 2;
                // Fills the vertex's last three floats, so that the corner's place in the cell and
                // its direction on the face come from the same s and t.
                direction(kCells[row][column], corner[0], corner[1], *vertex + 2);
                ++vertex;
            }
        }
    }
    const PTextureEntryD3D11<ID3D11Texture2D>* entry = cubeMap.getEntry(0);
    return drawTextured(entry ? entry->m_shaderView : nullptr, PDebugTextureClass::CubeMap, sampler, vertices, 36);
}

// Writes one buffer without splitting, so `count` must not exceed kBatchRecords.
PResult PD3D11DebugDraw::drawTextured(ID3D11ShaderResourceView* view, PDebugTextureClass textureClass,
                                    PSamplerState* sampler, const float (*vertices)[5], uint32_t count)
{
    static constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float constants[kConstantBytes / sizeof(float)];
    // Null means identity, but the depth remap still applies: the vertices' z = 0 and w = 1 give
    // depth 0.5, inside the clip range.
    makeDebugDrawConstants(nullptr, kWhite, constants);
    m_context.getImmediateContext()->UpdateSubresource(m_constantBuffer, 0, nullptr, constants, 0, 0);

    // The quad covers whatever is drawn: the current render state without depth testing.
    m_passState.releaseStates();
    m_passState = m_context.getRenderState().getPassState();
    // Changed in the copy only, so the context's own render state keeps its depth settings. With
    // the test disabled, Direct3D writes no depth either; stencil settings stay in force.
    m_passState.m_depthDesc.DepthEnable = FALSE;
    m_passState.m_depthDesc.DepthFunc = D3D11_COMPARISON_LESS;
    if (const PResult result = m_passState.createStates(); result != PE_OK)
        return result;

    // Sampler objects are made on first use.
    PSamplerState& samplerState = sampler ? *sampler : m_context.getDisplay().getDefaultSamplerState();
    samplerState.createPlatformData();
    m_texture = view;
    m_textureClass = textureClass;
    // Read after createPlatformData, since before the sampler's first use there may be no object
    // to take.
    m_sampler = samplerState.m_samplerState;

    ID3D11Buffer* buffer = m_vertexBuffers[m_nextBuffer];
    D3D11_MAPPED_SUBRESOURCE mapped = {};
    // On failure nothing is drawn and m_nextBuffer stays, so the next draw tries this buffer
    // again.
    if (FAILED(m_context.getImmediateContext()->Map(buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped)) || !mapped.pData)
        return PE_UNKNOWN_ERROR;
    for (uint32_t v = 0; v < count; ++v) {
        auto* record = reinterpret_cast<float*>(static_cast<uint8_t*>(mapped.pData) +
                                                v * kRecordBytes);
        // In record order: the position (x, y, 0, 1), four ones for texcoord0, which the pixel
        // shaders do not read, and the texture coordinate. That is 11 floats or 44 bytes, and the
        // record's last 4 bytes stay unwritten.
        const float values[11] = {vertices[v][0], vertices[v][1], 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                                  vertices[v][2], vertices[v][3], vertices[v][4]};
        memcpy(record, values, sizeof values);
    }
    m_context.getImmediateContext()->Unmap(buffer, 0);
    // Moving on gives the next draw a different buffer; after index 15 it wraps to 0.
    m_nextBuffer = (m_nextBuffer + 1) % kTransientBufferCount;
    drawBatch(buffer, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, count);
    return PE_OK;
}

} // namespace Plinth::PRendering
