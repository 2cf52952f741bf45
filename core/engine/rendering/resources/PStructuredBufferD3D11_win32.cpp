// Direct3D 11 objects of structured buffers: the buffer of each entry with its shader and unordered
// views, the processor copy of a CPU-writable buffer, initial data copied in through a staging
// buffer where the buffer must stay writable by shaders, the processor's maps, and release.
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/rendering/resources/PResourceD3D11_local.h"
#include "engine/rendering/resources/PStructuredBuffer.h"

namespace Plinth::PRendering {
namespace {

// Empties an entry for both a new creation and the final release. It does not look at
// m_inUseCount, so waiting for queued commands is up to the caller.
void releaseEntry(PStructuredBufferEntryD3D11& entry)
{
    releaseObject(entry.m_shaderView);
    releaseObject(entry.m_unorderedView);
    releaseObject(entry.m_buffer);
    releaseObject(entry.m_stagingBuffer);
    deallocate(entry.m_cpuCopy);
    // Without this a second release would free the same block again.
    entry.m_cpuCopy = nullptr;
}

} // namespace

PResult PStructuredBufferD3D11::createPlatformData(uint32_t count, uint32_t size, uint32_t flags,
                                                   const void* initialData)
{
    // Data handed straight to createBuffers gives an immutable buffer without an unordered view,
    // which could not be cleared. So the buffer is made empty first and the data copied in
    // afterwards.
    if ((flags & kClearable) && initialData) {
        if (const PResult result = createBuffers(count, size, flags, nullptr); result != PE_OK)
            return result;
        return fillThroughStaging(initialData);
    }
    return createBuffers(count, size, flags, initialData);
}

// Remakes every entry with one description, then its views. A failure returns at once and leaves
// what was made so far in the entries, for releasePlatformData or the next creation to release.
PResult PStructuredBufferD3D11::createBuffers(uint32_t count, uint32_t size, uint32_t flags, const void* initialData)
{
    m_elementCount = count;
    m_elementSize = size;
    m_flags = flags;
    const bool cpuWritable = flags & kCpuWritable;
    // Direct3D allows unordered access on neither dynamic nor immutable buffers, so only the
    // default usage below gets it.
    const bool unordered = !cpuWritable && !initialData;
    const bool raw = flags & kRaw;
    {
        PD3D11ContextLock lock;
        ID3D11Device* device = getRenderDevice().getDevice();
        if (!device)
            return PE_UNKNOWN_ERROR;
        D3D11_BUFFER_DESC desc = {};
        desc.ByteWidth = count * size;
        // Three cases: CPU-writable is dynamic even with data, data alone makes it immutable, and
        // neither gives default usage, which shaders can write.
        desc.Usage = cpuWritable ? D3D11_USAGE_DYNAMIC : initialData ? D3D11_USAGE_IMMUTABLE : D3D11_USAGE_DEFAULT;
        desc.BindFlags = D3D11_BIND_SHADER_RESOURCE | (unordered ? D3D11_BIND_UNORDERED_ACCESS : 0);
        desc.CPUAccessFlags = cpuWritable ? D3D11_CPU_ACCESS_WRITE : 0;
        // Direct3D refuses both flags on one buffer, so a raw buffer is not structured and its
        // views must name a typeless format.
        desc.MiscFlags = raw ? D3D11_RESOURCE_MISC_BUFFER_ALLOW_RAW_VIEWS : D3D11_RESOURCE_MISC_BUFFER_STRUCTURED;
        desc.StructureByteStride = raw ? 4 : size;
        const D3D11_SUBRESOURCE_DATA data = {initialData, 0, 0};
        for (uint32_t i = 0; i < m_platformEntries.getCount(); ++i) {
            PStructuredBufferEntryD3D11& entry = m_platformEntries[i];
            // What an older creation made would be lost.
            releaseEntry(entry);
            if (FAILED(device->CreateBuffer(&desc, initialData ? &data : nullptr, &entry.m_buffer)) || !entry.m_buffer)
                return PE_UNKNOWN_ERROR;
            // The views, staging buffers and maps go by this description, not by the requested
            // flags.
            readDesc(entry.m_buffer, m_d3dDesc);
            // Sized from the buffer as made, so that the copy covers it entirely.
            if (cpuWritable && !(entry.m_cpuCopy = allocateAligned(m_d3dDesc.ByteWidth, 16)))
                return PE_OUT_OF_MEMORY;
        }
    }
    // Runs after the lock's scope has ended; createViews takes the lock itself.
    if (const PResult result = createShaderViews(); result != PE_OK)
        return result;
    return unordered ? createUnorderedViews() : PE_OK;
}

// Expects createBuffers to have succeeded, as it needs m_d3dDesc and a buffer in each entry. One
// temporary staging buffer holds the data and is copied into all of them.
PResult PStructuredBufferD3D11::fillThroughStaging(const void* initialData)
{
    PD3D11ContextLock lock;
    const PRenderDevice& context = getRenderDevice();
    ID3D11Device* device = context.getDevice();
    ID3D11DeviceContext* immediate = context.getImmediateContext();
    D3D11_BUFFER_DESC desc;
    // Starts from the real description because CopyResource needs both buffers to have the same
    // size.
    memcpy(&desc, &m_d3dDesc, sizeof desc);
    // A staging buffer may not be bound to the pipeline and must have some processor access, hence
    // the three changes.
    desc.Usage = D3D11_USAGE_STAGING;
    desc.BindFlags = 0;
    desc.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
    const D3D11_SUBRESOURCE_DATA data = {initialData, 0, 0};
    PComReference<ID3D11Buffer> staging;
    if (!device || !immediate || FAILED(device->CreateBuffer(&desc, &data, staging.out())) || !staging)
        return PE_UNKNOWN_ERROR;
    for (uint32_t i = 0; i < m_platformEntries.getCount(); ++i)
        immediate->CopyResource(m_platformEntries[i].m_buffer, staging.get());
    return PE_OK;
}

namespace {

// Makes each entry's missing view with `create`; nothing when the buffer was not made with
// `bindFlag`, PE_UNKNOWN_ERROR for an entry without buffer or a view Direct3D refuses.
template <class View, class Create>
PResult createViews(PStructuredBufferD3D11& buffer, uint32_t bindFlag, View* PStructuredBufferEntryD3D11::*view,
                    Create create)
{
    // A buffer made without this binding counts as success: createUnorderedViews on a dynamic
    // buffer returns PE_OK and makes nothing.
    if (!(buffer.m_d3dDesc.BindFlags & bindFlag))
        return PE_OK;
    PD3D11ContextLock lock;
    ID3D11Device* device = getRenderDevice().getDevice();
    if (!device)
        return PE_UNKNOWN_ERROR;
    for (uint32_t i = 0; i < buffer.getEntryCount(); ++i) {
        PStructuredBufferEntryD3D11& entry = buffer.m_platformEntries[i];
        // Existing views are kept, so a repeated call only fills gaps.
        if (entry.*view)
            continue;
        if (!entry.m_buffer || FAILED(create(*device, entry.m_buffer, &(entry.*view))))
            return PE_UNKNOWN_ERROR;
    }
    return PE_OK;
}

} // namespace

PResult PStructuredBufferD3D11::createShaderViews()
{
    const bool raw = m_flags & kRaw;
    D3D11_SHADER_RESOURCE_VIEW_DESC desc = {};
    desc.Format = DXGI_FORMAT_R32_TYPELESS;
    desc.ViewDimension = D3D11_SRV_DIMENSION_BUFFEREX;
    // Raw views count 32-bit words, not elements: a buffer of 1600 bytes has 400, whatever its
    // element size.
    desc.BufferEx = {0, m_d3dDesc.ByteWidth / 4, D3D11_BUFFEREX_SRV_FLAG_RAW};
    return createViews(*this, D3D11_BIND_SHADER_RESOURCE, &PStructuredBufferEntryD3D11::m_shaderView,
                       [&](ID3D11Device& device, ID3D11Buffer* resource, ID3D11ShaderResourceView** out) {
                           // A structured view covers the whole buffer with its stride.
                           return device.CreateShaderResourceView(resource, raw ? &desc : nullptr, out);
                       });
}

// Describes the view for one of two layouts: raw buffers are addressed in 32-bit words, structured
// ones in elements whose stride comes from the buffer, which is why their format must be unknown.
PResult PStructuredBufferD3D11::createUnorderedViews()
{
    D3D11_UNORDERED_ACCESS_VIEW_DESC desc = {};
    desc.ViewDimension = D3D11_UAV_DIMENSION_BUFFER;
    if (m_flags & kRaw) {
        desc.Format = DXGI_FORMAT_R32_TYPELESS;
        desc.Buffer = {0, m_d3dDesc.ByteWidth / 4, D3D11_BUFFER_UAV_FLAG_RAW};
    } else {
        desc.Format = DXGI_FORMAT_UNKNOWN;
        // The hidden counter wins when both bits are set; the view gets one flag or none.
        const UINT flags = (m_flags & kHiddenCounter) ? D3D11_BUFFER_UAV_FLAG_COUNTER
                           : (m_flags & kAppend)     ? D3D11_BUFFER_UAV_FLAG_APPEND
                                                     : 0;
        desc.Buffer = {0, m_elementCount, flags};
    }
    return createViews(*this, D3D11_BIND_UNORDERED_ACCESS, &PStructuredBufferEntryD3D11::m_unorderedView,
                       [&](ID3D11Device& device, ID3D11Buffer* resource, ID3D11UnorderedAccessView** out) {
                           return device.CreateUnorderedAccessView(resource, &desc, out);
                       });
}

namespace {

// Entry n, or the result that refuses it.
PResult findEntry(PStructuredBufferD3D11& buffer, uint32_t n, PStructuredBufferEntryD3D11*& out)
{
    if (n >= buffer.getEntryCount())
        return PE_OUT_OF_RANGE;
    // Stored even when the answer is PE_NOT_INITIALISED, but left untouched when n is out of
    // range, so callers must test the result before using the entry.
    out = &buffer.m_platformEntries[n];
    return out->m_buffer ? PE_OK : PE_NOT_INITIALISED;
}

} // namespace

// Gives the buffer's own memory if the device can map it for writing, otherwise that of a staging
// buffer. unmapWrite repeats the same test on m_d3dDesc and so finds the buffer that was mapped.
PResult PStructuredBufferD3D11::mapWrite(uint32_t n, void** out)
{
    PStructuredBufferEntryD3D11* entry;
    if (const PResult result = findEntry(*this, n, entry); result != PE_OK)
        return result;
    PD3D11ContextLock lock;
    D3D11_BUFFER_DESC desc;
    memcpy(&desc, &m_d3dDesc, sizeof desc);
    if (desc.CPUAccessFlags & D3D11_CPU_ACCESS_WRITE)
        return mapResource(entry->m_buffer, writeMapType(desc), out);
    PError::report(PChannel::Warning, "Performance warning: mapping buffer that was not created with "
                                      "D3D11_CPU_ACCESS_WRITE flag specified - main memory buffer will be "
                                      "allocated.\n");
    if (const PResult result = ensureStagingBuffer(*entry, desc); result != PE_OK)
        return result;
    // Unmapping copies the whole staging buffer back, so bytes the caller leaves alone are copied
    // over the GPU's too.
    return mapResource(entry->m_stagingBuffer, D3D11_MAP_WRITE, out);
}

PResult PStructuredBufferD3D11::unmapWrite(uint32_t n)
{
    PStructuredBufferEntryD3D11* entry;
    if (const PResult result = findEntry(*this, n, entry); result != PE_OK)
        return result;
    PD3D11ContextLock lock;
    ID3D11DeviceContext* immediate = getRenderDevice().getImmediateContext();
    if (m_d3dDesc.CPUAccessFlags & D3D11_CPU_ACCESS_WRITE) {
        immediate->Unmap(entry->m_buffer, 0);
        return PE_OK;
    }
    if (!entry->m_stagingBuffer)
        return PE_NOT_INITIALISED;
    // Unmapped before the copy, because Direct3D does not copy from a mapped resource.
    immediate->Unmap(entry->m_stagingBuffer, 0);
    immediate->CopyResource(entry->m_buffer, entry->m_stagingBuffer);
    return PE_OK;
}

// createBuffers asks for no processor read access, so buffers made by it are read through the
// staging buffer.
PResult PStructuredBufferD3D11::mapRead(uint32_t n, void** out)
{
    PStructuredBufferEntryD3D11* entry;
    if (const PResult result = findEntry(*this, n, entry); result != PE_OK)
        return result;
    PD3D11ContextLock lock;
    D3D11_BUFFER_DESC desc;
    memcpy(&desc, &m_d3dDesc, sizeof desc);
    if (desc.CPUAccessFlags & D3D11_CPU_ACCESS_READ)
        return mapResource(entry->m_buffer, D3D11_MAP_READ, out);
    if (const PResult result = ensureStagingBuffer(*entry, desc); result != PE_OK)
        return result;
    // Copied on every call, so that the read sees the buffer's present contents and not those of
    // an earlier map.
    getRenderDevice().getImmediateContext()->CopyResource(entry->m_stagingBuffer, entry->m_buffer);
    return mapResource(entry->m_stagingBuffer, D3D11_MAP_READ, out);
}

// Nothing is copied back, so changes made to memory mapped for reading through staging never reach
// the GPU buffer.
PResult PStructuredBufferD3D11::unmapRead(uint32_t n)
{
    PStructuredBufferEntryD3D11* entry;
    if (const PResult result = findEntry(*this, n, entry); result != PE_OK)
        return result;
    // Must choose as mapRead did; a null here means that no staging buffer was ever made.
    ID3D11Buffer* mapped = (m_d3dDesc.CPUAccessFlags & D3D11_CPU_ACCESS_READ) ? entry->m_buffer : entry->m_stagingBuffer;
    if (!mapped)
        return PE_NOT_INITIALISED;
    PD3D11ContextLock lock;
    getRenderDevice().getImmediateContext()->Unmap(mapped, 0);
    return PE_OK;
}

PResult PStructuredBufferD3D11::mapReadWrite(uint32_t r, void** readOut, uint32_t w, void** writeOut)
{
    // The lambda is the single map for both directions and writes its pointer to writeOut; the
    // shared helper gets findEntry to check the entries by the same rules as the other maps.
    return mapReadWriteEntries(*this, &findEntry, r, readOut, w, writeOut, [&](PStructuredBufferEntryD3D11& entry) {
        return mapResource(entry.m_buffer, D3D11_MAP_READ_WRITE, writeOut);
    });
}

PResult PStructuredBufferD3D11::unmapReadWrite(uint32_t r, uint32_t w) { return unmapReadWriteEntries(*this, r, w); }

// Leaves the array with its entries, emptied, so the buffer can be created again later.
PResult PStructuredBufferD3D11::releasePlatformData()
{
    // Queued commands may still read the entries, so the wait precedes any release; it also comes
    // before the lock, which is then not held while waiting.
    waitUntilIdle();
    m_created = 0;
    PD3D11ContextLock lock;
    for (uint32_t i = 0; i < m_platformEntries.getCount(); ++i)
        releaseEntry(m_platformEntries[i]);
    return PE_OK;
}

} // namespace Plinth::PRendering
