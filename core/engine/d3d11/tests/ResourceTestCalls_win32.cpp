/*
 * Reads back and changes Direct3D objects directly, so that a test can compare what exists on the
 * device with what it asked for. Contents come back by one path: a staging twin is made from the
 * resource's own description, CopyResource fills it, and copyRowsOut maps it and drops the pitch
 * padding. The describe calls flatten an object's description into plain structs. Whatever copies,
 * clears or sets state goes through the process-wide context, which must have its device by then.
 */
#include <windows.h>

#include <d3d11.h>

#include <cstring>
#include <type_traits>

#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/tests/ResourceTestCalls.h"
#include "engine/device/PComReference_win32.h"

namespace Plinth::Testing {

using PRendering::getD3D11Context;
using PRendering::PComReference;

namespace {

ID3D11Device* device() { return getD3D11Context().getDevice(); }
ID3D11DeviceContext* immediate() { return getD3D11Context().getImmediateContext(); }

// Maps the staging copy's subresource and packs its rows.
PResult copyRowsOut(ID3D11Resource* staging, uint32_t subresource, uint32_t rowBytes, uint32_t rows, uint32_t slices,
                    std::vector<uint8_t>& out)
{
    // The map flags are 0, so Map waits until the copy queued before it has finished. A failed map
    // leaves out as it was.
    D3D11_MAPPED_SUBRESOURCE mapped = {};
    if (FAILED(immediate()->Map(staging, subresource, D3D11_MAP_READ, 0, &mapped)))
        return PE_UNKNOWN_ERROR;
    out.resize(size_t(rowBytes) * rows * slices);
    // Direct3D may pad rows and slices, so the source steps by RowPitch and DepthPitch while the
    // output is packed. With rowBytes 16, rows 4 and slices 2, out holds 128 bytes and row 2 of
    // slice 1 lands at (1 * 4 + 2) * 16 = 96.
    for (uint32_t slice = 0; slice < slices; ++slice) {
        for (uint32_t row = 0; row < rows; ++row)
            memcpy(&out[(size_t(slice) * rows + row) * rowBytes],
                   static_cast<const uint8_t*>(mapped.pData) + size_t(slice) * mapped.DepthPitch +
                       size_t(row) * mapped.RowPitch,
                   rowBytes);
    }
    immediate()->Unmap(staging, subresource);
    return PE_OK;
}

// The three overloads let the templates below pick the creation call by the description's type.
HRESULT createStaging(const D3D11_TEXTURE2D_DESC& desc, ID3D11Texture2D** out)
{
    return device()->CreateTexture2D(&desc, nullptr, out);
}

HRESULT createStaging(const D3D11_TEXTURE3D_DESC& desc, ID3D11Texture3D** out)
{
    return device()->CreateTexture3D(&desc, nullptr, out);
}

HRESULT createStaging(const D3D11_BUFFER_DESC& desc, ID3D11Buffer** out)
{
    return device()->CreateBuffer(&desc, nullptr, out);
}

// Reads the resource through a readable copy made from its own description (a cube stays a cube).
template <class Desc, class Resource>
PResult readThroughStaging(Resource* resource, uint32_t subresource, uint32_t rowBytes, uint32_t rows, uint32_t slices,
                           std::vector<uint8_t>& out)
{
    Desc desc;
    resource->GetDesc(&desc);
    desc.Usage = D3D11_USAGE_STAGING;
    // Staging resources may carry no bind flags. Misc flags such as mip generation depend on them
    // and would make creation fail, so just the cube flag is kept below.
    desc.BindFlags = 0;
    desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    desc.MiscFlags &= D3D11_RESOURCE_MISC_TEXTURECUBE;
    PComReference<Resource> staging;
    if (FAILED(createStaging(desc, staging.out())))
        return PE_UNKNOWN_ERROR;
    // CopyResource needs matching type, size, mip count and array size, which is why the
    // description is taken over whole. Every subresource is copied, so the caller's index means
    // the same in the staging copy.
    immediate()->CopyResource(staging.get(), resource);
    // A buffer is one row of all its bytes.
    if constexpr (std::is_same_v<Desc, D3D11_BUFFER_DESC>)
        rowBytes = desc.ByteWidth;
    return copyRowsOut(staging.get(), subresource, rowBytes, rows, slices, out);
}

// Follows the same steps as readThroughStaging, but hands the copy out as a raw pointer that still
// carries its creation reference, so nothing here releases it.
template <class Desc, class Resource>
Resource* copyForProcessor(Resource* resource)
{
    Desc desc;
    resource->GetDesc(&desc);
    desc.Usage = D3D11_USAGE_STAGING;
    desc.BindFlags = 0;
    desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE;
    desc.MiscFlags &= D3D11_RESOURCE_MISC_TEXTURECUBE;
    Resource* copy = nullptr;
    if (FAILED(createStaging(desc, &copy)) || !copy)
        return nullptr;
    immediate()->CopyResource(copy, resource);
    return copy;
}

// Completes a view's description with the resource behind it. GetResource adds a reference, which
// is dropped again at once, so m_resource is an address to compare with and does not keep the
// resource alive.
template <class View>
ViewDesc resourceOf(View* view, ViewDesc described)
{
    ID3D11Resource* resource = nullptr;
    view->GetResource(&resource);
    described.m_resource = resource;
    if (resource)
        resource->Release();
    return described;
}

} // namespace

ID3D11Texture2D* makeProcessorCopy(ID3D11Texture2D* texture) { return copyForProcessor<D3D11_TEXTURE2D_DESC>(texture); }

ID3D11Texture3D* makeProcessorCopy(ID3D11Texture3D* texture) { return copyForProcessor<D3D11_TEXTURE3D_DESC>(texture); }

ID3D11Buffer* makeProcessorCopy(ID3D11Buffer* buffer) { return copyForProcessor<D3D11_BUFFER_DESC>(buffer); }

PResult readSubresource(ID3D11Texture2D* texture, uint32_t subresource, uint32_t rowBytes, uint32_t rows,
                        std::vector<uint8_t>& out)
{
    return readThroughStaging<D3D11_TEXTURE2D_DESC>(texture, subresource, rowBytes, rows, 1, out);
}

PResult readSubresource(ID3D11Texture3D* texture, uint32_t subresource, uint32_t rowBytes, uint32_t rows,
                        uint32_t slices, std::vector<uint8_t>& out)
{
    return readThroughStaging<D3D11_TEXTURE3D_DESC>(texture, subresource, rowBytes, rows, slices, out);
}

PResult readBuffer(ID3D11Buffer* buffer, std::vector<uint8_t>& out)
{
    // rowBytes is passed as 0 because readThroughStaging replaces it with the buffer's ByteWidth.
    return readThroughStaging<D3D11_BUFFER_DESC>(buffer, 0, 0, 1, 1, out);
}

BufferDesc describeBuffer(ID3D11Buffer* buffer)
{
    D3D11_BUFFER_DESC desc;
    buffer->GetDesc(&desc);
    return {desc.ByteWidth, uint32_t(desc.Usage), desc.BindFlags, desc.CPUAccessFlags, desc.MiscFlags};
}

PRendering::PTexture2DDescD3D11 describeTexture(ID3D11Texture2D* texture)
{
    D3D11_TEXTURE2D_DESC desc;
    texture->GetDesc(&desc);
    PRendering::PTexture2DDescD3D11 mirror;
    // Filled byte for byte, so the mirror must keep the size and field order of
    // D3D11_TEXTURE2D_DESC.
    memcpy(&mirror, &desc, sizeof desc);
    return mirror;
}

ViewDesc describeView(ID3D11RenderTargetView* view)
{
    D3D11_RENDER_TARGET_VIEW_DESC desc;
    view->GetDesc(&desc);
    // The description holds a union selected by ViewDimension, so a member may be read only under
    // its own dimension. A 2D array view of slices 2 to 4 reports 2 and 3.
    if (desc.ViewDimension == D3D11_RTV_DIMENSION_TEXTURE3D)
        return resourceOf(view, {uint32_t(desc.ViewDimension), uint32_t(desc.Format), desc.Texture3D.FirstWSlice,
                                 desc.Texture3D.WSize, nullptr});
    const bool array = desc.ViewDimension == D3D11_RTV_DIMENSION_TEXTURE2DARRAY;
    return resourceOf(view,
                      {uint32_t(desc.ViewDimension), uint32_t(desc.Format),
                       array ? desc.Texture2DArray.FirstArraySlice : 0, array ? desc.Texture2DArray.ArraySize : 0,
                       nullptr});
}

ViewDesc describeView(ID3D11DepthStencilView* view)
{
    D3D11_DEPTH_STENCIL_VIEW_DESC desc;
    view->GetDesc(&desc);
    const bool array = desc.ViewDimension == D3D11_DSV_DIMENSION_TEXTURE2DARRAY;
    return resourceOf(view,
                      {uint32_t(desc.ViewDimension), uint32_t(desc.Format),
                       array ? desc.Texture2DArray.FirstArraySlice : 0, array ? desc.Texture2DArray.ArraySize : 0,
                       nullptr});
}

ViewDesc describeView(ID3D11ShaderResourceView* view)
{
    D3D11_SHADER_RESOURCE_VIEW_DESC desc;
    view->GetDesc(&desc);
    return resourceOf(view, {uint32_t(desc.ViewDimension), uint32_t(desc.Format), 0, 0, nullptr});
}

BufferViewDesc describeBufferView(ID3D11ShaderResourceView* view)
{
    D3D11_SHADER_RESOURCE_VIEW_DESC desc;
    view->GetDesc(&desc);
    // Only the BUFFEREX form has flags, as raw views need; the plain form reports 0. The view must
    // be over a buffer, or other union members would be read as element numbers.
    if (desc.ViewDimension == D3D11_SRV_DIMENSION_BUFFEREX)
        return {uint32_t(desc.ViewDimension), uint32_t(desc.Format), desc.BufferEx.FirstElement,
                desc.BufferEx.NumElements, desc.BufferEx.Flags};
    return {uint32_t(desc.ViewDimension), uint32_t(desc.Format), desc.Buffer.FirstElement, desc.Buffer.NumElements,
            0};
}

BufferViewDesc describeBufferView(ID3D11UnorderedAccessView* view)
{
    D3D11_UNORDERED_ACCESS_VIEW_DESC desc;
    view->GetDesc(&desc);
    return {uint32_t(desc.ViewDimension), uint32_t(desc.Format), desc.Buffer.FirstElement, desc.Buffer.NumElements,
            desc.Buffer.Flags};
}

// The cast from void makes no adjustment, so the pointer must be a COM interface pointer. A hold
// followed by a drop returns the count as it was before the hold.
uint32_t holdReference(void* object) { return static_cast<IUnknown*>(object)->AddRef(); }

uint32_t dropReference(void* object) { return static_cast<IUnknown*>(object)->Release(); }

uint32_t getBoundTopology()
{
    D3D11_PRIMITIVE_TOPOLOGY topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    PRendering::getD3D11Context().getImmediateContext()->IAGetPrimitiveTopology(&topology);
    return topology;
}

PRendering::PSamplerDescD3D11 describeSampler(ID3D11SamplerState* sampler)
{
    D3D11_SAMPLER_DESC desc;
    sampler->GetDesc(&desc);
    PRendering::PSamplerDescD3D11 mirror;
    memcpy(&mirror, &desc, sizeof desc);
    return mirror;
}

PResult clearTarget(ID3D11RenderTargetView* view, const float (&colour)[4])
{
    if (!view)
        return PE_UNKNOWN_ERROR;
    immediate()->ClearRenderTargetView(view, colour);
    return PE_OK;
}

void setViewport(uint32_t width, uint32_t height)
{
    // Depth covers the full 0 to 1 range. Setting one viewport also unbinds any others.
    const D3D11_VIEWPORT viewport = {0.0f, 0.0f, float(width), float(height), 0.0f, 1.0f};
    immediate()->RSSetViewports(1, &viewport);
}

PResult clearAndResolve(ID3D11RenderTargetView* view, const float (&colour)[4], ID3D11Texture2D* multisampled,
                        ID3D11Texture2D* into, uint32_t dxgiFormat)
{
    // clearTarget runs first and rejects a null view; when a texture is null, the view has already
    // been cleared by then.
    if (clearTarget(view, colour) != PE_OK || !multisampled || !into)
        return PE_UNKNOWN_ERROR;
    immediate()->ResolveSubresource(into, 0, multisampled, 0, static_cast<DXGI_FORMAT>(dxgiFormat));
    return PE_OK;
}

} // namespace Plinth::Testing
