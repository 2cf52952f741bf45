// GUI geometry drawn on the program's window through the game's GUI shader and read back: vertex
// colours over a white texture, blending by alpha, clipping by the buffer's region, windows cached
// in texture targets, and draws that fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <CEGUI/RenderingSurface.h>
#include <CEGUI/RenderingWindow.h>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/gui/GeometryBuffer.h"
#include "game/gui/RenderTarget.h"
#include "game/gui/Texture.h"
#include "game/gui/TextureTarget.h"
#include "game/gui/testsupport/GuiDrawFixtures.h"
#include "game/gui/testsupport/GuiTestEnvironment.h"

namespace Vornak::Gui::Testing {
namespace {

using Plinth::PRendering::PRenderer;
using Plinth::Testing::D3D11TestEnvironment;

constexpr uint32_t kSide = D3D11TestEnvironment::kWidth;

class DrawTest : public ::testing::Test {
protected:
    ~DrawTest() override
    {
        mRenderer.destroyGeometryBuffer(mBuffer);
        mRenderer.destroyTexture(mTexture);
        mAssets.deleteAllInstances();
    }

    // The buffer drawn through the screen's GUI target over a blue frame: rows of RGB bytes, the
    // top row first. `beforeDraw` runs once the target is active.
    std::vector<uint8_t> drawFrame(const std::function<void()>& beforeDraw = [] {})
    {
        return readFrame([&](RenderTarget& screen) {
            screen.activate();
            beforeDraw();
            screen.draw(mBuffer);
            screen.deactivate();
        });
    }

    // What `draw` puts on the screen's GUI target over a blue frame, the top row first.
    std::vector<uint8_t> readFrame(const std::function<void(RenderTarget&)>& draw)
    {
        PRenderer& renderer = GuiTestEnvironment::sEngineRenderer;
        beginBlueFrame(renderer, kSide);
        RenderTarget screen(mRenderer);
        screen.setArea(CEGUI::Rectf(0.0f, 0.0f, float(kSide), float(kSide)));
        draw(screen);
        return endFrameReadTopFirst(renderer, kSide);
    }

    static std::array<int, 3> at(const std::vector<uint8_t>& pixels, uint32_t x, uint32_t y)
    {
        const uint8_t* pixel = &pixels[(y * kSide + x) * 3];
        return {pixel[0], pixel[1], pixel[2]};
    }

    static void expectNear(const std::array<int, 3>& pixel, const std::array<int, 3>& expected, uint32_t x, uint32_t y)
    {
        for (int c = 0; c < 3; ++c)
            EXPECT_LE(std::abs(pixel[c] - expected[c]), 2) << x << ", " << y << " channel " << c;
    }

    Plinth::PCluster mAssets;
    Renderer& mRenderer = GuiTestEnvironment::renderer();
    Texture& mTexture = mRenderer.createTexture(*makeFilledTexture(mAssets, 0xff));
    GeometryBuffer& mBuffer = static_cast<GeometryBuffer&>(mRenderer.createGeometryBuffer());
};

TEST_F(DrawTest, WindowsAreTheirVertexColoursBlendedByAlphaAndClippedToTheirRegion)
{
    mBuffer.setClippingActive(false);
    mBuffer.setActiveTexture(&mTexture);
    appendQuad(mBuffer, 8, 8, 24, 24, CEGUI::Colour(1.0f, 0.0f, 0.0f, 1.0f));
    appendQuad(mBuffer, 32, 8, 48, 24, CEGUI::Colour(0.0f, 1.0f, 0.0f, 0.5f));
    const std::vector<uint8_t> frame = drawFrame();
    struct Expected {
        uint32_t mX, mY;
        std::array<int, 3> mColour;
    } const expected[] = {
        {4, 4, {0, 0, 255}},      {8, 8, {255, 0, 0}},    {23, 23, {255, 0, 0}},
        {24, 16, {0, 0, 255}},    {16, 24, {0, 0, 255}},  {40, 16, {0, 128, 128}},
        {40, 40, {0, 0, 255}},
    };
    for (const Expected& e : expected)
        expectNear(at(frame, e.mX, e.mY), e.mColour, e.mX, e.mY);

    // Clipped to the left 16 columns, the red quad keeps its left half and the green one is gone;
    // the scissor the frame had is back afterwards.
    mBuffer.setClippingActive(true);
    mBuffer.setClippingRegion(CEGUI::Rectf(0.0f, 0.0f, 16.0f, float(kSide)));
    const std::vector<uint8_t> clipped = drawFrame();
    expectNear(at(clipped, 15, 16), {255, 0, 0}, 15, 16);
    expectNear(at(clipped, 16, 16), {0, 0, 255}, 16, 16);
    expectNear(at(clipped, 40, 16), {0, 0, 255}, 40, 16);
    uint32_t saved[4];
    GuiTestEnvironment::sEngineRenderer.getScissorRect(saved[0], saved[1], saved[2], saved[3]);
    EXPECT_EQ(std::vector<uint32_t>(saved, saved + 4), (std::vector<uint32_t>{0, 0, kSide, kSide}));
}

TEST_F(DrawTest, ABatchTooLargeForOneDrawIsDrawnWhole)
{
    // 256 quads of 4 x 4 pixels over the whole target, far more vertices than one draw carries.
    mBuffer.setClippingActive(false);
    mBuffer.setActiveTexture(&mTexture);
    constexpr uint32_t kQuad = 4;
    for (uint32_t y = 0; y < kSide; y += kQuad)
        for (uint32_t x = 0; x < kSide; x += kQuad)
            appendQuad(mBuffer, float(x), float(y), float(x + kQuad), float(y + kQuad),
                       CEGUI::Colour(float(x) / kSide, float(y) / kSide, 0.0f, 1.0f));
    ASSERT_EQ(mBuffer.getBatchesInUse(), 1u);
    const std::vector<uint8_t> frame = drawFrame();
    for (uint32_t y = 0; y < kSide; y += kQuad)
        for (uint32_t x = 0; x < kSide; x += kQuad)
            expectNear(at(frame, x + kQuad / 2, y + kQuad / 2), {int(x * 255 / kSide), int(y * 255 / kSide), 0},
                       x, y);
}

TEST_F(DrawTest, AWindowCachedInATextureTargetIsDrawnTheRightWayUp)
{
    // Red over the top half and green over the bottom, cached the way CEGUI caches a window with a
    // surface of its own (an auto-rendering surface, a rotated window), then drawn from the cache;
    // a target that draws its rows upside down says so, and the quad on the screen turns them back.
    mBuffer.setClippingActive(false);
    mBuffer.setActiveTexture(&mTexture);
    constexpr float kWhole = float(kSide);
    appendQuad(mBuffer, 0, 0, kWhole, kWhole / 2, CEGUI::Colour(1.0f, 0.0f, 0.0f, 1.0f));
    appendQuad(mBuffer, 0, kWhole / 2, kWhole, kWhole, CEGUI::Colour(0.0f, 1.0f, 0.0f, 1.0f));
    for (const bool flipped : {false, true}) {
        SCOPED_TRACE(flipped ? "rows drawn upside down" : "rows drawn as they are");
        auto* cache = static_cast<TextureTarget*>(mRenderer.createTextureTarget());
        cache->setFlipVertically(flipped);
        const std::vector<uint8_t> frame = readFrame([&](RenderTarget& screen) {
            CEGUI::RenderingSurface surface(screen);
            CEGUI::RenderingWindow& window = surface.createRenderingWindow(*cache);
            window.setSize(CEGUI::Sizef(kWhole, kWhole));
            window.setClippingRegion(CEGUI::Rectf(0.0f, 0.0f, kWhole, kWhole));
            window.addGeometryBuffer(CEGUI::RQ_BASE, mBuffer);
            // The window draws its cache and hands its quad to the surface, which draws it.
            window.draw();
            surface.draw();
            surface.destroyRenderingWindow(window);
        });
        mRenderer.destroyTextureTarget(cache);
        for (const uint32_t x : {4u, kSide / 2, kSide - 4}) {
            expectNear(at(frame, x, 4), {255, 0, 0}, x, 4);
            expectNear(at(frame, x, kSide - 4), {0, 255, 0}, x, kSide - 4);
        }
    }
}

TEST_F(DrawTest, AFailedDrawIsReportedOnceWithItsCodeAndTheNextFrameDrawsWhole)
{
    mBuffer.setActiveTexture(&mTexture);
    appendQuad(mBuffer, 8, 8, 24, 24, CEGUI::Colour(1.0f, 0.0f, 0.0f, 1.0f));
    appendQuad(mBuffer, 32, 8, 48, 24, CEGUI::Colour(0.0f, 1.0f, 0.0f, 1.0f));
    mBuffer.setClippingRegion(CEGUI::Rectf(0.0f, 0.0f, 40.0f, float(kSide)));
    const std::vector<uint8_t> whole = drawFrame();
    expectNear(at(whole, 16, 16), {255, 0, 0}, 16, 16);
    const std::vector<uint8_t> blue = [] {
        std::vector<uint8_t> pixels;
        for (uint32_t i = 0; i < kSide * kSide; ++i)
            pixels.insert(pixels.end(), {0, 0, 255});
        return pixels;
    }();

    PRenderer& renderer = GuiTestEnvironment::sEngineRenderer;
    struct Case {
        const char* mName;
        Plinth::PResult mCode;
        std::function<void()> mInject;
    };
    const Case cases[] = {
        {"no pass type", Plinth::PE_NOT_INITIALISED, [&] { renderer.setCurrentPassType(nullptr); }},
        {"no scene open", Plinth::PE_ALREADY_SET, [&] { EXPECT_EQ(renderer.endScene(), Plinth::PE_OK); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        Plinth::Testing::CapturingSink reports;
        for (uint32_t frame = 0; frame < 2; ++frame) {
            EXPECT_EQ(drawFrame(c.mInject), blue) << frame;
            // The clipping is given back all the same.
            uint32_t scissor[4];
            renderer.getScissorRect(scissor[0], scissor[1], scissor[2], scissor[3]);
            EXPECT_EQ(std::vector<uint32_t>(scissor, scissor + 4), (std::vector<uint32_t>{0, 0, kSide, kSide}));
        }
        const std::string line = std::string("GUI draw failed with error: \"") +
                                 Plinth::PError::getErrorString(c.mCode) + "\" (" + std::to_string(int32_t(c.mCode)) +
                                 ")\n";
        const auto isLine = [&](const Plinth::Testing::ReportedLine& reported) {
            return reported.channel == Plinth::PChannel::Error && reported.text == line;
        };
        EXPECT_EQ(std::count_if(reports.m_lines.begin(), reports.m_lines.end(), isLine), 1);
        EXPECT_EQ(drawFrame(), whole);
    }
}

} // namespace
} // namespace Vornak::Gui::Testing
