/*
 * Checks the block compressor on the processor, from single blocks up to images, volumes and cube
 * faces. The first test pins the bytes of single blocks; the image, volume and cube tests then use
 * the same single-block encoder for their expected values, so what they check is the order of
 * blocks, the row pitches and the refusals. Buffers are filled with a known byte beforehand, which
 * shows what was written and what was left alone. The last test gives textures dimensions but no
 * data, because its refusals have to come before mapping.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "engine/postprocessing/PDXT.h"
#include "engine/postprocessing/PDXTCompressor.h"
#include "engine/rendering/resources/PTextureFormatBase.h"

namespace Plinth::Testing {
namespace {

// The effect classes beside the compressor carry no data of their own.
static_assert(sizeof(PPostProcessing::PDXTD3D11) == sizeof(PPostProcessing::PPostEffectBase));

using Block = std::array<uint8_t, 64>;

// Fills all 16 pixels with one colour, four bytes each in the order red, green, blue, alpha.
Block solid(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
{
    Block block;
    for (uint32_t p = 0; p < 16; ++p) {
        block[4 * p] = red;
        block[4 * p + 1] = green;
        block[4 * p + 2] = blue;
        block[4 * p + 3] = alpha;
    }
    return block;
}

std::vector<uint8_t> encode(const Block& pixels, bool isDXT5, float alphaThreshold = 0.5f)
{
    // A DXT5 block takes 16 bytes and a DXT1 block 8. The filler 0xCD makes a byte the encoder
    // leaves unwritten stand out against the expected ones.
    std::vector<uint8_t> encoded(isDXT5 ? 16 : 8, 0xCD);
    // The third argument turns the alpha test on for any threshold above zero, which includes the
    // default of one half.
    PPostProcessing::compressBlock(encoded.data(), pixels.data(), alphaThreshold > 0, isDXT5, alphaThreshold, true);
    return encoded;
}

// Expected colours are stored low byte first. The flat colour keeps 12, 37 and 25 of its channels,
// which makes 0x64B9 and therefore the bytes B9 64.
TEST(PDXTCompressorTest, BlocksTakeTheFormTheirPixelsCallFor)
{
    // (100, 150, 200) in 5:6:5 is 0x64B9.
    const Block flat = solid(100, 150, 200, 255);
    // Alpha 127 lies below the threshold of one half, 128 does not.
    Block edge = flat;
    // Bytes 3 and 7 are the alphas of pixels 0 and 1. Only pixel 0 falls below the threshold, so
    // the first index byte is 3: its two lowest bits select the transparent entry.
    edge[3] = 127;
    edge[7] = 128;
    // Blue then cyan.
    Block blueCyan = solid(0, 0, 255, 255);
    // Pixels 8 to 15 are the lower two rows. Their index bytes become 0x55, which is index 1 four
    // times, while the upper rows keep 0.
    for (uint32_t p = 8; p < 16; ++p)
        blueCyan[4 * p + 1] = 255;
    // Blue then red.
    Block blueRed = solid(0, 0, 255, 255);
    for (uint32_t p = 8; p < 16; ++p)
        blueRed[4 * p] = 255, blueRed[4 * p + 2] = 0;
    // A grey ramp rising along the pixels.
    Block ramp;
    // Greys from 0 to 240. The brightest packs to 30, 60 and 30, which is 0xF79E; standing first
    // and being the larger, it selects the four-colour form.
    for (uint32_t p = 0; p < 16; ++p)
        ramp[4 * p] = ramp[4 * p + 1] = ramp[4 * p + 2] = uint8_t(16 * p), ramp[4 * p + 3] = 255;
    // Black with alpha 255 first, white with alpha 0 second, grey around them.
    Block ends = solid(128, 128, 128, 128);
    const uint8_t blackThenWhite[8] = {0, 0, 0, 255, 255, 255, 255, 0};
    // Overwrites pixels 0 and 1 only; the other 14 stay at the middle grey.
    std::memcpy(ends.data(), blackThenWhite, 8);

    struct Case {
        const char* name;
        // A reference, so the blocks above have to live as long as the table does.
        const Block& pixels;
        bool isDXT5;
        // The block's first bytes.
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        {"identical pixels: equal colours, three-colour form, indices 0", flat, false,
         {0xB9, 0x64, 0xB9, 0x64, 0, 0, 0, 0}},
        {"identical pixels in DXT5: both alphas the pixels', all indices 0", flat, true,
         {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xB9, 0x64, 0xB9, 0x64, 0, 0, 0, 0}},
        {"only the pixel below the alpha threshold is transparent", edge, false, {0xB9, 0x64, 0xB9, 0x64, 3, 0, 0, 0}},
        // Both sit exactly on the three-colour palette, which the four colours do not beat, so the
        // lower colour comes first and cyan pixels take index 1.
        {"two colours on the three-colour palette", blueCyan, false, {0x1F, 0x00, 0xFF, 0x07, 0, 0, 0x55, 0x55}},
        // No principal axis (the covariance takes their extent to nothing): the endpoints stay the
        // channels' minimum and maximum, black and magenta, and every pixel takes their mean.
        {"two colours without an axis", blueRed, false, {0x00, 0x00, 0x1F, 0xF8, 0xAA, 0xAA, 0xAA, 0xAA}},
        {"a grey ramp fits from its darkest to its brightest pixel, in four colours", ramp, false,
         {0x9E, 0xF7, 0x00, 0x00}},
        // The alpha bounds are those of the endpoint pixels, the larger first, whichever carries it.
        {"alphas 255 and 0 at the colour endpoints", ends, true, {255, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> encoded = encode(c.pixels, c.isDXT5);
        // Only as many bytes as the case lists are compared: four for the ramp, two for the alpha
        // bounds.
        EXPECT_EQ(std::vector<uint8_t>(encoded.begin(), encoded.begin() + ptrdiff_t(c.expected.size())), c.expected);
    }
}

TEST(PDXTCompressorTest, ImagesAreEncodedBlockRowByBlockRowAndBadArgumentsEncodeNothing)
{
    using PRendering::PTextureFormatBase;
    // 8 x 8 pixels in four solid blocks, rows 40 bytes apart with filler after each row's 32.
    const uint8_t shades[4] = {0, 80, 160, 240};
    // An encoder that took rows to be 32 bytes apart would read the 0x77 filler and miss the
    // expected blocks.
    std::vector<uint8_t> image(8 * 40, 0x77);
    for (uint32_t y = 0; y < 8; ++y) {
        for (uint32_t x = 0; x < 8; ++x) {
            // Picks one shade per 4 x 4 block: pixel (5, 2) gives index 1 and shade 80, pixel (1,
            // 6) gives index 2 and shade 160.
            const uint8_t shade = shades[(y / 4) * 2 + x / 4];
            const uint8_t pixel[4] = {shade, shade, shade, 255};
            std::memcpy(&image[y * 40 + x * 4], pixel, 4);
        }
    }
    const PTextureFormatBase* dxt1 = PTextureFormatBase::findStaticFormat("DXT1");
    std::vector<uint8_t> blocks(4 * 8, 0);
    ASSERT_EQ(PPostProcessing::compressBlocks2D(blocks.data(), image.data(), 8, 8, 40, dxt1, 0.5f, true), PE_OK);
    for (uint32_t b = 0; b < 4; ++b) {
        const std::vector<uint8_t> expected = encode(solid(shades[b], shades[b], shades[b], 255), false);
        EXPECT_EQ(std::vector<uint8_t>(blocks.begin() + 8 * b, blocks.begin() + 8 * b + 8), expected) << b;
    }

    struct Case {
        uint32_t m_width;
        uint32_t m_height;
        const char* m_format;
        bool m_destination;
    };
    // One fault per case: a width that is no multiple of four, no height, two formats that are not
    // encoded, and a null destination.
    for (const Case& test : {Case{6, 8, "DXT1", true}, Case{8, 0, "DXT1", true}, Case{8, 8, "DXT3", true},
                             Case{8, 8, "RGBA8", true}, Case{8, 8, "DXT5", false}}) {
        SCOPED_TRACE(test.m_format);
        // Room for four blocks of 16 bytes, enough for the larger block size too; it must still be
        // all zero after the refusal.
        std::vector<uint8_t> untouched(4 * 16, 0);
        EXPECT_EQ(PPostProcessing::compressBlocks2D(test.m_destination ? untouched.data() : nullptr, image.data(),
                                                    test.m_width, test.m_height, 40,
                                                    PTextureFormatBase::findStaticFormat(test.m_format), 0.5f, true),
                  PE_INVALID_ARGUMENT);
        EXPECT_EQ(untouched, std::vector<uint8_t>(4 * 16, 0));
    }
}

TEST(PDXTCompressorTest, ColoursPackTheirFirstChannelHighestWithTheBytesExchanged)
{
    struct Case {
        float colour[3];
        uint16_t packed;
    };
    // Pure red is 0xF800 before its bytes are exchanged and 0x00F8 after. The clamped case packs
    // 31, 0 and 15 to 0xF80F, which is returned as 0x0FF8.
    const Case cases[] = {
        {{1.0f, 0.0f, 0.0f}, 0x00F8},
        {{0.0f, 1.0f, 0.0f}, 0xE007},
        {{0.0f, 0.0f, 1.0f}, 0x1F00},
        // Out of range clamps; 0.5 is 127, whose top bits are 15, 31 and 15.
        {{2.0f, -1.0f, 0.5f}, 0x0FF8},
        {{0.5f, 0.5f, 0.5f}, 0xEF7B},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.colour[0] << ", " << c.colour[1] << ", " << c.colour[2]);
        EXPECT_EQ(PPostProcessing::packColour565(c.colour), c.packed);
    }
}

// A volume 8 wide, 4 high and 8 deep of solid 4 x 4 blocks, each shaded after its slice and column.
TEST(PDXTCompressorTest, AVolumeIsEncodedByGroupsOfFourSlicesWithEachPlacesBlocksInSliceOrder)
{
    constexpr uint32_t kWidth = 8, kHeight = 4, kDepth = 8;
    // Slices add up to 112 and the second column 128, so all 16 blocks have different shades and
    // the largest, 240, still fits a byte.
    auto shade = [](uint32_t slice, uint32_t column) { return uint8_t(16 * slice + 128 * column); };
    std::vector<uint8_t> volume(kWidth * kHeight * kDepth * 4);
    for (uint32_t z = 0; z < kDepth; ++z) {
        for (uint32_t y = 0; y < kHeight; ++y) {
            for (uint32_t x = 0; x < kWidth; ++x) {
                const uint8_t value = shade(z, x / 4);
                // Green runs against red and blue, so that a mix-up of channels would show as
                // well.
                const uint8_t pixel[4] = {value, uint8_t(255 - value), value, 255};
                std::memcpy(&volume[((z * kHeight + y) * kWidth + x) * 4], pixel, 4);
            }
        }
    }
    const auto* dxt1 = PRendering::PTextureFormatBase::findStaticFormat("DXT1");
    std::vector<uint8_t> blocks(16 * 8);
    ASSERT_EQ(PPostProcessing::compressBlocks3D(blocks.data(), volume.data(), kWidth, kHeight, kDepth, dxt1, 0.5f, true),
              PE_OK);
    uint32_t b = 0;
    for (uint32_t group = 0; group < 2; ++group) {
        for (uint32_t column = 0; column < 2; ++column) {
            // Four blocks in slice order for one column, then the next column, then the next
            // group. Block 5 is slice 1 of column 1, with shade 144.
            for (uint32_t slice = 4 * group; slice < 4 * group + 4; ++slice, ++b) {
                SCOPED_TRACE(testing::Message() << "block " << b << ": slice " << slice << ", column " << column);
                const uint8_t value = shade(slice, column);
                EXPECT_EQ(std::vector<uint8_t>(blocks.begin() + 8 * b, blocks.begin() + 8 * b + 8),
                          encode(solid(value, uint8_t(255 - value), value, 255), false));
            }
        }
    }

    std::vector<uint8_t> untouched(16 * 8, 0);
    // A depth of 0 has nothing to encode and 6 is no multiple of four; width and height stay
    // valid, so the depth alone is refused.
    for (const uint32_t depth : {0u, 6u}) {
        SCOPED_TRACE(depth);
        EXPECT_EQ(PPostProcessing::compressBlocks3D(untouched.data(), volume.data(), kWidth, kHeight, depth, dxt1, 0.5f,
                                                    true),
                  PE_INVALID_ARGUMENT);
        EXPECT_EQ(untouched, std::vector<uint8_t>(16 * 8, 0));
    }
}

// Faces of 4 x 4 solid pixels, each its own shade; the fourth source face has no data.
TEST(PDXTCompressorTest, CubeFacesAreEncodedInOrderUpToAFaceWithoutData)
{
    using Level = PRendering::PTextureCubeMapBase::PLevel;
    std::vector<Block> faces;
    for (uint32_t face = 0; face < 6; ++face)
        faces.push_back(solid(uint8_t(40 * face), 0, 255, 255));
    std::vector<uint8_t> blocks(6 * 8, 0xAB);
    Level source{}, destination{};
    for (uint32_t face = 0; face < 6; ++face) {
        // Pointers are taken only after all six faces are in the vector, since a later push_back
        // could move them.
        source.m_faces[face] = faces[face].data();
        destination.m_faces[face] = blocks.data() + 8 * face;
    }
    // A source row is four pixels of four bytes; a destination row is a single DXT1 block of 8
    // bytes.
    source.m_rowPitch = 16;
    destination.m_rowPitch = 8;
    const auto* dxt1 = PRendering::PTextureFormatBase::findStaticFormat("DXT1");
    ASSERT_EQ(PPostProcessing::compressCubeFaces(destination, source, 4, dxt1, 0.5f, true), PE_OK);
    for (uint32_t face = 0; face < 6; ++face)
        EXPECT_EQ(std::vector<uint8_t>(blocks.begin() + 8 * face, blocks.begin() + 8 * face + 8),
                  encode(faces[face], false))
            << face;

    // Refilled so that blocks left from the complete run cannot pass for new ones.
    std::fill(blocks.begin(), blocks.end(), 0xAB);
    source.m_faces[3] = nullptr;
    // The missing face is found on reaching it: the call fails, yet faces 0 to 2 are already
    // written and stay so.
    EXPECT_EQ(PPostProcessing::compressCubeFaces(destination, source, 4, dxt1, 0.5f, true), PE_NOT_INITIALISED);
    for (uint32_t face = 0; face < 6; ++face) {
        const std::vector<uint8_t> written(blocks.begin() + 8 * face, blocks.begin() + 8 * face + 8);
        if (face < 3)
            EXPECT_EQ(written, encode(faces[face], false)) << face;
        else
            EXPECT_EQ(written, std::vector<uint8_t>(8, 0xAB)) << face;
    }
}

// Refusals that come before any texture is mapped, so they need no device.
TEST(PDXTCompressorTest, TexturesOfTheWrongFormatOrSizeAreRefusedBeforeAnythingIsMapped)
{
    using namespace PRendering;
    auto format = [](const char* name) { return PTextureFormatBase::findStaticFormat(name); };
    struct Case {
        const char* name;
        const char* destinationFormat;
        const char* sourceFormat;
        uint32_t destinationSize;
    };
    // Each case departs in one respect from a valid pair, which is a DXT1 or DXT5 destination with
    // an ARGB8 source of the same size.
    const Case cases[] = {
        {"a DXT3 destination", "DXT3", "ARGB8", 8},
        {"an RGBA8 destination", "RGBA8", "ARGB8", 8},
        {"an RGBA8 source", "DXT1", "RGBA8", 8},
        {"a smaller destination", "DXT5", "ARGB8", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These textures get dimensions and a format but no platform data, so the refusal has to
        // rest on those alone.
        PTexture2D plain, plainSource;
        ASSERT_EQ(plain.setDimensions(c.destinationSize, 8, format(c.destinationFormat), 0), PE_OK);
        ASSERT_EQ(plainSource.setDimensions(8, 8, format(c.sourceFormat), 0), PE_OK);
        PTexture3D volume, volumeSource;
        ASSERT_EQ(volume.setDimensions(c.destinationSize, 8, 8, format(c.destinationFormat), 0), PE_OK);
        ASSERT_EQ(volumeSource.setDimensions(8, 8, 8, format(c.sourceFormat), 0), PE_OK);
        PTextureCubeMap cube, cubeSource;
        ASSERT_EQ(cube.setDimensions(c.destinationSize, format(c.destinationFormat), 0), PE_OK);
        ASSERT_EQ(cubeSource.setDimensions(8, format(c.sourceFormat), 0), PE_OK);
        EXPECT_EQ(PPostProcessing::compressToDXT(plain, plainSource), PE_INVALID_ARGUMENT);
        EXPECT_EQ(PPostProcessing::compressToDXT(volume, volumeSource), PE_INVALID_ARGUMENT);
        EXPECT_EQ(PPostProcessing::compressToDXT(cube, cubeSource), PE_INVALID_ARGUMENT);
        EXPECT_EQ(plainSource.m_mapped, 0);
        EXPECT_FALSE(plain.isCreated());
    }
    // Both depths are multiples of four, so it is the difference between them that is refused.
    PTexture3D shallow, deep;
    ASSERT_EQ(shallow.setDimensions(8, 8, 4, format("DXT1"), 0), PE_OK);
    ASSERT_EQ(deep.setDimensions(8, 8, 8, format("ARGB8"), 0), PE_OK);
    EXPECT_EQ(PPostProcessing::compressToDXT(shallow, deep), PE_INVALID_ARGUMENT);
}

} // namespace
} // namespace Plinth::Testing
