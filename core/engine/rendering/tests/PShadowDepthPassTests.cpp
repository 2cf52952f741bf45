/*
 * Runs the shadow depth passes against a renderer whose command buffer is plain memory and
 * compares the queued commands, turned into text, with expected lists. The fixture builds the
 * targets and casters, keeps them alive for the whole test, and traces from a marker to the end of
 * the queue. Result codes, the open scene and the current camera are checked too, because a pass
 * that fails half-way must still close its scene and put the renderer back. A test that runs a
 * second pass moves the marker first, so each trace covers one call.
 */
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorld.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/rendering/instances/PLight.h"
#include "engine/rendering/instances/PShadowCaster_local.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/renderer/PShadowDepthPass.h"
#include "engine/rendering/renderer/PShadowRenderer.h"
#include "engine/rendering/renderer/PViewRecord.h"
#include "engine/rendering/resources/PTexture.h"
#include "RenderingTestSupport.h"

namespace Plinth::Testing {
namespace {

using namespace PRendering;

struct Rect {
    int32_t x, y, width, height;
};

// A renderer recording into one part that is never handed over: the tests read back the scene and
// target commands the pass queued, over an empty cluster (culling finds nothing to draw).
class ShadowDepthPassTest : public RenderingClassTest {
protected:
    // One block serves both: 16 KiB of command data, then room for 256 commands.
    static constexpr uint32_t kDataBytes = 16 * 1024;
    static constexpr uint32_t kCommandBytes = 256 * sizeof(PRenderCommand);

    void SetUp() override
    {
        RenderingClassTest::SetUp();
        m_context.getDisplay().setMainSurfaces(1280, 720);
        m_renderer.PRendererBase::initializeCommandBuffer(m_block.data(), kDataBytes, m_block.data() + kDataBytes,
                                                          kCommandBytes, 1);
        // No split uses these numbers, so their return at the end of a trace can only be the
        // earlier viewport put back.
        ASSERT_EQ(m_renderer.setViewport(10, 20, 300, 200), PE_OK);
        m_renderer.setCamera(m_viewCamera);
        // Taken last, which keeps commands of the set-up itself out of the trace.
        m_firstTraced = m_renderer.getPendingEnd();
    }

    // A deque does not move its earlier elements on emplace_back, so the texture under a target
    // and the pointers used as keys in m_names stay valid however many targets a test makes. Since
    // the function returns a value, only the EXPECT form of the checks compiles here.
    PRenderTarget* target(const char* name, uint32_t size)
    {
        PTexture2D& texture = m_textures.emplace_back();
        EXPECT_EQ(texture.setDimensions(size, size, format("DEPTH24S8"), 0), PE_OK);
        PRenderTarget* made = &m_targets.emplace_back(texture);
        m_names[made] = name;
        return made;
    }

    // Splits with the given targets and rectangles.
    PShadowCaster& caster(const std::vector<std::pair<PRenderTarget*, Rect>>& splits)
    {
        PShadowCaster& made = m_casters.emplace_back();
        made.setSplitCount(static_cast<uint32_t>(splits.size()));
        for (uint32_t i = 0; i < splits.size(); ++i) {
            PShadowSplit& split = made.m_splits[i];
            split.m_depthRenderTarget = splits[i].first;
            split.m_x = splits[i].second.x;
            split.m_y = splits[i].second.y;
            split.m_width = splits[i].second.width;
            split.m_height = splits[i].second.height;
        }
        return made;
    }

    // The scene, target and rectangle commands queued since set-up, one line each.
    std::vector<std::string> trace() const
    {
        std::vector<std::string> lines;
        const auto rect = [](const char* what, const PRectPayload& r) {
            return std::string(what) + " " + std::to_string(r.m_x) + " " + std::to_string(r.m_y) + " " +
                   std::to_string(r.m_width) + " " + std::to_string(r.m_height);
        };
        // Stepping a pointer works because the commands lie one after the other in a single part.
        // Ids without a case below are skipped, so other commands do not disturb the expected
        // lists.
        for (const PRenderCommand* c = m_firstTraced; c != m_renderer.getPendingEnd(); ++c) {
            switch (c->m_id) {
            case PRenderCommandId::BeginScene: lines.push_back("begin " + std::to_string(c->m_clearFlags.m_flags)); break;
            case PRenderCommandId::EndScene: lines.push_back("end"); break;
            case PRenderCommandId::SetRenderTarget:
                lines.push_back(c->m_target.m_binding ? "colour ?" : "colour none");
                break;
            case PRenderCommandId::SetDepthRenderTarget:
                // at() throws for a target that was not made by target(), which fails the test.
                lines.push_back(c->m_target.m_binding ? "depth " + m_names.at(c->m_target.m_binding->m_target)
                                                      : "depth none");
                break;
            case PRenderCommandId::SetViewport: lines.push_back(rect("viewport", c->m_rect)); break;
            case PRenderCommandId::SetScissorRect: lines.push_back(rect("scissor", c->m_rect)); break;
            default: break;
            }
        }
        return lines;
    }

    PResult renderSplits(const PShadowCaster& shadowCaster, uint32_t maxSplits)
    {
        return renderShadowCasterSplits(m_cluster, m_renderer, m_batch, m_viewCamera, shadowCaster, 0, true, maxSplits);
    }

    // The order matters: members are destroyed in reverse, so the context and the block outlive
    // the renderer, and the textures outlive the targets built over them.
    PD3D11Context m_context;
    std::vector<uint8_t> m_block = std::vector<uint8_t>(kDataBytes + kCommandBytes);
    std::deque<PTexture2D> m_textures;
    std::deque<PRenderTarget> m_targets;
    std::map<const PRenderTarget*, std::string> m_names;
    std::deque<PShadowCaster> m_casters;
    PRenderer m_renderer{&m_context};
    PCluster m_cluster;
    PRenderBatchContext m_batch;
    PViewRecord m_viewCamera;
    // Start of the trace. Moving it to getPendingEnd() hides earlier commands, and an empty trace
    // then means nothing traceable was queued since.
    const PRenderCommand* m_firstTraced = nullptr;
};

// The commands that follow the last draw of a pass: close the scene, unbind both targets, then set
// the renderer's earlier viewport and a scissor rectangle equal to it.
const std::vector<std::string> kFinish = {"end", "colour none", "depth none", "viewport 10 20 300 200",
                                          "scissor 10 20 300 200"};

std::vector<std::string> operator+(std::vector<std::string> lines, const std::vector<std::string>& more)
{
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

TEST_F(ShadowDepthPassTest, SplitsSharingATargetDrawInOneSceneUpToTheLimit)
{
    PRenderTarget* const a = target("A", 64);
    PRenderTarget* const b = target("B", 32);
    const PShadowCaster& sun = caster({{a, {0, 0, 32, 32}},
                                       {a, {32, 0, 32, 32}},
                                       {nullptr, {0, 32, 32, 32}},
                                       {b, {0, 0, 32, 32}},
                                       {a, {32, 32, 32, 32}},
                                       {a, {0, 0, 64, 64}}});
    // The limit counts split positions, not draws. With 4, splits 0 to 3 are visited; split 2 has
    // no target and is passed over, yet uses up its place, so split 4 does not open another scene
    // on A. Splits 0 and 1 share one begin because the target stays the same, and the change to B
    // ends that scene before the next target is set.
    EXPECT_EQ(renderSplits(sun, 4), PE_OK);
    EXPECT_EQ(trace(), (std::vector<std::string>{"colour none", "depth A", "begin 2", "viewport 0 0 32 32",
                                                 "scissor 0 0 32 32", "viewport 32 0 32 32", "scissor 32 0 32 32",
                                                 "end", "colour none", "depth B", "begin 2", "viewport 0 0 32 32",
                                                 "scissor 0 0 32 32"} +
                         kFinish));
    EXPECT_FALSE(m_renderer.isSceneOpen());
    EXPECT_EQ(m_renderer.getCamera(), &m_viewCamera);
    EXPECT_EQ(m_renderer.beginScene(PRenderer::kClearColor), PE_OK);
}

TEST_F(ShadowDepthPassTest, AFailureAfterTheSceneOpenedStillClosesItAndRestoresTheRenderer)
{
    PRenderTarget* const a = target("A", 64);
    PRenderTarget* const detached = target("detached", 64);
    // The pointer stays non-null, so the split is not passed over like one without a target; it
    // has to be refused.
    ASSERT_EQ(detached->detachFromTexture(), PE_OK);
    const PShadowCaster& sun = caster({{a, {0, 0, 32, 32}}, {detached, {0, 0, 64, 64}}, {a, {32, 0, 32, 32}}});
    // The list cannot end in kFinish: the change of target has already queued the end and one
    // "colour none" when the failure comes, so the restore adds its own "colour none" without a
    // second end.
    EXPECT_EQ(renderSplits(sun, 4), PE_NOT_INITIALISED);
    // The detached target is refused before its binding is queued, and nothing after it is drawn.
    EXPECT_EQ(trace(), (std::vector<std::string>{"colour none", "depth A", "begin 2", "viewport 0 0 32 32",
                                                 "scissor 0 0 32 32", "end", "colour none", "colour none",
                                                 "depth none", "viewport 10 20 300 200", "scissor 10 20 300 200"}));
    EXPECT_FALSE(m_renderer.isSceneOpen());
    EXPECT_EQ(m_renderer.getCamera(), &m_viewCamera);
    uint32_t viewport[4];
    m_renderer.getViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    EXPECT_EQ(std::vector<uint32_t>(viewport, viewport + 4), (std::vector<uint32_t>{10, 20, 300, 200}));
    EXPECT_EQ(m_renderer.beginScene(PRenderer::kClearColor), PE_OK);
}

TEST_F(ShadowDepthPassTest, AnotherScenesOpenSceneIsLeftAlone)
{
    const PShadowCaster& sun = caster({{target("A", 64), {0, 0, 64, 64}}});
    // The scene is the caller's. The marker then moves past its begin command, so an empty trace
    // shows that the pass returned before queuing even its closing commands.
    ASSERT_EQ(m_renderer.beginScene(PRenderer::kClearColor), PE_OK);
    m_firstTraced = m_renderer.getPendingEnd();
    EXPECT_EQ(renderSplits(sun, 4), PE_ALREADY_SET);
    EXPECT_EQ(trace(), std::vector<std::string>{});
    EXPECT_TRUE(m_renderer.isSceneOpen());
    EXPECT_EQ(m_renderer.getCamera(), &m_viewCamera);
}

TEST_F(ShadowDepthPassTest, WithoutACameraAtEntryTheLastSplitCameraStaysCurrent)
{
    PRenderer fresh(&m_context);
    std::vector<uint8_t> block(kDataBytes + kCommandBytes);
    fresh.PRendererBase::initializeCommandBuffer(block.data(), kDataBytes, block.data() + kDataBytes, kCommandBytes, 1);
    PShadowCaster& sun = caster({{target("A", 64), {0, 0, 64, 64}}});
    // Marks the split's projection, so the camera left behind can be traced to it.
    sun.m_splits[0].m_projectionMatrix.m_elements[0] = 2.0f;
    EXPECT_EQ(renderShadowCasterSplits(m_cluster, fresh, m_batch, m_viewCamera, sun, 0, false, 4), PE_OK);
    // The camera is read after the pass has returned, so it has to live in storage that outlasts
    // the call.
    ASSERT_NE(fresh.getCamera(), nullptr);
    EXPECT_EQ(fresh.getCamera()->m_projectionMatrix.getElem(0, 0), 2.0f);
}

TEST_F(ShadowDepthPassTest, CasterDepthsDrawEveryFirstSplitIntoTheFirstTarget)
{
    PRenderTarget* const a = target("A", 64);
    PRenderTarget* const b = target("B", 64);
    PShadowCaster* casters[] = {&caster({{b, {0, 0, 32, 32}}, {b, {32, 0, 32, 32}}}), &caster({}),
                                &caster({{nullptr, {32, 32, 32, 32}}})};
    ASSERT_EQ(PNamespace::computeHierarchyIndices(), PE_OK);
    PWorld world;
    ASSERT_EQ(world.initialiseSlots(), PE_OK);
    const std::array targets = {a, b};
    // Split 0 of each caster gives only its rectangle; its own target is ignored. So both
    // rectangles land in A, the first target passed, within one scene, and the caster without
    // splits adds nothing.
    EXPECT_EQ(renderShadowCasterDepths(targets, casters, 3, world, m_renderer, m_batch, nullptr, m_viewCamera), PE_OK);
    EXPECT_EQ(trace(), (std::vector<std::string>{"colour none", "depth A", "begin 2", "viewport 0 0 32 32",
                                                 "scissor 0 0 32 32", "viewport 32 32 32 32", "scissor 32 32 32 32"} +
                         kFinish));

    m_firstTraced = m_renderer.getPendingEnd();
    EXPECT_EQ(renderShadowCasterDepths({}, casters, 3, world, m_renderer, m_batch, nullptr, m_viewCamera),
              PE_NOT_INITIALISED);
    EXPECT_EQ(trace(), std::vector<std::string>{});
}

TEST_F(ShadowDepthPassTest, AWorldThatCannotListItsBoundsFailsThePassWhichStillClosesItsScene)
{
    PRenderTarget* const a = target("A", 64);
    const PShadowCaster& sun = caster({{a, {0, 0, 32, 32}}, {a, {32, 0, 32, 32}}});
    // No slots yet: the world would seem empty.
    PWorld world;
    // The bounds are first needed after split 0 has set its rectangle, so the failure comes inside
    // an open scene. Split 1 is not reached, but the finish is queued in full.
    EXPECT_EQ(renderShadowCasterSplits(world, m_renderer, m_batch, m_viewCamera, sun, 0, true, 4), PE_NOT_INITIALISED);
    EXPECT_EQ(trace(), (std::vector<std::string>{"colour none", "depth A", "begin 2", "viewport 0 0 32 32",
                                                 "scissor 0 0 32 32"} +
                         kFinish));

    // Slots made once the classes are indexed: both splits are drawn.
    ASSERT_EQ(PNamespace::computeHierarchyIndices(), PE_OK);
    ASSERT_EQ(world.initialiseSlots(), PE_OK);
    m_firstTraced = m_renderer.getPendingEnd();
    EXPECT_EQ(renderShadowCasterSplits(world, m_renderer, m_batch, m_viewCamera, sun, 0, true, 4), PE_OK);
    EXPECT_EQ(trace(), (std::vector<std::string>{"colour none", "depth A", "begin 2", "viewport 0 0 32 32",
                                                 "scissor 0 0 32 32", "viewport 32 0 32 32", "scissor 32 0 32 32"} +
                         kFinish));
}

TEST_F(ShadowDepthPassTest, AWorldsCastersWithALightDrawUpToFourSplitsEach)
{
    PRenderTarget* const a = target("A", 64);
    PRenderTarget* const b = target("B", 64);
    PCluster cluster;
    auto* casters = static_cast<PShadowCaster*>(cluster.create(2, getClassDescriptorFor<PShadowCaster>()));
    ASSERT_NE(casters, nullptr);
    PLight light;
    // The first has no light: nothing of it is drawn.
    casters[0].setSplitCount(1);
    casters[0].m_splits[0].m_depthRenderTarget = b;
    casters[1].m_light = &light;
    casters[1].setSplitCount(6);
    for (uint32_t i = 0; i < 6; ++i) {
        casters[1].m_splits[i].m_depthRenderTarget = a;
        // The index as x tells the splits apart in the trace: 0 to 3 appear, 4 and 5 fall to the
        // limit. Width and height are not set here, hence the zeros.
        casters[1].m_splits[i].m_x = static_cast<int32_t>(i);
    }
    ASSERT_EQ(PNamespace::computeHierarchyIndices(), PE_OK);
    PWorld world;
    ASSERT_EQ(world.initialiseSlots(), PE_OK);
    world.addCluster(cluster);
    PForwardShadowRenderer splitShadows;
    // The limit of four is not an argument here; the renderer applies it itself.
    EXPECT_EQ(splitShadows.renderShadowCasters(world, m_renderer, m_batch, m_viewCamera), PE_OK);
    world.removeCluster(cluster);
    EXPECT_EQ(trace(), (std::vector<std::string>{"colour none", "depth A", "begin 2", "viewport 0 0 0 0",
                                                 "scissor 0 0 0 0", "viewport 1 0 0 0", "scissor 1 0 0 0",
                                                 "viewport 2 0 0 0", "scissor 2 0 0 0", "viewport 3 0 0 0",
                                                 "scissor 3 0 0 0"} +
                         kFinish));
}

} // namespace
} // namespace Plinth::Testing
