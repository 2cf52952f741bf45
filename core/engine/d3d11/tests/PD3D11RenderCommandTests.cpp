/*
 * Drives the context's target binding, clears and draws on a D3D11 device and checks them by
 * reading pixels back, comparing bound views or listening through observers. A test first requests
 * state (targets, viewport, clear values), then calls bindRenderTargets, which applies the
 * requests and clears what its flags name. The tests share one context, so the fixture resets
 * colour slots, depth and viewport before each of them; clear values are not reset and have to be
 * set where they matter. Viewports and back buffer reads count rows from the bottom, texture reads
 * from the top.
 */
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <tuple>
#include <vector>

#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/tests/ResourceTestCalls.h"
#include "engine/d3d11/testsupport/D3D11TestEnvironment.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/resources/PTextureFormatBase.h"

namespace Plinth::Testing {
namespace {

using namespace PRendering;

// Pixel buffers and edge checks are sized from these, so they must equal the size of the back
// buffer that the context reads.
constexpr uint32_t kWidth = D3D11TestEnvironment::kWidth;
constexpr uint32_t kHeight = D3D11TestEnvironment::kHeight;
using Rgb = std::array<uint8_t, 3>;

// The back buffer as the context reads it: rows from the bottom.
class BackBufferPixels {
public:
    // Three bytes a pixel, rows without padding. The vector has its full size before the read
    // because readBackBuffer gets a bare pointer and no length.
    explicit BackBufferPixels(PD3D11Context& context) : m_pixels(kWidth * kHeight * 3)
    {
        // A constructor cannot use the ASSERT macros, so after a failed read the test runs on with
        // whatever the vector holds.
        EXPECT_EQ(context.readBackBuffer(m_pixels.data()), PE_OK);
    }
    // There is no range check: x must stay below kWidth and the row below kHeight. Pixel (8, 4)
    // starts at byte (4 * kWidth + 8) * 3.
    Rgb at(uint32_t x, uint32_t rowFromBottom) const
    {
        const uint8_t* pixel = &m_pixels[(rowFromBottom * kWidth + x) * 3];
        return {pixel[0], pixel[1], pixel[2]};
    }

private:
    std::vector<uint8_t> m_pixels;
};

// Each test starts from the back buffer bound with nothing requested.
class D3D11RenderCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A test that stops at a failed ASSERT skips its own cleanup, so all slots are reset here;
        // otherwise a request for a target of an ended test could remain.
        for (uint32_t slot = 0; slot < PD3D11TargetBinding::kColourSlotCount; ++slot)
            m_context.getTargets().setColorTarget(nullptr, slot);
        m_context.getTargets().setDepthTarget(nullptr);
        m_context.getTargets().setViewport(0, 0, kWidth, kHeight);
    }

    // A target over a new texture of the format; the test keeps both.
    PRenderTarget& target(uint32_t width, uint32_t height, const char* format, uint8_t msaa = 0)
    {
        PTexture2D& texture = m_textures.emplace_back();
        EXPECT_EQ(texture.setDimensions(width, height, PTextureFormatBase::findStaticFormat(format), 0), PE_OK);
        PRenderTarget& made = m_targets.emplace_back(texture);
        made.m_msaaType = msaa;
        return made;
    }

    // The RGBA bytes of a target's single-sampled texture, rows from the top.
    std::vector<uint8_t> texels(PRenderTarget& target)
    {
        // The cast holds because target() builds its render targets over a PTexture2D and nothing
        // else.
        auto& texture = static_cast<PTexture2D&>(*target.getTexture());
        std::vector<uint8_t> read;
        // Four bytes a texel gives the row length, which fits the RGBA8 targets this is called
        // with; another texel size would need another row length.
        EXPECT_EQ(readSubresource(texture.m_platformEntries[0].m_texture, 0, texture.m_width * 4, texture.m_height,
                                  read),
                  PE_OK);
        return read;
    }

    void request(PRenderTarget& target, uint32_t slot)
    {
        const PRenderTargetBinding binding(&target, 0);
        m_context.getTargets().setColorTarget(&binding, slot);
    }

    // Declared first, so it is taken before the textures and targets exist and released after they
    // are destroyed.
    PD3D11ContextLock m_lock;
    PD3D11Context& m_context = getD3D11Context();
    // Growing a deque at its end leaves references to its elements valid. The references that
    // target() returns, and the texture reference given to each target, depend on that; a vector
    // could move the elements.
    std::deque<PTexture2D> m_textures;
    // Declared after the textures so that the targets are destroyed before the textures they were
    // made over.
    std::deque<PRenderTarget> m_targets;
};

TEST_F(D3D11RenderCommandTest, AViewportSmallerThanTheTargetClearsByDrawingInsideIt)
{
    m_context.getTargets().setClearColour(0.0f, 0.0f, 1.0f, 1.0f);
    // The viewport still covers everything here, so the whole back buffer turns blue and any pixel
    // outside the later, smaller viewport has a known colour.
    ASSERT_TRUE(m_context.getTargets().bindRenderTargets(PRenderer::kClearColor | PRenderer::kClearDepth));
    EXPECT_EQ(m_context.getTargets().getTargetWidth(), kWidth);
    EXPECT_EQ(m_context.getTargets().getTargetHeight(), kHeight);

    // Rows count from the bottom: the viewport covers rows 4 to 11 from the bottom.
    m_context.getTargets().setViewport(8, 4, 16, 8);
    // The packed colour holds alpha, red, green and blue from the top byte down: 0xffff0000 is
    // opaque red.
    m_context.getTargets().setClearColourPacked(0xffff0000u);
    // The viewport changed after the bind; clear has to honour the new one without another
    // bindRenderTargets.
    ASSERT_TRUE(m_context.getTargets().clear(PRenderer::kClearColor));
    const BackBufferPixels pixels(m_context);
    const Rgb red = {255, 0, 0};
    const Rgb blue = {0, 0, 255};
    // The viewport spans x 8 to 23 (8 + 16 - 1) and rows 4 to 11 (4 + 8 - 1). The red samples are
    // two opposite corners and a middle pixel, the blue ones include the first pixel beyond each
    // of the four sides.
    for (const auto& [x, row, expected] : std::vector<std::tuple<uint32_t, uint32_t, Rgb>>{
             {8, 4, red}, {23, 11, red}, {15, 7, red}, {7, 4, blue}, {24, 4, blue}, {8, 3, blue}, {8, 12, blue},
             {0, 0, blue}, {kWidth - 1, kHeight - 1, blue}})
        EXPECT_EQ(pixels.at(x, row), expected) << x << ", " << row;
}

TEST_F(D3D11RenderCommandTest, BindingNoTargetsKeepsTheCachedViewportOnTheBackBuffer)
{
    // Blue, whatever an earlier test left in the back buffer.
    m_context.getTargets().setViewport(0, 0, kWidth, kHeight);
    m_context.getTargets().setClearColour(0.0f, 0.0f, 1.0f, 1.0f);
    ASSERT_TRUE(m_context.getTargets().bindRenderTargets(PRenderer::kClearColor));
    m_context.getTargets().setViewport(0, 0, 32, 16);
    // Replaces the blue set through setClearColour; both setters feed the same clear value.
    m_context.getTargets().setClearColourPacked(0xff00ff00u);
    // The viewport does not cover the back buffer, so even the bind's clear draws.
    ASSERT_TRUE(m_context.getTargets().bindRenderTargets(PRenderer::kClearColor));
    EXPECT_EQ(m_context.getTargets().getBoundRenderTargetCount(), 1u);
    EXPECT_EQ(m_context.getTargets().getBoundRenderTargetViews()[0], m_context.getDisplay().getBackBufferTarget().m_colourView);
    // With nothing requested, the main depth comes along with the back buffer, unlike with an
    // empty colour binding.
    EXPECT_EQ(m_context.getTargets().getBoundDepthStencilView(), m_context.getDisplay().getDepthTarget().m_depthView);
    // Element 2 is the width. It would read kWidth if the bind had reset the viewport to the
    // target's size.
    EXPECT_EQ(m_context.getTargets().getViewport()[2], 32);
    const BackBufferPixels pixels(m_context);
    // Columns 0 to 31 and rows 0 to 15 are inside, so (31, 15) is the last green pixel and its
    // right and upper neighbours must keep another colour.
    EXPECT_EQ(pixels.at(31, 15), (Rgb{0, 255, 0}));
    EXPECT_NE(pixels.at(32, 15), (Rgb{0, 255, 0}));
    EXPECT_NE(pixels.at(31, 16), (Rgb{0, 255, 0}));
}

TEST_F(D3D11RenderCommandTest, AColourBindingWithoutATargetBindsTheBackBufferWithoutTheMainDepth)
{
    m_context.getTargets().setViewport(0, 0, 32, 16);
    // A binding that names no target is a request of its own, distinct from passing null to
    // setColorTarget: it selects the back buffer but leaves depth unbound.
    const PRenderTargetBinding backBuffer;
    m_context.getTargets().setColorTarget(&backBuffer, 0);
    ASSERT_TRUE(m_context.getTargets().bindRenderTargets(0));
    EXPECT_EQ(m_context.getTargets().getBoundRenderTargetCount(), 1u);
    EXPECT_EQ(m_context.getTargets().getBoundRenderTargetViews()[0], m_context.getDisplay().getBackBufferTarget().m_colourView);
    EXPECT_EQ(m_context.getTargets().getBoundDepthStencilView(), nullptr);
    EXPECT_EQ(m_context.getTargets().getTargetWidth(), kWidth);
    EXPECT_EQ(m_context.getTargets().getViewport()[2], 32);
    // With a target of another size beside it the pair is refused.
    request(target(16, 16, "RGBA8"), 1);
    EXPECT_FALSE(m_context.getTargets().bindRenderTargets(0));
}

TEST_F(D3D11RenderCommandTest, AStencilClearLeavesItsStateWritingStencil)
{
    ASSERT_TRUE(m_context.getTargets().bindRenderTargets(0));
    const float colour[4] = {};
    constexpr uint32_t kFlags = PRenderer::kClearDepth | PRenderer::kClearStencil;
    ASSERT_EQ(m_context.getTargets().drawClear(kFlags, colour, 1.0f, 0x33, 0), PE_OK);
    // The pass states are indexed by the three low flag bits, so each combination of colour, depth
    // and stencil has its own entry, and this one belongs to depth with stencil.
    const PShaderPassStateD3D11& state = m_context.getTargets().getDrawClear().m_passStates[kFlags & 7];
    EXPECT_EQ(state.m_depthDesc.StencilEnable, 1);
    // In Direct3D 3 is the replace operation: a pixel that passes takes the reference value, which
    // is how the clear value 0x33 reaches the stencil.
    EXPECT_EQ(state.m_depthDesc.FrontFace.StencilPassOp, 3);
    EXPECT_EQ(state.m_stencilRef, 0x33);
    EXPECT_NE(state.m_depthStencilState, nullptr);
    // No flags, nothing to do.
    EXPECT_EQ(m_context.getTargets().drawClear(0, colour, 1.0f, 0, 0), PE_OK);
}

TEST_F(D3D11RenderCommandTest, DrawsRefuseUnknownPrimitivesAndSkipEmptyCounts)
{
    ASSERT_TRUE(m_context.getTargets().bindRenderTargets(0));
    EXPECT_FALSE(m_context.draw(6, 0, 3));
    EXPECT_FALSE(m_context.drawInstanced(9, 0, 3, 1));
    // Types 6 and 9 are refused above when there is something to draw. With no vertices or no
    // instances the same types succeed, so the empty count takes precedence over the unknown type.
    EXPECT_TRUE(m_context.draw(6, 0, 0));
    EXPECT_TRUE(m_context.drawInstanced(9, 0, 3, 0));
}

TEST_F(D3D11RenderCommandTest, TheDrawObserverHearsEveryIssuedDrawWhileItsStateIsBound)
{
    struct Heard {
        PD3D11DrawCall call;
        uint32_t topology;
    };
    std::vector<Heard> heard;
    // The lambda captures nothing and reaches the vector through the data pointer, so heard must
    // outlive the registration.
    setD3D11DrawObserver(
        [](const PD3D11DrawCall& call, void* data) {
            // The topology is read inside the callback because that is the moment the draw's state
            // is bound; after the test's later calls it could be another one.
            static_cast<std::vector<Heard>*>(data)->push_back({call, getBoundTopology()});
        },
        &heard);
    ASSERT_TRUE(m_context.getTargets().bindRenderTargets(0));
    EXPECT_TRUE(m_context.draw(2, 3, 6));
    EXPECT_TRUE(m_context.drawInstanced(3, 1, 4, 5));
    // Refused or empty draws are not issued.
    EXPECT_FALSE(m_context.draw(6, 0, 3));
    EXPECT_TRUE(m_context.draw(2, 0, 0));
    EXPECT_TRUE(m_context.drawInstanced(2, 0, 3, 0));
    // Removing the observer must drop its data pointer too, even when one is passed along with the
    // null function.
    setD3D11DrawObserver(nullptr, &heard);
    EXPECT_TRUE(m_context.draw(2, 0, 3));
    EXPECT_EQ(getD3D11DrawObserver().m_data, nullptr);

    ASSERT_EQ(heard.size(), 2u);
    // The arguments follow the draw calls: draw(2, 3, 6) is told as first vertex 3, count 6. A
    // plain draw tells 0 instances, not 1, which sets it apart from drawInstanced.
    const auto expect = [](const Heard& told, uint32_t first, uint32_t count, uint32_t instances,
                           uint32_t topology) {
        EXPECT_FALSE(told.call.m_indexed);
        EXPECT_EQ(told.call.m_firstVertex, first);
        EXPECT_EQ(told.call.m_count, count);
        EXPECT_EQ(told.call.m_instanceCount, instances);
        EXPECT_EQ(told.topology, topology);
    };
    // Direct3D's triangle list and strip.
    expect(heard[0], 3, 6, 0, 4);
    expect(heard[1], 1, 4, 5, 5);
}

// A frame recording replays clears beside draws: a clear of the whole target is told as one
// operation per bound view with its values, a clear of part of it as the draw that does it.
TEST_F(D3D11RenderCommandTest, TheTargetObserverHearsEachWholeClearAndThePartialClearIsADraw)
{
    std::vector<PD3D11TargetOperation> operations;
    uint32_t draws = 0;
    setD3D11TargetObserver(
        [](const PD3D11TargetOperation& operation, void* data) {
            static_cast<std::vector<PD3D11TargetOperation>*>(data)->push_back(operation);
        },
        &operations);
    setD3D11DrawObserver([](const PD3D11DrawCall&, void* data) { ++*static_cast<uint32_t*>(data); }, &draws);
    PD3D11TargetBinding& targets = m_context.getTargets();
    targets.setViewport(0, 0, kWidth, kHeight);
    targets.setClearColour(0.25f, 0.5f, 0.75f, 1.0f);
    targets.setClearDepth(0.5f);
    // Viewport and target have the same size, so this clear is whole: it gives two operations,
    // colour before depth, and no draw.
    ASSERT_TRUE(targets.bindRenderTargets(PRenderer::kClearColor | PRenderer::kClearDepth));
    targets.setViewport(0, 0, 8, 8);
    // An 8 by 8 viewport covers only part of the back buffer, so this clear reaches the draw
    // observer once and adds no target operation.
    ASSERT_TRUE(targets.bindRenderTargets(PRenderer::kClearColor));
    setD3D11TargetObserver(nullptr, nullptr);
    setD3D11DrawObserver(nullptr, nullptr);
    // With the viewport whole again, this clear would add a third operation if the observer were
    // still registered.
    targets.setViewport(0, 0, kWidth, kHeight);
    ASSERT_TRUE(targets.bindRenderTargets(PRenderer::kClearColor));

    ASSERT_EQ(operations.size(), 2u);
    EXPECT_EQ(operations[0].m_kind, PD3D11TargetOperation::Kind::ClearColour);
    EXPECT_EQ(operations[0].m_colourView, m_context.getDisplay().getBackBufferTarget().m_colourView);
    EXPECT_EQ(operations[0].m_colour[1], 0.5f);
    EXPECT_EQ(operations[1].m_kind, PD3D11TargetOperation::Kind::ClearDepthStencil);
    EXPECT_EQ(operations[1].m_depthView, m_context.getDisplay().getDepthTarget().m_depthView);
    // Direct3D's flag for depth alone is 1; the stencil flag, 2, stays out because the bind did
    // not ask for a stencil clear.
    EXPECT_EQ(operations[1].m_depthFlags, 1u);
    EXPECT_EQ(operations[1].m_depth, 0.5f);
    EXPECT_EQ(draws, 1u);
}

TEST_F(D3D11RenderCommandTest, TargetsThatCannotBeBoundTogetherAreRefused)
{
    // The heights agree and only the widths differ, so one unequal dimension is enough for a
    // refusal.
    request(target(16, 16, "RGBA8"), 0);
    request(target(8, 16, "RGBA8"), 1);
    EXPECT_FALSE(m_context.getTargets().bindRenderTargets(0));
    // Emptying slot 1 leaves the 16 by 16 target in slot 0, so the next pair differs in its
    // multisampling alone.
    m_context.getTargets().setColorTarget(nullptr, 1);
    request(target(16, 16, "RGBA8", 4), 1);
    EXPECT_FALSE(m_context.getTargets().bindRenderTargets(0));
    // A depth format cannot take colour.
    m_context.getTargets().setColorTarget(nullptr, 1);
    request(target(16, 16, "DEPTH24S8"), 0);
    EXPECT_FALSE(m_context.getTargets().bindRenderTargets(0));
    m_context.getTargets().setColorTarget(nullptr, 0);
}

TEST_F(D3D11RenderCommandTest, AClearByDrawingWritesEveryBoundTargetInsideTheViewport)
{
    PRenderTarget& first = target(16, 16, "RGBA8");
    PRenderTarget& second = target(16, 16, "RGBA8");
    request(first, 0);
    // Slot 1 is left out on purpose of the count: the bound range runs up to the highest requested
    // slot, giving three views with a null one in the gap.
    request(second, 2);
    m_context.getTargets().setViewport(0, 0, 16, 16);
    m_context.getTargets().setClearColourPacked(0xff0000ffu);
    ASSERT_TRUE(m_context.getTargets().bindRenderTargets(PRenderer::kClearColor));
    EXPECT_EQ(m_context.getTargets().getBoundRenderTargetCount(), 3u);
    EXPECT_EQ(m_context.getTargets().getBoundRenderTargetViews()[1], nullptr);
    EXPECT_EQ(m_context.getTargets().getTargetHeight(), 16u);

    // The bottom four rows of the left half, from the bottom: texture rows 12 to 15.
    m_context.getTargets().setViewport(0, 0, 8, 4);
    m_context.getTargets().setClearColourPacked(0xff00ff00u);
    ASSERT_TRUE(m_context.getTargets().clear(PRenderer::kClearColor));
    for (PRenderTarget* drawn : {&first, &second}) {
        const std::vector<uint8_t> read = texels(*drawn);
        for (uint32_t row = 0; row < 16; ++row) {
            for (uint32_t x = 0; x < 16; ++x) {
                const bool cleared = x < 8 && row >= 12;
                const uint8_t* texel = &read[(row * 16 + x) * 4];
                // ASSERT ends the test at the first wrong texel, where EXPECT could report up to
                // 256 for each target.
                ASSERT_EQ((Rgb{texel[0], texel[1], texel[2]}), (cleared ? Rgb{0, 255, 0} : Rgb{0, 0, 255}))
                    << x << ", " << row;
            }
        }
    }
    // The targets die with this test, while SetUp resets the slots only when another test starts,
    // so the requests are withdrawn here.
    for (uint32_t slot : {0u, 2u})
        m_context.getTargets().setColorTarget(nullptr, slot);
}

TEST_F(D3D11RenderCommandTest, EndingAMultisampledTargetsUseResolvesIt)
{
    PRenderTarget& multisampled = target(8, 8, "RGBA8", 4);
    request(multisampled, 0);
    m_context.getTargets().setViewport(0, 0, 8, 8);
    m_context.getTargets().setClearColourPacked(0xffff8000u);
    ASSERT_TRUE(m_context.getTargets().bindRenderTargets(PRenderer::kClearColor));
    // The clear wrote the multisampled surface; the resolve is what brings its colour into the
    // single-sampled texture that texels() reads.
    ASSERT_TRUE(m_context.getTargets().resolveRenderTargets());
    const std::vector<uint8_t> read = texels(multisampled);
    EXPECT_EQ((Rgb{read[0], read[1], read[2]}), (Rgb{255, 128, 0}));
    // Byte 252 is 63 * 4, the last of the 64 texels, so both ends of the texture are checked. The
    // middle byte 0x80 of the packed colour reads back as 128.
    EXPECT_EQ((Rgb{read[252], read[253], read[254]}), (Rgb{255, 128, 0}));
    m_context.getTargets().setColorTarget(nullptr, 0);
}

} // namespace
} // namespace Plinth::Testing
