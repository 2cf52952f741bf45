// Textures saved with the engine's cluster writer and loaded back; damaged descriptions are refused
// when the cluster is finished, and damaged files never crash the load.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/world/PCluster.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/serialization/PUtilitySerialization.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ClusterBytes.h"
#include "engine/testsupport/RenderClusterTestSupport.h"
#include "RenderingTestSupport.h"

namespace Plinth::Testing {
namespace {

using namespace PRendering;

// Adds the serialization utilities to the rendering fixture. They come up after the base and go
// down before it, so they never run without what the base set up.
class TextureClusterTest : public RenderingClassTest {
protected:
    void SetUp() override
    {
        RenderingClassTest::SetUp();
        PSerialization::PUtilitySerialization::instance().initialize();
    }
    void TearDown() override
    {
        PSerialization::PUtilitySerialization::instance().terminate();
        RenderingClassTest::TearDown();
    }
};

// Saves one texture of each kind, loads the bytes into a new cluster and compares the fields. What
// the file carries must return as set; what the program derives must be computed again.
TEST_F(TextureClusterTest, TexturesLoadWithTheirDescriptions)
{
    std::string bytes;
    {
        // The inner scope destroys the saved cluster before the load, so the loaded one can lean
        // on nothing but the bytes.
        PCluster saved;
        PTexture2D* flat = make<PTexture2D>(saved);
        // Asks for 6 mip levels, fewer than the size allows, so that the stored count and the
        // derived maximum can be told apart after the load.
        ASSERT_EQ(flat->setDimensions(256, 64, format("DXT5"), 6), PE_OK);
        flat->m_memoryType = 0;
        PTexture3D* volume = make<PTexture3D>(saved);
        volume->m_textureFlags = 0;
        ASSERT_EQ(volume->setDimensions(16, 8, 32, format("RGBA16F"), 3), PE_OK);
        PTextureCubeMap* cube = make<PTextureCubeMap>(saved);
        ASSERT_EQ(cube->setDimensions(128, format("RGBA8"), 0), PE_OK);
        // The effective count is the program's: a stale stored value is recomputed on load.
        cube->m_maxMipLevel = 99;
        bytes = saveToBytes(saved);
    }
    ASSERT_FALSE(bytes.empty());
    PCluster loaded;
    ASSERT_EQ(loadCluster(bytes, loaded), PE_OK);

    const PTexture2D* flat = firstOf<PTexture2D>(loaded);
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->m_width, 256u);
    EXPECT_EQ(flat->m_height, 64u);
    EXPECT_STREQ(flat->getFormatName(), "DXT5");
    EXPECT_EQ(flat->m_format, format("DXT5"));
    EXPECT_EQ(flat->m_mipmapCount, 6u);
    // The longer side decides: 256 halves eight times down to 1. The stored count stays at 6.
    EXPECT_EQ(flat->m_maxMipLevel, 8u);
    EXPECT_EQ(flat->m_memoryType, 0);
    EXPECT_EQ(flat->m_textureFlags, 2);
    // State of the running program and not of the file: a loaded texture has no render target and
    // is not mapped.
    EXPECT_EQ(flat->getRenderTarget(), nullptr);
    EXPECT_EQ(flat->m_mapped, 0);

    const PTexture3D* volume = firstOf<PTexture3D>(loaded);
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->m_depth, 32u);
    // 3 is what the 8-texel side allows (8, 4, 2, 1), although the depth of 32 could be halved
    // five times.
    EXPECT_EQ(volume->m_maxMipLevel, 3u);
    EXPECT_STREQ(volume->getFormatName(), "RGBA16F");

    const PTextureCubeMap* cube = firstOf<PTextureCubeMap>(loaded);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->m_size, 128u);
    // 128 halves seven times, so 7 replaces the 99 stored before saving.
    EXPECT_EQ(cube->m_maxMipLevel, 7u);
}

// Each case saves a texture whose fields contradict each other or whose data would be too large.
// Saving must still give bytes; it is the load that has to answer PE_CORRUPT_DATA.
TEST_F(TextureClusterTest, TexturesWhoseSizesDoNotHoldTogetherAreRefused)
{
    // A plain function pointer is enough, since the lambdas capture nothing and get the cluster as
    // their argument.
    struct Case {
        const char* name;
        void (*damage)(PCluster& cluster);
    };
    const Case cases[] = {
        {"more mip levels than a 2D side allows",
         [](PCluster& c) {
             // The texture is first given valid dimensions, then the count is written straight
             // into the field, past setDimensions. 16 halves four times, so 5 is the first count
             // too many.
             PTexture2D* t = make<PTexture2D>(c);
             t->setDimensions(16, 16, format("RGBA8"), 0);
             t->m_mipmapCount = 5;
         }},
        {"a mip count past any chain",
         [](PCluster& c) {
             // The largest count there is. Adding one for the base level would wrap to 0 in 32
             // bits.
             PTexture2D* t = make<PTexture2D>(c);
             t->setDimensions(16, 16, format("RGBA8"), 0);
             t->m_mipmapCount = 0xFFFFFFFF;
         }},
        {"a 2D chain past 32 bits",
         [](PCluster& c) {
             // 2^16 * 2^16 texels of 16 bytes are 2^36 bytes for the base level alone.
             PTexture2D* t = make<PTexture2D>(c);
             t->setDimensions(0x10000, 0x10000, format("RGBA32F"), 0);
         }},
        {"a block-compressed side that wraps when rounded",
         [](PCluster& c) {
             // Rounding up to whole 4 x 4 blocks adds 3, and 0xFFFFFFFF + 3 wraps to 2 in 32 bits,
             // which would make a huge texture look empty.
             PTexture2D* t = make<PTexture2D>(c);
             t->setDimensions(0xFFFFFFFF, 0xFFFFFFFF, format("DXT1"), 0);
         }},
        {"a 3D depth that makes the chain too large",
         [](PCluster& c) {
             // One slice is 2^24 texels or 2^26 bytes and fits in 32 bits; 4096 slices are 2^38
             // bytes and do not.
             PTexture3D* t = make<PTexture3D>(c);
             t->setDimensions(4096, 4096, 4096, format("RGBA8"), 0);
         }},
        {"more mip levels than a cube edge allows",
         [](PCluster& c) {
             // The edge of 8 halves three times, so 4 is one level too many.
             PTextureCubeMap* t = make<PTextureCubeMap>(c);
             t->setDimensions(8, format("RGBA8"), 0);
             t->m_mipmapCount = 4;
         }},
        {"six cube faces past 32 bits",
         [](PCluster& c) {
             // A face of 16384 x 16384 x 4 bytes is 2^30 bytes and fits; six of them pass 2^32.
             // The check has to include the face count.
             PTextureCubeMap* t = make<PTextureCubeMap>(c);
             t->setDimensions(16384, format("RGBA8"), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes;
        {
            PCluster saved;
            c.damage(saved);
            bytes = saveToBytes(saved);
        }
        // An empty string here would mean that the writer refused, and the load below would then
        // prove nothing.
        ASSERT_FALSE(bytes.empty());
        PCluster loaded;
        EXPECT_EQ(loadCluster(bytes, loaded), PE_CORRUPT_DATA);
    }
}

// Every byte of a saved texture cluster damaged in turn: each load ends with a result, and the
// cluster is destroyed cleanly, whatever it holds.
TEST_F(TextureClusterTest, DamagedFilesNeverCrashTheLoad)
{
    std::string bytes;
    {
        PCluster saved;
        ASSERT_EQ(make<PTexture2D>(saved)->setDimensions(64, 32, format("RGBA8"), 3), PE_OK);
        ASSERT_EQ(make<PTextureCubeMap>(saved)->setDimensions(16, format("DXT1"), 2), PE_OK);
        bytes = saveToBytes(saved);
    }
    ASSERT_FALSE(bytes.empty());
    SilentSink silent;
    uint32_t refused = 0;
    for (size_t at = 0; at < bytes.size(); ++at) {
        // Starts from the intact bytes each time, so that one byte at most is wrong.
        std::string damaged = bytes;
        // XOR with a value other than zero changes any byte: 0x00 becomes 0xA5, and 0xA5 becomes
        // 0x00.
        damaged[at] = char(damaged[at] ^ 0xA5);
        // Made anew in each round and destroyed at its end, which also runs the destructor on
        // clusters whose load stopped halfway.
        PCluster loaded;
        refused += loadCluster(damaged, loaded) != PE_OK;
    }
    // Not each load has to fail: a changed byte can still give a valid description, such as
    // another width. At least one refusal shows that the damage reaches the checks.
    EXPECT_GT(refused, 0u);
}

} // namespace
} // namespace Plinth::Testing
