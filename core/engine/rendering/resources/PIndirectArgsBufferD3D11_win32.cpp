// Direct3D 11 objects of indirect-argument buffers: the buffer indirect commands read, the buffer
// compute work writes with its raw unordered view, and the copy from one to the other.
#include "engine/rendering/resources/PIndirectArgsBuffer.h"
#include "engine/rendering/resources/PResourceD3D11_local.h"

namespace Plinth::PRendering {

PResult PIndirectArgsBufferD3D11::createPlatformData(uint32_t kind, const void* initialData)
{
    // The kind is stored ahead of the device check, so it stays set even when the call fails for
    // lack of a device.
    m_argumentKind = kind;
    // The count sizes both buffers and the raw view: kind 2 gives 5 values, hence 20 bytes and 5
    // view elements. An unknown kind gives 0, and Direct3D refuses a buffer of zero bytes.
    const uint32_t count = getValueCount(kind);
    PD3D11ContextLock lock;
    const PRenderDevice& context = getRenderDevice();
    ID3D11Device* device = context.getDevice();
    if (!device)
        return PE_UNKNOWN_ERROR;
    // Objects of an earlier call go first, because the creation calls below overwrite the three
    // pointers.
    releaseObjects();
    m_dirty = 0;
    D3D11_BUFFER_DESC desc = {};
    desc.ByteWidth = 4 * count;
    desc.Usage = D3D11_USAGE_DEFAULT;
    desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    desc.MiscFlags = D3D11_RESOURCE_MISC_DRAWINDIRECT_ARGS | D3D11_RESOURCE_MISC_BUFFER_ALLOW_RAW_VIEWS;
    desc.StructureByteStride = 4;
    if (FAILED(device->CreateBuffer(&desc, nullptr, &m_argsBuffer)) || !m_argsBuffer)
        return PE_UNKNOWN_ERROR;
    desc.BindFlags = D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_UNORDERED_ACCESS;
    desc.MiscFlags = D3D11_RESOURCE_MISC_BUFFER_ALLOW_RAW_VIEWS;
    if (FAILED(device->CreateBuffer(&desc, nullptr, &m_writeBuffer)) || !m_writeBuffer)
        return PE_UNKNOWN_ERROR;
    D3D11_UNORDERED_ACCESS_VIEW_DESC viewDesc = {};
    // Direct3D requires this typeless format for a raw view; its elements are 4 bytes, so the
    // element count equals the value count.
    viewDesc.Format = DXGI_FORMAT_R32_TYPELESS;
    viewDesc.ViewDimension = D3D11_UAV_DIMENSION_BUFFER;
    viewDesc.Buffer = {0, count, D3D11_BUFFER_UAV_FLAG_RAW};
    if (FAILED(device->CreateUnorderedAccessView(m_writeBuffer, &viewDesc, &m_unorderedView)) || !m_unorderedView)
        return PE_UNKNOWN_ERROR;
    if (!initialData)
        return PE_OK;

    // The write buffer has default usage and cannot be mapped here, so the values travel through a
    // staging buffer of the same size. Staging resources may not have bind flags.
    desc.Usage = D3D11_USAGE_STAGING;
    desc.BindFlags = 0;
    desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE;
    desc.MiscFlags = D3D11_RESOURCE_MISC_BUFFER_STRUCTURED;
    PComReference<ID3D11Buffer> staging;
    ID3D11DeviceContext* immediate = context.getImmediateContext();
    D3D11_MAPPED_SUBRESOURCE mapped = {};
    if (!immediate || FAILED(device->CreateBuffer(&desc, nullptr, staging.out())) || !staging ||
        FAILED(immediate->Map(staging.get(), 0, D3D11_MAP_WRITE, 0, &mapped)))
        return PE_UNKNOWN_ERROR;
    memcpy(mapped.pData, initialData, 4 * count);
    immediate->Unmap(staging.get(), 0);
    immediate->CopyResource(m_writeBuffer, staging.get());
    // Just the write buffer holds the values so far; the flag makes the next getArgsBuffer copy
    // them across.
    m_dirty = 1;
    return PE_OK;
}

ID3D11Buffer* PIndirectArgsBufferD3D11::getArgsBuffer()
{
    if (m_dirty) {
        PD3D11ContextLock lock;
        // Without an immediate context the flag stays set, so a later call tries the copy again.
        if (ID3D11DeviceContext* immediate = getRenderDevice().getImmediateContext()) {
            immediate->CopyResource(m_argsBuffer, m_writeBuffer);
            m_dirty = 0;
        }
    }
    return m_argsBuffer;
}

void PIndirectArgsBufferD3D11::releaseObjects()
{
    PD3D11ContextLock lock;
    releaseObject(m_unorderedView);
    releaseObject(m_writeBuffer);
    releaseObject(m_argsBuffer);
}

} // namespace Plinth::PRendering
