#pragma once
// What a dynamic mesh asks of the device on the render thread: room for its generated blocks in the
// dynamic rings, and the draws of those blocks. The back end's context answers it.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"

namespace Plinth::PGeometry {

class PDataBlockD3D11;
class PIndexDataBlockD3D11;

class PDynamicGeometryDevice {
public:
    // The ring the processor writes and the one compute work writes.
    static constexpr uint32_t kCpuRing = 0;
    static constexpr uint32_t kGpuRing = 1;

    // Places one draw's blocks in the ring's current slot: each block with bytes takes the next
    // stretch of the slot's buffer, its size rounded up to 16, in the current entry.
    // PE_OUT_OF_MEMORY when the draw does not fit what is left of the slot, PE_OUT_OF_RANGE for a
    // block without a current entry, PE_INVALID_ARGUMENT for another ring; nothing changes then.
    virtual PResult placeDataBlocks(uint32_t ring, PDataBlockD3D11* const* blocks, uint32_t count,
                                    PIndexDataBlockD3D11* indices) = 0;
    // From a job on any thread, before its slot is uploaded: the given bytes it wrote (an address in
    // a placed block of the CPU-written ring, and a count) are final. The device may take them into
    // the GPU buffer now, so that the upload has less to copy; whatever it leaves goes with the upload.
    virtual void sendPlacedBytes(const void*, uint32_t) {}
    // False for a primitive type that cannot be drawn; nothing to do for a count of 0.
    virtual bool draw(uint32_t primitiveType, uint32_t firstVertex, uint32_t vertexCount) = 0;
    virtual bool drawInstanced(uint32_t primitiveType, uint32_t firstVertex, uint32_t vertexCount,
                               uint32_t instanceCount) = 0;
    // From the block's buffer entry, 32-bit or 16-bit indices by the block's type.
    virtual bool drawIndexed(uint32_t primitiveType, uint32_t indexCount, const PIndexDataBlockD3D11& indices,
                             uint32_t entry) = 0;
    virtual bool drawIndexedInstanced(uint32_t primitiveType, uint32_t indexCount,
                                      const PIndexDataBlockD3D11& indices, uint32_t entry,
                                      uint32_t instanceCount) = 0;

protected:
    ~PDynamicGeometryDevice() = default;
};

} // namespace Plinth::PGeometry
