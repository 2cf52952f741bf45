#pragma once
// The vertex and index data blocks that mesh segments draw from: the platform-independent part of
// each (its layout), the Direct3D 11 part (its buffer entries, made on the installed render device
// and released with the block) and the final class. A CPU-only vertex block serves geometry built every frame.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PSharray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/geometry/PVertexStream.h"

struct ID3D11Buffer;
struct ID3D11ShaderResourceView;
struct ID3D11UnorderedAccessView;

namespace Plinth {
class PInstanceList;
}

namespace Plinth::PGeometry {

// Memory type of a block loaded or built normally.
constexpr uint8_t kDefaultMemoryType = 3;
// Memory type of the blocks a dynamic mesh's draw lays out: they live in the recording renderer's
// data area and are never destroyed, so they borrow the dynamic ring's buffer they are placed in
// instead of holding a reference that nothing would give back.
constexpr uint8_t kTransientMemoryType = 2;
// The index element code of 32-bit indices; every other code is drawn as 16-bit.
constexpr uint8_t kIndex32Type = 8;
// The index element code the engine gives 16-bit indices.
constexpr uint8_t kIndex16Type = 12;

// m_state bit: the block's Direct3D 11 buffers exist.
constexpr uint32_t kBound = 0x1;
// m_dataFlags while the block has a size but its bytes are not in processor memory.
constexpr uint8_t kDataNotPlaced = 4;

// What a mapping of a block's buffer gives: the address of the block's bytes and their size.
struct PDataBlockMapping {
    void* m_data = nullptr;
    uint32_t m_size = 0;
};

// Maps subresource 0 of any buffer for the processor; a plain write of a dynamic or staging buffer
// discards its contents. PE_NULL_POINTER for a null buffer, PE_UNKNOWN_ERROR when the map fails.
// `mapType` is Direct3D's map type.
PResult mapD3D11Buffer(void** out, ID3D11Buffer* buffer, uint32_t mapType);

// One set of a block's Direct3D 11 objects and the count of queued commands that read it; nothing
// of it is stored.
class PDataBlockBufferD3D11 : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PDataBlockBufferD3D11);

    ID3D11Buffer* m_buffer = nullptr;
    ID3D11ShaderResourceView* m_view = nullptr;
    // The unordered view of the dynamic ring slot that compute work writes the block through; lent
    // by the ring, never released by the block.
    ID3D11UnorderedAccessView* m_sharedView = nullptr;
    ID3D11Buffer* m_stagingBuffer = nullptr;
    int32_t m_useCount = 0;
};

class PIndexDataBlockBufferD3D11 : public PDataBlockBufferD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PIndexDataBlockBufferD3D11);
};

// The Direct3D 11 buffer operations of a vertex or index block, `Block`, whose fields they work on
// (its entries, state, size and offset).
template <class Block>
class PDataBlockBuffersD3D11 {
public:
    // The immutable buffers of every entry, filled from the cluster's data area (null: none) at the
    // block's offset, each with a raw view. Without a device, or for a block of no bytes, nothing
    // is made and PE_OK answered; PE_UNKNOWN_ERROR when Direct3D refuses (entries made stay). An
    // index block's buffers take index bindings, and it writes them directly, never through staging.
    PResult createPlatformData(const void* clusterData);
    // Empty dynamic buffers the processor writes, one per entry; a block of no bytes warns.
    PResult bind();
    // Releases the buffers once queued commands are done with them; an unbound block warns.
    PResult unbind();
    PResult unbindIfBound() { return isBound() ? unbind() : PE_OK; }
    bool isBound() const { return (block().m_state & kBound) != 0; }
    // Unbinds, then makes `count` entries (below 2: one), keeping the first ones; PE_OUT_OF_MEMORY
    // keeps the old entries. The block is left unbound.
    PResult resizeBuffers(uint32_t count);
    void waitUntilBuffersIdle() const;
    // Null when `index` is not below the buffer count or the block is not bound.
    ID3D11ShaderResourceView* getView(uint32_t index) const;
    uint32_t getBufferCount() const { return block().m_buffers.getCount(); }

    // The block's bytes in processor memory; a null address leaves them not placed.
    void setData(const void* data, uint32_t size)
    {
        mutableBlock().m_dataSize = size;
        mutableBlock().m_cpuData = data;
        setCpuDataPlaced(data != nullptr);
    }
    void setCpuDataPlaced(bool placed) { mutableBlock().m_dataFlags = placed ? 0 : kDataNotPlaced; }
    void setDataSize(uint32_t size) { mutableBlock().m_dataSize = size; }
    void setMemoryType(uint8_t type) { mutableBlock().m_memoryType = type; }

    // The processor's access to entry `index` (below the buffer count): {address of the block's
    // bytes, their size}. Buffers the processor cannot reach directly go through the entry's
    // staging buffer. PE_NULL_POINTER for an entry without buffer, PE_UNKNOWN_ERROR when a
    // Direct3D call fails. The lock is released when they return.
    PResult mapBufferForRead(uint32_t index, PDataBlockMapping& mapping);
    // The current entry for reading, once the commands queued on the block's buffers are done with
    // them (the block is waited for, never bound: an unbound block has nothing to read,
    // PE_NULL_POINTER). Ended with unmapBuffer of the current entry.
    PResult mapForRead(PDataBlockMapping& mapping);
    PResult mapBufferForWrite(uint32_t index, PDataBlockMapping& mapping);
    // One read and one write access at once; a single mapping when both are one readable entry.
    PResult mapBuffers(uint32_t readIndex, PDataBlockMapping& read, uint32_t writeIndex, PDataBlockMapping& write);
    PResult unmapBuffer(uint32_t index);
    // Ends a write; a staging buffer written goes into the buffer.
    PResult unmapWrittenBuffer(uint32_t index);
    PResult unmapBuffers(uint32_t readIndex, uint32_t writeIndex);

private:
    const Block& block() const { return static_cast<const Block&>(*this); }
    Block& mutableBlock() { return static_cast<Block&>(*this); }
};

class PDataBlockBase : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PDataBlockBase);
    static void reflectRegister();

    // Sets the stride and element count, then gives the block `streamCount` streams, new ones with
    // the stream defaults; PE_OUT_OF_MEMORY keeps the old streams.
    PResult setLayout(uint32_t stride, uint32_t elementCount, uint32_t streamCount);
    PResult setStreamCount(uint32_t count) { return m_streams.resize(count); }
    // The streams become the caller's array, borrowed; the block's own are freed.
    // PE_INVALID_ARGUMENT for a negative count.
    PResult setStreams(PVertexStream* streams, int32_t count) { return m_streams.setBorrowedStorage(streams, count); }

    uint32_t m_stride = 0;
    uint32_t m_elementCount = 0;
    PArray<PVertexStream> m_streams;
    uint32_t m_currentBuffer = 0;
    // 4 while a size is set but no CPU data placed; 1 or 2 while an entry is mapped.
    uint8_t m_dataFlags = 0;
    uint8_t m_memoryType = kDefaultMemoryType;
};

class PDataBlockD3D11 : public PDataBlockBase, public PDataBlockBuffersD3D11<PDataBlockD3D11> {
public:
    PLINTH_REFLECTED_CLASS(PDataBlockD3D11);
    static void reflectRegister();
    static PResult reflectFixupInstance(PInstanceList& instanceList);
    PDataBlockD3D11() { m_buffers.resize(1); }
    // Waits for the render thread and releases the buffers of a bound block.
    ~PDataBlockD3D11();

    // PE_OK when every element lies inside the data and every stream's element inside the stride.
    PResult checkLayout() const;


    PSharray<PDataBlockBufferD3D11> m_buffers;
    uint32_t m_offsetInVertexBuffer = 0;
    // Bit 0: the Direct3D 11 buffers exist.
    uint32_t m_state = 0;
    uint32_t m_dataSize = 0;
    const void* m_cpuData = nullptr;
};

class PDataBlock : public PDataBlockD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PDataBlock);
};

class PIndexDataBlockBase : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PIndexDataBlockBase);
    static void reflectRegister();

    uint32_t m_minimumIndex = 0;
    uint32_t m_maximumIndex = 0;
    uint32_t m_elementCount = 0;
    uint8_t m_type = kNoElementType;
    uint8_t m_memoryType = kDefaultMemoryType;
    uint8_t m_dataFlags = 0;
    uint32_t m_currentBuffer = 0;
};

class PIndexDataBlockD3D11 : public PIndexDataBlockBase, public PDataBlockBuffersD3D11<PIndexDataBlockD3D11> {
public:
    PLINTH_REFLECTED_CLASS(PIndexDataBlockD3D11);
    static void reflectRegister();
    static PResult reflectFixupInstance(PInstanceList& instanceList);
    PIndexDataBlockD3D11() { m_buffers.resize(1); }
    ~PIndexDataBlockD3D11();

    // 4 bytes per index for code 8, else 2.
    uint32_t getIndexSize() const { return m_type == kIndex32Type ? 4 : 2; }
    // PE_OK when every index lies inside the data.
    PResult checkLayout() const;


    PSharray<PIndexDataBlockBufferD3D11> m_buffers;
    uint32_t m_offsetInIndexBuffer = 0;
    uint32_t m_state = 0;
    uint32_t m_dataSize = 0;
    const void* m_cpuData = nullptr;
};

class PIndexDataBlock : public PIndexDataBlockD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PIndexDataBlock);
};

// A vertex block whose bytes are a CPU array, without buffers.
class PDynamicDataBlock : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PDynamicDataBlock);
    static void reflectRegister();
    static PResult reflectFixupInstance(PInstanceList& instanceList);

    // PE_OK when every element lies inside the bytes and every stream's element inside the stride.
    PResult checkLayout() const;
    // A new array of `size` bytes whose contents are not kept; nothing changes when the size is the
    // same. PE_OUT_OF_MEMORY keeps the old array.
    PResult setDataSize(uint32_t size);

    uint32_t m_stride = 0;
    uint32_t m_elementCount = 0;
    PArray<PVertexStream> m_streams;
    PArray<uint8_t> m_data;
};

} // namespace Plinth::PGeometry
