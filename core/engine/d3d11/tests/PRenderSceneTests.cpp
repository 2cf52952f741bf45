/*
 * Checks that a scene recorded as renderer commands ends up as the right pixels in the back
 * buffer. The fixture builds a red pass and a six-vertex rectangle, a test records one draw of
 * them, and the pixels read back are compared with red inside the rectangle and blue outside. One
 * test leaves the frame around the draw to drawFrame; the other spells out target, viewport,
 * clear, draw, end and flush, then reads the buffer itself. A separate test covers the placeholder
 * textures and sampler, which exist while the renderer records and are gone after finishRecording.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/d3d11/PD3D11CommandTable.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/testsupport/D3D11TestEnvironment.h"
#include "engine/d3d11/testsupport/RecordingRendererTest.h"
#include "engine/d3d11/testsupport/RedTestPass.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/geometry/PMeshSegment.h"
#include "engine/rendering/effects/PShaderPass.h"
#include "engine/rendering/effects/PShaderProgram.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/renderer/PRenderThread.h"
#include "engine/rendering/resources/PDefaultTextureSet.h"

namespace Plinth::Testing {
namespace {

using namespace PRendering;

// The rectangle's coordinates below divide by 32, so its columns and rows hold for a 64 by 64 back
// buffer. With another size the edges move, and the bounds in expectRectangle have to follow.
constexpr uint32_t kWidth = D3D11TestEnvironment::kWidth;
constexpr uint32_t kHeight = D3D11TestEnvironment::kHeight;

// A rectangle whose sides lie on pixel edges, so that no pixel centre is on an edge: columns 16 to
// 47 and rows 8 to 39 from the bottom, as two triangles.
constexpr float kLeft = 16.0f / 32.0f - 1.0f;
// Pixel edge p lies at p / 32 - 1 in clip space: 48 gives 0.5, and 16 for the left side gives
// -0.5.
constexpr float kRight = 48.0f / 32.0f - 1.0f;
constexpr float kBottom = 8.0f / 32.0f - 1.0f;
constexpr float kTop = 40.0f / 32.0f - 1.0f;
// Both triangles run clockwise with y pointing up and share the diagonal from top left to bottom
// right.
constexpr float kRectangle[] = {kLeft, kBottom, kLeft, kTop, kRight, kBottom, kRight, kBottom, kLeft, kTop, kRight, kTop};

// The main thread records a scene into a renderer; the render thread executes it on the device.
using RenderSceneTest = RecordingRendererTest;

TEST_F(RenderSceneTest, StartingTheRendererTakesTheBackBufferSizeAndMakesThePlaceholdersItsEndReleases)
{
    // Starts as ones, so the zeros expected for the origin must have been written by getViewport.
    uint32_t viewport[4] = {1, 1, 1, 1};
    m_renderer.getViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    EXPECT_EQ(viewport[0], 0u);
    EXPECT_EQ(viewport[1], 0u);
    EXPECT_EQ(viewport[2], getD3D11Context().getDisplay().getBackBufferSurface().m_width);
    EXPECT_EQ(viewport[3], getD3D11Context().getDisplay().getBackBufferSurface().m_height);

    PDefaultTextureSet& set = getDefaultTextureSet();
    EXPECT_TRUE(set.m_texture2D.isCreated());
    EXPECT_EQ(set.m_texture2D.m_width, 4u);
    EXPECT_TRUE(set.m_texture3D.isCreated());
    EXPECT_EQ(set.m_texture3D.m_depth, 4u);
    EXPECT_TRUE(set.m_textureCubeMap.isCreated());
    EXPECT_TRUE(set.m_samplerState.isCreated());
    EXPECT_EQ(set.m_samplerState.m_minFilter, 0u);
    EXPECT_EQ(set.m_samplerState.m_maxLevel, 1u);

    m_renderer.finishRecording();
    EXPECT_FALSE(set.m_texture2D.isCreated());
    EXPECT_FALSE(set.m_texture3D.isCreated());
    EXPECT_FALSE(set.m_textureCubeMap.isCreated());
    EXPECT_FALSE(set.m_samplerState.isCreated());
}

// A scene of the red pass's rectangle over blue.
class RectangleSceneTest : public RecordingRendererTest {
protected:
    void SetUp() override
    {
        RecordingRendererTest::SetUp();
        // A fatal assertion in the base only returns from the base's function, so without this
        // check the set-up would go on after a failed start.
        if (HasFatalFailure())
            return;
        ASSERT_EQ(buildRedPass(m_vertexProgram, m_fragmentProgram, m_pass), PE_OK);
        m_segment.m_primitiveType = 2;
        m_segment.m_vertexData.resize(1);
        PGeometry::PDataBlockD3D11& vertices = *m_segment.getVertexDataBlock(0);
        // Two floats per vertex make 8 bytes, and 6 vertices make 48, the size of kRectangle; the
        // three values have to change together.
        vertices.m_stride = 2 * sizeof(float);
        vertices.m_elementCount = 6;
        vertices.m_dataSize = sizeof(kRectangle);
        ASSERT_EQ(vertices.createPlatformData(kRectangle), PE_OK);
    }

    // The command receives pointers to the fixture's pass and segment, so both must stay alive and
    // unchanged until the render thread has executed it.
    void recordRectangle()
    {
        PRenderCommand* draw = nullptr;
        ASSERT_EQ(m_renderer.reserveCommand(PRenderCommandId::Draw, 0, &draw, nullptr), PE_OK);
        draw->m_draw.m_binding.m_pass = &m_pass;
        draw->m_draw.m_binding.m_segment = &m_segment;
    }

    // Expects three bytes per pixel without row padding, bottom row first. In a 64-pixel row,
    // pixel (16, 8) starts at byte (8 * 64 + 16) * 3 = 1584. The assertion ends the walk at the
    // first wrong pixel.
    static void expectRectangle(const std::vector<uint8_t>& pixels)
    {
        for (uint32_t row = 0; row < kHeight; ++row) {
            for (uint32_t x = 0; x < kWidth; ++x) {
                const bool inside = x >= 16 && x < 48 && row >= 8 && row < 40;
                const uint8_t* pixel = &pixels[(row * kWidth + x) * 3];
                const std::array<uint8_t, 3> expected = inside ? std::array<uint8_t, 3>{255, 0, 0}
                                                               : std::array<uint8_t, 3>{0, 0, 255};
                ASSERT_EQ((std::array<uint8_t, 3>{pixel[0], pixel[1], pixel[2]}), expected) << x << ", " << row;
            }
        }
    }

    // Members are destroyed in reverse order, so the pass goes before the two programs it was
    // built with.
    PShaderVertexProgram m_vertexProgram{nullptr};
    PShaderFragmentProgram m_fragmentProgram{nullptr};
    PShaderPass m_pass;
    PGeometry::PMeshSegment m_segment;
};

TEST_F(RectangleSceneTest, ARecordedSceneIsDrawnByTheRenderThread)
{
    expectRectangle(drawFrame([&] { recordRectangle(); }));
}

// As a screenshot reads the frame: on its own thread, under the context lock, once a flush has
// returned, with no present in between.
TEST_F(RectangleSceneTest, AFlushedSceneIsInTheBackBufferForTheCallingThread)
{
    ASSERT_EQ(m_renderer.setRenderTarget(nullptr, 0), PE_OK);
    ASSERT_EQ(m_renderer.setViewport(0, 0, kWidth, kHeight), PE_OK);
    ASSERT_EQ(m_renderer.setClearColorPacked(0xff0000ffu), PE_OK);
    ASSERT_EQ(m_renderer.beginScene(PRenderer::kClearColor | PRenderer::kClearDepth), PE_OK);
    recordRectangle();
    ASSERT_EQ(m_renderer.endScene(), PE_OK);
    ASSERT_EQ(m_renderer.flushCommands(), PE_OK);
    flushRenderThread();

    // The filler 0xee occurs in neither red nor blue, so bytes that the read leaves untouched show
    // up as a mismatch.
    std::vector<uint8_t> pixels(kWidth * kHeight * 3, 0xee);
    {
        // The lock covers the read alone; the comparison works on the copy.
        PD3D11ContextLock lock;
        ASSERT_EQ(getD3D11Context().readBackBuffer(pixels.data()), PE_OK);
    }
    expectRectangle(pixels);
}

} // namespace
} // namespace Plinth::Testing
