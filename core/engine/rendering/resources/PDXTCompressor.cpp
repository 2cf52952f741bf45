/*
 * Compresses images of four 8-bit channels into DXT1 or DXT5 blocks on the processor.
 * compressBlocks2D checks its arguments, copies each 4x4 tile into a small array and passes it to
 * compressBlock, which writes one block. That function picks two endpoint colours, indexes the
 * pixels against both DXT1 palettes and stores the one that fits; DXT5 puts an alpha block in
 * front. The functions share no state and work in stack arrays.
 */
#include "engine/rendering/resources/PDXTCompressor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/rendering/resources/PTextureFormatBase.h"

namespace Plinth::PPostProcessing {

namespace {

using Colour = float[4];

// The squared distance, which orders and sums as needed without a square root. Alpha takes no
// part.
float distance3(const float* a, const float* b)
{
    const float d0 = a[0] - b[0], d1 = a[1] - b[1], d2 = a[2] - b[2];
    return d0 * d0 + d1 * d1 + d2 * d2;
}

// The cast truncates, so 0.5 gives 127 and not 128.
uint32_t quantise(float channel) { return uint32_t(std::clamp(channel * 255.0f, 0.0f, 255.0f)); }

// Channel 0 takes the top five bits, channel 1 the middle six and channel 2 the low five: (1, 0,
// 0) packs to 0xF800 and (0, 1, 0) to 0x07E0.
uint16_t pack565(const float* colour)
{
    return uint16_t(((quantise(colour[0]) >> 3) << 11) | ((quantise(colour[1]) >> 2) << 5) |
                    (quantise(colour[2]) >> 3));
}

// Low byte first whatever the host's byte order: 0xF800 is stored as 00 F8.
void store16(uint8_t* at, uint16_t value)
{
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

// The endpoints along the colours' principal axis, found by four products with the covariance
// of the block's colours instead of an eigen-decomposition; left alone when the block has no axis.
void fitEndpoints(const Colour* pixels, const float* mean, const float* extent, Colour& low, Colour& high)
{
    // The sums are not divided by 16, because only the direction of the axis matters.
    float covariance[3][3] = {};
    for (uint32_t p = 0; p < 16; ++p) {
        for (uint32_t i = 0; i < 3; ++i) {
            for (uint32_t j = 0; j < 3; ++j)
                covariance[i][j] += (pixels[p][i] - mean[i]) * (pixels[p][j] - mean[j]);
        }
    }
    // The diagonal of the colours' bounding box is the first guess, and each product turns it
    // towards the direction of greatest spread.
    float axis[3] = {extent[0], extent[1], extent[2]};
    for (uint32_t step = 0; step < 4; ++step) {
        float next[3] = {};
        for (uint32_t i = 0; i < 3; ++i)
            next[i] = covariance[i][0] * axis[0] + covariance[i][1] * axis[1] + covariance[i][2] * axis[2];
        // Copied only once all three components are ready, since each of them needs the old axis.
        std::memcpy(axis, next, sizeof axis);
    }
    // Below a length of about 1e-8 the axis has no usable direction, and low and high keep the box
    // corners the caller put there.
    if (axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2] <= 1e-8f * 1e-8f)
        return;
    uint32_t lowest = 0, highest = 0;
    float lowestProjection = 0, highestProjection = 0;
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
    // low refers to an array, so sizeof is 16 bytes and the pixel's alpha is copied with its
    // colour.
    std::memcpy(low, pixels[lowest], sizeof low);
    std::memcpy(high, pixels[highest], sizeof high);
}

// Alpha bounds, eight levels between them and a 3-bit index a pixel.
void encodeAlpha(uint8_t* destination, const Colour* pixels, const Colour& low, const Colour& high)
{
    // The larger alpha goes first because a decoder reads eight levels only when the first byte
    // exceeds the second. With equal alphas every pixel keeps index 0, which means the first byte
    // in either mode.
    const float alpha0 = std::clamp(std::max(low[3], high[3]), 0.0f, 1.0f);
    const float alpha1 = std::clamp(std::min(low[3], high[3]), 0.0f, 1.0f);
    float levels[8] = {alpha0, alpha1};
    // Index 2 is 6/7 alpha0 plus 1/7 alpha1, and index 7 is 1/7 alpha0 plus 6/7 alpha1.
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
            if (difference < best) {
                best = difference;
                chosen = k;
            }
        }
        // Pixel p takes bits 3p to 3p + 2, so pixel 15 ends at bit 47 and the indices fill exactly
        // six bytes.
        indices |= uint64_t(chosen) << (3 * p);
    }
    for (uint32_t b = 0; b < 6; ++b)
        destination[2 + b] = uint8_t(indices >> (8 * b));
}

} // namespace

// Reads 64 bytes, 16 pixels row by row, and writes 8 bytes for DXT1 or 16 for DXT5. alphaThreshold
// is on the 0 to 1 scale of the converted alpha.
void compressBlock(uint8_t* destination, const uint8_t* pixels, bool alphaTest, bool isDXT5, float alphaThreshold,
                   bool fitColours)
{
    const bool alphaTesting = alphaTest && !isDXT5;
    Colour colours[16];
    Colour minimum = {1, 1, 1, 1}, maximum = {0, 0, 0, 0};
    float sums[3] = {};
    for (uint32_t p = 0; p < 16; ++p) {
        for (uint32_t c = 0; c < 4; ++c) {
            colours[p][c] = float(pixels[4 * p + c]) * 0.003921569f;
            minimum[c] = std::min(minimum[c], colours[p][c]);
            maximum[c] = std::max(maximum[c], colours[p][c]);
        }
        for (uint32_t c = 0; c < 3; ++c)
            sums[c] += colours[p][c];
    }
    Colour low, high;
    std::memcpy(low, minimum, sizeof low);
    std::memcpy(high, maximum, sizeof high);
    const float extent[3] = {maximum[0] - minimum[0], maximum[1] - minimum[1], maximum[2] - minimum[2]};
    // A nearly flat block keeps its box corners. With one channel varying, a spread of 2 steps of
    // 255 gives about 0.00006 and is skipped, while 3 steps give about 0.00014 and are fitted.
    if (fitColours && extent[0] * extent[0] + extent[1] * extent[1] + extent[2] * extent[2] > 0.0001f) {
        const float mean[3] = {sums[0] * 0.0625f, sums[1] * 0.0625f, sums[2] * 0.0625f};
        fitEndpoints(colours, mean, extent, low, high);
    }
    uint16_t low565 = pack565(low), high565 = pack565(high);
    // From here low565 is never above high565, which the choice of mode below relies on. The float
    // colours are swapped too, so that the palettes match the stored endpoints.
    if (low565 > high565) {
        std::swap(low, high);
        std::swap(low565, high565);
    }

    // Each palette follows the order in which its endpoints will be stored: high first for four
    // colours, low first for three. Index 0 therefore means a different colour in each.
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
        uint32_t index = toLow < toHigh ? 1 : 0;
        float best = std::min(toLow, toHigh);
        for (uint32_t k = 2; k < 4; ++k) {
            const float distance = distance3(colours[p], four[k]);
            if (distance < best) {
                best = distance;
                index = k;
            }
        }
        fourIndices |= index << (2 * p);
        fourError += best;

        index = toHigh < toLow ? 1 : 0;
        best = std::min(toLow, toHigh);
        if (const float toMean = distance3(colours[p], three[2]); toMean < best) {
            best = toMean;
            index = 2;
        }
        threeError += best;
        // Index 3 of the three-colour mode decodes as transparent. With a threshold of 0.5, an
        // alpha byte of 100 is about 0.39 and gets it.
        if (alphaTesting && colours[p][3] < alphaThreshold) {
            index = 3;
            transparent = true;
        }
        threeIndices |= index << (2 * p);
    }

    uint8_t* colourBlock = destination;
    if (isDXT5) {
        encodeAlpha(destination, colours, low, high);
        colourBlock += 8;
    }
    // A DXT1 decoder picks four colours only when the first endpoint is the larger number, so
    // equal endpoints must use the three-colour indices. One transparent pixel also forces that
    // mode, and equal errors fall to it. DXT5 colour blocks have four colours whatever the order.
    const bool fourColours = isDXT5 || (fourError < threeError && !transparent && low565 != high565);
    store16(colourBlock, fourColours ? high565 : low565);
    store16(colourBlock + 2, fourColours ? low565 : high565);
    const uint32_t indices = fourColours ? fourIndices : threeIndices;
    for (uint32_t b = 0; b < 4; ++b)
        colourBlock[4 + b] = uint8_t(indices >> (8 * b));
}

// The caller provides 8 or 16 destination bytes per block: a 64 by 64 DXT1 image has 256 blocks
// and fills 2048 bytes. Sizes that are not multiples of 4 are refused, not padded.
PResult compressBlocks2D(uint8_t* destination, const uint8_t* source, uint32_t width, uint32_t height,
                         uint32_t sourcePitch, const PRendering::PTextureFormatBase* format, float alphaThreshold,
                         bool fitColours)
{
    using PRendering::PTextureFormatBase;
    // A null format makes both flags false, so the test below returns before it reaches
    // isBlockCompressed.
    const bool isDXT1 = format && format == PTextureFormatBase::findStaticFormat("DXT1");
    const bool isDXT5 = format && format == PTextureFormatBase::findStaticFormat("DXT5");
    if ((!isDXT1 && !isDXT5) || !format->isBlockCompressed() || width == 0 || height == 0 || width % 4 != 0 ||
        height % 4 != 0 || !destination || !source)
        return PE_INVALID_ARGUMENT;
    // The pitch is in bytes and is cut to whole four-byte pixels: 259 becomes 256.
    const uint32_t pitch = sourcePitch & ~3u;
    uint8_t pixels[64];
    for (uint32_t blockRow = 0; blockRow < height / 4; ++blockRow) {
        for (uint32_t blockColumn = 0; blockColumn < width / 4; ++blockColumn) {
            // For block row 1, column 2 and y = 3, this copies 16 bytes from byte 32 of image row
            // 7.
            for (uint32_t y = 0; y < 4; ++y)
                std::memcpy(pixels + 16 * y, source + size_t(4 * blockRow + y) * pitch + 16 * blockColumn, 16);
            // A threshold of 0 or less turns alpha testing off.
            compressBlock(destination, pixels, alphaThreshold > 0.0f, isDXT5, alphaThreshold, fitColours);
            destination += isDXT5 ? 16 : 8;
        }
    }
    return PE_OK;
}

} // namespace Plinth::PPostProcessing
