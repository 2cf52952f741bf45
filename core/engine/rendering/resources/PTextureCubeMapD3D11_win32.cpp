// Direct3D 11 objects of cube maps: one six-face array texture per entry, its views, the processor's
// write maps through a copy, and their release.
#include "engine/device/PComReference_win32.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/device/PRenderDevice.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PResourceD3D11_local.h"

namespace Plinth::PRendering {

// Refuses what a cube cannot be here, then creates the missing textures under the lock and
// requests views after it. It does not go through beginCreation, so the device and level checks
// are made in place.
PResult PTextureCubeMapD3D11::createPlatformData(const void* initialData, bool withShaderView,
                                                 bool withUnorderedView, bool cpuWritable)
{
    // The textures are made with default usage, which the processor cannot map. Processor writes
    // go through mapWrite and unmapWrite and their copy in memory instead.
    if (cpuWritable)
        return PE_INVALID_ARGUMENT;
    const PRenderTargetBase* target = getRenderTarget();
    // Direct3D 11 does not allow multisampled cube textures.
    if (target && target->m_msaaType)
        return PE_INVALID_ARGUMENT;
    {
        PD3D11ContextLock lock;
        ID3D11Device* device = getRenderDevice().getDevice();
        if (!device)
            return PE_UNSUPPORTED;

        D3D11_TEXTURE2D_DESC desc = {};
        desc.Width = m_size;
        desc.Height = m_size;
        desc.MipLevels = getMipLevelsToCreate();
        // A cube is a square texture array with one slice per face, which is what the cube flag
        // below requires.
        desc.ArraySize = kFaceCount;
        desc.Format = getD3DFormat(*this, PTextureFormatD3D11::Resource);
        desc.SampleDesc = {1, 0};
        desc.Usage = D3D11_USAGE_DEFAULT;
        desc.MiscFlags = D3D11_RESOURCE_MISC_TEXTURECUBE;
        // Must come before the level count is used to lay out the initial data.
        if (desc.MipLevels > kMaxMipLevels)
            return PE_INVALID_ARGUMENT;
        desc.BindFlags = getBindFlags(*this, withShaderView, withUnorderedView);
        // Direct3D expects one data record per level of each face: 6 faces with 10 levels make 60,
        // with all levels of one face before the next face.
        const PInitialData data(*this, initialData, desc.MipLevels, kFaceCount);

        for (uint32_t i = 0; i < m_platformEntries.getCount(); ++i) {
            PTextureEntryD3D11<ID3D11Texture2D>& entry = m_platformEntries[i];
            if (!entry.m_texture &&
                (FAILED(device->CreateTexture2D(&desc, data.get(), &entry.m_texture)) || !entry.m_texture))
                return PE_UNKNOWN_ERROR;
            readDesc(entry.m_texture, m_d3dDesc);
        }
    }
    return createRequestedViews(*this, withShaderView, withUnorderedView);
}

PResult PTextureCubeMapD3D11::createShaderViews()
{
    return createTextureViews<D3D11_SHADER_RESOURCE_VIEW_DESC>(
        *this, D3D11_BIND_SHADER_RESOURCE, &PTextureEntryD3D11<ID3D11Texture2D>::m_shaderView, [this](auto& desc) {
            desc.Format = getD3DFormat(*this, PTextureFormatD3D11::ShaderView);
            desc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURECUBE;
            desc.TextureCube = {0, m_d3dDesc.MipLevels};
        });
}

PResult PTextureCubeMapD3D11::createUnorderedViews()
{
    return createTextureViews<D3D11_UNORDERED_ACCESS_VIEW_DESC>(
        *this, D3D11_BIND_UNORDERED_ACCESS, &PTextureEntryD3D11<ID3D11Texture2D>::m_unorderedView, [this](auto& desc) {
            desc.Format = getD3DFormat(*this, PTextureFormatD3D11::UnorderedView);
            // Unordered access has no cube dimension, so shaders see the faces as a six-slice
            // array, at level 0 only.
            desc.ViewDimension = D3D11_UAV_DIMENSION_TEXTURE2DARRAY;
            desc.Texture2DArray = {0, 0, kFaceCount};
        });
}

// Hands out pointers into the entry's copy in memory. The texture does not change until unmapWrite
// uploads that copy.
PResult PTextureCubeMapD3D11::mapWrite(uint32_t n, PMappedLevels& out)
{
    PTextureEntryD3D11<ID3D11Texture2D>* entry;
    if (const PResult result = findTextureEntry(*this, n, entry); result != PE_OK)
        return result;
    const uint32_t levels = getMappedLevelCount();
    PSubresourceDataD3D11 layout[kFaceCount * kMaxMappedLevels];
    if (const PResult result =
            layOutCpuCopy(*this, *entry, getMipChainDataSize(levels) * kFaceCount, levels, layout, false))
        return result;
    // Clears all levels first, so those beyond the mapped count hold null pointers.
    out = {};
    for (uint32_t level = 0; level < levels; ++level) {
        for (uint32_t face = 0; face < kFaceCount; ++face)
            out.m_levels[level].m_faces[face] =
                static_cast<uint8_t*>(const_cast<void*>(layout[face * levels + level].pSysMem));
        // Taken from face 0, since the faces are equal in size and share one row pitch per level.
        out.m_levels[level].m_rowPitch = layout[level].SysMemPitch;
    }
    return PE_OK;
}

PResult PTextureCubeMapD3D11::unmapWrite(uint32_t n)
{
    PTextureEntryD3D11<ID3D11Texture2D>* entry;
    if (const PResult result = findTextureEntry(*this, n, entry); result != PE_OK)
        return result;
    // No copy exists until the entry has been mapped for writing.
    if (!entry->m_cpuCopy)
        return PE_NOT_INITIALISED;
    const uint32_t levels = getMappedLevelCount();
    PSubresourceDataD3D11 layout[kFaceCount * kMaxMappedLevels];
    // Rebuilds the layout mapWrite used from the same copy, so the mapped level count must not
    // change between the two calls.
    layOutInitialData(entry->m_cpuCopy, levels, layout);
    PD3D11ContextLock lock;
    ID3D11DeviceContext* immediate = getRenderDevice().getImmediateContext();
    for (uint32_t face = 0; face < kFaceCount; ++face) {
        for (uint32_t level = 0; level < levels; ++level) {
            const PSubresourceDataD3D11& data = layout[face * levels + level];
            // The copy steps by mapped levels, the texture by all its levels. With 3 of 10 levels
            // mapped, face 2 at level 1 goes from record 7 to subresource 2 * 10 + 1 = 21. The
            // null box replaces the whole level, and the depth pitch is 0 because a 2D level has
            // none.
            immediate->UpdateSubresource(entry->m_texture, face * m_d3dDesc.MipLevels + level, nullptr, data.pSysMem,
                                         data.SysMemPitch, 0);
        }
    }
    return PE_OK;
}

namespace {

using EntryCube = PTextureEntryD3D11<ID3D11Texture2D>;

// The mapped levels of every face.
PSubresourceRun mappedFaces(const PTextureCubeMapD3D11& cube)
{
    // Levels per face, distance between faces, number of faces. With 3 of 10 levels mapped this
    // covers subresources 0 to 2, 10 to 12 and so on up to 50 to 52, 18 in all.
    return {cube.getMappedLevelCount(), cube.m_d3dDesc.MipLevels, PTextureCubeMapD3D11::kFaceCount};
}

// Maps the cube's mapped levels of every face of a resource.
auto mapperOf(const PTextureCubeMapD3D11& cube)
{
    return [&cube](ID3D11Texture2D* texture, D3D11_MAP type, PTextureCubeMapD3D11::PMappedLevels& out) {
        const PSubresourceRun run = mappedFaces(cube);
        D3D11_MAPPED_SUBRESOURCE mapped[PTextureCubeMapD3D11::kFaceCount * PTextureCubeMapD3D11::kMaxMappedLevels];
        out = {};
        // The results are packed face by face without the gaps of the unmapped levels. On failure
        // the output stays cleared.
        const PResult result = mapSubresources(texture, type, run, mapped);
        if (result == PE_OK) {
            for (uint32_t i = 0; i < run.size(); ++i) {
                // Remainder and quotient recover level and face: with 3 levels per face, i = 7 is
                // level 1 of face 2.
                PTextureCubeMapD3D11::PLevel& level = out.m_levels[i % run.m_count];
                level.m_faces[i / run.m_count] = static_cast<uint8_t*>(mapped[i].pData);
                level.m_rowPitch = mapped[i].RowPitch;
            }
        }
        return result;
    };
}

} // namespace

PResult PTextureCubeMapD3D11::mapRead(uint32_t n, PMappedLevels& out)
{
    return mapReadableTexture<PTextureCubeMapD3D11, EntryCube>(*this, n, out, mapperOf(*this));
}

PResult PTextureCubeMapD3D11::unmapRead(uint32_t n)
{
    // Uses the same run as the mapper, so each subresource mapped for reading is unmapped, on all
    // six faces.
    return unmapReadableTexture<PTextureCubeMapD3D11, EntryCube>(*this, n, mappedFaces(*this));
}

PResult PTextureCubeMapD3D11::mapReadWrite(uint32_t r, PMappedLevels& readOut, uint32_t w, PMappedLevels& writeOut)
{
    return mapTextureReadWrite<PTextureCubeMapD3D11, EntryCube>(*this, r, readOut, w, writeOut, mapperOf(*this));
}

PResult PTextureCubeMapD3D11::unmapReadWrite(uint32_t r, uint32_t w) { return unmapReadWriteEntries(*this, r, w); }

// Holds the lock over the whole loop; the emptied entries stay in the array.
void PTextureCubeMapD3D11::releaseEntries()
{
    PD3D11ContextLock lock;
    for (uint32_t i = 0; i < m_platformEntries.getCount(); ++i)
        releaseEntry(m_platformEntries[i]);
}

} // namespace Plinth::PRendering
