/*
 * Checks texture sizes against mip counts, adds up the bytes of mip chains and builds the lower
 * levels on the processor, for 2D, 3D and cube textures. New sizes and loaded objects pass the
 * same mip check, after which the effective mip count is derived again from the flags. The
 * generators reduce the given level 0 into a scratch block, copy the result to the caller's level,
 * then reduce the scratch in place for the next one. They change no field of the texture but take
 * its size and format from it, so these have to be set beforehand.
 */
#include "engine/rendering/resources/PTexture.h"

#include <algorithm>
#include <cstring>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PTextureFormatBase.h"

namespace Plinth::PRendering {

namespace {

// Stops at 1, so a side that runs out first stays there while the others shrink: 5, 2, 1, 1.
uint32_t halve(uint32_t size) { return std::max(size / 2, 1u); }

// Widened to 64 bits before adding, as a size near the 32-bit limit would otherwise wrap to a tiny
// one. 5 becomes 8; 0 stays 0.
uint64_t roundUpToBlock(uint32_t size) { return (uint64_t(size) + 3) & ~uint64_t(3); }

// A mip count that the largest side allows: none, or 2^count at most that side.
bool mipCountFits(uint32_t largest, uint32_t mipCount) { return mipCount == 0 || (mipCount < 32 && largest >> mipCount); }

// Saturating: sizes from a file may be anything, and a chain this large is refused anyway.
uint64_t multiply(uint64_t a, uint64_t b)
{
    uint64_t product;
    return __builtin_mul_overflow(a, b, &product) ? UINT64_MAX : product;
}

// A total that has reached UINT64_MAX stays there, whatever is added.
uint64_t add(uint64_t a, uint64_t b)
{
    uint64_t sum;
    return __builtin_add_overflow(a, b, &sum) ? UINT64_MAX : sum;
}

// Bytes of `levels` levels of a w x h (x d) texture, each dimension halving; block-compressed
// levels count whole 4 x 4 blocks and the depth is never rounded.
uint64_t chainBytes(uint32_t bits, bool blockCompressed, uint32_t width, uint32_t height, uint32_t depth,
                    uint32_t levels)
{
    uint64_t total = 0;
    for (uint32_t level = 0; level < levels; ++level) {
        const uint64_t w = blockCompressed ? roundUpToBlock(width) : width;
        const uint64_t h = blockCompressed ? roundUpToBlock(height) : height;
        // Rounding happens per level: 8 x 8 block-compressed at 4 bits with four levels takes 32 +
        // 8 + 8 + 8 = 56 bytes, the last two levels still filling a whole block. The division by 8
        // follows the product of both sides, so formats below one byte per texel lose bits only at
        // the end of a level.
        total = add(total, multiply(multiply(multiply(bits, w), h) / 8, depth));
        width = halve(width);
        height = halve(height);
        depth = halve(depth);
    }
    return total;
}

// The scratch block that receives every computed level in turn; empty when it would hold no bytes
// or cannot be had.
class Scratch {
public:
    // A size beyond 32 bits is turned into null here, before the cast could cut it down to a block
    // that is too small.
    explicit Scratch(uint64_t size)
        : m_bytes(size && size <= UINT32_MAX ? static_cast<uint8_t*>(allocate(uint32_t(size))) : nullptr)
    {
    }
    ~Scratch() { deallocate(m_bytes); }
    // Two owners of one block would free it twice.
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    uint8_t* get() const { return m_bytes; }

private:
    uint8_t* m_bytes;
};

// Every level must be made from a source that is at least 2 in each reduced dimension.
bool chainFits(uint32_t smallest, uint32_t count) { return count - 1 <= computeMaxMipLevel(smallest, 0, 0); }

// Refuses a loaded texture whose mip count its size does not allow (the size the mip check takes),
// or whose chain of `faces` faces does not fit 32 bits; the effective mip count is the program's.
template <class T, class MipCheckSize>
PResult checkLoadedTextures(PInstanceList& instanceList, uint32_t faces, MipCheckSize mipCheckSize)
{
    return instanceList.forEachLiveObject([&](void* object) {
        // The address is read as a PBase first, so that the second cast can apply any offset
        // between PBase and T.
        T& texture = *static_cast<T*>(static_cast<PBase*>(object));
        // The order matters: the first test limits the mip count to 31, so adding 1 for level 0
        // cannot wrap and the size loop stays short even when the stored count is nonsense.
        if (!mipCountFits(mipCheckSize(texture), texture.m_mipmapCount) ||
            texture.getMipChainDataSize(texture.m_mipmapCount + 1) * faces > UINT32_MAX)
            return PE_CORRUPT_DATA;
        texture.updateMipCount();
        return PE_OK;
    });
}

} // namespace

// Counts the halvings down to 1, which is the index of the last level and not the number of
// levels: 640 gives 9, a chain of ten.
uint32_t computeMaxMipLevel(uint32_t a, uint32_t b, uint32_t c)
{
    uint32_t largest = std::max({a, b, c});
    uint32_t level = 0;
    while (largest > 1) {
        largest >>= 1;
        ++level;
    }
    return level;
}

// Rows are copied with memcpy, so the two sides may not overlap. The pitches may differ, and bytes
// between the end of a row and the next are left untouched.
uint8_t* copyRows(uint8_t* destination, uint32_t destinationPitch, const uint8_t* source, uint32_t sourcePitch,
                  uint32_t rowBytes, uint32_t rows)
{
    for (uint32_t row = 0; row < rows; ++row) {
        memcpy(destination, source, rowBytes);
        destination += destinationPitch;
        source += sourcePitch;
    }
    return destination;
}

// ---- common part

PTextureCommonBase::PTextureCommonBase() : m_format(PTextureFormatBase::getUnknownFormat()) {}

PTextureCommonBase::~PTextureCommonBase()
{
    // The mapping is only reported; nothing is unmapped here.
    if (m_mapped)
        PError::report(PChannel::Error, "A PTextureCommonBase object is being destroyed whilst still mapped");
    // The render target has its own link back, which getTexture answers, so it is told before this
    // address goes stale.
    if (m_renderTarget)
        m_renderTarget->detachFromTexture();
}

const char* PTextureCommonBase::getFormatName() const { return m_format ? m_format->getName() : nullptr; }

// The test looks at the target already recorded, not at the new one, so clearing the link with
// null can be refused on the same terms.
PResult PTextureCommonBase::setRenderTargetOfKind(PRenderTargetBase* renderTarget, PTextureKind kind)
{
    if (m_renderTarget && (m_renderTarget->getTexture() != this || m_renderTarget->getKind() != kind))
        return PE_INVALID_ARGUMENT;
    m_renderTarget = renderTarget;
    return PE_OK;
}

void PTextureCommonBase::updateMipCountFor(uint32_t largest)
{
    // With the flag set, a largest side of 256 gives 8 whatever count was requested; without it, a
    // requested 3 stays 3.
    m_maxMipLevel = (m_textureFlags & kFullMipChain) ? computeMaxMipLevel(largest, 0, 0) : m_mipmapCount;
}

uint32_t PTextureCommonBase::getFormatBits() const { return m_format ? m_format->getBitsPerPixel() : 0; }

bool PTextureCommonBase::isFormatBlockCompressed() const { return m_format && m_format->isBlockCompressed(); }

// ---- two dimensions

PResult PTexture2DBase::setDimensions(uint32_t width, uint32_t height, const PTextureFormatBase* format,
                                      uint32_t mipCount)
{
    // Tested before any field is written, so a refusal leaves the texture as it was. 256 x 64
    // accepts a count of 8, since 256 >> 8 is 1, and refuses 9.
    if (!mipCountFits(std::max(width, height), mipCount))
        return PE_OUT_OF_RANGE;
    // This return also skips updateMipCount, so after a change to m_textureFlags alone the
    // effective count has to be refreshed by calling that directly.
    if (hasDimensions(width, height, format, mipCount))
        return PE_OK;
    m_format = format;
    m_width = width;
    m_height = height;
    m_mipmapCount = mipCount;
    updateMipCount();
    return PE_OK;
}

bool PTexture2DBase::hasDimensions(uint32_t width, uint32_t height, const PTextureFormatBase* format,
                                   uint32_t mipCount) const
{
    // Formats are compared by address, not by content.
    return width == m_width && height == m_height && format == m_format && mipCount == m_mipmapCount;
}

void PTexture2DBase::updateMipCount() { updateMipCountFor(std::max(m_width, m_height)); }

PResult PTexture2DBase::setRenderTarget(PRenderTargetBase* renderTarget)
{
    return setRenderTargetOfKind(renderTarget, PTextureKind::Texture2D);
}

PResult PTexture2DBase::generateMipLevels(const PLevel& source, const PLevel* levels, uint32_t count,
                                          PReduce2D reduce) const
{
    uint32_t width = m_width / 2;
    uint32_t height = m_height / 2;
    // Has to come before the chain test, where a count of 0 would wrap in `count - 1`.
    if (count <= 1 || width == 0 || height == 0)
        return PE_OK;
    // The smaller side sets the limit, because reducing a side of 1 would read a second row or
    // column that does not exist. For 256 x 64 that allows 7 levels, the last being 4 x 1.
    if (!chainFits(std::min(m_width, m_height), count))
        return PE_OUT_OF_RANGE;
    const uint32_t bits = getFormatBits();
    uint64_t rowBytes = uint64_t(width) * bits / 8;
    // Sized for level 1, the largest one made, so the later levels fit as well. A texture without
    // a format has 0 bits per texel, gets no scratch and ends in PE_OUT_OF_MEMORY.
    const Scratch scratch(rowBytes * height);
    if (!scratch.get())
        return PE_OUT_OF_MEMORY;
    const uint8_t* from = source.m_data;
    uint32_t fromPitch = source.m_rowPitch;
    for (uint32_t level = 1; level < count; ++level) {
        // `reduce` is called unchecked, so a null from getReduce2D must not get this far. From
        // level 2 on, source and destination are both the scratch block, which the reductions
        // allow.
        reduce(scratch.get(), uint32_t(rowBytes), from, fromPitch, width, height);
        if (levels[level].m_data)
            copyRows(levels[level].m_data, levels[level].m_rowPitch, scratch.get(), uint32_t(rowBytes),
                     uint32_t(rowBytes), height);
        // The next level reads the packed copy and not the caller's memory, so a level without
        // data does not break the chain.
        from = scratch.get();
        fromPitch = uint32_t(rowBytes);
        width = halve(width);
        height = halve(height);
        // Each level's rows are as long as its own width: an odd width never copies past a row.
        rowBytes = uint64_t(width) * bits / 8;
    }
    return PE_OK;
}

uint64_t PTexture2DBase::getMipChainDataSize(uint32_t count) const
{
    return chainBytes(getFormatBits(), isFormatBlockCompressed(), m_width, m_height, 1, count);
}

PResult PTexture2DBase::reflectFixupInstance(PInstanceList& instanceList)
{
    return checkLoadedTextures<PTexture2DBase>(
        instanceList, 1, [](const PTexture2DBase& texture) { return std::max(texture.m_width, texture.m_height); });
}

// ---- three dimensions

PResult PTexture3DBase::setDimensions(uint32_t width, uint32_t height, uint32_t depth, const PTextureFormatBase* format,
                                      uint32_t mipCount)
{
    // The depth is left out here but counts in updateMipCount: 16 x 16 x 64 accepts a count of at
    // most 4, while its full chain gives 6.
    if (!mipCountFits(std::max(width, height), mipCount))
        return PE_OUT_OF_RANGE;
    if (hasDimensions(width, height, depth, format, mipCount))
        return PE_OK;
    m_format = format;
    m_width = width;
    m_height = height;
    m_depth = depth;
    m_mipmapCount = mipCount;
    updateMipCount();
    return PE_OK;
}

bool PTexture3DBase::hasDimensions(uint32_t width, uint32_t height, uint32_t depth, const PTextureFormatBase* format,
                                   uint32_t mipCount) const
{
    return width == m_width && height == m_height && depth == m_depth && format == m_format &&
           mipCount == m_mipmapCount;
}

void PTexture3DBase::updateMipCount() { updateMipCountFor(std::max({m_width, m_height, m_depth})); }

PResult PTexture3DBase::setRenderTarget(PRenderTargetBase* renderTarget)
{
    return setRenderTargetOfKind(renderTarget, PTextureKind::Texture3D);
}

PResult PTexture3DBase::generateMipLevels(const PLevel& source, const PLevel* levels, uint32_t count,
                                          PReduce3D reduce) const
{
    uint32_t width = m_width / 2;
    uint32_t height = m_height / 2;
    uint32_t depth = m_depth / 2;
    if (count <= 1)
        return PE_OK;
    const uint32_t bits = getFormatBits();
    uint64_t rowBytes = uint64_t(width) * bits / 8;
    uint64_t sliceBytes = rowBytes * height;
    const uint64_t scratchBytes = sliceBytes * depth;
    // The chain test is skipped when level 1 has no bytes, so that case ends in PE_OUT_OF_MEMORY
    // below: 64 x 64 x 1 halves to a depth of 0. Otherwise the smallest of the three sides sets
    // the limit.
    if (scratchBytes && !chainFits(std::min({m_width, m_height, m_depth}), count))
        return PE_OUT_OF_RANGE;
    const Scratch scratch(scratchBytes);
    if (!scratch.get())
        return PE_OUT_OF_MEMORY;
    const uint8_t* from = source.m_data;
    uint32_t fromRowPitch = source.m_rowPitch;
    uint32_t fromSlicePitch = source.m_slicePitch;
    for (uint32_t level = 1; level < count; ++level) {
        reduce(scratch.get(), uint32_t(rowBytes), uint32_t(sliceBytes), from, fromRowPitch, fromSlicePitch, width,
               height, depth);
        // All slices go out as one run of rows; the level's slice pitch is not used.
        if (levels[level].m_data)
            copyRows(levels[level].m_data, levels[level].m_rowPitch, scratch.get(), uint32_t(rowBytes),
                     uint32_t(rowBytes), height * depth);
        // Rows and slices lie packed in the scratch, so both pitches change along with the
        // address.
        from = scratch.get();
        fromRowPitch = uint32_t(rowBytes);
        fromSlicePitch = uint32_t(sliceBytes);
        width = halve(width);
        height = halve(height);
        depth = halve(depth);
        rowBytes = uint64_t(width) * bits / 8;
        sliceBytes = rowBytes * height;
    }
    return PE_OK;
}

uint64_t PTexture3DBase::getMipChainDataSize(uint32_t count) const
{
    return chainBytes(getFormatBits(), isFormatBlockCompressed(), m_width, m_height, m_depth, count);
}

PResult PTexture3DBase::reflectFixupInstance(PInstanceList& instanceList)
{
    // The depth takes no part in the mip check.
    return checkLoadedTextures<PTexture3DBase>(
        instanceList, 1, [](const PTexture3DBase& texture) { return std::max(texture.m_width, texture.m_height); });
}

// ---- cube maps

PResult PTextureCubeMapBase::setDimensions(uint32_t size, const PTextureFormatBase* format, uint32_t mipCount)
{
    if (!mipCountFits(size, mipCount))
        return PE_OUT_OF_RANGE;
    if (hasDimensions(size, format, mipCount))
        return PE_OK;
    m_format = format;
    m_size = size;
    m_mipmapCount = mipCount;
    updateMipCount();
    return PE_OK;
}

bool PTextureCubeMapBase::hasDimensions(uint32_t size, const PTextureFormatBase* format, uint32_t mipCount) const
{
    return size == m_size && format == m_format && mipCount == m_mipmapCount;
}

void PTextureCubeMapBase::updateMipCount() { updateMipCountFor(m_size); }

PResult PTextureCubeMapBase::setRenderTarget(PRenderTargetBase* renderTarget)
{
    return setRenderTargetOfKind(renderTarget, PTextureKind::TextureCubeMap);
}

PResult PTextureCubeMapBase::generateMipLevels(const PLevel& source, const PLevel* levels, uint32_t count,
                                               PReduce2D reduce) const
{
    if (count <= 1)
        return PE_OK;
    const uint32_t bits = getFormatBits();
    const uint32_t firstEdge = m_size / 2;
    const uint64_t firstRowBytes = uint64_t(firstEdge) * bits / 8;
    // A size of 1, or a missing format, makes the first row empty; the test is then left out and
    // the empty scratch answers PE_OUT_OF_MEMORY.
    if (firstRowBytes && !chainFits(m_size, count))
        return PE_OUT_OF_RANGE;
    for (uint32_t face = 0; face < kFaceCount; ++face) {
        uint32_t edge = firstEdge;
        uint64_t rowBytes = firstRowBytes;
        // Allocated anew for each face, so a failure at a later face leaves the earlier faces
        // already written.
        const Scratch scratch(rowBytes * edge);
        if (!scratch.get())
            return PE_OUT_OF_MEMORY;
        // Each face starts again from its own level 0, with edge and row size reset above.
        const uint8_t* from = source.m_faces[face];
        uint32_t fromPitch = source.m_rowPitch;
        for (uint32_t level = 1; level < count; ++level) {
            reduce(scratch.get(), uint32_t(rowBytes), from, fromPitch, edge, edge);
            if (uint8_t* out = levels[level].m_faces[face])
                copyRows(out, levels[level].m_rowPitch, scratch.get(), uint32_t(rowBytes), uint32_t(rowBytes), edge);
            from = scratch.get();
            fromPitch = uint32_t(rowBytes);
            edge = halve(edge);
            rowBytes = uint64_t(edge) * bits / 8;
        }
    }
    return PE_OK;
}

// Levels are runs of edge x edge texels without padding, so the row pitch in `levels` is not used.
// Four texels in a row have to be the ones that merge, level after level: a size of 8 goes from 64
// texels to 16, 4 and 1.
PResult PTextureCubeMapBase::generateMipLevelsFromBlocks(const uint8_t* const (&sourceFaces)[kFaceCount],
                                                         const PLevel* levels, uint32_t count,
                                                         PReduceBlock reduce) const
{
    if (count <= 1)
        return PE_OK;
    const uint32_t bits = getFormatBits();
    const uint32_t firstEdge = m_size / 2;
    const uint64_t scratchBits = uint64_t(firstEdge) * firstEdge * bits;
    // Below 8 bits level 1 does not fill one byte, so no scratch is made and the result is
    // PE_OUT_OF_MEMORY.
    if (scratchBits >= 8 && !chainFits(m_size, count))
        return PE_OUT_OF_RANGE;
    const Scratch scratch(scratchBits >= 8 ? scratchBits / 8 : 0);
    if (!scratch.get())
        return PE_OUT_OF_MEMORY;
    for (uint32_t face = 0; face < kFaceCount; ++face) {
        const uint8_t* from = sourceFaces[face];
        uint32_t edge = firstEdge;
        for (uint32_t level = 1; level < count; ++level) {
            const uint32_t texels = edge * edge;
            // Reads four times `texels` from the level before, which for later levels is the
            // scratch block being overwritten from its start.
            reduce(scratch.get(), from, texels);
            if (uint8_t* out = levels[level].m_faces[face])
                memcpy(out, scratch.get(), uint64_t(texels) * bits / 8);
            from = scratch.get();
            edge = halve(edge);
        }
    }
    return PE_OK;
}

uint64_t PTextureCubeMapBase::getMipChainDataSize(uint32_t count) const
{
    // Covers a single face, so a caller that wants the whole cube multiplies by kFaceCount, as the
    // check of loaded textures does.
    return chainBytes(getFormatBits(), isFormatBlockCompressed(), m_size, m_size, 1, count);
}

PResult PTextureCubeMapBase::reflectFixupInstance(PInstanceList& instanceList)
{
    return checkLoadedTextures<PTextureCubeMapBase>(instanceList, kFaceCount,
                                                    [](const PTextureCubeMapBase& texture) { return texture.m_size; });
}

} // namespace Plinth::PRendering
