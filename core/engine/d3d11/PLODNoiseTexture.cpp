/*
 * Sizes a texture to one level, maps its next buffer, fills it byte by byte from a hash of each
 * byte's running position and commits it. The bytes depend only on the position, so equal sizes
 * give equal contents.
 */
#include "engine/d3d11/PLODNoiseTexture.h"

#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"

namespace Plinth::PLOD {

using PRendering::PTextureCommonBase;
using PRendering::PTextureFormatBase;

namespace {

// The noise byte at position `counter` (counting from 1 across the rows).
uint8_t noiseByte(uint32_t counter)
{
    // Unsigned products wrap at 32 bits, which the hash relies on.
    uint32_t h = (counter ^ 0x00BC602Fu) * 0x9E3779B9u;
    h = h ^ (h << 6) ^ (h >> 26);
    h *= 0x9E3779B9u;
    return uint8_t(h + ((h >> 12) ^ (h << 5)));
}

} // namespace

PResult fillNoiseTexture(PRendering::PTexture2D& texture, uint32_t size)
{
    // The format table's codes of "ARGB8" and "RGBA8".
    const PTextureFormatBase* format = PTextureFormatBase::findByCode(12);
    if (!format)
        format = PTextureFormatBase::findByCode(11);
    if (!format)
        return PE_NOT_FOUND;

    texture.m_textureFlags &= ~PTextureCommonBase::kFullMipChain;
    texture.updateMipCount();
    if (const PResult result = texture.setDimensions(size, size, format, 0); result != PE_OK)
        return result;
    texture.m_textureFlags |= PTextureCommonBase::kCpuUpdate;

    PRendering::PTexture2DD3D11::PMappedLevels mapped;
    if (const PResult result = texture.mapNextBuffer(mapped); result != PE_OK)
        return result;
    const PRendering::PTexture2DBase::PLevel& level = mapped.m_levels[0];
    // Without data the fill is skipped, yet the commit below still ends the cycle that the map
    // began.
    if (level.m_data) {
        uint32_t counter = 1;
        for (uint32_t row = 0; row < size; ++row) {
            // Rows start a pitch apart, but the counter ignores padding: at size 4, row 1 begins
            // with counter 17.
            uint8_t* bytes = level.m_data + size_t(row) * level.m_rowPitch;
            for (uint32_t i = 0; i < size * 4; ++i)
                bytes[i] = noiseByte(counter++);
        }
    }
    return texture.commitNextBuffer();
}

} // namespace Plinth::PLOD
