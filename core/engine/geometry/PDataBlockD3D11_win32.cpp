// Direct3D 11 buffers of vertex and index data blocks: immutable buffers from cluster data, empty
// dynamic buffers, the processor's mappings (through a staging buffer where the buffer itself
// cannot be reached), buffer counts and release. The index block differs from the vertex block
// only where its traits say.
#include <algorithm>
#include <cstring>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/device/PComReference_win32.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/device/PD3D11Mapping_win32.h"
#include "engine/device/PD3D11ObjectName_win32.h"
#include "engine/device/PEntryWait.h"
#include "engine/device/PRenderDevice.h"
#include "engine/geometry/PDataBlock.h"

namespace Plinth::PGeometry {

using PRendering::ensureStagingBuffer;
using PRendering::getRenderDevice;
using PRendering::mapResource;
using PRendering::PD3D11ContextLock;
using PRendering::releaseObject;
using PRendering::setObjectName;
using PRendering::writeMapType;

namespace {

// Declared without a body, so a block type that has no specialisation below fails to compile
// instead of falling back to some default.
template <class Block>
struct BlockTraits;

template <>
struct BlockTraits<PDataBlockD3D11> {
    static constexpr char kName[] = "PDataBlock";
    static constexpr uint32_t kBindFlag = D3D11_BIND_VERTEX_BUFFER;
    static constexpr const char* kEmptyBindWarning =
        "Binding 0-sized data block has no effect. No D3D11 buffers were created.";
    static constexpr const char* kUnboundWarning =
        "Trying to unbind a data block which is not currently bound. Operation has no effect.";
    // Buffers the processor cannot write directly are written through their staging buffer.
    static constexpr bool kWritesThroughStaging = true;

    // Where the block's data begins. createImmutableBuffers adds it to the cluster data's address,
    // and mappingAt adds it to the mapped address.
    static uint32_t getOffset(const PDataBlockD3D11& block) { return block.m_offsetInVertexBuffer; }
    // One element more than the data.
    static uint32_t getDynamicSize(const PDataBlockD3D11& block) { return block.m_stride + block.m_dataSize; }
};

template <>
struct BlockTraits<PIndexDataBlockD3D11> {
    static constexpr char kName[] = "PIndexDataBlock";
    static constexpr uint32_t kBindFlag = D3D11_BIND_INDEX_BUFFER;
    static constexpr const char* kEmptyBindWarning =
        "Binding 0-sized index data block has no effect. No D3D11 buffers were created.";
    static constexpr const char* kUnboundWarning =
        "Trying to unbind an index data block which is not currently bound. Operation has no effect.";
    // Makes mapForWrite map the buffer itself whatever its access flags say, and makes unmapWrite
    // skip the copy back. The two must read the same constant, or a write would be unmapped on the
    // wrong resource.
    static constexpr bool kWritesThroughStaging = false;

    static uint32_t getOffset(const PIndexDataBlockD3D11& block) { return block.m_offsetInIndexBuffer; }
    static uint32_t getDynamicSize(const PIndexDataBlockD3D11& block) { return block.m_dataSize; }
};

// The immediate context is not thread-safe, so each caller holds a PD3D11ContextLock while it uses
// the result.
ID3D11DeviceContext* getImmediateContext() { return getRenderDevice().getImmediateContext(); }

// Gives each entry its own buffer, all filled from the same bytes, and a raw view over it. kBound
// is set only once the whole loop has succeeded.
template <class Block>
PResult createImmutableBuffers(Block& block, const void* clusterData)
{
    using Traits = BlockTraits<Block>;
    PD3D11ContextLock lock;
    ID3D11Device* device = getRenderDevice().getDevice();
    // Without a device or without data this counts as success, but kBound stays clear and no
    // buffer exists. A caller cannot take PE_OK as proof that there is something to draw from.
    if (!device || block.m_dataSize == 0)
        return PE_OK;
    D3D11_BUFFER_DESC desc = {};
    // An immutable buffer must receive its contents at creation. With a non-zero size and null
    // clusterData, CreateBuffer therefore fails and the result is PE_UNKNOWN_ERROR.
    desc.ByteWidth = block.m_dataSize;
    desc.Usage = D3D11_USAGE_IMMUTABLE;
    desc.BindFlags = Traits::kBindFlag | D3D11_BIND_SHADER_RESOURCE;
    // Direct3D accepts the raw view below only on a buffer created with this flag; the typeless
    // 32-bit format and the RAW view flag complete the set.
    desc.MiscFlags = D3D11_RESOURCE_MISC_BUFFER_ALLOW_RAW_VIEWS;
    D3D11_SUBRESOURCE_DATA data = {};
    if (clusterData)
        data.pSysMem = static_cast<const uint8_t*>(clusterData) + Traits::getOffset(block);
    D3D11_SHADER_RESOURCE_VIEW_DESC viewDesc = {};
    viewDesc.Format = DXGI_FORMAT_R32_TYPELESS;
    viewDesc.ViewDimension = D3D11_SRV_DIMENSION_BUFFEREX;
    // A raw view counts 4-byte units, not vertices or indices: 1200 bytes give 300 elements. The
    // division rounds down, so 1202 bytes also give 300 and the last 2 bytes lie outside the view.
    viewDesc.BufferEx = {0, block.m_dataSize / 4, D3D11_BUFFEREX_SRV_FLAG_RAW};
    for (uint32_t i = 0; i < block.m_buffers.getCount(); ++i) {
        auto& entry = block.m_buffers[i];
        // The conditions run left to right: naming and the view both need the buffer, so its
        // creation and null check come first. A failed name counts as a failure like the others.
        if (FAILED(device->CreateBuffer(&desc, clusterData ? &data : nullptr, &entry.m_buffer)) || !entry.m_buffer ||
            !setObjectName(entry.m_buffer, Traits::kName) ||
            FAILED(device->CreateShaderResourceView(entry.m_buffer, &viewDesc, &entry.m_view)))
            return PE_UNKNOWN_ERROR;
    }
    block.m_state |= kBound;
    return PE_OK;
}

template <class Block>
PResult bindDynamicBuffers(Block& block)
{
    using Traits = BlockTraits<Block>;
    // Checked before the lock and the device are touched. An empty block is reported but still
    // returns PE_OK, and kBound stays clear.
    if (block.m_dataSize == 0) {
        PError::report(PChannel::Warning, "%s", Traits::kEmptyBindWarning);
        return PE_OK;
    }
    PD3D11ContextLock lock;
    ID3D11Device* device = getRenderDevice().getDevice();
    D3D11_BUFFER_DESC desc = {};
    // For a vertex block with a stride of 12 and 1200 bytes of data this asks for 1212 bytes; an
    // index block asks for exactly its data size.
    desc.ByteWidth = Traits::getDynamicSize(block);
    desc.Usage = D3D11_USAGE_DYNAMIC;
    desc.BindFlags = Traits::kBindFlag;
    // Write access alone: mapForWrite can map these buffers directly, while mapEntryForRead finds
    // no read flag and goes through a staging copy.
    desc.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
    for (uint32_t i = 0; i < block.m_buffers.getCount(); ++i) {
        auto& entry = block.m_buffers[i];
        if (!device || FAILED(device->CreateBuffer(&desc, nullptr, &entry.m_buffer)) || !entry.m_buffer)
            return PE_UNKNOWN_ERROR;
    }
    block.m_state |= kBound;
    return PE_OK;
}

// Goes through the m_useCount of the block's entries. The callers here run it before they take a
// context lock of their own, so the context is not held during the wait.
template <class Block>
void waitUntilIdle(const Block& block)
{
    PRendering::waitUntilUnused(block.m_buffers, &PDataBlockBufferD3D11::m_useCount);
}

template <class Block>
PResult unbindBuffers(Block& block)
{
    // Unbinding an unbound block is reported but succeeds. This path returns before the wait, so
    // it says nothing about whether the entries are still in use.
    if (!block.isBound()) {
        PError::report(PChannel::Warning, "%s", BlockTraits<Block>::kUnboundWarning);
        return PE_OK;
    }
    waitUntilIdle(block);
    PD3D11ContextLock lock;
    for (uint32_t i = 0; i < block.m_buffers.getCount(); ++i) {
        auto& entry = block.m_buffers[i];
        // The shared view is lent by the renderer and stays, as does a transient block's buffer.
        releaseObject(entry.m_view);
        // A transient block does not own its buffer, so the entry only forgets the pointer.
        // Releasing it would give up a reference that belongs to someone else.
        if (block.m_memoryType == kTransientMemoryType)
            entry.m_buffer = nullptr;
        else
            releaseObject(entry.m_buffer);
        // Released for every memory type: the staging buffer is made for this entry by the mapping
        // functions, even where the main buffer is lent.
        releaseObject(entry.m_stagingBuffer);
    }
    block.m_state &= ~kBound;
    return PE_OK;
}

// Changes the number of buffer entries. A bound block is unbound first, even when the count turns
// out to be the same, so the caller has to bind or create its buffers again afterwards.
template <class Block>
PResult resize(Block& block, uint32_t count)
{
    if (block.isBound()) {
        if (const PResult result = block.unbind(); result != PE_OK)
            return result;
    }
    // A block keeps at least one entry: a request for 0 becomes 1.
    count = std::max(count, 1u);
    if (count == block.m_buffers.getCount())
        return PE_OK;
    // The wait inside unbindBuffers is reached only by a bound block. This one covers the block
    // that was already unbound, whose entries are about to be replaced.
    waitUntilIdle(block);
    return block.m_buffers.resize(count);
}

template <class Block>
ID3D11ShaderResourceView* viewOf(const Block& block, uint32_t index)
{
    // The bound test comes first, so an unbound block answers null for any index, and so does an
    // index past the last entry.
    return block.isBound() && index < block.m_buffers.getCount() ? block.m_buffers[index].m_view : nullptr;
}

template <class Block>
PDataBlockMapping mappingAt(const Block& block, void* mapped)
{
    return {static_cast<uint8_t*>(mapped) + BlockTraits<Block>::getOffset(block), block.m_dataSize};
}

// Maps one entry for reading, directly if the buffer allows it and otherwise through a staging
// copy. The index is not checked and nothing waits for users of the entry; mapForRead does both
// for the current one. On failure `mapping` is left as it was.
template <class Block>
PResult mapEntryForRead(Block& block, uint32_t index, PDataBlockMapping& mapping)
{
    PD3D11ContextLock lock;
    auto& entry = block.m_buffers[index];
    if (!entry.m_buffer)
        return PE_NULL_POINTER;
    D3D11_BUFFER_DESC desc;
    entry.m_buffer->GetDesc(&desc);
    void* mapped = nullptr;
    PResult result;
    if (desc.CPUAccessFlags & D3D11_CPU_ACCESS_READ) {
        result = mapResource(entry.m_buffer, D3D11_MAP_READ, &mapped);
    } else {
        result = ensureStagingBuffer(entry, desc);
        if (result == PE_OK) {
            // The copy has to be issued before the map, since the staging buffer would otherwise
            // show whatever an earlier use left in it.
            getImmediateContext()->CopyResource(entry.m_stagingBuffer, entry.m_buffer);
            result = mapResource(entry.m_stagingBuffer, D3D11_MAP_READ, &mapped);
        }
    }
    if (result == PE_OK)
        mapping = mappingAt(block, mapped);
    return result;
}

// Opens one entry for writing; unmapWrite must follow, because on the staging path the data
// reaches the real buffer only there. The index must be valid, and `mapping` is written only on
// success.
template <class Block>
PResult mapForWrite(Block& block, uint32_t index, PDataBlockMapping& mapping)
{
    PD3D11ContextLock lock;
    auto& entry = block.m_buffers[index];
    if (!entry.m_buffer)
        return PE_NULL_POINTER;
    D3D11_BUFFER_DESC desc;
    entry.m_buffer->GetDesc(&desc);
    void* mapped = nullptr;
    PResult result;
    if ((desc.CPUAccessFlags & D3D11_CPU_ACCESS_WRITE) || !BlockTraits<Block>::kWritesThroughStaging) {
        result = mapResource(entry.m_buffer, writeMapType(desc), &mapped);
    } else {
        // Nothing is copied in: the caller rewrites the whole range.
        result = ensureStagingBuffer(entry, desc);
        if (result == PE_OK)
            result = mapResource(entry.m_stagingBuffer, D3D11_MAP_WRITE, &mapped);
    }
    if (result == PE_OK)
        mapping = mappingAt(block, mapped);
    return result;
}

// The entry must have a buffer, as GetDesc is called on it unchecked. Callers test m_buffer first.
template <class Entry>
bool isReadable(const Entry& entry)
{
    D3D11_BUFFER_DESC desc;
    entry.m_buffer->GetDesc(&desc);
    return (desc.CPUAccessFlags & D3D11_CPU_ACCESS_READ) != 0;
}

template <class Entry>
bool isWritable(const Entry& entry)
{
    D3D11_BUFFER_DESC desc;
    entry.m_buffer->GetDesc(&desc);
    return (desc.CPUAccessFlags & D3D11_CPU_ACCESS_WRITE) != 0;
}

// One mapping serves both accesses: the vertex block's readable entry, and any entry of an index
// block, which never reads through staging for a write.
template <class Block>
bool mapsOnce(const Block& block, uint32_t readIndex, uint32_t writeIndex)
{
    if (readIndex != writeIndex)
        return false;
    const auto& entry = block.m_buffers[readIndex];
    // The null test has to precede isReadable. A vertex entry without a buffer answers false, and
    // the two separate mappings then report the null pointer.
    return !BlockTraits<Block>::kWritesThroughStaging || (entry.m_buffer && isReadable(entry));
}

template <class Block>
PResult mapBoth(Block& block, uint32_t readIndex, PDataBlockMapping& read, uint32_t writeIndex,
                PDataBlockMapping& write)
{
    if (mapsOnce(block, readIndex, writeIndex)) {
        PD3D11ContextLock lock;
        auto& entry = block.m_buffers[readIndex];
        if (!entry.m_buffer)
            return PE_NULL_POINTER;
        void* mapped = nullptr;
        const PResult result = mapResource(entry.m_buffer, D3D11_MAP_READ_WRITE, &mapped);
        // Both results describe the same memory, so what is written through one is seen through
        // the other.
        if (result == PE_OK)
            read = write = mappingAt(block, mapped);
        return result;
    }
    // Both mappings are tried before either result is examined. If just one succeeded it is
    // undone, so the caller never holds half a pair: a failed read with a successful write unmaps
    // the write and returns the read's error. The read's error also wins when both fail.
    const PResult readResult = block.mapBufferForRead(readIndex, read);
    const PResult writeResult = block.mapBufferForWrite(writeIndex, write);
    if (readResult != PE_OK && writeResult == PE_OK)
        block.unmapWrittenBuffer(writeIndex);
    else if (readResult == PE_OK && writeResult != PE_OK)
        block.unmapBuffer(readIndex);
    return readResult != PE_OK ? readResult : writeResult;
}

template <class Block>
PResult unmapRead(Block& block, uint32_t index)
{
    PD3D11ContextLock lock;
    auto& entry = block.m_buffers[index];
    if (!entry.m_buffer)
        return PE_OK;
    // No record of the open mapping is kept. The choice repeats the read-flag test of
    // mapEntryForRead.
    const bool throughStaging = !isReadable(entry) && entry.m_stagingBuffer;
    getImmediateContext()->Unmap(throughStaging ? entry.m_stagingBuffer : entry.m_buffer, 0);
    return PE_OK;
}

template <class Block>
PResult unmapWrite(Block& block, uint32_t index)
{
    PD3D11ContextLock lock;
    auto& entry = block.m_buffers[index];
    if (!entry.m_buffer)
        return PE_OK;
    ID3D11DeviceContext* context = getImmediateContext();
    if (BlockTraits<Block>::kWritesThroughStaging && !isWritable(entry) && entry.m_stagingBuffer) {
        // Unmapping comes first because Direct3D cannot copy from a resource that is still mapped.
        // The copy takes the whole staging buffer, so bytes the caller left unwritten reach the
        // real buffer too.
        context->Unmap(entry.m_stagingBuffer, 0);
        context->CopyResource(entry.m_buffer, entry.m_stagingBuffer);
    } else {
        context->Unmap(entry.m_buffer, 0);
    }
    return PE_OK;
}

template <class Block>
PResult unmapBoth(Block& block, uint32_t readIndex, uint32_t writeIndex)
{
    // Recomputed from the indices, so they must be the pair given to mapBoth. A shared mapping is
    // unmapped once; otherwise both unmaps run even if the first fails, and the read's error is
    // returned first.
    const bool once = mapsOnce(block, readIndex, writeIndex);
    const PResult readResult = block.unmapBuffer(readIndex);
    if (once)
        return readResult;
    const PResult writeResult = block.unmapWrittenBuffer(writeIndex);
    return readResult != PE_OK ? readResult : writeResult;
}

} // namespace

PResult mapD3D11Buffer(void** out, ID3D11Buffer* buffer, uint32_t mapType)
{
    // Returns before `out` is touched, so a null buffer leaves the caller's pointer unchanged.
    // Past this point `out` must be valid and starts as null.
    if (!buffer)
        return PE_NULL_POINTER;
    *out = nullptr;
    PD3D11ContextLock lock;
    D3D11_MAP type = static_cast<D3D11_MAP>(mapType);
    // A plain write request is replaced by the write type that suits the buffer's description;
    // other map types pass through as given.
    if (type == D3D11_MAP_WRITE) {
        D3D11_BUFFER_DESC desc;
        buffer->GetDesc(&desc);
        type = writeMapType(desc);
    }
    return mapResource(buffer, type, out);
}

// The wait stands on its own because unbindBuffers waits only for a bound block. It belongs in
// this destructor: by the time a base destructor runs, the Block part that the base's casts reach
// is already destroyed.
PDataBlockD3D11::~PDataBlockD3D11()
{
    waitUntilBuffersIdle();
    unbindIfBound();
}

PIndexDataBlockD3D11::~PIndexDataBlockD3D11()
{
    waitUntilBuffersIdle();
    unbindIfBound();
}

// The members of this template cast `*this` to Block, which is valid only because each Block
// derives from the instantiation made for itself. The shared functions above then see the concrete
// type and its traits.
template <class Block>
PResult PDataBlockBuffersD3D11<Block>::createPlatformData(const void* clusterData)
{
    return createImmutableBuffers(static_cast<Block&>(*this), clusterData);
}

template <class Block>
PResult PDataBlockBuffersD3D11<Block>::bind()
{
    return bindDynamicBuffers(static_cast<Block&>(*this));
}

template <class Block>
PResult PDataBlockBuffersD3D11<Block>::unbind()
{
    return unbindBuffers(static_cast<Block&>(*this));
}

template <class Block>
PResult PDataBlockBuffersD3D11<Block>::resizeBuffers(uint32_t count)
{
    return resize(static_cast<Block&>(*this), count);
}

template <class Block>
void PDataBlockBuffersD3D11<Block>::waitUntilBuffersIdle() const
{
    waitUntilIdle(block());
}

template <class Block>
ID3D11ShaderResourceView* PDataBlockBuffersD3D11<Block>::getView(uint32_t index) const
{
    return viewOf(block(), index);
}

template <class Block>
PResult PDataBlockBuffersD3D11<Block>::mapBufferForRead(uint32_t index, PDataBlockMapping& mapping)
{
    return mapEntryForRead(static_cast<Block&>(*this), index, mapping);
}

template <class Block>
PResult PDataBlockBuffersD3D11<Block>::mapForRead(PDataBlockMapping& mapping)
{
    const uint32_t current = block().m_currentBuffer;
    // An out-of-range current entry is reported as PE_NULL_POINTER, the same code as an entry
    // without a buffer.
    if (current >= getBufferCount())
        return PE_NULL_POINTER;
    // Waits for all entries, not just the current one, before mapEntryForRead takes the lock.
    waitUntilIdle(block());
    return mapBufferForRead(current, mapping);
}

// Does not wait for the entry to fall idle; a caller that needs that calls waitUntilBuffersIdle
// first.
template <class Block>
PResult PDataBlockBuffersD3D11<Block>::mapBufferForWrite(uint32_t index, PDataBlockMapping& mapping)
{
    return mapForWrite(static_cast<Block&>(*this), index, mapping);
}

template <class Block>
PResult PDataBlockBuffersD3D11<Block>::mapBuffers(uint32_t readIndex, PDataBlockMapping& read, uint32_t writeIndex,
                                                  PDataBlockMapping& write)
{
    return mapBoth(static_cast<Block&>(*this), readIndex, read, writeIndex, write);
}

template <class Block>
PResult PDataBlockBuffersD3D11<Block>::unmapBuffer(uint32_t index)
{
    return unmapRead(static_cast<Block&>(*this), index);
}

template <class Block>
PResult PDataBlockBuffersD3D11<Block>::unmapWrittenBuffer(uint32_t index)
{
    return unmapWrite(static_cast<Block&>(*this), index);
}

template <class Block>
PResult PDataBlockBuffersD3D11<Block>::unmapBuffers(uint32_t readIndex, uint32_t writeIndex)
{
    return unmapBoth(static_cast<Block&>(*this), readIndex, writeIndex);
}

// The member definitions live in this source file, so other files can link only against the two
// instantiations made here.
template class PDataBlockBuffersD3D11<PDataBlockD3D11>;
template class PDataBlockBuffersD3D11<PIndexDataBlockD3D11>;

} // namespace Plinth::PGeometry
