#pragma once
// The two rings of dynamic vertex and index buffers the render thread uploads generated geometry
// into, reused in cycles of 16 slots so that the CPU never writes a buffer the GPU may still read:
// one filled on the CPU and uploaded per slot, one filled by the GPU through raw views.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "engine/d3d11/PD3D11DebugDraw.h"

struct ID3D11Buffer;
struct ID3D11Device;
struct ID3D11DeviceContext;
struct ID3D11UnorderedAccessView;

namespace Plinth::PGeometry {
class PDataBlockD3D11;
class PIndexDataBlockD3D11;
}

namespace Plinth::PRendering {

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

// One buffer of a CPU-ring slot while it is mapped for a batch, and which of its 16-byte lines have
// been sent into it already.
struct PD3D11SlotMapping {
    // Null while the buffer is not mapped.
    uint8_t* m_address = nullptr;
    // One bit per line of the buffer; made with the ring.
    uint64_t* m_sentLines = nullptr;
    // The bits set, so that an upload of a slot sent whole need not look at them.
    uint32_t m_sentLineCount = 0;
};

// Filled on the CPU and uploaded per slot. A slot's buffer is mapped when the first block is placed
// in it, so that jobs can send their finished bytes straight in while others still run; the upload
// copies only the lines nobody sent, and unmaps.
struct PD3D11CpuRing : PD3D11DynamicRing {
    // 16-byte aligned; the index copies are 4 bytes longer than their buffers.
    uint8_t* m_vertexCopies[kTransientBufferCount] = {};
    uint8_t* m_indexCopies[kTransientBufferCount] = {};
    PD3D11SlotMapping m_vertexMappings[kTransientBufferCount];
    PD3D11SlotMapping m_indexMappings[kTransientBufferCount];
};

// Filled by the GPU through raw views.
struct PD3D11GpuRing : PD3D11DynamicRing {
    ID3D11UnorderedAccessView* m_vertexViews[kTransientBufferCount] = {};
    ID3D11UnorderedAccessView* m_indexViews[kTransientBufferCount] = {};
};

class PD3D11DynamicRings {
public:
    // The sizes asked for: two pairs of (vertex bytes, index bytes).
    void setRequestedBytes(const uint32_t (&ringBytes)[4]);
    const uint32_t (&getRequestedBytes() const)[4] { return m_requestedBytes; }
    // The one-pair request stores its sizes as the first pair instead of the second.
    void setSizesInFirstPair(bool firstPair) { m_sizesInFirstPair = firstPair; }
    bool areSizesInFirstPair() const { return m_sizesInFirstPair; }
    // The sizes of the rings: the larger of each pair.
    uint32_t getVertexBytes() const;
    uint32_t getIndexBytes() const;

    // Both rings at the requested sizes, the CPU one first; PE_UNKNOWN_ERROR (keeping what was
    // made) when the device refuses an object or memory runs out.
    PResult create(ID3D11Device& device);
    // Unmaps what is still mapped through `immediate` (null: nothing is) and releases everything.
    void release(ID3D11DeviceContext* immediate);

    // Makes the slot current and empties both rings' pair of that slot, unmapping a mapping that
    // no upload ended; PE_OUT_OF_RANGE past 15.
    PResult selectSlot(ID3D11DeviceContext* immediate, uint32_t slot);
    // Copies what was written into the CPU ring's slot to its buffers, through the mapping of a
    // mapped buffer (only the lines not sent) or a mapping of its own; PE_UNKNOWN_ERROR when a
    // buffer cannot be mapped (the index buffer is then not uploaded), PE_NOT_INITIALISED without a
    // device.
    PResult uploadSlot(ID3D11DeviceContext* immediate, uint32_t slot);
    // From any thread, while the slot is being filled: the bytes at `data`, inside a CPU-ring slot's
    // copy, are final. Their whole lines go into the slot's buffer now when it is mapped; the rest
    // waits for the upload. Nothing for bytes outside every copy.
    void sendPlacedBytes(const void* data, uint32_t bytes);
    // Places one dynamic-mesh draw's blocks in the current slot of the CPU-written ring (kCpuRing)
    // or the GPU-written one (kGpuRing) of the dynamic-geometry device: each block with bytes takes the next stretch of the
    // slot's buffer, its size rounded up to 16, in the current entry. A placed entry holds a
    // reference of its own to the ring's buffer, so releasing the block never releases the ring's;
    // a transient block (kTransientMemoryType), never released, borrows it.
    // PE_OUT_OF_MEMORY when the draw does not fit what is left of the slot, PE_OUT_OF_RANGE for a
    // block without a current entry, PE_INVALID_ARGUMENT for another ring; nothing changes then.
    // In the CPU-written ring, the slot's buffers that receive bytes are mapped through `immediate`
    // (null: none is) when they are not yet; a buffer that cannot be mapped is uploaded as usual.
    PResult place(ID3D11DeviceContext* immediate, uint32_t ring, PGeometry::PDataBlockD3D11* const* blocks,
                  uint32_t count, PGeometry::PIndexDataBlockD3D11* indices);

    uint32_t getSlot() const { return m_slot; }
    // The rings with what each slot holds.
    PD3D11CpuRing& getCpuRing() { return m_cpuRing; }
    PD3D11GpuRing& getGpuRing() { return m_gpuRing; }

private:
    PResult createCpuRing(ID3D11Device& device);
    PResult createGpuRing(ID3D11Device& device);

    uint32_t m_requestedBytes[4] = {0, 0, 1048576, 262144};
    bool m_sizesInFirstPair = false;
    uint32_t m_slot = 0;
    PD3D11CpuRing m_cpuRing;
    PD3D11GpuRing m_gpuRing;
};

} // namespace Plinth::PRendering
