/*
 * Binds colour and depth targets to a PRenderTargetState and holds its four validate methods to a
 * result code and to the exact text they report. The first test is driven by a table: makeTarget
 * turns each row's descriptions into textures and targets, the state is given bindings to them,
 * and the row's check runs while a CapturingSink gathers its lines. The second test unbinds
 * targets that would disagree and expects silence. The third asks targets for their size directly,
 * without a state.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/rendering/resources/PRenderTargetState.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/testsupport/CapturingSink.h"
#include "RenderingTestSupport.h"

namespace Plinth::Testing {
namespace {

using namespace PRendering;

// One colour or depth binding of a case: the target's texture, multisampling and flip, and the mip.
struct BoundTarget {
    uint32_t width;
    uint32_t height;
    const char* format;
    uint8_t msaa = 0;
    bool invertViewport = false;
    // Sizes are compared at this mip, so 1024x512 at mip 1 counts as 512x256.
    uint32_t mip = 0;
    // A cube map of edge `width`.
    bool cube = false;
};

// One table row. The key in colour is the slot, so gaps such as slots 1 and 3 can be tried; depth
// holds no entry or one, and an empty list leaves that kind unbound.
struct TargetCase {
    const char* name;
    std::vector<std::pair<uint32_t, BoundTarget>> colour;
    std::vector<BoundTarget> depth;
    // A member pointer lets one loop drive all the checks, each row naming the one it exercises.
    PResult (PRenderTargetState::*check)() const;
    PResult result;
    // The full expected texts in order, trailing newlines included; empty means that the check
    // must report nothing.
    std::vector<std::string> lines;
};

class RenderTargetStateTest : public RenderingClassTest {
protected:
    // The returned pointer stays owned by the fixture and is good until the test ends, so callers
    // can bind it and drop it.
    PRenderTarget* makeTarget(const BoundTarget& bound)
    {
        PRenderTarget* made = nullptr;
        if (bound.cube) {
            // A deque's emplace_back leaves references to earlier elements valid. A vector could
            // move its textures as it grows, under targets already built on them.
            PTextureCubeMap& texture = m_cubes.emplace_back();
            EXPECT_EQ(texture.setDimensions(bound.width, format(bound.format), 0), PE_OK);
            made = &m_targets.emplace_back(texture);
        } else {
            PTexture2D& texture = m_textures.emplace_back();
            EXPECT_EQ(texture.setDimensions(bound.width, bound.height, format(bound.format), 0), PE_OK);
            made = &m_targets.emplace_back(texture);
        }
        PRenderTarget& target = *made;
        target.m_msaaType = bound.msaa;
        // The bit is added with OR so that flags already on the target survive. It is what the
        // flip check prints as "Invert viewport : 1".
        if (bound.invertViewport)
            target.m_renderTargetFlags |= 0x2;
        return &target;
    }

    // Targets die before their textures.
    std::deque<PTexture2D> m_textures;
    std::deque<PTextureCubeMap> m_cubes;
    // Members are destroyed in reverse order of declaration, so this one has to stay below both
    // texture containers.
    std::deque<PRenderTarget> m_targets;
};

TEST_F(RenderTargetStateTest, ChecksReportEveryDisagreementOnTheWarningChannel)
{
    using S = PRenderTargetState;
    const BoundTarget rgba512{512, 512, "RGBA8"};
    // Colour targets are measured against the first bound one, so RGBA8, R32F and RGBA16F give two
    // lines, both starting from RGBA8. Colour sizes must be equal, while depth may be larger but
    // not smaller: 1024x1024 at mip 2 is 256x256, too small for 512x512 in both directions, hence
    // a width line and then a height line. The msaa and flip rows expect a heading and then a line
    // for each bound target, including those that agree.
    const TargetCase cases[] = {
        {"nothing bound", {}, {}, &S::validateColorFormats, PE_OK, {}},
        {"nothing bound", {}, {}, &S::validateMsaaTypes, PE_OK, {}},
        {"nothing bound", {}, {}, &S::validateTargetSizes, PE_OK, {}},
        {"nothing bound", {}, {}, &S::validateViewportFlip, PE_OK, {}},
        {"depth only", {}, {{256, 256, "DEPTH24", 4}}, &S::validateMsaaTypes, PE_OK, {}},
        {"depth only", {}, {{256, 256, "DEPTH24"}}, &S::validateTargetSizes, PE_OK, {}},
        {"one colour target", {{1, rgba512}}, {}, &S::validateColorFormats, PE_OK, {}},
        {"formats differ from the first",
         {{0, rgba512}, {2, {512, 512, "R32F"}}, {3, {512, 512, "RGBA16F"}}},
         {},
         &S::validateColorFormats,
         PE_NOT_INITIALISED,
         {"RTT Warning : Format of color buffers must be same (RGBA8 != R32F)\n",
          "RTT Warning : Format of color buffers must be same (RGBA8 != RGBA16F)\n"}},
        {"the depth format is not looked at", {{0, rgba512}}, {{512, 512, "DEPTH24"}}, &S::validateColorFormats,
         PE_OK, {}},
        {"same size at the targeted mips", {{0, {1024, 512, "RGBA8", 0, false, 1}}, {1, {512, 256, "RGBA8"}}}, {},
         &S::validateTargetSizes, PE_OK, {}},
        {"width and height differ",
         {{1, {512, 256, "RGBA8"}}, {3, {256, 128, "RGBA8", 0, false, 0}}},
         {},
         &S::validateTargetSizes,
         PE_NOT_INITIALISED,
         {"RTT Warning : Width of targeted mip of textures 1 (Width:512 Mip:0) and 3 (Width:256 Mip:0) differ\n",
          "RTT Warning : Height of targeted mip of textures 1 (Height:256 Mip:0) and 3 (Height:128 Mip:0) differ\n"}},
        {"depth narrower than the colour target",
         {{0, rgba512}},
         {{256, 512, "DEPTH24"}},
         &S::validateTargetSizes,
         PE_NOT_INITIALISED,
         {"RTT Warning : Width of targeted mip of depth/stencil target (Width:256 Mip:0) is less than color target 0 "
          "(Width:512 Mip:0)\n"}},
        {"depth shorter at its mip",
         {{0, rgba512}},
         {{1024, 1024, "DEPTH24", 0, false, 2}},
         &S::validateTargetSizes,
         PE_NOT_INITIALISED,
         {"RTT Warning : Width of targeted mip of depth/stencil target (Width:256 Mip:2) is less than color target 0 "
          "(Width:512 Mip:0)\n",
          "RTT Warning : Height of targeted mip of depth/stencil target (Height:256 Mip:2) is less than color target 0 "
          "(Height:512 Mip:0)\n"}},
        {"a cube map's edge is its width and height",
         {{0, {256, 256, "RGBA8", 0, false, 0, true}}, {1, {256, 128, "RGBA8"}}},
         {},
         &S::validateTargetSizes,
         PE_NOT_INITIALISED,
         {"RTT Warning : Height of targeted mip of textures 0 (Height:256 Mip:0) and 1 (Height:128 Mip:0) differ\n"}},
        {"a larger depth target passes", {{0, rgba512}}, {{1024, 1024, "DEPTH24"}}, &S::validateTargetSizes, PE_OK,
         {}},
        {"msaa of the depth target differs from colour slot 2",
         {{0, {512, 512, "RGBA8", 4}}, {2, {512, 512, "RGBA8", 0}}},
         {{512, 512, "DEPTH24", 4}},
         &S::validateMsaaTypes,
         PE_NOT_INITIALISED,
         {"MSAA types on selected color/depthStencil targets do not match:", "ColorTarget[0] MSAA Type : 4\n",
          "ColorTarget[2] MSAA Type : 0\n", "DepthTarget[4] MSAA Type : 4\n"}},
        {"msaa agrees", {{0, {512, 512, "RGBA8", 4}}, {1, {512, 512, "RGBA8", 4}}}, {{512, 512, "DEPTH24", 4}},
         &S::validateMsaaTypes, PE_OK, {}},
        {"flip differs between colour targets",
         {{1, {512, 512, "RGBA8", 0, true}}, {3, rgba512}},
         {},
         &S::validateViewportFlip,
         PE_NOT_INITIALISED,
         {"Viewport flip modes on selected color/depthStencil targets do not match:",
          "ColorTarget[1] Invert viewport : 1\n", "ColorTarget[3] Invert viewport : 0\n"}},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new state for each row, so no binding carries over from the row before.
        PRenderTargetState state;
        for (const auto& [slot, bound] : c.colour) {
            // The binding ends with this loop pass, before the check runs; only the target it
            // points to lives on in the fixture.
            const PRenderTargetBinding binding(makeTarget(bound), 0, bound.mip);
            state.setColourTarget(&binding, slot);
        }
        for (const BoundTarget& bound : c.depth) {
            const PRenderTargetBinding binding(makeTarget(bound), 0, bound.mip);
            state.setDepthTarget(&binding);
        }
        // Created after the binding is done, so only what is reported from here on is compared.
        CapturingSink sink;
        // The inner parentheses are required, because a call binds tighter than the member pointer
        // operator.
        EXPECT_EQ((state.*c.check)(), c.result);
        std::vector<std::string> lines;
        for (const ReportedLine& line : sink.m_lines) {
            EXPECT_EQ(line.channel, 3);
            lines.push_back(line.text);
        }
        // Comparing whole vectors catches missing, extra and reordered lines alike.
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(RenderTargetStateTest, UnboundSlotsAreLeftOutOfEveryCheck)
{
    PRenderTargetState state;
    const PRenderTargetBinding first(makeTarget({512, 512, "RGBA8", 4, true}), 0);
    // Differs from the first target in format, size, msaa and flip, so each of the checks below
    // would fail if slot 1 still counted.
    const PRenderTargetBinding second(makeTarget({256, 128, "R32F"}), 0);
    state.setColourTarget(&first, 0);
    state.setColourTarget(&second, 1);
    // Smaller than the colour target and without its msaa and flip, so a depth target still
    // counted would also show.
    const PRenderTargetBinding depth(makeTarget({64, 64, "DEPTH24"}), 0);
    state.setDepthTarget(&depth);
    state.setColourTarget(nullptr, 1);
    state.setDepthTarget(nullptr);
    // Slots 0 and 1 were bound; only bit 0 is left.
    EXPECT_EQ(state.m_colourSlotMask, 1);
    // Unbinding leaves the old target pointer in the slot, so the mask, not the pointer, tells
    // whether a slot is bound.
    EXPECT_EQ(state.m_colourTargets[1].m_target, second.m_target);

    CapturingSink sink;
    EXPECT_EQ(state.validateColorFormats(), PE_OK);
    EXPECT_EQ(state.validateMsaaTypes(), PE_OK);
    EXPECT_EQ(state.validateTargetSizes(), PE_OK);
    EXPECT_EQ(state.validateViewportFlip(), PE_OK);
    EXPECT_TRUE(sink.m_lines.empty());
}

TEST_F(RenderTargetStateTest, TheSizeOfATargetIsItsTexturesOrTheCubeEdge)
{
    // Width and height differ so that swapping them would be noticed.
    PTexture2D flat;
    ASSERT_EQ(flat.setDimensions(512, 256, format("RGBA8"), 0), PE_OK);
    PTextureCubeMap cube;
    ASSERT_EQ(cube.setDimensions(128, format("RGBA8"), 0), PE_OK);
    const PRenderTarget flatTarget(flat);
    const PRenderTarget cubeTarget(cube);
    uint32_t width = 0;
    uint32_t height = 0;
    EXPECT_EQ(flatTarget.getSize(width, height), PE_OK);
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(512u, 256u));
    EXPECT_EQ(cubeTarget.getSize(width, height), PE_OK);
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(128u, 128u));

    PTexture2D gone;
    PRenderTarget orphan(gone);
    ASSERT_EQ(orphan.detachFromTexture(), PE_OK);
    // Both start at a value that no texture here has, which shows that a failed getSize leaves its
    // outputs untouched instead of zeroing them.
    width = height = 7;
    EXPECT_EQ(orphan.getSize(width, height), PE_NOT_INITIALISED);
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(7u, 7u));
}

} // namespace
} // namespace Plinth::Testing
