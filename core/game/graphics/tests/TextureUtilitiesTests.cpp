/*
 * Checks two index calculations against hand-worked tables: the byte offset of a texel in a
 * swizzled texture, and the table that pairs left and right names.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/graphics/TextureUtilities.h"

using namespace Vornak::Graphics;

namespace {

TEST(TextureUtilities, SwizzledOffsetsInterleaveTheAxesWhileTheyHaveSize)
{
    struct Case {
        uint32_t x, y, z, width, height, depth, bits, offset;
    };
    // Bits are taken in turn from x, y and z. For (3, 1) in 4 x 4 that gives x0 = 1, y0 = 1, x1 =
    // 1, y1 = 0, so index 7, times 4 bytes = 28.
    const Case cases[] = {
        {0, 0, 0, 4, 4, 1, 32, 0},
        {1, 0, 0, 4, 4, 1, 32, 4},
        {0, 1, 0, 4, 4, 1, 32, 8},
        {3, 1, 0, 4, 4, 1, 32, 28},
        {3, 3, 0, 4, 4, 1, 32, 60},
        // 4 x 2: y has one bit, x's second bit follows it.
        {2, 1, 0, 4, 2, 1, 32, 24},
        {3, 0, 0, 4, 2, 1, 32, 20},
        // 2 x 4: x drops out after its bit.
        {1, 2, 0, 2, 4, 1, 32, 4 + 16},
        {1, 1, 1, 2, 2, 2, 8, 1 + 2 + 4},
        {1, 1, 0, 4, 4, 1, 16, 2 + 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TexCoordToSwizzledIndex(c.x, c.y, c.z, c.width, c.height, c.depth, c.bits), c.offset)
            << c.x << "," << c.y << "," << c.z << " in " << c.width << "x" << c.height << "x" << c.depth;

    Plinth::Testing::CapturingSink sink;
    // Offset 0 is also a valid answer, so the logged error is what marks the refusal.
    EXPECT_EQ(TexCoordToSwizzledIndex(1, 1, 0, 4, 4, 1, 24), 0u);
    EXPECT_TRUE(sink.has(Plinth::PChannel::Error, "Unsupported bit depth in TexCoordToSwizzledIndex. Bit depth 24 \n"));
}

TEST(TextureUtilities, MirrorPartnersSwapTheLetterAfterTheFirstUnderscore)
{
    struct Case {
        std::vector<const char*> names;
        // Two entries for each name. The first half gives the name's partner, or its own index
        // when there is none. In the third case no name has Bone_X as its partner, and its entry
        // in the second half is its own index 0.
        std::vector<uint32_t> partners;
    };
    const Case cases[] = {
        // "Male1_Ribcage" reads as "Male1_Libcage", which is not there.
        {{"Male1_LEye", "Male1_REye", "Male1_Ribcage"}, {1, 0, 2, 1, 0, 2}},
        {{"Spine", "", "Arm_", "Hand_RIndex", "Hand_LIndex"}, {0, 1, 2, 4, 3, 0, 1, 2, 4, 3}},
        // Any letter but "L" reads as "L": "Bone_X" finds "Bone_L", whose partner is "Bone_R".
        {{"Bone_X", "Bone_L", "Bone_R"}, {1, 2, 1, 0, 2, 1}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        Plinth::PArray<uint32_t> partners;
        BuildMirrorTable(c.names, partners);
        EXPECT_EQ(std::vector<uint32_t>(partners.getElements(), partners.getElements() + partners.getCount()),
                  c.partners)
            << (c.names.empty() ? "none" : c.names[0]);
    }
}

} // namespace
