/*
 * Tests for the recording side of a renderer: state, target, blit, marker and buffer calls write
 * commands into a block of memory, and the tests read those commands back instead of running them.
 * The fixture's commands() and only() walk what was recorded since the last restartRecording(), so
 * a test restarts before a step whose single command it wants to see. The cached viewport, the
 * target slots and the camera matrices are read through the renderer's getters. Refused calls are
 * checked for leaving no command behind.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/d3d11/PD3D11Context.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/renderer/PViewRecord.h"
#include "engine/rendering/resources/PStructuredBuffer.h"
#include "engine/rendering/resources/PTexture.h"
#include "RenderingTestSupport.h"

namespace Plinth::Testing {
namespace {

using namespace PRendering;

// A renderer over a small block of its own in one part with no part tokens, never handed to the render
// thread: the tests look at the commands of its current part and start it over between cases.
class RendererStateCommandTest : public RenderingClassTest {
protected:
    // The block is split in two: 16384 bytes of data first, then room for 64 command records.
    // inDataArea() relies on the data coming first.
    static constexpr uint32_t kDataBytes = 16 * 1024;
    static constexpr uint32_t kCommandBytes = 64 * sizeof(PRenderCommand);

    void SetUp() override
    {
        RenderingClassTest::SetUp();
        m_context.getDisplay().setMainSurfaces(1280, 720);
        // The call names PRendererBase so that the base class's own function runs, with the test's
        // memory, whatever PRenderer declares under that name.
        m_renderer.PRendererBase::initializeCommandBuffer(m_block.data(), kDataBytes, m_block.data() + kDataBytes,
                                                          kCommandBytes, 1);
    }

    std::vector<const PRenderCommand*> commands() const
    {
        std::vector<const PRenderCommand*> recorded;
        // Walks the records from first to end; a null first means nothing is recorded. The
        // pointers lead into m_block and hold only until recording starts over.
        for (const PRenderCommand* command = m_renderer.getPendingFirst(); command && command != m_renderer.getPendingEnd();
             ++command)
            recorded.push_back(command);
        return recorded;
    }

    // For steps that must record exactly one command; anything recorded earlier has to be dropped
    // with restartRecording() first, or the count fails.
    const PRenderCommand& only() const
    {
        const auto recorded = commands();
        EXPECT_EQ(recorded.size(), 1u);
        return *recorded.back();
    }

    std::vector<uint32_t> viewport() const
    {
        std::vector<uint32_t> values(4);
        m_renderer.getViewport(values[0], values[1], values[2], values[3]);
        return values;
    }

    // Makes a texture with a target on it. Both live in deques, where emplace_back leaves existing
    // elements in place, so references handed out earlier stay valid when a test makes a second
    // target.
    PRenderTarget& target(uint32_t width, uint32_t height)
    {
        PTexture2D& texture = m_textures.emplace_back();
        EXPECT_EQ(texture.setDimensions(width, height, format("RGBA8"), 0), PE_OK);
        return m_targets.emplace_back(texture);
    }

    // Tells copies in the data area from text stored inside a command record: the records lie in
    // the same block but past kDataBytes, so they give false.
    bool inDataArea(const void* pointer) const
    {
        const auto* byte = static_cast<const uint8_t*>(pointer);
        return byte >= m_block.data() && byte < m_block.data() + kDataBytes;
    }

    // The order of these members matters: the renderer is built last, from the address of the
    // context, and destroyed first, before targets, textures, block and context. The targets in
    // turn go before the textures they were made from.
    PD3D11Context m_context;
    std::vector<uint8_t> m_block = std::vector<uint8_t>(kDataBytes + kCommandBytes);
    std::deque<PTexture2D> m_textures;
    std::deque<PRenderTarget> m_targets;
    PRenderer m_renderer{&m_context};
};

TEST_F(RendererStateCommandTest, EachStateSetterQueuesOneCommandWithItsValues)
{
    // The two faces differ in every field, so exchanging them on the way into the command makes
    // the memcmp checks fail.
    const PStencilFace front{7, 1, 0x0f, 2, 3, 4, 0xf0};
    const PStencilFace back{3, 9, 0xff, 5, 6, 1, 0x11};
    // Each entry pairs a setter call with the check of its payload. SetClearStencil is given
    // 0x1ab, more than eight bits, and expects it back whole: the value is queued without being
    // masked.
    const struct {
        PRenderCommandId id;
        std::function<PResult(PRenderer&)> record;
        std::function<void(const PRenderCommand&)> check;
    } cases[] = {
        {PRenderCommandId::SetScissorRect, [](PRenderer& r) { return r.setScissorRect(10, 20, 30, 40); },
         [](const PRenderCommand& c) {
             EXPECT_EQ((std::vector<uint32_t>{c.m_rect.m_x, c.m_rect.m_y, c.m_rect.m_width, c.m_rect.m_height}),
                       (std::vector<uint32_t>{10, 20, 30, 40}));
         }},
        {PRenderCommandId::SetClearColor, [](PRenderer& r) { return r.setClearColor(0.25f, 0.5f, 0.75f, 1.0f); },
         [](const PRenderCommand& c) {
             EXPECT_EQ((std::vector<float>{c.m_color.m_red, c.m_color.m_green, c.m_color.m_blue, c.m_color.m_alpha}),
                       (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
         }},
        {PRenderCommandId::SetClearColorPacked, [](PRenderer& r) { return r.setClearColorPacked(0x80ff0000u); },
         [](const PRenderCommand& c) { EXPECT_EQ(c.m_value.m_value, 0x80ff0000u); }},
        {PRenderCommandId::SetClearColorPacked64,
         [](PRenderer& r) { return r.setClearColorPacked64(0x1122334455667788ull); },
         [](const PRenderCommand& c) {
             // The 64-bit value is split into halves: 0x1122334455667788 gives low 0x55667788 and
             // high 0x11223344.
             EXPECT_EQ(c.m_color64.m_low, 0x55667788u);
             EXPECT_EQ(c.m_color64.m_high, 0x11223344u);
         }},
        {PRenderCommandId::SetClearDepth, [](PRenderer& r) { return r.setClearDepth(0.5f); },
         [](const PRenderCommand& c) { EXPECT_EQ(c.m_scalar.m_value, 0.5f); }},
        {PRenderCommandId::SetClearStencil, [](PRenderer& r) { return r.setClearStencil(0x1ab); },
         [](const PRenderCommand& c) { EXPECT_EQ(c.m_value.m_value, 0x1abu); }},
        {PRenderCommandId::SetBlendFunction, [](PRenderer& r) { return r.setBlendFunction(1, 6, 7); },
         [](const PRenderCommand& c) {
             EXPECT_EQ(c.m_blendFunction.m_enable, 1);
             EXPECT_EQ(c.m_blendFunction.m_source, 6u);
             EXPECT_EQ(c.m_blendFunction.m_destination, 7u);
         }},
        {PRenderCommandId::SetBlendFunctionSeparate, [](PRenderer& r) { return r.setBlendFunctionSeparate(1, 2, 3, 4, 5); },
         [](const PRenderCommand& c) {
             EXPECT_EQ(c.m_blendFunction.m_alphaSource, 4u);
             EXPECT_EQ(c.m_blendFunction.m_alphaDestination, 5u);
         }},
        {PRenderCommandId::SetBlendOperation, [](PRenderer& r) { return r.setBlendOperation(1, 4); },
         [](const PRenderCommand& c) {
             EXPECT_EQ(c.m_blendOperation.m_color, 1u);
             EXPECT_EQ(c.m_blendOperation.m_alpha, 4u);
         }},
        {PRenderCommandId::SetDepthTest, [](PRenderer& r) { return r.setDepthTest(1, 3); },
         [](const PRenderCommand& c) {
             EXPECT_EQ(c.m_enableFunction.m_enable, 1);
             EXPECT_EQ(c.m_enableFunction.m_function, 3u);
         }},
        {PRenderCommandId::SetDepthWrite, [](PRenderer& r) { return r.setDepthWrite(1); },
         [](const PRenderCommand& c) { EXPECT_EQ(c.m_enableFunction.m_enable, 1); }},
        {PRenderCommandId::SetCullMode, [](PRenderer& r) { return r.setCullMode(2); },
         [](const PRenderCommand& c) { EXPECT_EQ(c.m_value.m_value, 2u); }},
        {PRenderCommandId::SetFillMode, [](PRenderer& r) { return r.setFillMode(1); },
         [](const PRenderCommand& c) { EXPECT_EQ(c.m_value.m_value, 1u); }},
        {PRenderCommandId::SetPolygonOffset, [](PRenderer& r) { return r.setPolygonOffset(1, 2.0f, 3.0f); },
         [](const PRenderCommand& c) {
             EXPECT_EQ(c.m_enableRange.m_first, 2.0f);
             EXPECT_EQ(c.m_enableRange.m_second, 3.0f);
         }},
        {PRenderCommandId::SetColorWriteMask, [](PRenderer& r) { return r.setColorWriteMask(1, 0, 1, 0); },
         [](const PRenderCommand& c) {
             EXPECT_EQ((std::vector<int>{c.m_colorWriteMask.m_red, c.m_colorWriteMask.m_green,
                                         c.m_colorWriteMask.m_blue, c.m_colorWriteMask.m_alpha}),
                       (std::vector<int>{1, 0, 1, 0}));
         }},
        {PRenderCommandId::SetStencil, [&](PRenderer& r) { return r.setStencil(1, front, back); },
         [&](const PRenderCommand& c) {
             EXPECT_EQ(c.m_stencil.m_enable, 1);
             EXPECT_EQ(std::memcmp(&c.m_stencil.m_front, &front, sizeof(front)), 0);
             EXPECT_EQ(std::memcmp(&c.m_stencil.m_back, &back, sizeof(back)), 0);
         }},
        {PRenderCommandId::SetStateEnableFunctionValue,
         [](PRenderer& r) { return r.setStateEnableFunctionValue(1, 5, 0.5f); },
         [](const PRenderCommand& c) { EXPECT_EQ(c.m_enableFunction.m_value, 0.5f); }},
        {PRenderCommandId::SetStateScalarB, [](PRenderer& r) { return r.setStateScalarB(4.0f); },
         [](const PRenderCommand& c) { EXPECT_EQ(c.m_scalar.m_value, 4.0f); }},
        {PRenderCommandId::SetStateValue, [](PRenderer& r) { return r.setStateValue(9); },
         [](const PRenderCommand& c) { EXPECT_EQ(c.m_value.m_value, 9u); }},
        {PRenderCommandId::PopDebugMarker, [](PRenderer& r) { return r.popDebugMarker(); },
         [](const PRenderCommand&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<uint32_t>(c.id));
        m_renderer.restartRecording();
        ASSERT_EQ(c.record(m_renderer), PE_OK);
        // The id is asserted before the payload is looked at, because the payload fields mean
        // something only for the matching id.
        ASSERT_EQ(only().m_id, c.id);
        c.check(only());
    }
}

TEST_F(RendererStateCommandTest, AViewportIsCachedAndQueued)
{
    ASSERT_EQ(m_renderer.setViewport(1, 2, 300, 200), PE_OK);
    EXPECT_EQ(only().m_id, PRenderCommandId::SetViewport);
    EXPECT_EQ(only().m_rect.m_height, 200u);
    EXPECT_EQ(viewport(), (std::vector<uint32_t>{1, 2, 300, 200}));
}

TEST_F(RendererStateCommandTest, BindingATargetCachesItsSizeAndQueuesACopyOfTheBinding)
{
    PRenderTarget& colour = target(512, 256);
    const PRenderTargetBinding binding(&colour, 0);
    // Slot 4 is past the last one: the call is refused before the slot mask or the queue changes.
    EXPECT_EQ(m_renderer.setRenderTarget(&binding, 4), PE_OUT_OF_RANGE);
    EXPECT_TRUE(commands().empty());
    EXPECT_EQ(m_renderer.getTargets().m_colourSlotMask, 0);

    // A viewport away from the origin, so that the check below shows that binding a target resets
    // the position as well as the size: 5, 5, 10, 10 becomes 0, 0, 512, 256.
    ASSERT_EQ(m_renderer.setViewport(5, 5, 10, 10), PE_OK);
    m_renderer.restartRecording();
    ASSERT_EQ(m_renderer.setRenderTarget(&binding, 0), PE_OK);
    EXPECT_EQ(viewport(), (std::vector<uint32_t>{0, 0, 512, 256}));
    const PRenderCommand& command = only();
    EXPECT_EQ(command.m_id, PRenderCommandId::SetRenderTarget);
    EXPECT_EQ(command.m_target.m_slot, 0u);
    // The command needs its own copy, as the caller's binding may be gone by the time the command
    // is run. Only the binding is copied; the target it points to is the same one.
    ASSERT_NE(command.m_target.m_binding, &binding);
    EXPECT_TRUE(inDataArea(command.m_target.m_binding));
    EXPECT_EQ(command.m_target.m_binding->m_target, &colour);

    // The depth target keeps the size while the last colour target goes; without one the back
    // buffer's size comes back.
    const PRenderTargetBinding depth(&target(1024, 1024), 0);
    ASSERT_EQ(m_renderer.setDepthRenderTarget(&depth), PE_OK);
    ASSERT_EQ(m_renderer.setRenderTarget(nullptr, 0), PE_OK);
    EXPECT_EQ(viewport(), (std::vector<uint32_t>{0, 0, 1024, 1024}));
    ASSERT_EQ(m_renderer.setDepthRenderTarget(nullptr), PE_OK);
    EXPECT_EQ(viewport(), (std::vector<uint32_t>{0, 0, 1280, 720}));
    EXPECT_EQ(commands().back()->m_target.m_binding, nullptr);

    // A binding of no target names the back buffer.
    ASSERT_EQ(m_renderer.setRenderTarget(&binding, 1), PE_OK);
    // Built without a target, yet passed by address: the slot is given a binding, where a null
    // pointer would empty it.
    const PRenderTargetBinding backBuffer;
    ASSERT_EQ(m_renderer.setRenderTarget(&backBuffer, 1), PE_OK);
    EXPECT_EQ(viewport(), (std::vector<uint32_t>{0, 0, 1280, 720}));
    // The viewport changes above came with the bindings alone; none of them queued a SetViewport,
    // and the one set by hand was dropped by the restart.
    for (const PRenderCommand* recorded : commands())
        EXPECT_NE(recorded->m_id, PRenderCommandId::SetViewport);
}

TEST_F(RendererStateCommandTest, ATargetWithoutTextureStaysBoundButQueuesNothing)
{
    PRenderTarget& orphan = target(64, 64);
    ASSERT_EQ(orphan.detachFromTexture(), PE_OK);
    const PRenderTargetBinding binding(&orphan, 0);
    EXPECT_EQ(m_renderer.setRenderTarget(&binding, 2), PE_NOT_INITIALISED);
    EXPECT_EQ(m_renderer.setDepthRenderTarget(&binding), PE_NOT_INITIALISED);
    EXPECT_TRUE(commands().empty());
    // Slot 2 sets bit 2 of the mask, 1 << 2 = 4. The binding is noted although the call fails, so
    // PE_NOT_INITIALISED does not mean that the slot is unchanged.
    EXPECT_EQ(m_renderer.getTargets().m_colourSlotMask, 4);
    EXPECT_EQ(m_renderer.getTargets().m_depthPresent, 1);
}

TEST_F(RendererStateCommandTest, TargetsAndBlitsAreRefusedInsideAScene)
{
    const PRenderTargetBinding binding(&target(64, 64), 0);
    ASSERT_EQ(m_renderer.beginScene(0), PE_OK);
    // Drops what beginScene() recorded but leaves the scene open, which is why the calls below are
    // refused.
    m_renderer.restartRecording();
    EXPECT_EQ(m_renderer.setRenderTarget(&binding, 0), PE_ALREADY_SET);
    EXPECT_EQ(m_renderer.setDepthRenderTarget(&binding), PE_ALREADY_SET);
    EXPECT_EQ(m_renderer.stretchBlit(binding, binding, 0), PE_ALREADY_SET);
    EXPECT_EQ(m_renderer.blitToTarget(1, binding, 0), PE_ALREADY_SET);
    EXPECT_TRUE(commands().empty());
    // Unlike a target without texture, a refusal inside a scene leaves the slots as they were.
    EXPECT_EQ(m_renderer.getTargets().m_colourSlotMask, 0);
}

TEST_F(RendererStateCommandTest, BlitsCarryCopiesOfTheirBindings)
{
    const PRenderTargetBinding source(&target(64, 64), 3);
    const PRenderTargetBinding destination(&target(32, 32), 1);
    ASSERT_EQ(m_renderer.stretchBlit(destination, source, 1), PE_OK);
    const PBlitPayload& stretch = only().m_blit;
    ASSERT_TRUE(inDataArea(stretch.m_source) && inDataArea(stretch.m_destination));
    // The source's copy comes first.
    EXPECT_EQ(stretch.m_destination, stretch.m_source + 1);
    EXPECT_EQ(stretch.m_source->m_target, source.m_target);
    EXPECT_EQ(stretch.m_source->m_surface, 3u);
    EXPECT_EQ(stretch.m_destination->m_target, destination.m_target);
    EXPECT_EQ(stretch.m_flag, 1u);
    // stretchBlit() and blitToTarget() share this payload and differ in m_mode, 0 here and 1
    // below; the latter carries a plain value, 77, in place of a destination binding.
    EXPECT_EQ(stretch.m_mode, 0u);

    m_renderer.restartRecording();
    ASSERT_EQ(m_renderer.blitToTarget(77, source, 0), PE_OK);
    const PBlitPayload& toTarget = only().m_blit;
    EXPECT_EQ(toTarget.m_source->m_target, source.m_target);
    EXPECT_EQ(toTarget.m_value, 77u);
    EXPECT_EQ(toTarget.m_mode, 1u);
}

TEST_F(RendererStateCommandTest, MarkerTextsAreCopiedIntoTheRecordOrTheDataArea)
{
    // The longest text that fits: with its terminating zero it fills the inline array exactly. One
    // character more, as in longer, has to go to the data area.
    const std::string fits(sizeof(PMarkerPayload::m_inlineText) - 1, 'a');
    const std::string longer(sizeof(PMarkerPayload::m_inlineText), 'b');
    const struct {
        const char* text;
        const char* expected;
        bool inRecord;
    } cases[] = {{fits.c_str(), fits.c_str(), true}, {longer.c_str(), longer.c_str(), false}, {nullptr, "", true}};
    for (const auto& c : cases) {
        for (auto record : {&PRenderer::setDebugMarker, &PRenderer::pushDebugMarker}) {
            m_renderer.restartRecording();
            ASSERT_EQ((m_renderer.*record)(c.text), PE_OK);
            const PMarkerPayload& marker = only().m_marker;
            // The text is copied even when it is short, so the caller may free its string after
            // the call; a null text becomes an empty string in the record.
            ASSERT_NE(marker.m_text, c.text);
            EXPECT_STREQ(marker.m_text, c.expected);
            EXPECT_EQ(marker.m_text == marker.m_inlineText, c.inRecord);
            EXPECT_EQ(inDataArea(marker.m_text), !c.inRecord);
        }
    }
}

TEST_F(RendererStateCommandTest, ACounterIsSetOnlyOnABufferMadeForUnorderedAccess)
{
    PStructuredBuffer buffer;
    buffer.m_bufferIndex = 2;
    EXPECT_EQ(m_renderer.setStructuredBufferCounter(buffer, 5), PE_ALREADY_SET);
    EXPECT_TRUE(commands().empty());
    buffer.m_flags = 0x4;
    ASSERT_EQ(m_renderer.setStructuredBufferCounter(buffer, 5), PE_OK);
    EXPECT_EQ(only().m_id, PRenderCommandId::SetStructuredBufferCounter);
    EXPECT_EQ(only().m_structuredBuffer.m_buffer, &buffer);
    EXPECT_EQ(only().m_structuredBuffer.m_value, 5u);
    // Here m_entry is the buffer's own index, 2; the commit below puts its argument, 1, in the
    // same field.
    EXPECT_EQ(only().m_structuredBuffer.m_entry, 2u);

    m_renderer.restartRecording();
    ASSERT_EQ(m_renderer.commitStructuredBuffer(buffer, 1), PE_OK);
    EXPECT_EQ(only().m_id, PRenderCommandId::CommitStructuredBuffer);
    EXPECT_EQ(only().m_structuredBuffer.m_entry, 1u);
}

TEST_F(RendererStateCommandTest, ACameraGivesTheCameraAndViewMatrices)
{
    using Vectormath::Scalar::Aos::Matrix3;
    using Vectormath::Scalar::Aos::Matrix4;
    using Vectormath::Scalar::Aos::Vector3;
    // A quarter turn about y, then a move.
    const Matrix4 placement(Matrix3(Vector3(0.0f, 0.0f, -1.0f), Vector3(0.0f, 1.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f)),
                            Vector3(1.0f, 2.0f, 3.0f));
    Matrix4 view;
    // The inverse turns back and moves by minus the rotated offset: the columns of placement
    // dotted with (1, 2, 3) give -3, 2 and 1, so the translation of view is (3, -2, -1). It
    // differs from placement, so mixing up the two matrices shows.
    inverseAffineMatrix4(view, placement);
    const auto near = [](const Matrix4& a, const Matrix4& b) {
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 4; ++row)
                EXPECT_NEAR(a.getElem(column, row), b.getElem(column, row), 1e-5f) << column << ", " << row;
    };

    // Placed by a world matrix, which is taken as it stands; else by the inverse of its view matrix.
    PViewRecord placed;
    placed.m_worldMatrix = PMatrix4x3(placement);
    placed.m_hasWorldMatrix = true;
    m_renderer.setCamera(placed);
    // The renderer keeps the address of the record, not a copy, so a record has to outlive its use
    // as camera.
    EXPECT_EQ(m_renderer.getCamera(), &placed);
    near(m_renderer.getCameraMatrix(), placement);
    near(m_renderer.getViewMatrix(), view);

    PViewRecord viewing;
    // Only the view matrix is given and m_hasWorldMatrix is left alone. It describes the same
    // camera as the first record, so the same two matrices must come out, the camera one by
    // inversion.
    viewing.m_viewMatrix = PMatrix4x3(view);
    m_renderer.setCamera(viewing);
    near(m_renderer.getCameraMatrix(), placement);
    near(m_renderer.getViewMatrix(), view);
    EXPECT_TRUE(commands().empty());
}

} // namespace
} // namespace Plinth::Testing
