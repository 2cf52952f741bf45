#include <cstring>
#include <string>
#include <vector>

#include "engine/core/memory/PMemory.h"
#include "engine/d3d11/PD3D11CommandValues.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/PD3D11DebugDraw.h"
#include "engine/d3d11/PShaderCompiler.h"
#include "engine/geometry/PDataBlock.h"

// Windows headers last: their min and max macros would break the standard ones.
#include <d3d11.h>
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

constexpr const char* kDebugDrawPixelShaders[PD3D11DebugDrawResources::kPixelShaderCount] = {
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
    return compileShader(std::string(kDebugDrawCommon) + body, name, "main", profile, bytecode);
}

// A buffer of the description when the slot is still empty, named; false when the device refuses.
bool createBuffer(ID3D11Device& device, const D3D11_BUFFER_DESC& description, const char* name, ID3D11Buffer*& buffer)
{
    if (buffer)
        return true;
    if (FAILED(device.CreateBuffer(&description, nullptr, &buffer)) || !buffer) {
        buffer = nullptr;
        return false;
    }
    return setObjectName(buffer, name);
}

D3D11_BUFFER_DESC describeBuffer(uint32_t bytes, D3D11_USAGE usage, uint32_t bindFlags, uint32_t cpuAccess,
                                 uint32_t miscFlags)
{
    D3D11_BUFFER_DESC description = {};
    description.ByteWidth = bytes;
    description.Usage = usage;
    description.BindFlags = bindFlags;
    description.CPUAccessFlags = cpuAccess;
    description.MiscFlags = miscFlags;
    return description;
}

bool createRawView(ID3D11Device& device, ID3D11Buffer* buffer, uint32_t bytes, ID3D11UnorderedAccessView*& view)
{
    if (view)
        return true;
    D3D11_UNORDERED_ACCESS_VIEW_DESC description = {};
    description.Format = DXGI_FORMAT_R32_TYPELESS;
    description.ViewDimension = D3D11_UAV_DIMENSION_BUFFER;
    description.Buffer.FirstElement = 0;
    description.Buffer.NumElements = bytes / 4;
    description.Buffer.Flags = D3D11_BUFFER_UAV_FLAG_RAW;
    if (FAILED(device.CreateUnorderedAccessView(buffer, &description, &view)) || !view) {
        view = nullptr;
        return false;
    }
    return setObjectName(view, "DynamicRingView");
}

// Copies `bytes` from the CPU copy into the buffer, discarding what it held.
bool upload(ID3D11DeviceContext& immediate, ID3D11Buffer* buffer, const uint8_t* copy, uint32_t bytes)
{
    if (bytes == 0)
        return true;
    D3D11_MAPPED_SUBRESOURCE mapped = {};
    if (FAILED(immediate.Map(buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped)) || !mapped.pData)
        return false;
    std::memcpy(mapped.pData, copy, bytes);
    immediate.Unmap(buffer, 0);
    return true;
}

void freeAligned(uint8_t*& block)
{
    deallocate(block);
    block = nullptr;
}

} // namespace

PResult PD3D11Context::createDebugDrawResources()
{
    ID3D11Device& device = *m_device;
    PD3D11DebugDrawResources& draw = m_debugDraw;
    const D3D11_BUFFER_DESC vertexBuffer = describeBuffer(PD3D11DebugDrawResources::kBufferBytes, D3D11_USAGE_DYNAMIC,
                                                          D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_WRITE, 0);
    for (ID3D11Buffer*& buffer : draw.m_vertexBuffers) {
        if (!createBuffer(device, vertexBuffer, "DebugDrawVertexBuffer", buffer))
            return PE_UNKNOWN_ERROR;
    }
    draw.m_nextBuffer = 0;

    std::vector<uint8_t> vertexCode;
    if (compileDebugShader(kDebugDrawVertexShader, "DebugDrawVertexShader", "vs_4_0", vertexCode) != PE_OK)
        return PE_UNKNOWN_ERROR;
    if (!draw.m_vertexShader &&
        (FAILED(device.CreateVertexShader(vertexCode.data(), vertexCode.size(), nullptr, &draw.m_vertexShader)) ||
         !setObjectName(draw.m_vertexShader, "DebugDrawVertexShader")))
        return PE_UNKNOWN_ERROR;
    for (uint32_t i = 0; i < PD3D11DebugDrawResources::kPixelShaderCount; ++i) {
        if (draw.m_pixelShaders[i])
            continue;
        std::vector<uint8_t> pixelCode;
        if (compileDebugShader(kDebugDrawPixelShaders[i], "DebugDrawPixelShader", "ps_4_0", pixelCode) != PE_OK ||
            FAILED(device.CreatePixelShader(pixelCode.data(), pixelCode.size(), nullptr, &draw.m_pixelShaders[i])) ||
            !setObjectName(draw.m_pixelShaders[i], "DebugDrawPixelShader"))
            return PE_UNKNOWN_ERROR;
    }

    // Three streams over one record, each at offset 0 of its own slot.
    static const D3D11_INPUT_ELEMENT_DESC kElements[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"TEXCOORD", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"TEXCOORD", 1, DXGI_FORMAT_R32G32B32_FLOAT, 2, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
    };
    if (!draw.m_inputLayout && (FAILED(device.CreateInputLayout(kElements, std::size(kElements), vertexCode.data(),
                                                                vertexCode.size(), &draw.m_inputLayout)) ||
                                !setObjectName(draw.m_inputLayout, "DebugDrawInputLayout")))
        return PE_UNKNOWN_ERROR;

    if (draw.m_constantBuffer)
        return PE_OK;
    const D3D11_BUFFER_DESC constants = describeBuffer(PD3D11DebugDrawResources::kConstantBytes, D3D11_USAGE_DEFAULT,
                                                       D3D11_BIND_CONSTANT_BUFFER, 0, 0);
    if (FAILED(device.CreateBuffer(&constants, nullptr, &draw.m_constantBuffer)) || !draw.m_constantBuffer) {
        draw.m_constantBuffer = nullptr;
        return PE_INVALID_ARGUMENT;
    }
    return setObjectName(draw.m_constantBuffer, "DebugDrawConstantBuffer") ? PE_OK : PE_UNKNOWN_ERROR;
}

void PD3D11Context::releaseDebugDrawResources()
{
    PD3D11DebugDrawResources& draw = m_debugDraw;
    draw.m_passState.releaseStates();
    for (ID3D11Buffer*& buffer : draw.m_vertexBuffers)
        releaseObject(buffer);
    releaseObject(draw.m_vertexShader);
    for (ID3D11PixelShader*& shader : draw.m_pixelShaders)
        releaseObject(shader);
    releaseObject(draw.m_inputLayout);
    releaseObject(draw.m_constantBuffer);
}

PResult PD3D11Context::createCpuRing(ID3D11Device* device, uint32_t totalVertexBytes, uint32_t totalIndexBytes)
{
    PD3D11CpuRing& ring = m_cpuRing;
    ring.setBufferSizes(totalVertexBytes, totalIndexBytes);
    const D3D11_BUFFER_DESC vertices = describeBuffer(ring.m_vertexBufferBytes, D3D11_USAGE_DYNAMIC,
                                                      D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_WRITE, 0);
    const D3D11_BUFFER_DESC indices = describeBuffer(ring.m_indexBufferBytes, D3D11_USAGE_DYNAMIC,
                                                     D3D11_BIND_INDEX_BUFFER, D3D11_CPU_ACCESS_WRITE, 0);
    for (uint32_t slot = 0; slot < kTransientBufferCount; ++slot) {
        if (!createBuffer(*device, vertices, "CpuRingVertexBuffer", ring.m_vertexBuffers[slot]) ||
            !createBuffer(*device, indices, "CpuRingIndexBuffer", ring.m_indexBuffers[slot]))
            return PE_UNKNOWN_ERROR;
    }
    for (uint32_t slot = 0; slot < kTransientBufferCount; ++slot) {
        if (!ring.m_vertexCopies[slot])
            ring.m_vertexCopies[slot] = static_cast<uint8_t*>(newAligned16(ring.m_vertexBufferBytes));
        if (!ring.m_indexCopies[slot])
            ring.m_indexCopies[slot] = static_cast<uint8_t*>(newAligned16(ring.m_indexBufferBytes + 4));
        if (!ring.m_vertexCopies[slot] || !ring.m_indexCopies[slot])
            return PE_UNKNOWN_ERROR;
    }
    return PE_OK;
}

PResult PD3D11Context::createGpuRing(ID3D11Device* device, uint32_t totalVertexBytes, uint32_t totalIndexBytes)
{
    PD3D11GpuRing& ring = m_gpuRing;
    ring.setBufferSizes(totalVertexBytes, totalIndexBytes);
    const D3D11_BUFFER_DESC vertices =
        describeBuffer(ring.m_vertexBufferBytes, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER | D3D11_BIND_UNORDERED_ACCESS,
                       0, D3D11_RESOURCE_MISC_BUFFER_ALLOW_RAW_VIEWS);
    const D3D11_BUFFER_DESC indices =
        describeBuffer(ring.m_indexBufferBytes, D3D11_USAGE_DEFAULT, D3D11_BIND_INDEX_BUFFER | D3D11_BIND_UNORDERED_ACCESS,
                       0, D3D11_RESOURCE_MISC_BUFFER_ALLOW_RAW_VIEWS);
    for (uint32_t slot = 0; slot < kTransientBufferCount; ++slot) {
        if (!createBuffer(*device, vertices, "GpuRingVertexBuffer", ring.m_vertexBuffers[slot]) ||
            !createBuffer(*device, indices, "GpuRingIndexBuffer", ring.m_indexBuffers[slot]) ||
            !createRawView(*device, ring.m_vertexBuffers[slot], ring.m_vertexBufferBytes, ring.m_vertexViews[slot]) ||
            !createRawView(*device, ring.m_indexBuffers[slot], ring.m_indexBufferBytes, ring.m_indexViews[slot]))
            return PE_UNKNOWN_ERROR;
    }
    return PE_OK;
}

PResult PD3D11Context::uploadRingSlot(uint32_t slot)
{
    if (slot >= kTransientBufferCount)
        return PE_OUT_OF_RANGE;
    if (!m_immediateContext)
        return PE_NOT_INITIALISED;
    PD3D11CpuRing& ring = m_cpuRing;
    if (!upload(*m_immediateContext, ring.m_vertexBuffers[slot], ring.m_vertexCopies[slot],
                ring.m_vertexBytesWritten[slot]) ||
        !upload(*m_immediateContext, ring.m_indexBuffers[slot], ring.m_indexCopies[slot],
                ring.m_indexBytesWritten[slot]))
        return PE_UNKNOWN_ERROR;
    return PE_OK;
}

void PD3D11Context::releaseRings()
{
    for (uint32_t slot = 0; slot < kTransientBufferCount; ++slot) {
        releaseObject(m_cpuRing.m_vertexBuffers[slot]);
        releaseObject(m_cpuRing.m_indexBuffers[slot]);
        freeAligned(m_cpuRing.m_vertexCopies[slot]);
        freeAligned(m_cpuRing.m_indexCopies[slot]);
        releaseObject(m_gpuRing.m_vertexViews[slot]);
        releaseObject(m_gpuRing.m_indexViews[slot]);
        releaseObject(m_gpuRing.m_vertexBuffers[slot]);
        releaseObject(m_gpuRing.m_indexBuffers[slot]);
    }
}

namespace {

// What a block placed in the GPU-written ring has for processor data: not null, since its bytes
// are placed, but no address either, since the GPU writes them.
const void* const kWrittenOnTheGpu = reinterpret_cast<const void*>(uintptr_t(1));

uint32_t roundUp16(uint32_t bytes) { return (bytes + 15) & ~15u; }

// Points the entry at a ring buffer through a reference of its own, which the block's release
// gives back; the buffer it had, and its view, are let go.
template <class Entry>
void holdRingBuffer(Entry& entry, ID3D11Buffer* buffer)
{
    if (entry.m_buffer == buffer)
        return;
    if (buffer)
        buffer->AddRef();
    releaseObject(entry.m_view);
    releaseObject(entry.m_buffer);
    entry.m_buffer = buffer;
}

// Places one block at `offset` of the slot's buffer. `copy` is the slot's processor copy (null in
// the GPU-written ring); `view` the slot's unordered view (null in the CPU-written ring).
template <class Block>
void placeBlock(Block& block, uint32_t& offset, ID3D11Buffer* buffer, uint8_t* copy, bool gpu)
{
    auto& entry = block.m_buffers[block.m_currentBuffer];
    if (block.m_memoryType == PGeometry::kTransientMemoryType)
        entry.m_buffer = buffer;
    else
        holdRingBuffer(entry, buffer);
    if (buffer)
        block.m_state |= PGeometry::kBound;
    const void* data = gpu ? kWrittenOnTheGpu : copy ? copy + offset : nullptr;
    block.m_cpuData = data;
    block.m_dataFlags = data ? 0 : PGeometry::kDataNotPlaced;
    offset += roundUp16(block.m_dataSize);
}

} // namespace

PResult PD3D11Context::placeDataBlocks(uint32_t ring, PGeometry::PDataBlockD3D11* const* blocks, uint32_t count,
                                       PGeometry::PIndexDataBlockD3D11* indices)
{
    if (ring != kCpuRing && ring != kGpuRing)
        return PE_INVALID_ARGUMENT;
    PD3D11DynamicRing& target = ring == kCpuRing ? static_cast<PD3D11DynamicRing&>(m_cpuRing) : m_gpuRing;
    const bool gpu = ring == kGpuRing;
    const uint32_t slot = m_ringSlot;
    uint64_t vertexBytes = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (!blocks[i] || blocks[i]->m_currentBuffer >= blocks[i]->m_buffers.getCount())
            return PE_OUT_OF_RANGE;
        vertexBytes += roundUp16(blocks[i]->m_dataSize);
    }
    if (indices && indices->m_currentBuffer >= indices->m_buffers.getCount())
        return PE_OUT_OF_RANGE;
    const uint32_t indexBytes = indices ? roundUp16(indices->m_dataSize) : 0;
    if (target.m_vertexBytesWritten[slot] + vertexBytes > target.m_vertexBufferBytes ||
        uint64_t(target.m_indexBytesWritten[slot]) + indexBytes > target.m_indexBufferBytes)
        return PE_OUT_OF_MEMORY;

    uint32_t vertexOffset = target.m_vertexBytesWritten[slot];
    for (uint32_t i = 0; i < count; ++i) {
        PGeometry::PDataBlockD3D11& block = *blocks[i];
        if (block.m_dataSize) {
            block.m_offsetInVertexBuffer = vertexOffset;
            placeBlock(block, vertexOffset, target.m_vertexBuffers[slot], gpu ? nullptr : m_cpuRing.m_vertexCopies[slot],
                       gpu);
        }
        if (gpu) {
            // Compute work writes every block of the draw through the slot's view, an empty one through none.
            block.m_buffers[block.m_currentBuffer].m_sharedView = block.m_dataSize ? m_gpuRing.m_vertexViews[slot] : nullptr;
            block.m_state |= PGeometry::kBound;
        }
    }
    uint32_t indexOffset = target.m_indexBytesWritten[slot];
    if (indices && indexBytes) {
        indices->m_offsetInIndexBuffer = indexOffset;
        indices->m_dataSize = indexBytes;
        placeBlock(*indices, indexOffset, target.m_indexBuffers[slot], gpu ? nullptr : m_cpuRing.m_indexCopies[slot], gpu);
    }
    if (indices && gpu) {
        indices->m_buffers[indices->m_currentBuffer].m_sharedView = indexBytes ? m_gpuRing.m_indexViews[slot] : nullptr;
        indices->m_state |= PGeometry::kBound;
    }
    target.m_vertexBytesWritten[slot] = vertexOffset;
    target.m_indexBytesWritten[slot] = indexOffset;
    return PE_OK;
}

PResult PD3D11Context::drawDebug(uint32_t primitiveType, const float (*positions)[4], const float (*second)[4],
                                 const uint32_t* indices, uint32_t count, const PMatrix4* matrix,
                                 const float (&colour)[4])
{
    PD3D11DebugDrawResources& draw = m_debugDraw;
    ID3D11DeviceContext& immediate = *m_immediateContext;
    float constants[PD3D11DebugDrawResources::kConstantBytes / sizeof(float)];
    makeDebugDrawConstants(matrix, colour, constants);
    immediate.UpdateSubresource(draw.m_constantBuffer, 0, nullptr, constants, 0, 0);

    // Debug drawing takes whatever render state the render-state commands last set.
    draw.m_passState.releaseStates();
    draw.m_passState = m_scratchPassState;
    if (const PResult result = draw.m_passState.createStates(); result != PE_OK)
        return result;
    draw.m_texture = nullptr;
    draw.m_textureClass = PDebugTextureClass::Texture2D;
    draw.m_sampler = nullptr;
    if (count == 0)
        return PE_OK;
    const uint32_t topology = toD3D11Topology(primitiveType);
    if (!topology)
        return PE_INVALID_ARGUMENT;

    constexpr uint32_t kBatchRecords = PD3D11DebugDrawResources::kBatchRecords;
    PResult result = PE_OK;
    for (uint32_t first = 0; first < count; first += kBatchRecords) {
        const uint32_t batch = count - first < kBatchRecords ? count - first : kBatchRecords;
        ID3D11Buffer* buffer = draw.m_vertexBuffers[draw.m_nextBuffer];
        D3D11_MAPPED_SUBRESOURCE mapped = {};
        // A batch whose buffer cannot be written is left out; the others still draw.
        if (FAILED(immediate.Map(buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped)) || !mapped.pData) {
            result = PE_UNKNOWN_ERROR;
            continue;
        }
        writeDebugRecords(static_cast<uint8_t*>(mapped.pData), positions, second, indices, first, batch);
        immediate.Unmap(buffer, 0);
        draw.m_nextBuffer = (draw.m_nextBuffer + 1) % kTransientBufferCount;
        drawDebugBatch(buffer, topology, batch);
    }
    return result;
}

void PD3D11Context::drawDebugBatch(ID3D11Buffer* buffer, uint32_t topology, uint32_t count)
{
    PD3D11DebugDrawResources& draw = m_debugDraw;
    ID3D11DeviceContext& immediate = *m_immediateContext;
    draw.m_passState.apply(*this);
    m_bindingCache.setComputeShader(immediate, nullptr);
    m_bindingCache.setGeometryShader(immediate, nullptr);
    m_bindingCache.setInputLayout(immediate, draw.m_inputLayout);
    m_bindingCache.setVertexShader(immediate, draw.m_vertexShader);
    PD3D11DebugDrawResources::PixelShader pixelShader = PD3D11DebugDrawResources::kPlain;
    if (draw.m_texture && draw.m_textureClass == PDebugTextureClass::Texture2D)
        pixelShader = PD3D11DebugDrawResources::kSampled2D;
    else if (draw.m_texture && draw.m_textureClass == PDebugTextureClass::CubeMap)
        pixelShader = PD3D11DebugDrawResources::kSampledCube;
    m_bindingCache.setPixelShader(immediate, draw.m_pixelShaders[pixelShader]);
    m_bindingCache.setVertexConstantBuffer(immediate, draw.m_constantBuffer);
    m_bindingCache.setPixelConstantBuffer(immediate, draw.m_constantBuffer);
    m_bindingCache.setPixelView(immediate, draw.m_texture);
    m_bindingCache.setPixelSampler(immediate, draw.m_sampler);
    // The record's three streams are bound as three slots over the one buffer.
    ID3D11Buffer* const buffers[3] = {buffer, buffer, buffer};
    static constexpr uint32_t kStrides[3] = {PD3D11DebugDrawResources::kRecordBytes,
                                             PD3D11DebugDrawResources::kRecordBytes,
                                             PD3D11DebugDrawResources::kRecordBytes};
    static constexpr uint32_t kOffsets[3] = {0, 16, 32};
    m_bindingCache.setVertexBuffers(immediate, 3, buffers, kStrides, kOffsets);
    m_bindingCache.setTopology(immediate, topology);
    immediate.Draw(count, 0);
}

} // namespace Plinth::PRendering
