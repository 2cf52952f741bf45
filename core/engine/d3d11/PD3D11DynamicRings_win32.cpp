#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <utility>

#include <emmintrin.h>

#include "engine/core/memory/PMemory.h"
#include "engine/d3d11/PD3D11DynamicRings.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/geometry/PDynamicGeometryDevice.h"

// Windows headers last: their min and max macros would break the standard ones.
#include <d3d11.h>
#include "engine/d3d11/PD3D11Buffers_win32.h"
#include "engine/device/PComReference_win32.h"

namespace Plinth::PRendering {

namespace {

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

constexpr uint32_t kLineBytes = 16;
constexpr uint32_t kLinesPerWord = 64;

// A buffer's last line may be a part of one.
uint32_t countLineWords(uint32_t bufferBytes)
{
    const uint32_t lines = (bufferBytes + kLineBytes - 1) / kLineBytes;
    return (lines + kLinesPerWord - 1) / kLinesPerWord;
}

// The buffer's whole contents discarded; null when it cannot be mapped.
uint8_t* mapDiscarding(ID3D11DeviceContext& immediate, ID3D11Buffer* buffer)
{
    D3D11_MAPPED_SUBRESOURCE mapped = {};
    if (FAILED(immediate.Map(buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped)))
        return nullptr;
    return static_cast<uint8_t*>(mapped.pData);
}

void closeMapping(ID3D11DeviceContext* immediate, ID3D11Buffer* buffer, PD3D11SlotMapping& mapping)
{
    if (!mapping.m_address)
        return;
    if (immediate)
        immediate->Unmap(buffer, 0);
    mapping.m_address = nullptr;
}

// Maps the slot's buffer for the batch, no line sent yet, unless it is mapped already.
void openMapping(ID3D11DeviceContext* immediate, ID3D11Buffer* buffer, uint32_t bufferBytes,
                 PD3D11SlotMapping& mapping)
{
    if (mapping.m_address || !immediate || !buffer || !mapping.m_sentLines)
        return;
    mapping.m_address = mapDiscarding(*immediate, buffer);
    // Lines are streamed in 16 bytes at a time; a mapping aligned to less (below feature level 10)
    // is left to the upload.
    if (reinterpret_cast<uintptr_t>(mapping.m_address) % kLineBytes)
        closeMapping(immediate, buffer, mapping);
    if (mapping.m_address) {
        std::fill_n(mapping.m_sentLines, countLineWords(bufferBytes), uint64_t(0));
        mapping.m_sentLineCount = 0;
    }
}

// How many lines from `line` on, up to `end`, are sent (or not, by `sent`), a word at a time.
uint32_t countRun(const PD3D11SlotMapping& mapping, uint32_t line, uint32_t end, bool sent)
{
    const uint32_t first = line;
    while (line < end) {
        const uint32_t bit = line % kLinesPerWord;
        uint64_t word = std::atomic_ref<uint64_t>(mapping.m_sentLines[line / kLinesPerWord]).load(std::memory_order_relaxed);
        word = (sent ? word : ~word) >> bit;
        const uint32_t run = std::min<uint32_t>(std::countr_one(word), kLinesPerWord - bit);
        line += run;
        if (run < kLinesPerWord - bit)
            break;
    }
    return std::min(line, end) - first;
}

// Copies lines [first, end) of the copy into the mapping and marks them sent.
void sendLines(PD3D11SlotMapping& mapping, const uint8_t* copy, uint32_t first, uint32_t end)
{
    // The buffer is only written: streaming stores spare reading its lines into the cache first.
    // Both sides are 16-byte aligned (the copies by allocation, a mapping kept only when it is).
    auto* to = reinterpret_cast<__m128i*>(mapping.m_address) + first;
    const auto* from = reinterpret_cast<const __m128i*>(copy) + first;
    for (uint32_t line = first; line < end; ++line)
        _mm_stream_si128(to++, _mm_load_si128(from++));
    _mm_sfence();
    // Neighbouring blocks share words: each line is marked by an atomic or of its word, and counted
    // unless it was marked before.
    uint32_t marked = 0;
    for (uint32_t line = first; line < end;) {
        const uint32_t bit = line % kLinesPerWord;
        const uint32_t count = std::min(end - line, kLinesPerWord - bit);
        const uint64_t bits = (count == kLinesPerWord ? ~uint64_t(0) : ((uint64_t(1) << count) - 1)) << bit;
        const uint64_t before =
            std::atomic_ref<uint64_t>(mapping.m_sentLines[line / kLinesPerWord]).fetch_or(bits, std::memory_order_relaxed);
        marked += uint32_t(std::popcount(bits & ~before));
        line += count;
    }
    std::atomic_ref<uint32_t>(mapping.m_sentLineCount).fetch_add(marked, std::memory_order_relaxed);
}

// Copies `bytes` from the CPU copy into the buffer, discarding what it held: through the batch's
// mapping, without the lines sent already, when the buffer is mapped; else through a mapping of its own.
bool upload(ID3D11DeviceContext& immediate, ID3D11Buffer* buffer, PD3D11SlotMapping& mapping, const uint8_t* copy,
            uint32_t bytes)
{
    if (!mapping.m_address) {
        if (bytes == 0)
            return true;
        uint8_t* mapped = mapDiscarding(immediate, buffer);
        if (!mapped)
            return false;
        std::memcpy(mapped, copy, bytes);
        immediate.Unmap(buffer, 0);
        return true;
    }
    const uint32_t lines = (bytes + kLineBytes - 1) / kLineBytes;
    // Only the slot's written lines are ever sent.
    const bool allSent = std::atomic_ref<uint32_t>(mapping.m_sentLineCount).load(std::memory_order_relaxed) == lines;
    for (uint32_t line = allSent ? lines : countRun(mapping, 0, lines, true); line < lines;) {
        const uint32_t first = line;
        line += countRun(mapping, line, lines, false);
        const uint32_t end = std::min(line * kLineBytes, bytes);
        std::memcpy(mapping.m_address + size_t(first) * kLineBytes, copy + size_t(first) * kLineBytes,
                    end - first * kLineBytes);
        line += countRun(mapping, line, lines, true);
    }
    closeMapping(&immediate, buffer, mapping);
    return true;
}

// Sends the whole lines of [data, data + bytes) when they lie in the slot's copy of a mapped buffer;
// true when they lie in the copy, mapped or not.
bool sendIfInside(PD3D11SlotMapping& mapping, const uint8_t* copy, uint32_t bufferBytes, uintptr_t data,
                  uint32_t bytes)
{
    const uintptr_t start = reinterpret_cast<uintptr_t>(copy);
    if (!copy || data < start || data - start > bufferBytes || bytes > bufferBytes - (data - start))
        return false;
    // The mapping belongs to the batch whose job calls: set before it started, cleared after it ended.
    if (mapping.m_address) {
        const uint32_t offset = uint32_t(data - start);
        const uint32_t first = (offset + kLineBytes - 1) / kLineBytes;
        const uint32_t end = (offset + bytes) / kLineBytes;
        if (first < end)
            sendLines(mapping, copy, first, end);
    }
    return true;
}

template <class Block>
void freeAligned(Block*& block)
{
    deallocate(block);
    block = nullptr;
}

} // namespace

PResult PD3D11DynamicRings::create(ID3D11Device& device)
{
    const PResult status = createCpuRing(device);
    return status != PE_OK ? status : createGpuRing(device);
}

PResult PD3D11DynamicRings::createCpuRing(ID3D11Device& device)
{
    PD3D11CpuRing& ring = m_cpuRing;
    ring.setBufferSizes(getVertexBytes(), getIndexBytes());
    const D3D11_BUFFER_DESC vertices = describeBuffer(ring.m_vertexBufferBytes, D3D11_USAGE_DYNAMIC,
                                                      D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_WRITE, 0);
    const D3D11_BUFFER_DESC indices = describeBuffer(ring.m_indexBufferBytes, D3D11_USAGE_DYNAMIC,
                                                     D3D11_BIND_INDEX_BUFFER, D3D11_CPU_ACCESS_WRITE, 0);
    for (uint32_t slot = 0; slot < kTransientBufferCount; ++slot) {
        if (!createBuffer(device, vertices, "CpuRingVertexBuffer", ring.m_vertexBuffers[slot]) ||
            !createBuffer(device, indices, "CpuRingIndexBuffer", ring.m_indexBuffers[slot]))
            return PE_UNKNOWN_ERROR;
    }
    for (uint32_t slot = 0; slot < kTransientBufferCount; ++slot) {
        if (!ring.m_vertexCopies[slot])
            ring.m_vertexCopies[slot] = static_cast<uint8_t*>(newAligned16(ring.m_vertexBufferBytes));
        if (!ring.m_indexCopies[slot])
            ring.m_indexCopies[slot] = static_cast<uint8_t*>(newAligned16(ring.m_indexBufferBytes + 4));
        if (!ring.m_vertexCopies[slot] || !ring.m_indexCopies[slot])
            return PE_UNKNOWN_ERROR;
        for (auto [mapping, bytes] : {std::pair{&ring.m_vertexMappings[slot], ring.m_vertexBufferBytes},
                                      std::pair{&ring.m_indexMappings[slot], ring.m_indexBufferBytes}}) {
            if (!mapping->m_sentLines)
                mapping->m_sentLines = static_cast<uint64_t*>(newAligned16(sizeof(uint64_t) * countLineWords(bytes)));
            if (!mapping->m_sentLines)
                return PE_UNKNOWN_ERROR;
        }
    }
    return PE_OK;
}

PResult PD3D11DynamicRings::createGpuRing(ID3D11Device& device)
{
    PD3D11GpuRing& ring = m_gpuRing;
    ring.setBufferSizes(getVertexBytes(), getIndexBytes());
    const D3D11_BUFFER_DESC vertices =
        describeBuffer(ring.m_vertexBufferBytes, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER | D3D11_BIND_UNORDERED_ACCESS,
                       0, D3D11_RESOURCE_MISC_BUFFER_ALLOW_RAW_VIEWS);
    const D3D11_BUFFER_DESC indices =
        describeBuffer(ring.m_indexBufferBytes, D3D11_USAGE_DEFAULT, D3D11_BIND_INDEX_BUFFER | D3D11_BIND_UNORDERED_ACCESS,
                       0, D3D11_RESOURCE_MISC_BUFFER_ALLOW_RAW_VIEWS);
    for (uint32_t slot = 0; slot < kTransientBufferCount; ++slot) {
        if (!createBuffer(device, vertices, "GpuRingVertexBuffer", ring.m_vertexBuffers[slot]) ||
            !createBuffer(device, indices, "GpuRingIndexBuffer", ring.m_indexBuffers[slot]) ||
            !createRawView(device, ring.m_vertexBuffers[slot], ring.m_vertexBufferBytes, ring.m_vertexViews[slot]) ||
            !createRawView(device, ring.m_indexBuffers[slot], ring.m_indexBufferBytes, ring.m_indexViews[slot]))
            return PE_UNKNOWN_ERROR;
    }
    return PE_OK;
}

PResult PD3D11DynamicRings::uploadSlot(ID3D11DeviceContext* immediate, uint32_t slot)
{
    if (slot >= kTransientBufferCount)
        return PE_OUT_OF_RANGE;
    if (!immediate)
        return PE_NOT_INITIALISED;
    PD3D11CpuRing& ring = m_cpuRing;
    if (!upload(*immediate, ring.m_vertexBuffers[slot], ring.m_vertexMappings[slot], ring.m_vertexCopies[slot],
                ring.m_vertexBytesWritten[slot]) ||
        !upload(*immediate, ring.m_indexBuffers[slot], ring.m_indexMappings[slot], ring.m_indexCopies[slot],
                ring.m_indexBytesWritten[slot]))
        return PE_UNKNOWN_ERROR;
    return PE_OK;
}

PResult PD3D11DynamicRings::selectSlot(ID3D11DeviceContext* immediate, uint32_t slot)
{
    if (slot >= kTransientBufferCount)
        return PE_OUT_OF_RANGE;
    m_slot = slot;
    // The lines a batch without upload sent would pass for the next batch's.
    closeMapping(immediate, m_cpuRing.m_vertexBuffers[slot], m_cpuRing.m_vertexMappings[slot]);
    closeMapping(immediate, m_cpuRing.m_indexBuffers[slot], m_cpuRing.m_indexMappings[slot]);
    m_cpuRing.m_vertexBytesWritten[slot] = m_cpuRing.m_indexBytesWritten[slot] = 0;
    m_gpuRing.m_vertexBytesWritten[slot] = m_gpuRing.m_indexBytesWritten[slot] = 0;
    return PE_OK;
}

void PD3D11DynamicRings::sendPlacedBytes(const void* data, uint32_t bytes)
{
    const auto address = reinterpret_cast<uintptr_t>(data);
    PD3D11CpuRing& ring = m_cpuRing;
    for (uint32_t slot = 0; slot < kTransientBufferCount; ++slot) {
        if (sendIfInside(ring.m_vertexMappings[slot], ring.m_vertexCopies[slot], ring.m_vertexBufferBytes, address,
                         bytes) ||
            sendIfInside(ring.m_indexMappings[slot], ring.m_indexCopies[slot], ring.m_indexBufferBytes, address, bytes))
            return;
    }
}

void PD3D11DynamicRings::release(ID3D11DeviceContext* immediate)
{
    for (uint32_t slot = 0; slot < kTransientBufferCount; ++slot) {
        closeMapping(immediate, m_cpuRing.m_vertexBuffers[slot], m_cpuRing.m_vertexMappings[slot]);
        closeMapping(immediate, m_cpuRing.m_indexBuffers[slot], m_cpuRing.m_indexMappings[slot]);
        releaseObject(m_cpuRing.m_vertexBuffers[slot]);
        releaseObject(m_cpuRing.m_indexBuffers[slot]);
        freeAligned(m_cpuRing.m_vertexCopies[slot]);
        freeAligned(m_cpuRing.m_indexCopies[slot]);
        freeAligned(m_cpuRing.m_vertexMappings[slot].m_sentLines);
        freeAligned(m_cpuRing.m_indexMappings[slot].m_sentLines);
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

using Device = PGeometry::PDynamicGeometryDevice;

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

PResult PD3D11DynamicRings::place(ID3D11DeviceContext* immediate, uint32_t ring,
                                  PGeometry::PDataBlockD3D11* const* blocks, uint32_t count,
                                  PGeometry::PIndexDataBlockD3D11* indices)
{
    if (ring != Device::kCpuRing && ring != Device::kGpuRing)
        return PE_INVALID_ARGUMENT;
    PD3D11DynamicRing& target = ring == Device::kCpuRing ? static_cast<PD3D11DynamicRing&>(m_cpuRing) : m_gpuRing;
    const bool gpu = ring == Device::kGpuRing;
    const uint32_t slot = m_slot;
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

    if (!gpu) {
        if (vertexBytes)
            openMapping(immediate, m_cpuRing.m_vertexBuffers[slot], m_cpuRing.m_vertexBufferBytes,
                        m_cpuRing.m_vertexMappings[slot]);
        if (indexBytes)
            openMapping(immediate, m_cpuRing.m_indexBuffers[slot], m_cpuRing.m_indexBufferBytes,
                        m_cpuRing.m_indexMappings[slot]);
    }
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

} // namespace Plinth::PRendering
