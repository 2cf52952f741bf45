#pragma once
// Direct3D calls the resource tests make themselves on the context's device: reading back what
// the back end created, and drawing into it by hand. Each answers PE_UNKNOWN_ERROR when a call
// fails.
#include <cstdint>
#include <vector>

#include "engine/core/diagnostics/PResult.h"
#include "engine/rendering/resources/PSamplerState.h"
#include "engine/rendering/resources/PTexture.h"

struct ID3D11Buffer;
struct ID3D11DepthStencilView;
struct ID3D11RenderTargetView;
struct ID3D11SamplerState;
struct ID3D11ShaderResourceView;
struct ID3D11UnorderedAccessView;

namespace Plinth::Testing {

// The bytes of one subresource of a 2D or 3D texture: `slices` runs of `rows` rows of `rowBytes`
// bytes, packed (rows of blocks for compressed formats).
PResult readSubresource(ID3D11Texture2D* texture, uint32_t subresource, uint32_t rowBytes, uint32_t rows,
                        std::vector<uint8_t>& out);
PResult readSubresource(ID3D11Texture3D* texture, uint32_t subresource, uint32_t rowBytes, uint32_t rows,
                        uint32_t slices, std::vector<uint8_t>& out);
// A staging copy of the resource, with its contents, that the processor may read and write (a cube
// stays a cube); null when the device refuses it. The caller owns the reference.
ID3D11Texture2D* makeProcessorCopy(ID3D11Texture2D* texture);
ID3D11Texture3D* makeProcessorCopy(ID3D11Texture3D* texture);
ID3D11Buffer* makeProcessorCopy(ID3D11Buffer* buffer);
// The whole buffer, through a staging copy of the test's own.
PResult readBuffer(ID3D11Buffer* buffer, std::vector<uint8_t>& out);

struct BufferDesc {
    uint32_t m_byteWidth;
    uint32_t m_usage;
    uint32_t m_bindFlags;
    uint32_t m_cpuAccessFlags;
    uint32_t m_miscFlags;
};
BufferDesc describeBuffer(ID3D11Buffer* buffer);
PRendering::PTexture2DDescD3D11 describeTexture(ID3D11Texture2D* texture);

// What a view was made with: Direct3D's dimension and format, first array slice and slice count
// (a 3D target view's first depth slice and depth; 0 and 0 for other views that are not arrays),
// and the resource it is over.
struct ViewDesc {
    uint32_t m_dimension;
    uint32_t m_format;
    uint32_t m_firstSlice;
    uint32_t m_sliceCount;
    const void* m_resource;
};
ViewDesc describeView(ID3D11RenderTargetView* view);
ViewDesc describeView(ID3D11DepthStencilView* view);
ViewDesc describeView(ID3D11ShaderResourceView* view);

// What a view of a buffer was made with: Direct3D's dimension and format, its elements and flags.
struct BufferViewDesc {
    uint32_t m_dimension;
    uint32_t m_format;
    uint32_t m_firstElement;
    uint32_t m_elementCount;
    uint32_t m_flags;
};
BufferViewDesc describeBufferView(ID3D11ShaderResourceView* view);
BufferViewDesc describeBufferView(ID3D11UnorderedAccessView* view);

// Takes one more reference on a Direct3D object and drops it; the count of references left.
uint32_t holdReference(void* object);
uint32_t dropReference(void* object);

PRendering::PSamplerDescD3D11 describeSampler(ID3D11SamplerState* sampler);

// Clears the view, then resolves the multisampled texture into subresource 0 of `into`.
PResult clearAndResolve(ID3D11RenderTargetView* view, const float (&colour)[4], ID3D11Texture2D* multisampled,
                        ID3D11Texture2D* into, uint32_t dxgiFormat);
PResult clearTarget(ID3D11RenderTargetView* view, const float (&colour)[4]);
// A viewport over the top-left width x height pixels.
void setViewport(uint32_t width, uint32_t height);
// The primitive topology bound on the immediate context (D3D11_PRIMITIVE_TOPOLOGY).
uint32_t getBoundTopology();

} // namespace Plinth::Testing
