/*
 * Computes byte offsets in bit-interleaved data, reads single texels back, resizes a render
 * target's texture and pairs names that differ in one letter. The functions keep no state of their
 * own. GetTexelColorByName finds the texture and leaves the rest to GetTexelColor, which does
 * touch the texture: it may create its device objects, waits for the current buffer entry and sets
 * m_mapped while the entry is mapped.
 */
#include "game/graphics/TextureUtilities.h"

#include <cstring>
#include <string>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"

namespace Vornak::Graphics {

using Plinth::PResult;
using Plinth::PRendering::PTexture2D;
using Plinth::PRendering::PTextureFormatBase;
using Vectormath::Scalar::Aos::Vector3;

namespace {

constexpr uint32_t kFormatRGBA8 = 11;
constexpr uint32_t kFormatARGB8 = 12;

} // namespace

// The step doubles with each bit placed. Texel (3, 1) of a 4 x 4 x 1 texture at 32 bits: the step
// starts at 4, the first round adds 4 for x and 8 for y, the second adds 16 for x, and the result
// is 28, the eighth texel in memory.
uint32_t TexCoordToSwizzledIndex(uint32_t x, uint32_t y, uint32_t z, uint32_t width, uint32_t height, uint32_t depth,
                                 uint32_t bitsPerTexel)
{
    if (bitsPerTexel != 8 && bitsPerTexel != 16 && bitsPerTexel != 32) {
        Plinth::PError::report(Plinth::PChannel::Error, "Unsupported bit depth in TexCoordToSwizzledIndex. Bit depth %d \n",
                               int(bitsPerTexel));
        return 0;
    }
    uint32_t offset = 0;
    uint32_t step = bitsPerTexel / 8;
    // One bit of each axis per round, while the axis still has sizes to halve.
    const auto take = [&](uint32_t& size, uint32_t coordinate) {
        // Halving before the test gives an axis of size 4 two bits (4, 2, 1, then 0). A used-up
        // axis returns before the step doubles, so it leaves no gap in the offset.
        size >>= 1;
        if (size == 0)
            return;
        if (coordinate & 1)
            offset += step;
        step <<= 1;
    };
    // The loop ends with the coordinates, not the sizes, as zero bits add nothing. Bits beyond an
    // axis's size are dropped: x = 5 at width 4 counts as 1.
    do {
        take(width, x);
        take(height, y);
        take(depth, z);
        x >>= 1;
        y >>= 1;
        z >>= 1;
    } while (x | y | z);
    return offset;
}

PResult GetTexelColor(PTexture2D& texture, uint32_t x, uint32_t y, Vector3& colour)
{
    if (x >= texture.m_width || y >= texture.m_height)
        return Plinth::PE_NOT_FOUND;
    if (texture.m_format == PTextureFormatBase::getUnknownFormat())
        return Plinth::PE_INSUFFICIENT_INFORMATION;
    if (!texture.m_platformEntries[0].m_texture) {
        if (const PResult created = texture.ensureCreated(); created != Plinth::PE_OK)
            return created;
    }
    const uint32_t entry = texture.m_bufferIndex;
    texture.waitUntilEntryIdle(entry);
    PTexture2D::PMappedLevels levels;
    if (const PResult mapped = texture.mapRead(entry, levels); mapped != Plinth::PE_OK)
        return mapped;
    texture.m_mapped = 1;
    // Device texture data is laid out row by row on this platform, never swizzled.
    const uint32_t row = texture.m_height - 1 - y;
    // Stored rows run from the top while y counts from the bottom: at height 4, y = 0 reads row 3.
    // The step between rows is the mapped pitch, which can exceed 4 * width. Four bytes per texel
    // fit the two formats decoded below; for another format the pointer is formed but not read.
    const uint8_t* texel = levels.m_levels[0].m_data + size_t(row) * levels.m_levels[0].m_rowPitch + 4 * size_t(x);
    PResult result = Plinth::PE_OK;
    switch (texture.m_format->getCode()) {
    case kFormatRGBA8:
        colour = Vector3(texel[0] / 255.0f, texel[1] / 255.0f, texel[2] / 255.0f);
        break;
    case kFormatARGB8:
        // In memory the bytes run blue, green, red, so the first and third change places compared
        // with the case above.
        colour = Vector3(texel[2] / 255.0f, texel[1] / 255.0f, texel[0] / 255.0f);
        break;
    default:
        // No return here: the entry is still mapped and has to pass through unmapRead first. The
        // colour stays as it was.
        result = Plinth::PE_NOT_FOUND;
        break;
    }
    if (const PResult unmapped = texture.unmapRead(entry); unmapped != Plinth::PE_OK)
        return unmapped;
    texture.m_mapped = 0;
    return result;
}

PResult GetTexelColorByName(const char* name, uint32_t x, uint32_t y, Vector3& colour)
{
    const Plinth::PAssetReference* reference = Plinth::PAssetReference::find(name);
    // The name may belong to an asset of another class; this test is what makes the downcast below
    // valid.
    if (!reference || !reference->getAssetType().isTypeOf(Plinth::getClassDescriptorFor<PTexture2D>()))
        return Plinth::PE_NOT_FOUND;
    return GetTexelColor(*static_cast<PTexture2D*>(static_cast<Plinth::PBase*>(reference->m_asset)), x, y, colour);
}

PResult ResizeRenderTexture(Plinth::PRendering::PRenderTargetBase* target, uint32_t width, uint32_t height)
{
    if (!target || target->getKind() != Plinth::PRendering::PTextureKind::Texture2D || !target->getTexture())
        return Plinth::PE_NULL_POINTER;
    auto& texture = static_cast<PTexture2D&>(*target->getTexture());
    // Released first, so that the new size does not make the device objects again at once.
    if (const PResult released = texture.releasePlatformData(); released != Plinth::PE_OK)
        return released;
    return texture.setDimensions(width, height, texture.m_format, texture.m_mipmapCount);
}

// The result is two tables of count entries in one array. With the names "A_L" and "A_X" both take
// 0 as partner: "A_R" does not exist, and X is swapped to L. The second half is then 1, 1: entry 0
// holds the later taker, entry 1 its starting value.
void BuildMirrorTable(std::span<const char* const> names, Plinth::PArray<uint32_t>& partners)
{
    const uint32_t count = uint32_t(names.size());
    if (partners.resize(2 * count) != Plinth::PE_OK)
        return;
    // A name that no other name takes as its partner keeps its own index in the second half.
    for (uint32_t i = 0; i < count; ++i)
        partners[count + i] = i;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t partner = i;
        const char* underscore = names[i] ? std::strchr(names[i], '_') : nullptr;
        // A name ending in "_" has no letter to swap.
        if (underscore && underscore[1]) {
            std::string mirrored = names[i];
            char& side = mirrored[size_t(underscore - names[i]) + 1];
            side = side == 'L' ? 'R' : 'L';
            for (uint32_t j = 0; j < count; ++j) {
                if (names[j] && mirrored == names[j]) {
                    partner = j;
                    break;
                }
            }
        }
        partners[i] = partner;
        partners[count + partner] = i;
    }
}

} // namespace Vornak::Graphics
