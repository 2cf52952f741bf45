/*
 * Checks how the platform data of a cluster is sized, read and handed to a graphics back end. The
 * first tests cover the format table, the size of a texture's mip chain and the reading of one
 * chain into a buffer. The others run the whole step on a memory stream: index bytes come first,
 * then vertex bytes, then the texture chains, which the back end pulls through a reader while it
 * creates its resources. Device objects follow only when that call succeeds.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/world/PCluster.h"
#include "engine/serialization/PPlatformDataD3D11.h"
#include "engine/serialization/PStreamMemory.h"

using namespace Plinth;
using namespace Plinth::PSerialization;
using namespace Plinth::PSerialization::PBinary;

namespace {

TEST(PPlatformDataD3D11Test, TextureFormatCodesAreCheckedAgainstTheTable)
{
    struct Case {
        uint32_t code;
        bool known;
        uint32_t bits;
        bool compressed;
    };
    // Known codes are not one unbroken range: 23 is unknown although 27, 29 and 47 are known.
    const Case cases[] = {
        {0, true, 8, false},   {12, true, 32, false}, {15, true, 4, true},   {17, true, 8, true},
        {27, true, 4, true},   {29, true, 128, false}, {47, true, 40, false}, {23, false, 0, false},
        {48, false, 0, false}, {49, false, 0, false},  {50, false, 0, false}, {0xFFFFFFFFu, false, 0, false},
    };
    for (const Case& c : cases) {
        uint32_t bits = 0;
        bool compressed = false;
        EXPECT_EQ(lookUpTextureFormat(c.code, bits, compressed), c.known) << c.code;
        // For an unknown code only the return value counts, so the outputs are not looked at.
        if (c.known) {
            EXPECT_EQ(bits, c.bits) << c.code;
            EXPECT_EQ(compressed, c.compressed) << c.code;
        }
    }
}

TEST(PPlatformDataD3D11Test, ChainSizesFollowTheLevels)
{
    uint64_t size = 0;
    // 256 x 256, 32 bits, mip count value 8: nine levels from 262144 bytes down to 4.
    ASSERT_EQ(textureChainSize({12, 256, 256, 1, 8, 1}, size), PE_OK);
    EXPECT_EQ(size, 262144u + 65536 + 16384 + 4096 + 1024 + 256 + 64 + 16 + 4);
    // A block-compressed 2 x 2 level counts as 4 x 4 pixels.
    EXPECT_EQ(textureLevelSize(4, true, 2, 2, 1), 8u);
    EXPECT_EQ(textureLevelSize(4, false, 2, 2, 1), 2u);
    // A cube map stores six chains.
    ASSERT_EQ(textureChainSize({12, 4, 4, 1, 2, 6}, size), PE_OK);
    EXPECT_EQ(size, 6u * (64 + 16 + 4));
    // 3D levels halve in depth too, never below 1.
    ASSERT_EQ(textureChainSize({0, 4, 2, 8, 2, 1}, size), PE_OK);
    // At 8 bits a pixel the levels are 4 x 2 x 8, 2 x 1 x 4 and 1 x 1 x 2, where the height has
    // already stopped at 1.
    EXPECT_EQ(size, 64u + 2 * 1 * 4 + 1 * 1 * 2);
    // An unknown format has a result of its own. A mip count value of 32 and a width of zero both
    // count as corrupt data.
    EXPECT_EQ(textureChainSize({49, 4, 4, 1, 0, 1}, size), PE_INSUFFICIENT_INFORMATION);
    EXPECT_EQ(textureChainSize({12, 4, 4, 1, 32, 1}, size), PE_CORRUPT_DATA);
    EXPECT_EQ(textureChainSize({12, 0, 4, 1, 0, 1}, size), PE_CORRUPT_DATA);
}

TEST(PPlatformDataD3D11Test, AChainIsReadOnlyWhenItFitsTheBuffer)
{
    const std::string data(64 + 16 + 4, 'x');
    uint8_t buffer[128];
    PStreamReaderMemory fits(data.data(), uint32_t(data.size()));
    EXPECT_EQ(readTextureChain(fits, {12, 4, 4, 1, 2, 1}, buffer, sizeof buffer), PE_OK);
    EXPECT_EQ(fits.getPosition(), data.size());
    PStreamReaderMemory larger(data.data(), uint32_t(data.size()));
    // The chain needs 84 bytes and the buffer is given as 80. The size is checked before reading,
    // so the stream does not move.
    EXPECT_EQ(readTextureChain(larger, {12, 4, 4, 1, 2, 1}, buffer, 80), PE_CORRUPT_DATA);
    EXPECT_EQ(larger.getPosition(), 0u);
    PStreamReaderMemory shortStream(data.data(), 40);
    // Here the size fits the buffer but the stream ends after 40 bytes, which is reported as a
    // read error instead.
    EXPECT_EQ(readTextureChain(shortStream, {12, 4, 4, 1, 2, 1}, buffer, sizeof buffer), PE_UNKNOWN_ERROR);
}

// A back end that notes what the step hands it and reads one 4 x 4 RGBA8 chain when there is
// texture data.
class NotingResources : public PPlatformResources {
public:
    // The object is the active back end for exactly as long as it lives, so the tests below give
    // each one its own block. The destructor withdraws the pointer before it can dangle.
    NotingResources() { setPlatformResources(this); }
    ~NotingResources() override { setPlatformResources(nullptr); }

    PResult createResources(PCluster&, std::span<const uint8_t> indexData, std::span<const uint8_t> vertexData,
                            PTextureChainReader* chains) override
    {
        // Copied, because a span only views memory that belongs to the caller.
        m_index = std::string(indexData.begin(), indexData.end());
        m_vertex = std::string(vertexData.begin(), vertexData.end());
        if (chains) {
            const uint8_t* chain = nullptr;
            // Any nonzero result is an error and goes straight back to the step. This relies on
            // PE_OK being zero.
            if (const PResult result = chains->read({12, 4, 4, 1, 0, 1}, &chain))
                return result;
            m_texture = std::string(reinterpret_cast<const char*>(chain), 64);
        }
        return m_result;
    }
    PResult createDeviceObjects(PCluster&) override
    {
        ++m_deviceObjectCalls;
        return PE_OK;
    }

    // A test sets this to make the creation fail after everything has been read.
    PResult m_result = PE_OK;
    // The dash tells a call that never came from one with an empty block, which leaves "".
    std::string m_index = "-";
    std::string m_vertex = "-";
    std::string m_texture;
    int m_deviceObjectCalls = 0;
};

TEST(PPlatformDataD3D11Test, IndexAndVertexBlocksAreReadWhole)
{
    PCluster cluster;
    const std::string data(100, '\1');
    PStreamReaderMemory stream(data.data(), uint32_t(data.size()));
    EXPECT_EQ(readPlatformData(stream, cluster, {60, 40, 0}), PE_OK);
    EXPECT_EQ(stream.getPosition(), 100u);
    PStreamReaderMemory shortStream(data.data(), uint32_t(data.size()));
    // 60 + 41 asks for one byte more than the 100 in the stream.
    EXPECT_EQ(readPlatformData(shortStream, cluster, {60, 41, 0}), PE_UNKNOWN_ERROR);
}

TEST(PPlatformDataD3D11Test, TheBackEndGetsTheBlocksAndTheTextureChains)
{
    PCluster cluster;
    // The bytes after the 64 of the texture belong to no block and must not turn up in any of
    // them.
    const std::string data = std::string(4, 'i') + std::string(4, 'v') + std::string(64, 't') + "rest";
    {
        NotingResources resources;
        PStreamReaderMemory stream(data.data(), uint32_t(data.size()));
        ASSERT_EQ(readPlatformData(stream, cluster, {4, 4, 64}), PE_OK);
        EXPECT_EQ(resources.m_index, "iiii");
        EXPECT_EQ(resources.m_vertex, "vvvv");
        EXPECT_EQ(resources.m_texture, std::string(64, 't'));
        EXPECT_EQ(resources.m_deviceObjectCalls, 1);
    }
    {
        // Without data the back end still makes the objects that need none.
        NotingResources resources;
        PStreamReaderMemory stream(data.data(), uint32_t(data.size()));
        ASSERT_EQ(readPlatformData(stream, cluster, {0, 0, 0}), PE_OK);
        EXPECT_EQ(resources.m_index, "");
        EXPECT_EQ(resources.m_vertex, "");
        EXPECT_EQ(resources.m_texture, "");
        EXPECT_EQ(resources.m_deviceObjectCalls, 1);
    }
    {
        // A chain larger than twice the largest the header names is refused, and the step ends.
        NotingResources resources;
        PStreamReaderMemory stream(data.data(), uint32_t(data.size()));
        // Twice 31 is 62, less than the 64 bytes of the chain the back end asks for.
        EXPECT_EQ(readPlatformData(stream, cluster, {4, 4, 31}), PE_CORRUPT_DATA);
        EXPECT_EQ(resources.m_deviceObjectCalls, 0);
    }
    {
        NotingResources resources;
        resources.m_result = PE_UNSUPPORTED;
        PStreamReaderMemory stream(data.data(), uint32_t(data.size()));
        // The back end's own error code comes through unchanged.
        EXPECT_EQ(readPlatformData(stream, cluster, {4, 4, 64}), PE_UNSUPPORTED);
        EXPECT_EQ(resources.m_deviceObjectCalls, 0);
    }
}

} // namespace
