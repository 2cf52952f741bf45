/*
 * Turns four-byte pixels into DXT1 or DXT5 blocks on the CPU. The public calls check formats and
 * sizes, then walk an image, a volume or six cube faces; each walker gathers 16 pixels at a time
 * and hands them to compressBlock, which picks two endpoint colours and an index for each pixel.
 * The texture calls take the same path between mapping and unmapping their buffers, and exchange
 * red and blue on the way. Nothing is kept between calls: the settings travel as arguments in a
 * BlockSettings.
 */
#include "engine/postprocessing/PDXTCompressor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/rendering/resources/PTextureFormatBase.h"

namespace Plinth::PPostProcessing {

namespace {

using Colour = float[4];

// Gives the squared distance over the first three channels, leaving alpha out. The root isn't
// needed, because the results are only compared and summed.
float distance3(const float* a, const float* b)
{
    const float d0 = a[0] - b[0], d1 = a[1] - b[1], d2 = a[2] - b[2];
    return d0 * d0 + d1 * d1 + d2 * d2;
}

// Clamps before the cast, since converting an out-of-range float to an integer is undefined. The
// cast cuts the fraction off: 0.5 becomes 127.
uint32_t quantise(float channel) { return uint32_t(std::clamp(channel * 255.0f, 0.0f, 255.0f)); }

// Keeps the top 5, 6 and 5 bits of the channels. For (1, 0.5, 0) these are 31, 31 and 0, which
// pack to 0xFBE0.
uint16_t pack565(const float* colour)
{
    return uint16_t(((quantise(colour[0]) >> 3) << 11) | ((quantise(colour[1]) >> 2) << 5) |
                    (quantise(colour[2]) >> 3));
}

// Writes the low byte first whatever the host's byte order, and needs no alignment of the target.
void store16(uint8_t* at, uint16_t value)
{
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

// The endpoints along the colours' principal axis, found by four products with the covariance
// of the block's colours instead of an eigen-decomposition; left alone when the block has no axis.
void fitEndpoints(const Colour* pixels, const float* mean, const float* extent, Colour& low, Colour& high)
{
    // The sums are not divided by 16, as a common factor doesn't turn the axis.
    float covariance[3][3] = {};
    for (uint32_t p = 0; p < 16; ++p) {
        for (uint32_t i = 0; i < 3; ++i) {
            for (uint32_t j = 0; j < 3; ++j)
                covariance[i][j] += (pixels[p][i] - mean[i]) * (pixels[p][j] - mean[j]);
        }
    }
    // The box diagonal is the starting guess; each product with the covariance pulls it towards
    // the direction in which the colours vary most.
    float axis[3] = {extent[0], extent[1], extent[2]};
    for (uint32_t step = 0; step < 4; ++step) {
        float next[3] = {};
        for (uint32_t i = 0; i < 3; ++i)
            next[i] = covariance[i][0] * axis[0] + covariance[i][1] * axis[1] + covariance[i][2] * axis[2];
        // The old axis may be replaced only after all three sums are done, because each of them
        // reads all of it.
        std::memcpy(axis, next, sizeof axis);
    }
    // The vector isn't rescaled between products, so faint variation ends here too: if eight
    // pixels have 0.05 more red than the other eight, the length is 0.01^4 * 0.05 = 5e-10, and the
    // caller's endpoints stay.
    if (axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2] <= 1e-8f * 1e-8f)
        return;
    uint32_t lowest = 0, highest = 0;
    float lowestProjection = 0, highestProjection = 0;
    // Projecting without subtracting the mean shifts all results equally and keeps their order.
    // The endpoints are therefore actual pixels of the block, and on a tie the first one wins.
    for (uint32_t p = 0; p < 16; ++p) {
        const float projection = pixels[p][0] * axis[0] + pixels[p][1] * axis[1] + pixels[p][2] * axis[2];
        if (p == 0 || projection < lowestProjection) {
            lowest = p;
            lowestProjection = projection;
        }
        if (p == 0 || projection > highestProjection) {
            highest = p;
            highestProjection = projection;
        }
    }
    std::memcpy(low, pixels[lowest], sizeof low);
    std::memcpy(high, pixels[highest], sizeof high);
}

// Alpha bounds, eight levels between them and a 3-bit index a pixel.
void encodeAlpha(uint8_t* destination, const Colour* pixels, const Colour& low, const Colour& high)
{
    // Takes the larger and smaller alpha itself, so the caller's swap of low and high doesn't
    // matter here. The larger goes first because a DXT5 decoder reads eight levels only when the
    // first alpha byte exceeds the second.
    const float alpha0 = std::clamp(std::max(low[3], high[3]), 0.0f, 1.0f);
    const float alpha1 = std::clamp(std::min(low[3], high[3]), 0.0f, 1.0f);
    float levels[8] = {alpha0, alpha1};
    // Indices 0 and 1 are the bounds and 2 to 7 step down from alpha0 to alpha1. With bounds 1 and
    // 0, level 2 is 6/7 and level 7 is 1/7.
    for (uint32_t k = 2; k < 8; ++k)
        levels[k] = float(8 - k) / 7.0f * alpha0 + float(k - 1) / 7.0f * alpha1;
    destination[0] = uint8_t(alpha0 * 255.0f);
    destination[1] = uint8_t(alpha1 * 255.0f);
    uint64_t indices = 0;
    for (uint32_t p = 0; p < 16; ++p) {
        uint32_t chosen = 0;
        float best = std::abs(pixels[p][3] - levels[0]);
        for (uint32_t k = 1; k < 8; ++k) {
            const float difference = std::abs(pixels[p][3] - levels[k]);
            // The strict comparison leaves a tie with the lower index.
            if (difference < best) {
                best = difference;
                chosen = k;
            }
        }
        // Sixteen 3-bit indices take 48 bits, so the widening must come before the shift: pixel 15
        // moves up by 45.
        indices |= uint64_t(chosen) << (3 * p);
    }
    for (uint32_t b = 0; b < 6; ++b)
        destination[2 + b] = uint8_t(indices >> (8 * b));
}

} // namespace

// Builds a four-colour and a three-colour palette from the same two endpoints, indexes every pixel
// against both while summing the errors, and stores the one that fits. The order in which the
// endpoints are stored tells a DXT1 decoder which palette was used.
void compressBlock(uint8_t* destination, const uint8_t* pixels, bool alphaTest, bool isDXT5, float alphaThreshold,
                   bool fitColours)
{
    const bool alphaTesting = alphaTest && !isDXT5;
    Colour colours[16];
    // The bounds start reversed, at 1 and 0, so that the first pixel replaces them.
    Colour minimum = {1, 1, 1, 1}, maximum = {0, 0, 0, 0};
    float sums[3] = {};
    for (uint32_t p = 0; p < 16; ++p) {
        for (uint32_t c = 0; c < 4; ++c) {
            // The factor is 1/255, which maps a byte to 0..1.
            colours[p][c] = float(pixels[4 * p + c]) * 0.003921569f;
            minimum[c] = std::min(minimum[c], colours[p][c]);
            maximum[c] = std::max(maximum[c], colours[p][c]);
        }
        for (uint32_t c = 0; c < 3; ++c)
            sums[c] += colours[p][c];
    }
    Colour low, high;
    // Without a fit the endpoints are the corners of the colour box, which need not be colours of
    // the block.
    std::memcpy(low, minimum, sizeof low);
    std::memcpy(high, maximum, sizeof high);
    const float extent[3] = {maximum[0] - minimum[0], maximum[1] - minimum[1], maximum[2] - minimum[2]};
    // Nearly flat blocks keep the box corners. A difference of one byte step in all three channels
    // gives about 0.000046 and is skipped; three steps in one channel give about 0.000138 and are
    // fitted.
    if (fitColours && extent[0] * extent[0] + extent[1] * extent[1] + extent[2] * extent[2] > 0.0001f) {
        const float mean[3] = {sums[0] * 0.0625f, sums[1] * 0.0625f, sums[2] * 0.0625f};
        fitEndpoints(colours, mean, extent, low, high);
    }
    uint16_t low565 = pack565(low), high565 = pack565(high);
    // From here on low565 <= high565. The float colours have to swap along, or the palettes below
    // would no longer match the stored endpoints.
    if (low565 > high565) {
        std::swap(low, high);
        std::swap(low565, high565);
    }

    // Both palettes follow the decoder's index order, where index 0 is the endpoint stored first:
    // high for four colours, low for three. A channel with high 0.9 and low 0.3 gives about 0.7
    // and 0.5 as four-colour steps, and 0.6 as the three-colour middle.
    Colour four[4], three[3];
    for (uint32_t c = 0; c < 3; ++c) {
        four[0][c] = high[c];
        four[1][c] = low[c];
        four[2][c] = 0.666666f * high[c] + 0.33333f * low[c];
        four[3][c] = 0.333333f * high[c] + 0.666666f * low[c];
        three[0][c] = low[c];
        three[1][c] = high[c];
        three[2][c] = 0.5f * (low[c] + high[c]);
    }
    uint32_t fourIndices = 0, threeIndices = 0;
    float fourError = 0, threeError = 0;
    bool transparent = false;
    for (uint32_t p = 0; p < 16; ++p) {
        const float toLow = distance3(colours[p], low), toHigh = distance3(colours[p], high);
        // Index 1 means low in this palette but high in the three-colour one, hence the reversed
        // test further down.
        uint32_t index = toLow < toHigh ? 1 : 0;
        float best = std::min(toLow, toHigh);
        for (uint32_t k = 2; k < 4; ++k) {
            const float distance = distance3(colours[p], four[k]);
            if (distance < best) {
                best = distance;
                index = k;
            }
        }
        // Two bits a pixel, with pixel 0 in the lowest ones.
        fourIndices |= index << (2 * p);
        fourError += best;

        index = toHigh < toLow ? 1 : 0;
        best = std::min(toLow, toHigh);
        if (const float toMean = distance3(colours[p], three[2]); toMean < best) {
            best = toMean;
            index = 2;
        }
        threeError += best;
        // Index 3 of the three-colour layout decodes as transparent, so it is given only to pixels
        // below the threshold. Their colour error has been added already, but that can't affect
        // the choice, since one such pixel rules out four colours.
        if (alphaTesting && colours[p][3] < alphaThreshold) {
            index = 3;
            transparent = true;
        }
        threeIndices |= index << (2 * p);
    }

    uint8_t* colourBlock = destination;
    // A DXT5 block has eight bytes of alpha followed by eight of colour.
    if (isDXT5) {
        encodeAlpha(destination, colours, low, high);
        colourBlock += 8;
    }
    // DXT5 colour is read as four colours whatever the endpoint order. DXT1 needs the first
    // endpoint strictly greater for that, so equal endpoints fall back to three colours, as does a
    // tie in the errors.
    const bool fourColours = isDXT5 || (fourError < threeError && !transparent && low565 != high565);
    store16(colourBlock, fourColours ? high565 : low565);
    store16(colourBlock + 2, fourColours ? low565 : high565);
    const uint32_t indices = fourColours ? fourIndices : threeIndices;
    for (uint32_t b = 0; b < 4; ++b)
        colourBlock[4 + b] = uint8_t(indices >> (8 * b));
}

namespace {

using PRendering::PTexture2D;
using PRendering::PTexture3D;
using PRendering::PTextureCubeMap;
using PRendering::PTextureCubeMapBase;
using PRendering::PTextureFormatBase;

// Which byte of a pixel goes where the block layout reads red: the first, or the third ("ARGB8"
// texels lie blue, green, red, alpha in memory).
enum class ChannelOrder { RedFirst, BlueFirst };

// What stays the same for all blocks of one call; describeBlocks fills it.
struct BlockSettings {
    bool m_isDXT5 = false;
    uint32_t m_blockSize = 8;
    // Zero or less switches alpha testing off, see encodeBlockAt.
    float m_alphaThreshold = 0.0f;
    bool m_fitColours = false;
    ChannelOrder m_order = ChannelOrder::RedFirst;
};

// Compares format pointers, not names, so it relies on findStaticFormat giving the same object for
// the same name. A null format answers false.
bool isBlockFormat(const PTextureFormatBase* format)
{
    return format && format->isBlockCompressed() &&
           (format == PTextureFormatBase::findStaticFormat("DXT1") ||
            format == PTextureFormatBase::findStaticFormat("DXT5"));
}

// Leaves `out` untouched when it answers false.
bool describeBlocks(const PTextureFormatBase* format, float alphaThreshold, bool fitColours, ChannelOrder order,
                    BlockSettings& out)
{
    if (!isBlockFormat(format))
        return false;
    out.m_isDXT5 = format == PTextureFormatBase::findStaticFormat("DXT5");
    out.m_blockSize = out.m_isDXT5 ? 16 : 8;
    out.m_alphaThreshold = alphaThreshold;
    out.m_fitColours = fitColours;
    out.m_order = order;
    return true;
}

// Zero needs its own test because 0 % 4 is 0.
bool isBlockMultiple(uint32_t side) { return side != 0 && side % 4 == 0; }

// Callers without a depth pass 4, which meets the depth check.
bool validImage(const uint8_t* destination, const uint8_t* source, uint32_t width, uint32_t height, uint32_t depth)
{
    return destination && source && isBlockMultiple(width) && isBlockMultiple(height) && isBlockMultiple(depth);
}

// A mapped level's pitch, or the tightly packed one when the map gives none.
uint32_t rowPitchOr(uint32_t mapped, uint32_t tight) { return mapped ? mapped : tight; }

const PTextureFormatBase* argb8() { return PTextureFormatBase::findStaticFormat("ARGB8"); }

// The block whose top left pixel is at `topLeft`, its rows `pitch` bytes apart.
void encodeBlockAt(uint8_t* destination, const uint8_t* topLeft, size_t pitch, const BlockSettings& settings)
{
    // Works on a copy, so the channel exchange never changes the source image.
    uint8_t pixels[64];
    for (uint32_t y = 0; y < 4; ++y)
        std::memcpy(pixels + 16 * y, topLeft + y * pitch, 16);
    if (settings.m_order == ChannelOrder::BlueFirst) {
        for (uint32_t p = 0; p < 16; ++p)
            std::swap(pixels[4 * p], pixels[4 * p + 2]);
    }
    compressBlock(destination, pixels, settings.m_alphaThreshold > 0.0f, settings.m_isDXT5, settings.m_alphaThreshold,
                  settings.m_fitColours);
}

// Block rows `destinationPitch` bytes apart, each row's blocks one after the other.
void encodeImage(uint8_t* destination, size_t destinationPitch, const uint8_t* source, uint32_t sourcePitch,
                 uint32_t width, uint32_t height, const BlockSettings& settings)
{
    // Rounds the pitch down to whole four-byte pixels: 1030 becomes 1028.
    const size_t pitch = sourcePitch & ~3u;
    for (uint32_t blockRow = 0; blockRow < height / 4; ++blockRow) {
        uint8_t* out = destination + blockRow * destinationPitch;
        for (uint32_t blockColumn = 0; blockColumn < width / 4; ++blockColumn) {
            // A block spans four rows and 16 bytes across. With a pitch of 64, block row 1 and
            // column 2 start at 4 * 64 + 32 = 288.
            encodeBlockAt(out, source + 4 * blockRow * pitch + 16 * blockColumn, pitch, settings);
            out += settings.m_blockSize;
        }
    }
}

// The output pointer just runs on, so the blocks lie without gaps. An 8 x 8 x 8 volume has 2
// groups of 4 places with 4 slices each: 32 blocks, or 256 bytes as DXT1.
void encodeVolume(uint8_t* destination, const uint8_t* source, uint32_t width, uint32_t height, uint32_t depth,
                  const BlockSettings& settings)
{
    const size_t pitch = size_t(width) * 4;
    // The width is widened to size_t above, so this product is computed in size_t as well.
    const size_t slice = pitch * height;
    for (uint32_t group = 0; group < depth; group += 4) {
        for (uint32_t blockRow = 0; blockRow < height / 4; ++blockRow) {
            for (uint32_t blockColumn = 0; blockColumn < width / 4; ++blockColumn) {
                const uint8_t* place = source + group * slice + 4 * blockRow * pitch + 16 * blockColumn;
                for (uint32_t s = 0; s < 4; ++s) {
                    encodeBlockAt(destination, place + s * slice, pitch, settings);
                    destination += settings.m_blockSize;
                }
            }
        }
    }
}

PResult encodeFaces(const PTextureCubeMapBase::PLevel& destination, const PTextureCubeMapBase::PLevel& source,
                    uint32_t edge, const PTextureFormatBase* format, float alphaThreshold, bool fitColours,
                    ChannelOrder order)
{
    BlockSettings settings;
    // Format and edge are checked before the loop, so a bad argument leaves every face unwritten.
    if (!describeBlocks(format, alphaThreshold, fitColours, order, settings) || !isBlockMultiple(edge))
        return PE_INVALID_ARGUMENT;
    for (uint32_t face = 0; face < PTextureCubeMapBase::kFaceCount; ++face) {
        if (!destination.m_faces[face] || !source.m_faces[face])
            return PE_NOT_INITIALISED;
        // The fallback pitches assume tight rows: an edge of 64 gives 128 bytes for a DXT1 block
        // row and 256 for a source row.
        encodeImage(destination.m_faces[face], rowPitchOr(destination.m_rowPitch, edge / 4 * settings.m_blockSize),
                    source.m_faces[face], rowPitchOr(source.m_rowPitch, edge * 4), edge, edge, settings);
    }
    return PE_OK;
}

const uint8_t* firstData(const PTexture2D::PLevel& level) { return level.m_data; }
const uint8_t* firstData(const PTexture3D::PLevel& level) { return level.m_data; }
// Looks at face 0 alone; encodeFaces tests each face when it gets there.
const uint8_t* firstData(const PTextureCubeMap::PLevel& level) { return level.m_faces[0]; }

// Maps the source's buffer in use for reading and the destination's next one for writing, runs
// `encode` over both level 0 records and unmaps both, the source first.
template <class Texture, class Encode>
PResult withMappedTextures(Texture& destination, Texture& source, Encode encode)
{
    typename Texture::PMappedLevels read;
    if (const PResult mapped = source.mapRead(source.m_bufferIndex, read); mapped != PE_OK)
        return mapped;
    if (!firstData(read.m_levels[0]))
        return PE_OK;
    typename Texture::PMappedLevels written;
    const PResult mapped = destination.mapNextBuffer(written);
    // Covers a failed map and one without data; in the second case `mapped` is PE_OK, and that is
    // the answer.
    if (mapped != PE_OK || !firstData(written.m_levels[0])) {
        source.unmapRead(source.m_bufferIndex);
        return mapped;
    }
    // The result is held back until both textures are unmapped, so an encoding error can't leave a
    // buffer mapped.
    const PResult result = encode(written.m_levels[0], read.m_levels[0]);
    source.unmapRead(source.m_bufferIndex);
    destination.commitNextBuffer();
    return result;
}

template <class Texture>
PResult compressToBlocks(Texture& destination, Texture& source)
{
    // Refuses a wrong destination before anything is mapped; the call below would find it only
    // after mapping.
    if (!isBlockFormat(destination.m_format))
        return PE_INVALID_ARGUMENT;
    // At one half, an alpha byte of 127 (0.498) turns transparent in DXT1 and 128 (0.502) stays
    // opaque.
    return compressTextureToDXT(destination, source, 0.5f, true);
}

} // namespace

uint16_t packColour565(const float (&colour)[3])
{
    const uint16_t packed = pack565(colour);
    // The operands are promoted to int, so the cast back to 16 bits drops what the left shift
    // pushed out: 0xFBE0 becomes 0xE0FB.
    return uint16_t(packed >> 8 | packed << 8);
}

PResult compressBlocks2D(uint8_t* destination, const uint8_t* source, uint32_t width, uint32_t height,
                         uint32_t sourcePitch, const PTextureFormatBase* format, float alphaThreshold, bool fitColours)
{
    BlockSettings settings;
    if (!describeBlocks(format, alphaThreshold, fitColours, ChannelOrder::RedFirst, settings) ||
        !validImage(destination, source, width, height, 4))
        return PE_INVALID_ARGUMENT;
    // The destination rows are tightly packed, while the source pitch is used as given, with no
    // fallback for zero.
    encodeImage(destination, width / 4 * settings.m_blockSize, source, sourcePitch, width, height, settings);
    return PE_OK;
}

PResult compressBlocks3D(uint8_t* destination, const uint8_t* source, uint32_t width, uint32_t height, uint32_t depth,
                         const PTextureFormatBase* format, float alphaThreshold, bool fitColours)
{
    BlockSettings settings;
    if (!describeBlocks(format, alphaThreshold, fitColours, ChannelOrder::RedFirst, settings) ||
        !validImage(destination, source, width, height, depth))
        return PE_INVALID_ARGUMENT;
    encodeVolume(destination, source, width, height, depth, settings);
    return PE_OK;
}

PResult compressCubeFaces(const PTextureCubeMapBase::PLevel& destination, const PTextureCubeMapBase::PLevel& source,
                          uint32_t edge, const PTextureFormatBase* format, float alphaThreshold, bool fitColours)
{
    return encodeFaces(destination, source, edge, format, alphaThreshold, fitColours, ChannelOrder::RedFirst);
}

PResult compressTextureToDXT(PTexture2D& destination, PTexture2D& source, float alphaThreshold, bool fitColours)
{
    if (source.m_format != argb8() || destination.m_width != source.m_width ||
        destination.m_height != source.m_height)
        return PE_INVALID_ARGUMENT;
    return withMappedTextures(destination, source, [&](const PTexture2D::PLevel& out, const PTexture2D::PLevel& in) {
        BlockSettings settings;
        // The destination's format and the sides are checked here, with both buffers mapped; a
        // refusal returns through withMappedTextures, which unmaps them.
        if (!describeBlocks(destination.m_format, alphaThreshold, fitColours, ChannelOrder::BlueFirst, settings) ||
            !validImage(out.m_data, in.m_data, source.m_width, source.m_height, 4))
            return PE_INVALID_ARGUMENT;
        encodeImage(out.m_data, rowPitchOr(out.m_rowPitch, source.m_width / 4 * settings.m_blockSize), in.m_data,
                    rowPitchOr(in.m_rowPitch, source.m_width * 4), source.m_width, source.m_height, settings);
        return PE_OK;
    });
}

PResult compressTextureToDXT(PTexture3D& destination, PTexture3D& source, float alphaThreshold, bool fitColours)
{
    if (source.m_format != argb8() || destination.m_width != source.m_width ||
        destination.m_height != source.m_height || destination.m_depth != source.m_depth)
        return PE_INVALID_ARGUMENT;
    return withMappedTextures(destination, source, [&](const PTexture3D::PLevel& out, const PTexture3D::PLevel& in) {
        BlockSettings settings;
        // Unlike the 2D call, the depth has to be a multiple of 4 too, as encodeVolume takes
        // slices in fours.
        if (!describeBlocks(destination.m_format, alphaThreshold, fitColours, ChannelOrder::BlueFirst, settings) ||
            !validImage(out.m_data, in.m_data, source.m_width, source.m_height, source.m_depth))
            return PE_INVALID_ARGUMENT;
        encodeVolume(out.m_data, in.m_data, source.m_width, source.m_height, source.m_depth, settings);
        return PE_OK;
    });
}

PResult compressTextureToDXT(PTextureCubeMap& destination, PTextureCubeMap& source, float alphaThreshold,
                             bool fitColours)
{
    if (source.m_format != argb8() || destination.m_size != source.m_size)
        return PE_INVALID_ARGUMENT;
    return withMappedTextures(destination, source,
                              [&](const PTextureCubeMap::PLevel& out, const PTextureCubeMap::PLevel& in) {
                                  // Passes BlueFirst because the source is known to be ARGB8 here;
                                  // compressCubeFaces runs the same code with RedFirst.
                                  return encodeFaces(out, in, source.m_size, destination.m_format, alphaThreshold,
                                                     fitColours, ChannelOrder::BlueFirst);
                              });
}

PResult compressToDXT(PTexture2D& destination, PTexture2D& source) { return compressToBlocks(destination, source); }

PResult compressToDXT(PTexture3D& destination, PTexture3D& source) { return compressToBlocks(destination, source); }

PResult compressToDXT(PTextureCubeMap& destination, PTextureCubeMap& source)
{
    return compressToBlocks(destination, source);
}

} // namespace Plinth::PPostProcessing
