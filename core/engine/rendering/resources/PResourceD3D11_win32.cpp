/*
 * Implements the non-template helpers behind the resource templates: format lookup, reading
 * descriptions back from Direct3D objects, choosing bind flags, and mapping or unmapping runs of
 * subresources. Descriptions cross between Direct3D's structs and the portable mirrors as raw
 * bytes, which the compile-time layout checks make possible. The map functions work on the
 * immediate context and take no lock themselves; the templates that call them hold a
 * PD3D11ContextLock.
 */
#include "engine/rendering/resources/PResourceD3D11_local.h"

#include "engine/device/PD3D11Mirror_win32.h"

namespace Plinth::PRendering {

// The portable mirrors of Direct3D's descriptions are the real ones.
static_assert(sizeof(PTexture2DDescD3D11) == sizeof(D3D11_TEXTURE2D_DESC));
PLINTH_SAME_FIELD(PTexture2DDescD3D11, D3D11_TEXTURE2D_DESC, MipLevels);
PLINTH_SAME_FIELD(PTexture2DDescD3D11, D3D11_TEXTURE2D_DESC, SampleDesc);
PLINTH_SAME_FIELD(PTexture2DDescD3D11, D3D11_TEXTURE2D_DESC, MiscFlags);
static_assert(sizeof(PTexture3DDescD3D11) == sizeof(D3D11_TEXTURE3D_DESC));
PLINTH_SAME_FIELD(PTexture3DDescD3D11, D3D11_TEXTURE3D_DESC, Depth);
PLINTH_SAME_FIELD(PTexture3DDescD3D11, D3D11_TEXTURE3D_DESC, MiscFlags);
static_assert(sizeof(PBufferDescD3D11) == sizeof(D3D11_BUFFER_DESC));
PLINTH_SAME_FIELD(PBufferDescD3D11, D3D11_BUFFER_DESC, CPUAccessFlags);
PLINTH_SAME_FIELD(PBufferDescD3D11, D3D11_BUFFER_DESC, StructureByteStride);
// PInitialData copies a whole array of these records with one memcpy, so the element size must
// match as well as the fields.
static_assert(sizeof(PSubresourceDataD3D11) == sizeof(D3D11_SUBRESOURCE_DATA));
PLINTH_SAME_FIELD(PSubresourceDataD3D11, D3D11_SUBRESOURCE_DATA, SysMemPitch);
PLINTH_SAME_FIELD(PSubresourceDataD3D11, D3D11_SUBRESOURCE_DATA, SysMemSlicePitch);
#undef PLINTH_SAME_FIELD

DXGI_FORMAT getD3DFormat(const PTextureCommonBase& texture, PTextureFormatD3D11::View view)
{
    // Every format object the engine builds is a PTextureFormatD3D11.
    const auto* format = static_cast<const PTextureFormatD3D11*>(texture.m_format);
    // The cast is unchecked, so a format object of another class must never be stored in m_format.
    return format ? static_cast<DXGI_FORMAT>(format->getD3DFormat(view)) : DXGI_FORMAT_UNKNOWN;
}

bool isDepthFormat(const PTextureCommonBase& texture) { return texture.m_format && texture.m_format->isDepth(); }

void readDesc(ID3D11Texture2D* texture, PTexture2DDescD3D11& out)
{
    D3D11_TEXTURE2D_DESC desc;
    texture->GetDesc(&desc);
    // Copying the whole struct is valid only because the assertions above tie the mirror's size to
    // Direct3D's.
    memcpy(&out, &desc, sizeof desc);
}

void readDesc(ID3D11Texture3D* texture, PTexture3DDescD3D11& out)
{
    D3D11_TEXTURE3D_DESC desc;
    texture->GetDesc(&desc);
    memcpy(&out, &desc, sizeof desc);
}

void readDesc(ID3D11Buffer* buffer, PBufferDescD3D11& out)
{
    D3D11_BUFFER_DESC desc;
    buffer->GetDesc(&desc);
    memcpy(&out, &desc, sizeof desc);
}

uint32_t getBindFlags(const PTextureCommonBase& texture, bool withShaderView, bool withUnorderedView)
{
    uint32_t flags = 0;
    if (withUnorderedView)
        flags |= D3D11_BIND_UNORDERED_ACCESS;
    if (withShaderView)
        flags |= D3D11_BIND_SHADER_RESOURCE;
    // The format must be set before this is called: without one, isDepthFormat is false and the
    // texture is bound as a colour target.
    if (texture.m_textureFlags & PTextureCommonBase::kHasRenderTarget)
        flags |= isDepthFormat(texture) ? D3D11_BIND_DEPTH_STENCIL : D3D11_BIND_RENDER_TARGET;
    return flags;
}

PResult mapSubresources(ID3D11Resource* resource, D3D11_MAP type, const PSubresourceRun& run,
                        D3D11_MAPPED_SUBRESOURCE* out)
{
    ID3D11DeviceContext* immediate = getRenderDevice().getImmediateContext();
    for (uint32_t i = 0; i < run.size(); ++i) {
        // For two of five levels on each face, entry 3 is level 1 of face 1, subresource 3 / 2 * 5
        // + 3 % 2 = 6.
        out[i] = {};
        const bool failed = FAILED(immediate->Map(resource, run.at(i), type, 0, &out[i]));
        if (failed || !out[i].pData) {
            // A map that succeeded without giving data is still open, so it is closed here; the
            // loop below covers only earlier entries. If entry 2 fails, it unmaps 1, then 0.
            if (!failed)
                immediate->Unmap(resource, run.at(i));
            while (i-- > 0)
                immediate->Unmap(resource, run.at(i));
            return PE_UNKNOWN_ERROR;
        }
    }
    return PE_OK;
}

PResult mapSubresources(ID3D11Resource* resource, D3D11_MAP type, uint32_t count, D3D11_MAPPED_SUBRESOURCE* out)
{
    // With as many levels as entries and one face, at(i) is simply i.
    return mapSubresources(resource, type, PSubresourceRun{count, count}, out);
}

// Pass the same run that was mapped, since the subresource numbers are worked out again from its
// counts.
void unmapSubresources(ID3D11Resource* resource, const PSubresourceRun& run)
{
    ID3D11DeviceContext* immediate = getRenderDevice().getImmediateContext();
    for (uint32_t i = 0; i < run.size(); ++i)
        immediate->Unmap(resource, run.at(i));
}

void unmapSubresources(ID3D11Resource* resource, uint32_t count)
{
    unmapSubresources(resource, PSubresourceRun{count, count});
}

} // namespace Plinth::PRendering
