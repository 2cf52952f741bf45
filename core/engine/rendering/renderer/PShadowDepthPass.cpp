/*
 * Draws shadow splits into depth targets: the entry points at the end pick a source of instances,
 * and one DepthPass carries the renderer state across the splits of a call. For each split,
 * drawSplit sets the split camera, lets useTarget open or keep a scene, sets the tile's rectangle,
 * culls the source through a visibility set and hands what is visible to drawVisible. The open
 * scene, its target and the state found at entry live in the DepthPass. finish must follow the
 * last drawSplit, after a failure too, because no destructor closes the scene.
 */
#include "engine/rendering/renderer/PShadowDepthPass.h"

#include <algorithm>

#include "engine/core/containers/PPreprocessRingBuffer.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/core/world/PWorld.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/instances/PShadowCaster_local.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/renderer/PViewRecord.h"
#include "engine/rendering/renderer/PVisibilityJobSet.h"
#include "engine/rendering/resources/PRenderTarget.h"

namespace Plinth::PRendering {

namespace {

// Culling uses a fixed depth range; drawing uses the split's own.
constexpr float kCullingNear = 0.1f;
constexpr float kCullingFar = 1000.0f;
// Sort mode of the culling: nearest first.
constexpr int32_t kNearestFirst = 1;

// Queues the instances of one source into a visibility set.
struct BoundsSource {
    PResult (*m_add)(PVisibilityJobSet& set, const void* source);
    // Untyped, so m_add must be the function that casts back to the very type whose address is
    // stored here; the entry points below pair the two.
    const void* m_source;
};

PResult addCluster(PVisibilityJobSet& set, const void* cluster)
{
    return set.addClusterBounds(*static_cast<const PCluster*>(cluster));
}

PResult addWorld(PVisibilityJobSet& set, const void* world)
{
    return set.addWorldBounds(*static_cast<const PWorld*>(world));
}

// Runs of consecutive live slots go to the set as one block each.
PResult addInstanceList(PVisibilityJobSet& set, const void* source)
{
    const auto& list = *static_cast<const PInstanceList*>(source);
    // A list of another class is no error: it simply contributes nothing. The check also makes the
    // downcast in flush valid.
    if (!list.m_classDescriptor || !list.m_classDescriptor->isTypeOf(getClassDescriptorFor<PMeshInstanceBounds>()))
        return PE_OK;
    const uint32_t stride = list.getClassSize();
    const unsigned char* first = nullptr;
    uint32_t count = 0;
    // Hands over the run gathered so far and empties it, whether or not the set took it. With
    // nothing gathered it answers PE_OK, which covers the first object and an empty list.
    const auto flush = [&] {
        const PResult result =
            count ? set.addBounds(static_cast<const PMeshInstanceBounds*>(reinterpret_cast<const PBase*>(first)), count,
                                  stride)
                  : PE_OK;
        count = 0;
        return result;
    };
    const PResult result = list.forEachLiveObject([&](void* object) {
        const auto* address = static_cast<const unsigned char*>(object);
        // With a stride of 64 and three objects gathered, an object 192 bytes after the first
        // extends the run; at another address it closes the run and starts a new one.
        if (count && address == first + size_t(count) * stride) {
            ++count;
            return PE_OK;
        }
        // The old run has to be flushed before first and count are overwritten with the new one.
        const PResult flushed = flush();
        first = address;
        count = 1;
        return flushed;
    });
    // The last run has no object after it to trigger its flush, so it is queued here. After a
    // failure the pending run is dropped and the failure answered.
    return result != PE_OK ? result : flush();
}

// The renderer keeps the address of its camera past the pass when it had none before: the split
// camera therefore lives as long as the program. The pass runs on the main thread only.
PViewRecord& splitCamera()
{
    static PViewRecord camera;
    return camera;
}

// A camera looking through the split, placed where the viewer is.
void makeSplitCamera(PViewRecord& camera, const PShadowSplit& split, const PMatrix4x3& viewerWorld, float nearPlane,
                     float farPlane)
{
    camera.m_viewMatrix = PMatrix4x3(split.m_viewMatrix);
    camera.m_projectionMatrix = split.m_projectionMatrix;
    camera.m_viewProjectionMatrix = split.m_projectionMatrix * split.m_viewMatrix;
    // This is the viewer's place, not the inverse of the split's view matrix, so the two matrices
    // of this record do not belong together.
    camera.m_worldMatrix = viewerWorld;
    camera.m_hasWorldMatrix = true;
    camera.m_nearPlane = nearPlane;
    camera.m_farPlane = farPlane;
}

// State of one call over several splits. The constructor records what finish puts back, drawSplit
// may run any number of times in between, and finish runs once at the end. It holds references and
// pointers to the caller's objects, so it must not outlive the call.
class DepthPass {
public:
    DepthPass(PRenderer& renderer, const PRenderBatchContext& batch, const PViewRecord& viewCamera,
              const PMaterialSelectorBase* selector, BoundsSource source, uint32_t expectedInstances,
              bool drawTransparent)
        : m_renderer(renderer), m_batch(batch), m_selector(selector), m_source(source),
          m_expectedInstances(expectedInstances), m_drawTransparent(drawTransparent),
          m_viewerWorld(viewCamera.m_hasWorldMatrix ? viewCamera.m_worldMatrix : PMatrix4x3::identity()),
          m_entryCamera(renderer.getCamera())
    {
        // Read before the first split, since each split replaces the viewport with its own tile.
        renderer.getViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
        // A full ring only loses the clear values; the scenes still open.
        renderer.setClearDepth(1.0f);
        renderer.setClearStencil(0);
    }

    PResult drawSplit(const PShadowSplit& split, PRenderTarget& target);
    // Closes the pass's scene, unbinds its target and restores camera and viewport; answers `first`
    // when it is a failure, else the first failure of these steps.
    PResult finish(PResult first);

private:
    PResult useTarget(PRenderTarget& target);
    // The ring's answer when the sorted list has no block; else the first failure of the draws.
    PResult drawVisible(PVisibilityJobSet& set, uint32_t count, const PShadowSplit& split);

    PRenderer& m_renderer;
    const PRenderBatchContext& m_batch;
    const PMaterialSelectorBase* m_selector;
    BoundsSource m_source;
    uint32_t m_expectedInstances;
    bool m_drawTransparent;
    PMatrix4x3 m_viewerWorld;
    const PViewRecord* m_entryCamera;
    uint32_t m_viewport[4] = {};
    PRenderTarget* m_targetInUse = nullptr;
    bool m_sceneOpen = false;
};

// Makes the target the one being drawn into, with a depth-only scene open on it. Splits that share
// a target must follow one another: in the order A, B, A the second A opens a new scene and clears
// what the first one drew.
PResult DepthPass::useTarget(PRenderTarget& target)
{
    // Both conditions count: m_targetInUse keeps its old value when a scene closes, so it means
    // something only while m_sceneOpen is set. Staying in the scene preserves the tiles already
    // drawn.
    if (m_sceneOpen && &target == m_targetInUse)
        return PE_OK;
    if (m_sceneOpen) {
        if (const PResult result = m_renderer.endScene(); result != PE_OK)
            return result;
        // Reached only when endScene succeeded. After a failure the flag stays set and finish
        // tries to close the scene once more.
        m_sceneOpen = false;
    }
    // Our own scene is closed by now, so one still open belongs to the caller and its targets must
    // not be changed.
    if (m_renderer.isSceneOpen())
        return PE_ALREADY_SET;
    if (const PResult result = m_renderer.setRenderTarget(nullptr, 0); result != PE_OK)
        return result;
    const PRenderTargetBinding binding(&target, 0, 0);
    if (const PResult result = m_renderer.setDepthRenderTarget(&binding); result != PE_OK)
        return result;
    if (const PResult result = m_renderer.beginScene(PRenderer::kClearDepth); result != PE_OK)
        return result;
    m_sceneOpen = true;
    m_targetInUse = &target;
    return PE_OK;
}

// Culls and draws one split. The camera and target come first, then the rectangle, and the
// instances are queued last; a failure before the culling leaves the split undrawn.
PResult DepthPass::drawSplit(const PShadowSplit& split, PRenderTarget& target)
{
    // The set is built from this local record, which keeps the fixed culling range when
    // drawVisible rewrites the shared split camera with the split's own depths.
    PViewRecord culling;
    makeSplitCamera(culling, split, m_viewerWorld, kCullingNear, kCullingFar);
    PViewRecord& current = splitCamera();
    current = culling;
    m_renderer.setCamera(current);
    if (const PResult result = useTarget(target); result != PE_OK)
        return result;
    const auto x = static_cast<uint32_t>(split.m_x);
    const auto y = static_cast<uint32_t>(split.m_y);
    const auto width = static_cast<uint32_t>(split.m_width);
    const auto height = static_cast<uint32_t>(split.m_height);
    // Drawn without its rectangle the split would cover the others' tiles.
    if (const PResult result = m_renderer.setViewport(x, y, width, height); result != PE_OK)
        return result;
    if (const PResult result = m_renderer.setScissorRect(x, y, width, height); result != PE_OK)
        return result;
    // Depth offsets belong to back ends that carry the command out; Direct3D 11 does not.
    m_renderer.setPolygonOffset(0, 0.0f, 0.0f);
    PVisibilityJobSet set(culling, kNearestFirst);
    if (m_expectedInstances)
        set.reserveResults(m_expectedInstances);
    // Whatever was queued before a failure is still drawn, and the failure answered.
    const PResult queued = m_source.m_add(set, m_source.m_source);
    PResult result = PE_OK;
    // With nothing visible no list is allocated, yet useTarget has already run, so the target
    // still gets its scene and its clear.
    if (const uint32_t count = set.waitForJobs())
        result = drawVisible(set, count, split);
    m_renderer.setPolygonOffset(0, 0.0f, 0.0f);
    // Queuing came before drawing, so its failure takes precedence.
    return queued != PE_OK ? queued : result;
}

PResult DepthPass::drawVisible(PVisibilityJobSet& set, uint32_t count, const PShadowSplit& split)
{
    PPreprocessRingBufferBlock* block = nullptr;
    // The block holds one pointer per visible instance: 1000 instances need 8000 bytes where
    // pointers take 8.
    if (const PResult result = PPreprocessRingBuffer::instance().allocate(count * sizeof(PMeshInstance*), block);
        result != PE_OK)
        return result;
    auto** first = static_cast<PMeshInstance**>(block->getData());
    PMeshInstance** end = set.gatherSorted(first);
    PViewRecord& current = splitCamera();
    // The list is gathered, so the split's own depth range can now replace the culling range. The
    // record is the same object as before, and setCamera is called again for its new contents.
    makeSplitCamera(current, split, m_viewerWorld, split.m_nearDepth, split.m_farDepth);
    m_renderer.setCamera(current);
    PResult result = PE_OK;
    // A null end means there is no list to draw; the block is still released below.
    if (end) {
        m_renderer.setCurrentPassType(PSceneRenderPassType::find("Shadow"));
        result = m_renderer.renderMeshInstances(first, end, m_batch.m_jobRenderers, m_batch.m_jobRendererCount,
                                                m_selector);
        // The same sorted list goes through a second time under the other pass type. It is drawn
        // even if the first draw failed, and the earlier failure is the one kept.
        if (m_drawTransparent) {
            m_renderer.setCurrentPassType(PSceneRenderPassType::find("ShadowTransparent"));
            const PResult transparent = m_renderer.renderMeshInstances(
                first, end, m_batch.m_jobRenderers, m_batch.m_jobRendererCount, m_selector);
            if (result == PE_OK)
                result = transparent;
        }
    }
    // Released only after both draws, which read the list in place.
    block->release();
    return result;
}

PResult DepthPass::finish(PResult first)
{
    PResult result = first;
    // A step has already run when its result arrives here, so keep decides only which failure is
    // answered and does not itself stop later steps.
    const auto keep = [&result](PResult step) {
        if (result == PE_OK)
            result = step;
    };
    // Restored first, so that the early return below, which leaves targets and viewport alone,
    // still gives the camera back.
    if (m_entryCamera)
        m_renderer.setCamera(*m_entryCamera);
    if (m_sceneOpen)
        keep(m_renderer.endScene());
    // Someone else's scene, or ours that could not be closed: the targets stay as they are.
    if (m_renderer.isSceneOpen()) {
        keep(PE_ALREADY_SET);
        return result;
    }
    keep(m_renderer.setRenderTarget(nullptr, 0));
    keep(m_renderer.setDepthRenderTarget(nullptr));
    keep(m_renderer.setViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]));
    // The scissor takes the same rectangle as the viewport, the one recorded by the constructor.
    keep(m_renderer.setScissorRect(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]));
    return result;
}

PResult renderSplits(BoundsSource source, PRenderer& renderer, const PRenderBatchContext& batch,
                     const PViewRecord& viewCamera, const PShadowCaster& caster, uint32_t expectedInstances,
                     bool drawTransparent, uint32_t maxSplits)
{
    DepthPass pass(renderer, batch, viewCamera, nullptr, source, expectedInstances, drawTransparent);
    // A caster with six splits and a limit of four draws the first four; a limit of 0 draws none
    // but still runs finish.
    const uint32_t count = std::min(caster.m_splits.getCount(), maxSplits);
    PResult result = PE_OK;
    for (uint32_t i = 0; i < count && result == PE_OK; ++i) {
        const PShadowSplit& split = caster.m_splits[i];
        // A split that was given no target is passed over without an error, and the later ones
        // still get their turn.
        if (split.m_depthRenderTarget)
            result = pass.drawSplit(split, *split.m_depthRenderTarget);
    }
    return pass.finish(result);
}

} // namespace

PResult renderShadowCasterSplits(const PCluster& cluster, PRenderer& renderer, const PRenderBatchContext& batch,
                                 const PViewRecord& viewCamera, const PShadowCaster& caster, uint32_t expectedInstances,
                                 bool drawTransparent, uint32_t maxSplits)
{
    return renderSplits({addCluster, &cluster}, renderer, batch, viewCamera, caster, expectedInstances, drawTransparent,
                        maxSplits);
}

PResult renderShadowCasterSplits(const PInstanceList& instances, PRenderer& renderer, const PRenderBatchContext& batch,
                                 const PViewRecord& viewCamera, const PShadowCaster& caster, uint32_t expectedInstances,
                                 bool drawTransparent, uint32_t maxSplits)
{
    return renderSplits({addInstanceList, &instances}, renderer, batch, viewCamera, caster, expectedInstances,
                        drawTransparent, maxSplits);
}

PResult renderShadowCasterSplits(const PWorld& world, PRenderer& renderer, const PRenderBatchContext& batch,
                                 const PViewRecord& viewCamera, const PShadowCaster& caster, uint32_t expectedInstances,
                                 bool drawTransparent, uint32_t maxSplits)
{
    return renderSplits({addWorld, &world}, renderer, batch, viewCamera, caster, expectedInstances, drawTransparent,
                        maxSplits);
}

PResult renderShadowCasterDepths(std::span<PRenderTarget* const> depthTargets, PShadowCaster* const* casters,
                                 uint32_t casterCount, const PWorld& world, PRenderer& renderer,
                                 const PRenderBatchContext& batch, const PMaterialSelectorBase* selector,
                                 const PViewRecord& camera)
{
    // Both argument checks come before the DepthPass is built, so a refused call changes nothing
    // in the renderer. A null caster array is accepted when the count is 0.
    if (depthTargets.empty() || !depthTargets[0])
        return PE_NOT_INITIALISED;
    if (!casters && casterCount)
        return PE_NULL_POINTER;
    // One DepthPass serves all the casters. As they share one target, useTarget keeps the first
    // scene open and the depth is cleared once, not per caster.
    DepthPass pass(renderer, batch, camera, selector, {addWorld, &world}, world.getInstanceCount("PMeshInstanceBounds"),
                   false);
    PResult result = PE_OK;
    for (uint32_t i = 0; i < casterCount && result == PE_OK; ++i) {
        // The rectangle comes from the split, but its own m_depthRenderTarget is not consulted.
        // Null casters and casters without splits are skipped.
        if (casters[i] && casters[i]->m_splits.getCount())
            result = pass.drawSplit(casters[i]->m_splits[0], *depthTargets[0]);
    }
    return pass.finish(result);
}

} // namespace Plinth::PRendering
