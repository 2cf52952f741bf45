// Direct3D 11 objects of 3D textures: one volume texture per entry, its views, the processor's write
// maps, and their release.
#include "engine/device/PComReference_win32.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/device/PRenderDevice.h"
#include "engine/rendering/resources/PResourceD3D11_local.h"

namespace Plinth::PRendering {

// Fills in the entries that have no texture, under the lock, then requests the views once the lock
// is gone. Volume textures have no multisampling in Direct3D 11, so there is no sample count to
// choose.
PResult PTexture3DD3D11::createPlatformData(const void* initialData, bool withShaderView, bool withUnorderedView,
                                            bool cpuWritable)
{
    {
        PD3D11ContextLock lock;
        PCreation creation;
        // Any nonzero result ends the call before an entry is touched. On success, creation
        // supplies the device, the level count and whether the processor writes the texture.
        if (const PResult result = beginCreation(initialData, withUnorderedView, cpuWritable, creation))
            return result;
        ID3D11Device* device = creation.m_device;

        D3D11_TEXTURE3D_DESC desc = {};
        desc.Width = m_width;
        desc.Height = m_height;
        desc.Depth = m_depth;
        desc.MipLevels = creation.m_mipLevels;
        desc.Format = getD3DFormat(*this, PTextureFormatD3D11::Resource);
        describeUse(desc, *this, withShaderView, withUnorderedView, creation.m_processorWritten);
        // The count is 1 because a volume is not an array: all its depth slices belong to one
        // subresource per level. A volume 64 deep with 7 levels has 7 subresources, not 448.
        const PInitialData data(*this, initialData, desc.MipLevels, 1);

        for (uint32_t i = 0; i < m_platformEntries.getCount(); ++i) {
            PTextureEntryD3D11<ID3D11Texture3D>& entry = m_platformEntries[i];
            // Existing textures are kept. If one creation fails, the entries filled before it keep
            // theirs until releaseEntries.
            if (!entry.m_texture &&
                (FAILED(device->CreateTexture3D(&desc, data.get(), &entry.m_texture)) || !entry.m_texture))
                return PE_UNKNOWN_ERROR;
            // Also read for textures that were kept, since createShaderViews takes its level count
            // from m_d3dDesc.
            readDesc(entry.m_texture, m_d3dDesc);
        }
    }
    return createRequestedViews(*this, withShaderView, withUnorderedView);
}

PResult PTexture3DD3D11::createShaderViews()
{
    return createTextureViews<D3D11_SHADER_RESOURCE_VIEW_DESC>(
        *this, D3D11_BIND_SHADER_RESOURCE, &PTextureEntryD3D11<ID3D11Texture3D>::m_shaderView, [this](auto& desc) {
            desc.Format = getD3DFormat(*this, PTextureFormatD3D11::ShaderView);
            desc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE3D;
            // Covers the chain from level 0 for as many levels as the created texture reports.
            desc.Texture3D = {0, m_d3dDesc.MipLevels};
        });
}

PResult PTexture3DD3D11::createUnorderedViews()
{
    return createTextureViews<D3D11_UNORDERED_ACCESS_VIEW_DESC>(
        *this, D3D11_BIND_UNORDERED_ACCESS, &PTextureEntryD3D11<ID3D11Texture3D>::m_unorderedView, [this](auto& desc) {
            desc.Format = getD3DFormat(*this, PTextureFormatD3D11::UnorderedView);
            desc.ViewDimension = D3D11_UAV_DIMENSION_TEXTURE3D;
            // Level 0, first depth slice 0, then the number of slices. With m_depth 32 the view
            // covers slices 0 to 31; the full depth is right because level 0 is not reduced.
            desc.Texture3D = {0, 0, m_depth};
        });
}

PResult PTexture3DD3D11::adoptTexture(ID3D11Texture3D* texture, const PTextureFormatBase* format, bool withShaderView,
                                      bool withUnorderedView)
{
    return adoptObject(*this, texture, format, withShaderView, withUnorderedView);
}

namespace {

using Entry3D = PTextureEntryD3D11<ID3D11Texture3D>;

// Maps the texture's mapped levels of a resource.
auto mapperOf(const PTexture3DD3D11& texture)
{
    // Holds the texture by reference, so the mapper must not outlive it; the callers below use it
    // only within their own call. The level count is read when the mapper runs, not when it is
    // made.
    return [&texture](ID3D11Texture3D* resource, D3D11_MAP type, PTexture3DD3D11::PMappedLevels& out) {
        return mapLevels(resource, type, texture.getMappedLevelCount(), out);
    };
}

} // namespace

PResult PTexture3DD3D11::mapWrite(uint32_t n, PMappedLevels& out)
{
    return mapWrittenLevels<PTexture3DD3D11, Entry3D>(*this, n, out);
}

PResult PTexture3DD3D11::unmapWrite(uint32_t n) { return unmapWrittenLevels<PTexture3DD3D11, Entry3D>(*this, n); }

PResult PTexture3DD3D11::mapRead(uint32_t n, PMappedLevels& out)
{
    return mapReadableTexture<PTexture3DD3D11, Entry3D>(*this, n, out, mapperOf(*this));
}

PResult PTexture3DD3D11::unmapRead(uint32_t n)
{
    const uint32_t levels = getMappedLevelCount();
    // A volume has one subresource per level, numbered from 0, so the mapped levels form a single
    // run: 3 levels are subresources 0, 1 and 2. The count must be the one mapperOf used, or
    // levels would stay mapped.
    return unmapReadableTexture<PTexture3DD3D11, Entry3D>(*this, n, {levels, levels});
}

PResult PTexture3DD3D11::mapReadWrite(uint32_t r, PMappedLevels& readOut, uint32_t w, PMappedLevels& writeOut)
{
    // The same mapper serves the read and the write side, so both expose the same number of
    // levels.
    return mapTextureReadWrite<PTexture3DD3D11, Entry3D>(*this, r, readOut, w, writeOut, mapperOf(*this));
}

PResult PTexture3DD3D11::unmapReadWrite(uint32_t r, uint32_t w) { return unmapReadWriteEntries(*this, r, w); }

// Empties every entry under one lock, without shrinking the array itself.
void PTexture3DD3D11::releaseEntries()
{
    PD3D11ContextLock lock;
    for (uint32_t i = 0; i < m_platformEntries.getCount(); ++i)
        releaseEntry(m_platformEntries[i]);
}

} // namespace Plinth::PRendering
