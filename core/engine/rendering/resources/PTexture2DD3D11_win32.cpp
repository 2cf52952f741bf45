// Direct3D 11 objects of 2D textures: the textures of each entry (with a separate multisampled
// texture for targets that resolve), their views, and their release.
#include "engine/device/PComReference_win32.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/device/PRenderDevice.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PResourceD3D11_local.h"

namespace Plinth::PRendering {

// Creates whatever textures the entries still lack, records the resulting description in
// m_d3dDesc, then asks for the views. Any failure returns at once, and textures already made stay
// in their entries until releaseEntries.
PResult PTexture2DD3D11::createPlatformData(const void* initialData, bool withShaderView, bool withUnorderedView,
                                            bool cpuWritable)
{
    {
        // The inner block limits the lock to texture creation, so it is released before
        // createRequestedViews runs.
        PD3D11ContextLock lock;
        PCreation creation;
        if (const PResult result = beginCreation(initialData, withUnorderedView, cpuWritable, creation))
            return result;
        const PRenderDevice& context = getRenderDevice();
        ID3D11Device* device = creation.m_device;

        D3D11_TEXTURE2D_DESC desc = {};
        desc.Width = m_width;
        desc.Height = m_height;
        desc.MipLevels = creation.m_mipLevels;
        desc.ArraySize = 1;
        desc.Format = getD3DFormat(*this, PTextureFormatD3D11::Resource);
        desc.SampleDesc = {1, 0};

        bool separateMultisample = false;
        const PRenderTargetBase* target = getRenderTarget();
        // An m_msaaType of zero keeps the single sample set above. Otherwise the device picks the
        // count for this format, and a result of 1 leaves the texture an ordinary single-sampled
        // one.
        if (target && target->m_msaaType) {
            desc.SampleDesc.Count = context.getSupportedSampleCount(desc.Format, target->m_msaaType);
            if (desc.SampleDesc.Count > 1) {
                // Direct3D 11 has no unordered access to multisampled depth. The request is
                // dropped before describeUse picks the bind flags, and the same cleared flag
                // reaches createRequestedViews, so flags and views agree.
                if (isDepthFormat(*this))
                    withUnorderedView = false;
                separateMultisample = target->m_renderTargetFlags & PRenderTargetBase::kResolveMultisampled;
            }
        }

        describeUse(desc, *this, withShaderView, withUnorderedView, creation.m_processorWritten);
        const PInitialData data(*this, initialData, desc.MipLevels, 1);

        // Copied while desc still holds the chosen sample count and before the mip generation flag
        // is set. Multisampled textures can have only one level. For a resolving target with 4
        // samples, this description keeps 4 while desc goes back to 1 and keeps its mip chain.
        D3D11_TEXTURE2D_DESC multisampledDesc = desc;
        multisampledDesc.MipLevels = 1;
        if (separateMultisample)
            desc.SampleDesc.Count = 1;
        // Direct3D generates mips only for textures that can be bound as render targets, so a full
        // chain alone is not enough to set the flag.
        if ((m_textureFlags & kFullMipChain) && (m_textureFlags & kHasRenderTarget))
            desc.MiscFlags = D3D11_RESOURCE_MISC_GENERATE_MIPS;

        for (uint32_t i = 0; i < m_platformEntries.getCount(); ++i) {
            PTexture2DEntryD3D11& entry = m_platformEntries[i];
            // An entry that already has a texture keeps it. Each new one starts from the same
            // initial data.
            if (!entry.m_texture) {
                if (FAILED(device->CreateTexture2D(&desc, data.get(), &entry.m_texture)) || !entry.m_texture ||
                    !setObjectName(entry.m_texture, "PTexture"))
                    return PE_UNKNOWN_ERROR;
            }
            // Runs for kept textures as well as new ones, because views and read maps rely on
            // m_d3dDesc. It describes m_texture, so with a separate multisampled texture the
            // recorded sample count is 1.
            readDesc(entry.m_texture, m_d3dDesc);
            if (separateMultisample && !entry.m_multisampledTexture) {
                // Direct3D does not accept initial data for multisampled textures, hence the null
                // pointer; the data goes to m_texture alone.
                if (FAILED(device->CreateTexture2D(&multisampledDesc, nullptr, &entry.m_multisampledTexture)) ||
                    !entry.m_multisampledTexture || !setObjectName(entry.m_multisampledTexture, "PTexture MSAA"))
                    return PE_UNKNOWN_ERROR;
            }
        }
    }
    return createRequestedViews(*this, withShaderView, withUnorderedView);
}

namespace {

// Over every entry, or only those whose counterpart in `sources` has a view; over the
// single-sampled texture of each.
PResult createShaderViewsOf(PTexture2DD3D11& texture, const PSharray<PTexture2DEntryD3D11>* sources)
{
    return createTextureViews<D3D11_SHADER_RESOURCE_VIEW_DESC>(
        texture, D3D11_BIND_SHADER_RESOURCE, &PTexture2DEntryD3D11::m_shaderView,
        [&texture](auto& desc) {
            desc.Format = getD3DFormat(texture, PTextureFormatD3D11::ShaderView);
            // Follows the texture actually created, not the target's msaa setting: a resolving
            // target is read through its single-sampled texture and takes the other branch. A
            // multisampled view has no mip range to fill in.
            if (texture.m_d3dDesc.SampleDesc.Count != 1) {
                desc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2DMS;
            } else {
                desc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
                // First level, then number of levels: a texture with 10 levels gets {0, 10}, the
                // whole chain.
                desc.Texture2D = {0, texture.m_d3dDesc.MipLevels};
            }
        },
        [sources](uint32_t i) { return !sources || (*sources)[i].m_shaderView; });
}

} // namespace

PResult PTexture2DD3D11::createShaderViews() { return createShaderViewsOf(*this, nullptr); }

PResult PTexture2DD3D11::createUnorderedViews()
{
    return createTextureViews<D3D11_UNORDERED_ACCESS_VIEW_DESC>(
        *this, D3D11_BIND_UNORDERED_ACCESS, &PTexture2DEntryD3D11::m_unorderedView, [this](auto& desc) {
            desc.Format = getD3DFormat(*this, PTextureFormatD3D11::UnorderedView);
            desc.ViewDimension = D3D11_UAV_DIMENSION_TEXTURE2D;
            // An unordered view reaches exactly one level, so shaders write to the top level
            // through it and the lower levels are not touched.
            desc.Texture2D.MipSlice = 0;
        });
}

PResult PTexture2DD3D11::adoptTexture(ID3D11Texture2D* texture, const PTextureFormatBase* format, bool withShaderView,
                                      bool withUnorderedView)
{
    return adoptObject(*this, texture, format, withShaderView, withUnorderedView);
}

// Makes this texture refer to the same Direct3D textures as the other one, but with its own format
// and its own shader views. No unordered views are made here.
PResult PTexture2DD3D11::shareResources(PTexture2DD3D11& other, const PTextureFormatBase* format)
{
    // The other texture must have its objects before their pointers can be copied.
    if (const PResult result = other.ensureCreated(); result != PE_OK)
        return result;
    PD3D11ContextLock lock;
    // Entries are paired by index below, so both arrays need the same length.
    if (m_platformEntries.resizeDiscardingContents(other.getEntryCount()) != PE_OK)
        return PE_OUT_OF_MEMORY;
    for (uint32_t i = 0; i < m_platformEntries.getCount(); ++i) {
        PTexture2DEntryD3D11& entry = m_platformEntries[i];
        const PTexture2DEntryD3D11& source = other.m_platformEntries[i];
        // Each texture releases what it holds, so each holds its own references.
        if ((entry.m_texture = source.m_texture))
            entry.m_texture->AddRef();
        // Stays null unless the source has a separate multisampled texture, in which case a
        // reference is taken as above.
        if ((entry.m_multisampledTexture = source.m_multisampledTexture))
            entry.m_multisampledTexture->AddRef();
    }
    // The description and format must be in place before the views are made, since
    // createShaderViewsOf reads the sample count, level count and view format from this texture.
    m_d3dDesc = other.m_d3dDesc;
    m_format = format;
    m_width = m_d3dDesc.Width;
    m_height = m_d3dDesc.Height;
    // Views are created anew because the format may differ from the other texture's. An entry
    // whose source has no shader view gets none.
    return createShaderViewsOf(*this, &other.m_platformEntries);
}

PResult PTexture2DD3D11::mapWrite(uint32_t n, PMappedLevels& out)
{
    return mapWrittenLevels<PTexture2DD3D11, PTexture2DEntryD3D11>(*this, n, out);
}

PResult PTexture2DD3D11::unmapWrite(uint32_t n)
{
    return unmapWrittenLevels<PTexture2DD3D11, PTexture2DEntryD3D11>(*this, n);
}

// Maps the entry's texture itself if the processor may read it, otherwise a staging copy refreshed
// on each call. unmapRead must follow to unmap the same levels.
PResult PTexture2DD3D11::mapRead(uint32_t n, PMappedLevels& out)
{
    PTexture2DEntryD3D11* entry;
    if (const PResult result = findTextureEntry(*this, n, entry); result != PE_OK)
        return result;
    const uint32_t levels = getMappedLevelCount();
    PD3D11ContextLock lock;
    if (m_d3dDesc.CPUAccessFlags & D3D11_CPU_ACCESS_READ)
        return mapLevels(entry->m_texture, D3D11_MAP_READ, levels, out);
    // Created on the first read that needs it, then kept in the entry for later reads until
    // releaseEntries.
    if (!entry->m_stagingTexture) {
        D3D11_TEXTURE2D_DESC desc;
        // CopyResource needs matching size, format, level count and sample count, so the
        // description starts as a copy of the texture's and only usage and access change.
        memcpy(&desc, &m_d3dDesc, sizeof desc);
        desc.Usage = D3D11_USAGE_STAGING;
        // Direct3D rejects staging textures that have any bind flags.
        desc.BindFlags = 0;
        desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE;
        ID3D11Device* device = getRenderDevice().getDevice();
        if (!device || FAILED(device->CreateTexture2D(&desc, nullptr, &entry->m_stagingTexture)) ||
            !entry->m_stagingTexture)
            return PE_UNKNOWN_ERROR;
    }
    // Copies every level, even if fewer are mapped. The copy is queued on the device, and mapping
    // for reading then waits until it is done.
    getRenderDevice().getImmediateContext()->CopyResource(entry->m_stagingTexture, entry->m_texture);
    return mapLevels(entry->m_stagingTexture, D3D11_MAP_READ, levels, out);
}

PResult PTexture2DD3D11::unmapRead(uint32_t n)
{
    PTexture2DEntryD3D11* entry;
    if (const PResult result = findTextureEntry(*this, n, entry); result != PE_OK)
        return result;
    // Makes the same choice as mapRead, so the unmap reaches the resource that was mapped. It is
    // null when the texture is not readable and no staging copy has been made for this entry.
    ID3D11Texture2D* mapped =
        (m_d3dDesc.CPUAccessFlags & D3D11_CPU_ACCESS_READ) ? entry->m_texture : entry->m_stagingTexture;
    if (!mapped)
        return PE_NOT_INITIALISED;
    PD3D11ContextLock lock;
    unmapSubresources(mapped, getMappedLevelCount());
    return PE_OK;
}

PResult PTexture2DD3D11::mapReadWrite(uint32_t r, PMappedLevels& readOut, uint32_t w, PMappedLevels& writeOut)
{
    return mapTextureReadWrite<PTexture2DD3D11, PTexture2DEntryD3D11>(
        *this, r, readOut, w, writeOut, [this](ID3D11Texture2D* texture, D3D11_MAP type, PMappedLevels& out) {
            return mapLevels(texture, type, getMappedLevelCount(), out);
        });
}

PResult PTexture2DD3D11::unmapReadWrite(uint32_t r, uint32_t w) { return unmapReadWriteEntries(*this, r, w); }

// Drops this texture's references and frees the processor's copies, but leaves the entries in the
// array. Textures shared through shareResources live on while the other side still holds its own
// references.
void PTexture2DD3D11::releaseEntries()
{
    PD3D11ContextLock lock;
    for (uint32_t i = 0; i < m_platformEntries.getCount(); ++i) {
        PTexture2DEntryD3D11& entry = m_platformEntries[i];
        releaseObject(entry.m_shaderView);
        releaseObject(entry.m_unorderedView);
        releaseObject(entry.m_texture);
        releaseObject(entry.m_multisampledTexture);
        releaseObject(entry.m_stagingTexture);
        deallocate(entry.m_cpuCopy);
        // Cleared so that a later map or release does not use the freed memory.
        entry.m_cpuCopy = nullptr;
    }
}

} // namespace Plinth::PRendering
