#pragma once
// What the Windows halves of the GPU resources share: a texture's Direct3D formats and
// descriptions, view creation, and the maps of subresources and entries. The functions are in
// PResourceD3D11_win32.cpp, the templates here. For Windows files only.
#include <cstddef>
#include <cstring>
#include <iterator>
#include <type_traits>

#include <windows.h>
#include <d3d11.h>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/memory/PMemory.h"
#include "engine/device/PComReference_win32.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/device/PD3D11Mapping_win32.h"
#include "engine/device/PD3D11ObjectName_win32.h"
#include "engine/device/PRenderDevice.h"
#include "engine/rendering/resources/PBufferDescD3D11.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"

namespace Plinth::PRendering {

// The Direct3D format of a texture's format for one use; DXGI_FORMAT_UNKNOWN without a format.
DXGI_FORMAT getD3DFormat(const PTextureCommonBase& texture, PTextureFormatD3D11::View view);

bool isDepthFormat(const PTextureCommonBase& texture);

// The description the device made the texture with, into its portable mirror.
void readDesc(ID3D11Texture2D* texture, PTexture2DDescD3D11& out);
void readDesc(ID3D11Texture3D* texture, PTexture3DDescD3D11& out);
void readDesc(ID3D11Buffer* buffer, PBufferDescD3D11& out);

// The initial data of a texture's subresources as Direct3D takes it: null without data.
class PInitialData {
public:
    template <class Texture>
    PInitialData(const Texture& texture, const void* data, uint32_t mipLevels, uint32_t faces) : m_data(data)
    {
        if (!data)
            return;
        PSubresourceDataD3D11 layout[PTextureCubeMapBase::kFaceCount * kMaxMipLevels];
        texture.layOutInitialData(data, mipLevels, layout);
        memcpy(m_subresources, layout, sizeof(D3D11_SUBRESOURCE_DATA) * mipLevels * faces);
    }

    const D3D11_SUBRESOURCE_DATA* get() const { return m_data ? m_subresources : nullptr; }

private:
    const void* m_data;
    D3D11_SUBRESOURCE_DATA m_subresources[PTextureCubeMapBase::kFaceCount * kMaxMipLevels];
};

// Makes the missing `view` of each entry that `wanted` (index -> bool) names over the entry's
// texture, with the description `describe` fills in; nothing when the texture was not made with
// `bindFlag`. PE_UNKNOWN_ERROR for an entry without texture or a view Direct3D refuses.
template <class Desc, class Texture, class Entry, class View, class Describe, class Wanted>
PResult createTextureViews(Texture& texture, uint32_t bindFlag, View* Entry::*view, Describe describe, Wanted wanted)
{
    if (!(texture.m_d3dDesc.BindFlags & bindFlag))
        return PE_OK;
    PD3D11ContextLock lock;
    ID3D11Device* device = getRenderDevice().getDevice();
    if (!device)
        return PE_UNSUPPORTED;
    Desc desc = {};
    describe(desc);
    for (uint32_t i = 0; i < texture.m_platformEntries.getCount(); ++i) {
        Entry& entry = texture.m_platformEntries[i];
        if (entry.*view || !wanted(i))
            continue;
        HRESULT result = E_FAIL;
        if constexpr (std::is_same_v<View, ID3D11ShaderResourceView>) {
            if (entry.m_texture)
                result = device->CreateShaderResourceView(entry.m_texture, &desc, &(entry.*view));
        } else {
            if (entry.m_texture)
                result = device->CreateUnorderedAccessView(entry.m_texture, &desc, &(entry.*view));
        }
        if (FAILED(result))
            return PE_UNKNOWN_ERROR;
    }
    return PE_OK;
}

template <class Desc, class Texture, class Entry, class View, class Describe>
PResult createTextureViews(Texture& texture, uint32_t bindFlag, View* Entry::*view, Describe describe)
{
    return createTextureViews<Desc>(texture, bindFlag, view, describe, [](uint32_t) { return true; });
}

// The bindings of a texture made with these views: a render target's texture is drawn into as
// colour or depth.
uint32_t getBindFlags(const PTextureCommonBase& texture, bool withShaderView, bool withUnorderedView);

// The bindings of a 2D or 3D texture made with these views, and its usage: dynamic when the
// processor writes it.
template <class Desc>
void describeUse(Desc& desc, const PTextureCommonBase& texture, bool withShaderView, bool withUnorderedView,
                 bool processorWritten)
{
    desc.BindFlags = getBindFlags(texture, withShaderView, withUnorderedView);
    desc.Usage = processorWritten ? D3D11_USAGE_DYNAMIC : D3D11_USAGE_DEFAULT;
    desc.CPUAccessFlags = processorWritten ? D3D11_CPU_ACCESS_WRITE : 0;
}

// The shader and unordered views asked for, the first error answered.
template <class Texture>
PResult createRequestedViews(Texture& texture, bool withShaderView, bool withUnorderedView)
{
    if (withShaderView) {
        if (const PResult result = texture.createShaderViews(); result != PE_OK)
            return result;
    }
    return withUnorderedView ? texture.createUnorderedViews() : PE_OK;
}

// Entry 0 takes over the caller's reference to `object`; the texture takes its size from it.
template <class Texture, class Object>
PResult adoptObject(Texture& texture, Object* object, const PTextureFormatBase* format, bool withShaderView,
                    bool withUnorderedView)
{
    if (!object)
        return PE_INVALID_ARGUMENT;
    texture.m_platformEntries[0].m_texture = object;
    readDesc(object, texture.m_d3dDesc);
    texture.m_format = format;
    texture.m_width = texture.m_d3dDesc.Width;
    texture.m_height = texture.m_d3dDesc.Height;
    return createRequestedViews(texture, withShaderView, withUnorderedView);
}

// Releases the objects of a 3D texture's or cube map's entry and frees its processor copy.
template <class Texture>
void releaseEntry(PTextureEntryD3D11<Texture>& entry)
{
    releaseObject(entry.m_shaderView);
    releaseObject(entry.m_unorderedView);
    releaseObject(entry.m_texture);
    deallocate(entry.m_cpuCopy);
    entry.m_cpuCopy = nullptr;
}

// What a write map of a texture without processor write access reports.
constexpr const char* kTextureCopyWarning =
    "Performance warning: mapping texture that was not created with D3D11_CPU_ACCESS_WRITE flag specified - main "
    "memory buffer will be allocated.\n";

// Entry n of a texture, or the result that refuses it: PE_OUT_OF_RANGE past the entries,
// PE_NOT_INITIALISED for an entry without texture.
template <class Texture, class Entry>
PResult findTextureEntry(Texture& texture, uint32_t n, Entry*& out)
{
    if (n >= texture.getEntryCount())
        return PE_OUT_OF_RANGE;
    out = &texture.m_platformEntries[n];
    return out->m_texture ? PE_OK : PE_NOT_INITIALISED;
}

// The first `count` levels of each face of a resource with `levels` levels per face.
struct PSubresourceRun {
    uint32_t m_count;
    uint32_t m_levels;
    uint32_t m_faces = 1;

    uint32_t size() const { return m_count * m_faces; }
    // The subresource of the run's i-th entry, face-major.
    uint32_t at(uint32_t i) const { return i / m_count * m_levels + i % m_count; }
};

// Maps the run's subresources of `resource` into `out`, in run order; on a refused or empty map
// those already mapped are given back, so that the resource stays usable, and PE_UNKNOWN_ERROR
// answered.
PResult mapSubresources(ID3D11Resource* resource, D3D11_MAP type, const PSubresourceRun& run,
                        D3D11_MAPPED_SUBRESOURCE* out);

// Subresources 0 to `count` - 1.
PResult mapSubresources(ID3D11Resource* resource, D3D11_MAP type, uint32_t count, D3D11_MAPPED_SUBRESOURCE* out);

// Maps `levels` levels of a 2D or 3D texture's resource into its record: each level's data and row
// pitch, and a 3D level's depth pitch.
template <class Mapped>
PResult mapLevels(ID3D11Resource* resource, D3D11_MAP type, uint32_t levels, Mapped& out)
{
    using Level = std::remove_reference_t<decltype(out.m_levels[0])>;
    D3D11_MAPPED_SUBRESOURCE mapped[std::size(out.m_levels)];
    out = {};
    const PResult result = mapSubresources(resource, type, levels, mapped);
    if (result == PE_OK) {
        for (uint32_t level = 0; level < levels; ++level) {
            auto* data = static_cast<uint8_t*>(mapped[level].pData);
            if constexpr (requires(Level record) { record.m_slicePitch; })
                out.m_levels[level] = {data, mapped[level].RowPitch, mapped[level].DepthPitch};
            else
                out.m_levels[level] = {data, mapped[level].RowPitch};
        }
    }
    return result;
}

// Gives back the run's subresources, or subresources 0 to `count` - 1.
void unmapSubresources(ID3D11Resource* resource, const PSubresourceRun& run);
void unmapSubresources(ID3D11Resource* resource, uint32_t count);

// The read-write map of entries r and w, each first looked up by `find`: PE_UNKNOWN_ERROR unless the
// resource was made with processor read access. With one entry, or r equal to w, `mapInPlace` maps
// entry r once for reading and writing; otherwise entry r is mapped for reading and entry w for
// writing, and a refused write map gives the read map back.
template <class Resource, class Entry, class Out, class MapInPlace>
PResult mapReadWriteEntries(Resource& resource, PResult (*find)(Resource&, uint32_t, Entry*&), uint32_t r,
                            Out& readOut, uint32_t w, Out& writeOut, MapInPlace mapInPlace)
{
    Entry* read;
    Entry* written;
    if (const PResult result = find(resource, r, read); result != PE_OK)
        return result;
    if (const PResult result = find(resource, w, written); result != PE_OK)
        return result;
    if (!(resource.m_d3dDesc.CPUAccessFlags & D3D11_CPU_ACCESS_READ))
        return PE_UNKNOWN_ERROR;
    PD3D11ContextLock lock;
    if (resource.getEntryCount() == 1 || r == w)
        return mapInPlace(*read);
    if (const PResult result = resource.mapRead(r, readOut); result != PE_OK)
        return result;
    const PResult result = resource.mapWrite(w, writeOut);
    if (result != PE_OK)
        resource.unmapRead(r);
    return result;
}

// Undoes mapReadWriteEntries: the one map of a single entry (the read access's), else both, the
// write map first; the first failure is answered.
template <class Resource>
PResult unmapReadWriteEntries(Resource& resource, uint32_t r, uint32_t w)
{
    if (resource.getEntryCount() == 1 || r == w)
        return resource.unmapRead(r);
    const PResult written = resource.unmapWrite(w);
    const PResult read = resource.unmapRead(r);
    return written != PE_OK ? written : read;
}

// Texture maps through `map` (resource, map type, out), which fills the texture kind's record.
// The read map of a kind without a staging path: PE_UNKNOWN_ERROR unless the texture was made with
// processor read access.
template <class Texture, class Entry, class Map>
PResult mapReadableTexture(Texture& texture, uint32_t n, typename Texture::PMappedLevels& out, Map map)
{
    Entry* entry;
    if (const PResult result = findTextureEntry(texture, n, entry); result != PE_OK)
        return result;
    if (!(texture.m_d3dDesc.CPUAccessFlags & D3D11_CPU_ACCESS_READ))
        return PE_UNKNOWN_ERROR;
    PD3D11ContextLock lock;
    return map(entry->m_texture, D3D11_MAP_READ, out);
}

// Gives back the run mapped by mapReadableTexture; PE_NOT_INITIALISED without processor read access.
template <class Texture, class Entry>
PResult unmapReadableTexture(Texture& texture, uint32_t n, const PSubresourceRun& run)
{
    Entry* entry;
    if (const PResult result = findTextureEntry(texture, n, entry); result != PE_OK)
        return result;
    if (!(texture.m_d3dDesc.CPUAccessFlags & D3D11_CPU_ACCESS_READ))
        return PE_NOT_INITIALISED;
    PD3D11ContextLock lock;
    unmapSubresources(entry->m_texture, run);
    return PE_OK;
}

// The read-write map of a texture; a single map leaves the write record empty.
template <class Texture, class Entry, class Map>
PResult mapTextureReadWrite(Texture& texture, uint32_t r, typename Texture::PMappedLevels& readOut, uint32_t w,
                            typename Texture::PMappedLevels& writeOut, Map map)
{
    return mapReadWriteEntries(texture, &findTextureEntry<Texture, Entry>, r, readOut, w, writeOut, [&](Entry& entry) {
        writeOut.m_reserved = 0;
        return map(entry.m_texture, D3D11_MAP_READ_WRITE, readOut);
    });
}

// The entry's processor copy of `bytes` bytes (allocated on first need, with the performance
// warning on every call), laid out as `levels` levels of the texture's initial data.
template <class Texture, class Entry>
PResult layOutCpuCopy(const Texture& texture, Entry& entry, uint64_t bytes, uint32_t levels,
                      PSubresourceDataD3D11* layout, bool warn)
{
    if (warn)
        PError::report(PChannel::Warning, "%s", kTextureCopyWarning);
    if (!entry.m_cpuCopy && !(entry.m_cpuCopy = allocate(size_t(bytes))))
        return PE_OUT_OF_MEMORY;
    texture.layOutInitialData(entry.m_cpuCopy, levels, layout);
    return PE_OK;
}

// The write map's type: a dynamic texture's old contents are discarded.
template <class Desc>
D3D11_MAP textureWriteMapType(const Desc& desc)
{
    return desc.Usage == D3D11_USAGE_DYNAMIC ? D3D11_MAP_WRITE_DISCARD : D3D11_MAP_WRITE;
}

// The write map of a 2D or 3D texture's entry: its levels mapped in place when the processor may write
// them, else laid out in its processor copy (with the performance warning).
template <class Texture, class Entry, class Mapped>
PResult mapWrittenLevels(Texture& texture, uint32_t n, Mapped& out)
{
    Entry* entry;
    if (const PResult result = findTextureEntry(texture, n, entry); result != PE_OK)
        return result;
    const uint32_t levels = texture.getMappedLevelCount();
    PD3D11ContextLock lock;
    if (texture.m_d3dDesc.CPUAccessFlags & D3D11_CPU_ACCESS_WRITE)
        return mapLevels(entry->m_texture, textureWriteMapType(texture.m_d3dDesc), levels, out);
    out = {};
    PSubresourceDataD3D11 layout[Texture::kMaxMappedLevels];
    if (const PResult result =
            layOutCpuCopy(texture, *entry, texture.getMipChainDataSize(levels), levels, layout, true))
        return result;
    using Level = std::remove_reference_t<decltype(out.m_levels[0])>;
    for (uint32_t level = 0; level < levels; ++level) {
        auto* data = static_cast<uint8_t*>(const_cast<void*>(layout[level].pSysMem));
        if constexpr (requires(Level record) { record.m_slicePitch; })
            out.m_levels[level] = {data, layout[level].SysMemPitch, layout[level].SysMemSlicePitch};
        else
            out.m_levels[level] = {data, layout[level].SysMemPitch};
    }
    return PE_OK;
}

// The write unmap of a 2D or 3D texture's entry: its mapped levels given back, or its processor copy
// uploaded level by level; PE_NOT_INITIALISED when the entry has no copy to upload.
template <class Texture, class Entry>
PResult unmapWrittenLevels(Texture& texture, uint32_t n)
{
    Entry* entry;
    if (const PResult result = findTextureEntry(texture, n, entry); result != PE_OK)
        return result;
    const uint32_t levels = texture.getMappedLevelCount();
    PD3D11ContextLock lock;
    if (texture.m_d3dDesc.CPUAccessFlags & D3D11_CPU_ACCESS_WRITE) {
        unmapSubresources(entry->m_texture, levels);
        return PE_OK;
    }
    if (!entry->m_cpuCopy)
        return PE_NOT_INITIALISED;
    PSubresourceDataD3D11 layout[Texture::kMaxMappedLevels];
    texture.layOutInitialData(entry->m_cpuCopy, levels, layout);
    ID3D11DeviceContext* immediate = getRenderDevice().getImmediateContext();
    for (uint32_t level = 0; level < levels; ++level)
        immediate->UpdateSubresource(entry->m_texture, level, nullptr, layout[level].pSysMem,
                                     layout[level].SysMemPitch, layout[level].SysMemSlicePitch);
    return PE_OK;
}

} // namespace Plinth::PRendering
