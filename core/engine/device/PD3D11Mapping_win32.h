#pragma once
// Buffer access on the process-wide device that the Direct3D halves of vertex blocks and GPU
// buffers share: mapping subresource 0, the map type of a plain write, and staging buffers.
// For Windows files only; the caller holds the context lock.
#include <windows.h>
#include <d3d11.h>

#include "engine/core/diagnostics/PResult.h"
#include "engine/device/PRenderDevice.h"

namespace Plinth::PRendering {

// Maps subresource 0 of a buffer on the immediate context; PE_UNKNOWN_ERROR for a refused or
// empty map (given back at once).
inline PResult mapResource(ID3D11Buffer* buffer, D3D11_MAP type, void** out)
{
    D3D11_MAPPED_SUBRESOURCE mapped = {};
    ID3D11DeviceContext* context = getRenderDevice().getImmediateContext();
    if (!context || FAILED(context->Map(buffer, 0, type, 0, &mapped)))
        return PE_UNKNOWN_ERROR;
    if (!mapped.pData) {
        context->Unmap(buffer, 0);
        return PE_UNKNOWN_ERROR;
    }
    *out = mapped.pData;
    return PE_OK;
}

// A plain write of a dynamic buffer discards its old contents.
inline D3D11_MAP writeMapType(const D3D11_BUFFER_DESC& desc)
{
    return desc.Usage == D3D11_USAGE_DYNAMIC ? D3D11_MAP_WRITE_DISCARD : D3D11_MAP_WRITE;
}

// The entry's staging buffer, made on first need from the buffer's own description and kept until
// the owner releases its objects.
template <class Entry>
PResult ensureStagingBuffer(Entry& entry, const D3D11_BUFFER_DESC& bufferDesc)
{
    if (entry.m_stagingBuffer)
        return PE_OK;
    ID3D11Device* device = getRenderDevice().getDevice();
    D3D11_BUFFER_DESC desc = bufferDesc;
    desc.Usage = D3D11_USAGE_STAGING;
    desc.BindFlags = 0;
    desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE;
    desc.MiscFlags = 0;
    if (!device || FAILED(device->CreateBuffer(&desc, nullptr, &entry.m_stagingBuffer)) || !entry.m_stagingBuffer)
        return PE_UNKNOWN_ERROR;
    return PE_OK;
}

} // namespace Plinth::PRendering
