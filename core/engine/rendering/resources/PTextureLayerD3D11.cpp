// The creation protocol the Direct3D 11 texture layers share, and where their initial levels lie;
// the Direct3D calls themselves are in each layer's Windows file.
#include <algorithm>

#include "engine/device/PEntryWait.h"
#include "engine/device/PRenderDevice.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"

namespace Plinth::PRendering {

// Describes tightly packed levels, largest first, without reading the data: fills out[0] to
// out[levels - 1] and returns the bytes they span. An 8 x 8 DXT1 texture at 4 bits with three
// levels takes 32, 8 and 8 bytes, at offsets 0, 32 and 40, and returns 48.
uint64_t layOutLevels(const uint8_t* data, uint32_t bitsPerPixel, bool blockCompressed, uint32_t width,
                      uint32_t height, uint32_t depth, bool volume, uint32_t levels, PSubresourceDataD3D11* out)
{
    uint64_t offset = 0;
    for (uint32_t level = 0; level < levels; ++level) {
        // Each side stops at 1 while the others go on halving: 8 x 2 becomes 4 x 1, then 2 x 1.
        // The sizes are 64-bit so that the products below do not overflow in 32 bits.
        uint64_t w = std::max(1u, width >> level);
        uint64_t h = std::max(1u, height >> level);
        const uint64_t d = std::max(1u, depth >> level);
        if (blockCompressed) {
            // Blocks are stored whole, so sides round up to a multiple of four: 5 gives 8, and the
            // 2 x 2 and 1 x 1 levels still take a full 4 x 4 block.
            w = (w + 3) & ~uint64_t(3);
            h = (h + 3) & ~uint64_t(3);
        }
        // A row of 4 x 4 blocks holds four rows of texels.
        const uint64_t rowPitch = w * bitsPerPixel * (blockCompressed ? 4 : 1) / 8;
        // The whole area is counted in texels here, so this needs no factor for blocks, unlike the
        // row pitch.
        const uint64_t slice = w * bitsPerPixel * h / 8;
        // Direct3D uses the slice pitch for volume textures only; flat ones get 0.
        out[level] = {data + offset, uint32_t(rowPitch), volume ? uint32_t(slice) : 0};
        // A volume level holds d slices, and d halves from level to level as well.
        offset += volume ? slice * d : slice;
    }
    return offset;
}

uint64_t PTexture2DD3D11::layOutInitialData(const void* data, uint32_t mipLevels, PSubresourceDataD3D11* out) const
{
    return layOutLevels(static_cast<const uint8_t*>(data), getFormatBits(), isFormatBlockCompressed(), m_width,
                        m_height, 1, false, mipLevels, out);
}

uint64_t PTexture3DD3D11::layOutInitialData(const void* data, uint32_t mipLevels, PSubresourceDataD3D11* out) const
{
    return layOutLevels(static_cast<const uint8_t*>(data), getFormatBits(), isFormatBlockCompressed(), m_width,
                        m_height, m_depth, true, mipLevels, out);
}

uint64_t PTextureCubeMapD3D11::layOutInitialData(const void* data, uint32_t mipLevels,
                                                 PSubresourceDataD3D11* out) const
{
    const auto* faces = static_cast<const uint8_t*>(data);
    uint64_t total = 0;
    // Faces follow one another in the data, each with its complete chain of levels. The
    // descriptions go where Direct3D numbers array subresources, at face x mipLevels + level: with
    // three levels, face 2's level 1 is out[7]. The caller's array needs room for kFaceCount x
    // mipLevels of them.
    for (uint32_t face = 0; face < kFaceCount; ++face)
        total += layOutLevels(faces + total, getFormatBits(), isFormatBlockCompressed(), m_size, m_size, 1, false,
                              mipLevels, out + face * mipLevels);
    return total;
}

PResult PTexture2DD3D11::setDimensions(uint32_t width, uint32_t height, const PTextureFormatBase* format,
                                       uint32_t mipCount)
{
    // Compared before the base takes the new values; afterwards they would match and the change
    // would go unnoticed. The volume and cube map versions keep the same order.
    const bool resized = !hasDimensions(width, height, format, mipCount);
    return remakeAfterResize(resized, PTexture2DBase::setDimensions(width, height, format, mipCount));
}

PResult PTexture3DD3D11::setDimensions(uint32_t width, uint32_t height, uint32_t depth,
                                       const PTextureFormatBase* format, uint32_t mipCount)
{
    const bool resized = !hasDimensions(width, height, depth, format, mipCount);
    return remakeAfterResize(resized, PTexture3DBase::setDimensions(width, height, depth, format, mipCount));
}

PResult PTextureCubeMapD3D11::setDimensions(uint32_t size, const PTextureFormatBase* format, uint32_t mipCount)
{
    const bool resized = !hasDimensions(size, format, mipCount);
    return remakeAfterResize(resized, PTextureCubeMapBase::setDimensions(size, format, mipCount));
}

template <class Texture, class Base, class Entry, class Desc>
PTextureLayerD3D11<Texture, Base, Entry, Desc>::~PTextureLayerD3D11()
{
    releasePlatformData();
}

template <class Texture, class Base, class Entry, class Desc>
uint32_t PTextureLayerD3D11<Texture, Base, Entry, Desc>::getMipLevelsToCreate() const
{
    // Without a maximum level or the full-chain flag the texture gets its top level only.
    // Otherwise m_mipmapCount counts the levels below the top one, so a count of 3 creates 4.
    if (this->m_maxMipLevel == 0 && !(this->m_textureFlags & PTextureCommonBase::kFullMipChain))
        return 1;
    return this->m_mipmapCount + 1;
}

template <class Texture, class Base, class Entry, class Desc>
uint32_t PTextureLayerD3D11<Texture, Base, Entry, Desc>::getMappedLevelCount() const
{
    // With a full chain only the top level is mapped for writing; otherwise the levels in the
    // description are, up to what PMappedLevels has room for.
    if (this->m_textureFlags & PTextureCommonBase::kFullMipChain)
        return 1;
    return std::min(m_d3dDesc.MipLevels, kMaxMappedLevels);
}

template <class Texture, class Base, class Entry, class Desc>
PResult PTextureLayerD3D11<Texture, Base, Entry, Desc>::mapNextBuffer(PMappedLevels& out)
{
    // Formats are compared by address: the unknown format is one static object.
    if (this->m_format == PTextureFormatBase::getUnknownFormat())
        return PE_INSUFFICIENT_INFORMATION;
    auto& texture = static_cast<Texture&>(*this);
    // The shared entry code chooses entry n, and the layer's own mapWrite fills in the mapped
    // levels. m_mapped carries the state from here to commitNextBuffer.
    return mapNextEntry(*this, this->m_mapped, uint8_t(2), [&](uint32_t n) { return texture.mapWrite(n, out); });
}

template <class Texture, class Base, class Entry, class Desc>
PResult PTextureLayerD3D11<Texture, Base, Entry, Desc>::commitNextBuffer()
{
    auto& texture = static_cast<Texture&>(*this);
    return commitNextEntry(*this, this->m_mapped, [&](uint32_t n) { return texture.unmapWrite(n); });
}

template <class Texture, class Base, class Entry, class Desc>
void PTextureLayerD3D11<Texture, Base, Entry, Desc>::waitUntilEntryIdle(uint32_t n) const
{
    // Waits for this one entry; waitUntilIdle waits for them all.
    waitUntilUnused(m_platformEntries[n].m_inUseCount);
}

template <class Texture, class Base, class Entry, class Desc>
PResult PTextureLayerD3D11<Texture, Base, Entry, Desc>::beginCreation(const void* initialData, bool withUnorderedView,
                                                                      bool cpuWritable, PCreation& out) const
{
    // Checks what creation needs before any Direct3D object is made. A render target cannot also
    // be asked for as processor-writable, and there has to be a device. When a check fails, out
    // may be partly filled and is not to be used.
    const bool isTarget = this->m_textureFlags & PTextureCommonBase::kHasRenderTarget;
    if (cpuWritable && isTarget)
        return PE_INVALID_ARGUMENT;
    if (!(out.m_device = getRenderDevice().getDevice()))
        return PE_UNSUPPORTED;
    out.m_mipLevels = getMipLevelsToCreate();
    if (out.m_mipLevels > kMaxMipLevels)
        return PE_INVALID_ARGUMENT;
    // Only a single-level texture counts as processor-written: either the caller asked for it, or
    // nothing else provides its contents, with no initial data, render target or unordered view.
    // Asking for it with four levels still answers PE_OK, but with this false.
    out.m_processorWritten =
        out.m_mipLevels == 1 && (cpuWritable || (!initialData && !isTarget && !withUnorderedView));
    return PE_OK;
}

template <class Texture, class Base, class Entry, class Desc>
PResult PTextureLayerD3D11<Texture, Base, Entry, Desc>::createWithOwnSettings()
{
    // An unordered view needs both a layer class that takes it from the flags and the flag on this
    // texture.
    const bool unordered = Texture::kUnorderedViewFromFlags && (this->m_textureFlags & kUnorderedAccess);
    const PResult result = static_cast<Texture*>(this)->createPlatformData(nullptr, true, unordered, false);
    // A texture whose creation failed stays uncreated, so that its next use tries again.
    m_created = result == PE_OK;
    return result;
}

template <class Texture, class Base, class Entry, class Desc>
PResult PTextureLayerD3D11<Texture, Base, Entry, Desc>::ensureCreated()
{
    // Objects may already exist although m_created is 0, for instance after a failed release; they
    // are then adopted instead of made twice.
    if (m_platformEntries[0].m_texture) {
        m_created = 1;
        return PE_OK;
    }
    return createWithOwnSettings();
}

template <class Texture, class Base, class Entry, class Desc>
PResult PTextureLayerD3D11<Texture, Base, Entry, Desc>::ensureUsable()
{
    // The format is tested even for a created texture, so one without a format is refused whatever
    // its state.
    if (this->m_format == PTextureFormatBase::getUnknownFormat())
        return PE_INSUFFICIENT_INFORMATION;
    return m_created ? PE_OK : ensureCreated();
}

template <class Texture, class Base, class Entry, class Desc>
PResult PTextureLayerD3D11<Texture, Base, Entry, Desc>::recreate()
{
    // Unlike ensureCreated, this does not look for existing objects, so the caller releases them
    // first, as remakeAfterResize does.
    return createWithOwnSettings();
}

template <class Texture, class Base, class Entry, class Desc>
PResult PTextureLayerD3D11<Texture, Base, Entry, Desc>::setBufferCount(uint32_t count)
{
    if (m_created) {
        const PResult result = releasePlatformData();
        if (result != PE_OK)
            return result;
    }
    // The release above waits too but is skipped for a texture not marked created, and the entries
    // must be out of use before the array changes.
    waitUntilIdle();
    // At least one entry remains even for a count of 0, because entry 0 is read without a check
    // elsewhere.
    if (m_platformEntries.resize(std::max(count, 1u)) != PE_OK)
        return PE_OUT_OF_MEMORY;
    return ensureCreated();
}

template <class Texture, class Base, class Entry, class Desc>
PResult PTextureLayerD3D11<Texture, Base, Entry, Desc>::releasePlatformData()
{
    waitUntilIdle();
    // Cleared first, so that the render target's release does not come back into the texture.
    m_created = 0;
    // The render target's views refer to these textures, so they go first. If that fails, the
    // entries stay while m_created is already 0; the next ensureCreated finds entry 0 and marks
    // the texture created again.
    if (auto* target = static_cast<PRenderTargetD3D11*>(this->getRenderTarget()); target && target->hasViews()) {
        const PResult result = target->releaseViews();
        if (result != PE_OK)
            return result;
    }
    static_cast<Texture*>(this)->releaseEntries();
    return PE_OK;
}

template <class Texture, class Base, class Entry, class Desc>
PResult PTextureLayerD3D11<Texture, Base, Entry, Desc>::remakeAfterResize(bool resized, PResult result)
{
    // Entry 0 holds a texture whenever objects exist, also for one made without the created state.
    if (result != PE_OK || !resized || !m_platformEntries[0].m_texture)
        return result;
    // By now the new dimensions are stored, so the objects of the old size have to go before
    // recreate builds from the new ones. If the release fails, nothing new is made.
    if (const PResult released = releasePlatformData(); released != PE_OK)
        return released;
    return recreate();
}

template <class Texture, class Base, class Entry, class Desc>
void PTextureLayerD3D11<Texture, Base, Entry, Desc>::waitUntilIdle() const
{
    waitUntilUnused(m_platformEntries, &Entry::m_inUseCount);
}

// The member definitions are in this file only, so other files link against these instantiations
// and a further layer class needs its own line here. The cube map shares the 2D description
// because Direct3D makes cube maps from 2D textures.
template class PTextureLayerD3D11<PTexture2DD3D11, PTexture2DBase, PTexture2DEntryD3D11, PTexture2DDescD3D11>;
template class PTextureLayerD3D11<PTexture3DD3D11, PTexture3DBase, PTextureEntryD3D11<ID3D11Texture3D>,
                                  PTexture3DDescD3D11>;
template class PTextureLayerD3D11<PTextureCubeMapD3D11, PTextureCubeMapBase, PTextureEntryD3D11<ID3D11Texture2D>,
                                  PTexture2DDescD3D11>;

} // namespace Plinth::PRendering
