// Texels read back from device textures the test fills: rows from the bottom, both byte orders.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/d3d11/testsupport/D3D11TestEnvironment.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"
#include "game/graphics/TextureUtilities.h"

using namespace Vornak::Graphics;
using namespace Plinth::PRendering;
using Vectormath::Scalar::Aos::Vector3;

namespace {

// The resize test compares the returned pointer, so the same name has to yield the same object.
const PTextureFormatBase* format(const char* name) { return PTextureFormatBase::findStaticFormat(name); }

class TexelColorTest : public ::testing::Test {
protected:
    // A 2 x 2 texture whose top row (the first in memory) holds bytes 10.. and 20.., the bottom row
    // 30.. and 40...
    void fill(PTexture2D& texture, const char* formatName)
    {
        // Done before the size is set, so that the texture keeps to the one level the 16 bytes
        // below cover: 2 x 2 texels of 4 bytes.
        texture.m_textureFlags &= ~PTextureCommonBase::kFullMipChain;
        ASSERT_EQ(texture.setDimensions(2, 2, format(formatName), 1), Plinth::PE_OK);
        const std::vector<uint8_t> bytes = {10, 11, 12, 255, 20, 21, 22, 255, 30, 31, 32, 255, 40, 41, 42, 255};
        ASSERT_EQ(texture.createPlatformData(bytes.data(), true, false, false), Plinth::PE_OK);
    }
    static void expectColour(const Vector3& colour, uint8_t r, uint8_t g, uint8_t b, const char* what)
    {
        EXPECT_FLOAT_EQ(colour.getX(), r / 255.0f) << what;
        EXPECT_FLOAT_EQ(colour.getY(), g / 255.0f) << what;
        EXPECT_FLOAT_EQ(colour.getZ(), b / 255.0f) << what;
    }

    // A fixture member, so the lock is held from before the test body until after it, over filling
    // and reading alike.
    PD3D11ContextLock mLock;
};

TEST_F(TexelColorTest, TexelsAreReadFromTheBottomRowUpInTheFormatsByteOrder)
{
    struct Case {
        const char* format;
        bool swapped;
    };
    // The same bytes are read under both formats. Texel (0, 0) starts with 30, 31, 32: RGBA8 gives
    // red 30 and blue 32, ARGB8 gives red 32 and blue 30.
    for (const Case c : {Case{"RGBA8", false}, Case{"ARGB8", true}}) {
        PTexture2D texture;
        fill(texture, c.format);
        struct Texel {
            uint32_t x, y;
            uint8_t first;
        };
        // y counts from the bottom, so y = 0 finds 30 and 40, the second row in memory.
        for (const Texel t : {Texel{0, 0, 30}, Texel{1, 0, 40}, Texel{0, 1, 10}, Texel{1, 1, 20}}) {
            // No byte divided by 255 is negative, so a call that succeeds without writing is
            // caught.
            Vector3 colour(-1.0f);
            ASSERT_EQ(GetTexelColor(texture, t.x, t.y, colour), Plinth::PE_OK) << c.format;
            if (c.swapped)
                expectColour(colour, uint8_t(t.first + 2), uint8_t(t.first + 1), t.first, c.format);
            else
                expectColour(colour, t.first, uint8_t(t.first + 1), uint8_t(t.first + 2), c.format);
        }
        // Reading has to undo its own mapping; nothing may stay mapped after the four texels.
        EXPECT_EQ(texture.m_mapped, 0) << c.format;
    }
}

TEST_F(TexelColorTest, TexelsOutsideUnreadableFormatsAndMissingAssetsAreRefused)
{
    PTexture2D texture;
    fill(texture, "RGBA8");
    Vector3 colour(0.5f);
    EXPECT_EQ(GetTexelColor(texture, 2, 0, colour), Plinth::PE_NOT_FOUND);
    EXPECT_EQ(GetTexelColor(texture, 0, 2, colour), Plinth::PE_NOT_FOUND);
    PTexture2D unknown;
    EXPECT_EQ(GetTexelColor(unknown, 0, 0, colour), Plinth::PE_NOT_FOUND) << "no texel in a 0 x 0 texture";
    // With a size set by hand the coordinates pass, and the missing format becomes the reason for
    // refusal.
    unknown.m_width = unknown.m_height = 1;
    EXPECT_EQ(GetTexelColor(unknown, 0, 0, colour), Plinth::PE_INSUFFICIENT_INFORMATION);
    PTexture2D floats;
    floats.m_textureFlags &= ~PTextureCommonBase::kFullMipChain;
    ASSERT_EQ(floats.setDimensions(2, 2, format("R32F"), 1), Plinth::PE_OK);
    EXPECT_EQ(GetTexelColor(floats, 0, 0, colour), Plinth::PE_NOT_FOUND) << "created on first use, then refused";
    // The device texture exists although the read was refused, so the format is judged after
    // creation, and the mapping state is back to 0.
    EXPECT_NE(floats.m_platformEntries[0].m_texture, nullptr);
    EXPECT_EQ(floats.m_mapped, 0);
    // Refused calls leave the caller's colour as it was.
    EXPECT_EQ(colour.getX(), 0.5f);

    Plinth::PAssetReference::initialiseLock();
    Plinth::PCluster cluster;
    ASSERT_NE(Plinth::PAssetReference::create("maps/Texels.png", &texture, Plinth::getClassDescriptorFor<PTexture2D>(),
                                              cluster),
              nullptr);
    // This name exists but is registered with the PBase class, so the lookup has to refuse it by
    // type and not for being absent.
    ASSERT_NE(Plinth::PAssetReference::create("maps/NotATexture", &cluster, Plinth::getClassDescriptorFor<Plinth::PBase>(),
                                              cluster),
              nullptr);
    EXPECT_EQ(GetTexelColorByName("maps/Texels.png", 1, 1, colour), Plinth::PE_OK);
    expectColour(colour, 20, 21, 22, "by name");
    EXPECT_EQ(GetTexelColorByName("maps/Other.png", 0, 0, colour), Plinth::PE_NOT_FOUND);
    EXPECT_EQ(GetTexelColorByName("maps/NotATexture", 0, 0, colour), Plinth::PE_NOT_FOUND);
    cluster.deleteAllInstances();
    Plinth::PAssetReference::terminateLock();
}

TEST_F(TexelColorTest, ARenderTextureTakesItsNewSizeAndIsMadeAgainOnUse)
{
    PTexture2D texture;
    fill(texture, "RGBA8");
    PRenderTarget target(texture);
    ASSERT_NE(texture.m_platformEntries[0].m_texture, nullptr);
    ASSERT_EQ(ResizeRenderTexture(&target, 8, 4), Plinth::PE_OK);
    // Resizing drops the device texture and changes just the description; the next use makes a new
    // one at 8 x 4.
    EXPECT_EQ(texture.m_platformEntries[0].m_texture, nullptr);
    EXPECT_EQ(texture.m_width, 8u);
    EXPECT_EQ(texture.m_height, 4u);
    EXPECT_EQ(texture.m_format, format("RGBA8"));
    EXPECT_EQ(ResizeRenderTexture(nullptr, 8, 4), Plinth::PE_NULL_POINTER);
    // A target over a volume texture is present but has no 2D texture to resize, and gives the
    // same result as a null target.
    PTexture3D volume;
    PRenderTarget slices(volume);
    EXPECT_EQ(ResizeRenderTexture(&slices, 8, 4), Plinth::PE_NULL_POINTER);
}

} // namespace
