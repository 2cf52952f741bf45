// Direct3D 11 objects of constant buffers: one dynamic buffer per entry, the upload of a written
// shadow copy, and release.
#include <cstring>

#include "engine/rendering/resources/PConstantBuffer.h"
#include "engine/rendering/resources/PResourceD3D11_local.h"

namespace Plinth::PRendering {

// Adding 15 and clearing the low four bits rounds up: 20 becomes 32, 32 stays 32 and 0 stays 0.
// The size is stored before the device is looked up, so a later ensureCreated can use it even when
// this call fails.
PResult PConstantBufferD3D11::createPlatformData(uint32_t size, const void* initialData)
{
    // Direct3D takes constant buffers in whole 16-byte registers.
    m_size = (size + 15) & ~15u;
    PD3D11ContextLock lock;
    ID3D11Device* device = getRenderDevice().getDevice();
    if (!device)
        return PE_UNKNOWN_ERROR;
    D3D11_BUFFER_DESC desc = {};
    desc.ByteWidth = m_size;
    desc.Usage = D3D11_USAGE_DYNAMIC;
    desc.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
    desc.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
    deallocate(m_shadow);
    m_shadow = static_cast<uint8_t*>(allocateAligned(size_t(m_size) * m_platformEntries.getCount(), 16));
    if (!m_shadow)
        return PE_OUT_OF_MEMORY;
    // Direct3D reads ByteWidth bytes from here for each entry, so initialData must cover the
    // rounded size: 32 bytes for a request of 20. The shadow does not receive this data.
    D3D11_SUBRESOURCE_DATA data = {initialData, 0, 0};
    for (uint32_t i = 0; i < m_platformEntries.getCount(); ++i) {
        PConstantBufferEntryD3D11& entry = m_platformEntries[i];
        // An earlier attempt may have left a buffer in the entry; it is released before
        // CreateBuffer overwrites the pointer.
        releaseObject(entry.m_buffer);
        entry.m_pending = 0;
        if (FAILED(device->CreateBuffer(&desc, initialData ? &data : nullptr, &entry.m_buffer)) || !entry.m_buffer ||
            !setObjectName(entry.m_buffer, "PConstantBuffer"))
            return PE_UNKNOWN_ERROR;
        readDesc(entry.m_buffer, m_d3dDesc);
    }
    return PE_OK;
}

PResult PConstantBufferD3D11::uploadEntry(uint32_t n)
{
    if (n >= m_platformEntries.getCount())
        return PE_OUT_OF_RANGE;
    PConstantBufferEntryD3D11& entry = m_platformEntries[n];
    // Tested before the lock is taken, so binding an unchanged buffer costs no locking.
    if (!entry.m_pending)
        return PE_OK;
    PD3D11ContextLock lock;
    ID3D11DeviceContext* context = getRenderDevice().getImmediateContext();
    // Direct3D accepts a plain write map only for buffers that are not dynamic; a dynamic one must
    // be mapped with discard.
    const D3D11_MAP type = m_d3dDesc.Usage == D3D11_USAGE_DYNAMIC ? D3D11_MAP_WRITE_DISCARD : D3D11_MAP_WRITE;
    D3D11_MAPPED_SUBRESOURCE mapped = {};
    if (!context || !entry.m_buffer || FAILED(context->Map(entry.m_buffer, 0, type, 0, &mapped)))
        return PE_UNKNOWN_ERROR;
    // Discarding leaves the old contents undefined, so the whole copy is written even if the
    // caller changed one value.
    memcpy(mapped.pData, m_shadow + size_t(n) * m_size, m_d3dDesc.ByteWidth);
    context->Unmap(entry.m_buffer, 0);
    entry.m_pending = 0;
    return PE_OK;
}

// Neither waits nor touches m_created; the callers see to both.
void PConstantBufferD3D11::releaseEntries()
{
    PD3D11ContextLock lock;
    for (uint32_t i = 0; i < m_platformEntries.getCount(); ++i)
        releaseObject(m_platformEntries[i].m_buffer);
    deallocate(m_shadow);
    m_shadow = nullptr;
}

} // namespace Plinth::PRendering
