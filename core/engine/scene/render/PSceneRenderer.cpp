/*
 * Draws one view's frame. The view's update() culls the world into a depth-sorted range of visible
 * instances, and the renderer's render() takes that range through shadows, emissive capture, the
 * scene, post effects and the composite, in that order. A Targets record passes through the later
 * stages, so each works on the colour image the one before it left, and a null colour means the
 * display. Post effects are reached through one shared table of functions that may be absent.
 * update() must run before each render(), because drawing the scene gives the visible range up.
 */
#include "engine/scene/render/PSceneRenderer.h"

#include <cmath>

#include "engine/core/diagnostics/PError.h"
#include "engine/core/maths/PMatrix.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/world/PWorld.h"
#include "engine/rendering/effects/PContextSwitch.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/materials/PMaterialSelector.h"
#include "engine/rendering/renderer/PRenderContext.h"
#include "engine/rendering/renderer/PShadowRenderer.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/scene/hierarchy/PLODGroup.h"
#include "engine/scene/hierarchy/POctreeVisibilityJobSet.h"
#include "engine/scene/PCamera.h"
#include "engine/scene/render/PScenePostEffects.h"
#include "engine/scene/render/PSceneRenderTargets.h"

namespace Plinth {

using namespace PRendering;

namespace {

using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;

// The perspective projection with its near plane moved, its field of view and aspect kept; a
// parallel projection stays as it is.
Matrix4 withNearPlane(const Matrix4& projection, float nearPlane, float farPlane)
{
    // getElem takes the column, then the row, so this is the factor that turns view z into clip w:
    // -1 for a perspective projection, 0 for a parallel one.
    if (projection.getElem(2, 3) != -1.0f)
        return projection;
    Matrix4 moved;
    // Only the depth mapping of this matrix, in columns 2 and 3, is kept. The two leading 1.0
    // values affect columns 0 and 1, which the original projection's columns replace below.
    buildPerspectiveProjection(moved, 1.0f, 1.0f, nearPlane, farPlane);
    moved.setCol(0, projection.getCol(0));
    moved.setCol(1, projection.getCol(1));
    return moved;
}

constexpr uint32_t kWireframe = 1;
constexpr uint32_t kSolid = 2;
// The visibility mode whose depth plane puts nearer instances first.
constexpr int32_t kNearestFirst = 1;

// Reads the byte behind the pointer each time the stage runs, so a change of the flag takes effect
// without installing the callbacks again. The pointer must stay valid and must not be null.
PResult setWireframe(PSceneRenderView& view, void* flag)
{
    if (*static_cast<const uint8_t*>(flag))
        view.getRenderer().setFillMode(kWireframe);
    return PE_OK;
}

PResult setSolid(PSceneRenderView& view, void* flag)
{
    if (*static_cast<const uint8_t*>(flag))
        view.getRenderer().setFillMode(kSolid);
    return PE_OK;
}

// The type stays current until the next call, so it has to be set before each draw that needs
// another one. It is looked up by name on every call.
void setPassType(PRenderer& renderer, const char* name)
{
    renderer.setCurrentPassType(PSceneRenderPassType::find(name));
}

// Colour slot 0 and the depth target; a null target stands for the back buffer and its depth.
PResult bindTargets(PRenderer& renderer, PRenderTarget* colour, PRenderTarget* depth)
{
    const PRenderTargetBinding colourBinding(colour, 0);
    const PRenderTargetBinding depthBinding(depth, 0);
    if (const PResult result = renderer.setRenderTarget(colour ? &colourBinding : nullptr, 0); result != PE_OK)
        return result;
    return renderer.setDepthRenderTarget(depth ? &depthBinding : nullptr);
}

PResult unbindTargets(PRenderer& renderer) { return bindTargets(renderer, nullptr, nullptr); }

// Colour slot 0 alone: the target, or the display without one, whose depth stays unbound too.
PResult bindColourOnly(PRenderer& renderer, PRenderTarget* colour)
{
    // The binding is handed over even when its target is null, where bindTargets passes no binding
    // at all. The two null cases are different requests to the renderer, so the helpers cannot
    // stand in for each other.
    const PRenderTargetBinding binding(colour, 0);
    if (const PResult result = renderer.setRenderTarget(&binding, 0); result != PE_OK)
        return result;
    return renderer.setDepthRenderTarget(nullptr);
}

const PScenePostEffects* s_postEffects = nullptr;

// The manager's deferred lighting, as the post-processing module answers; null without either.
PBase* findDeferredLighting(const PBase* manager)
{
    return manager && s_postEffects && s_postEffects->m_findDeferredLighting
               ? s_postEffects->m_findDeferredLighting(*manager)
               : nullptr;
}

// The colour pointer is passed by reference because the manager may put another target in its
// place; callers must go on with the pointer as it stands after the call. The table is used
// without a check, which holds because callers get a manager only when the table is set.
PResult beginManagerPass(PBase& manager, PRenderer& renderer, const char* passType, PRenderTarget*& colour,
                         PRenderTarget* depth)
{
    return s_postEffects->m_beginScenePass(manager, renderer, PSceneRenderPassType::find(passType), colour, depth);
}

PResult endManagerPass(PBase& manager, PRenderer& renderer, const char* passType, PRenderTarget*& colour,
                       PRenderTarget* depth, bool final)
{
    return s_postEffects->m_endScenePass(manager, renderer, PSceneRenderPassType::find(passType), colour, depth, final);
}

// The post-processing module's full-screen triangle with the selector's material, where the module
// has made it; its result, which the frame does not stop for.
PResult drawFullScreenTriangle(PRenderer& renderer, const PMaterialSelectorBase& selector)
{
    PMeshInstance* triangle = s_postEffects ? s_postEffects->m_fullScreenMeshInstance() : nullptr;
    if (!triangle)
        return PE_NOT_INITIALISED;
    return renderer.renderMeshInstance(*triangle, &selector, nullptr, renderer.getFrameCount());
}

// The range is sorted nearest first. Walking it forwards lets near opaque surfaces hide far ones
// early, and walking it backwards gives blending the far-to-near order it needs. The whole range
// is submitted on each call; what differs between the stages is the pass type set beforehand.
PResult drawVisible(PSceneRenderView& view, bool backward)
{
    PRenderer& renderer = view.getRenderer();
    const PSceneDrawSettings& settings = view.getDrawSettings();
    const auto draw = backward ? &PRenderer::renderMeshInstancesReverse : &PRenderer::renderMeshInstances;
    return (renderer.*draw)(view.getVisibleBegin(), view.getVisibleEnd(), settings.m_batch.m_jobRenderers,
                            settings.m_batch.m_jobRendererCount, settings.m_materialSelector);
}

} // namespace

// Keeps the pointer, not a copy, so the table must live as long as it is set. Null switches the
// post effects off: no manager is found, no deferred lighting answers and the full-screen triangle
// is not drawn. The setting is shared by all renderers and views.
void setScenePostEffects(const PScenePostEffects* answers) { s_postEffects = answers; }

const PScenePostEffects* getScenePostEffects() { return s_postEffects; }

void PSceneRenderer::clear()
{
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
        clearSlot(slot);
}

// Only the list heads are dropped. The nodes belong to whoever added them and keep their old
// links, which addCallbacks overwrites when a node is added again. A slot beyond the range is
// ignored.
void PSceneRenderer::clearSlot(uint32_t slot)
{
    if (slot >= kSlotCount)
        return;
    m_before[slot] = nullptr;
    m_after[slot] = nullptr;
}

// Links each node in at the head of its list, so the callback added last runs first: adding A and
// then B runs B, A. A node holds a single link and is not copied, so it must outlive its place in
// the list and can be in only one list at a time. Either argument may be null to add just the
// other.
PResult PSceneRenderer::addCallbacks(uint32_t slot, PSceneRenderCallback* before, PSceneRenderCallback* after)
{
    if (slot >= kSlotCount)
        return PE_INVALID_ARGUMENT;
    if (before) {
        before->m_next = m_before[slot];
        m_before[slot] = before;
    }
    if (after) {
        after->m_next = m_after[slot];
        m_after[slot] = after;
    }
    return PE_OK;
}

// The nodes are static because the lists link to them after this returns. The const of the flag is
// cast away only to fit the untyped user data; both callbacks just read it.
void PSceneRenderer::installWireframeCallbacks(const uint8_t* flag)
{
    static PSceneRenderCallback before[3] = {{setWireframe, nullptr}, {setWireframe, nullptr}, {setWireframe, nullptr}};
    static PSceneRenderCallback after[3] = {{setSolid, nullptr}, {setSolid, nullptr}, {setSolid, nullptr}};
    const PSceneRenderStage stages[3] = {PSceneRenderStage::Opaque, PSceneRenderStage::Transparent,
                                         PSceneRenderStage::LowResParticles};
    for (uint32_t i = 0; i < 3; ++i) {
        before[i].m_userData = const_cast<uint8_t*>(flag);
        after[i].m_userData = const_cast<uint8_t*>(flag);
        addCallbacks(uint32_t(stages[i]), &before[i], &after[i]);
    }
}

// The first callback that fails ends the list, and those behind it do not run. An empty list
// succeeds.
PResult PSceneRenderer::runList(PSceneRenderCallback* head, PSceneRenderView& view)
{
    for (PSceneRenderCallback* node = head; node; node = node->m_next) {
        if (const PResult result = node->m_callback(view, node->m_userData); result != PE_OK)
            return result;
    }
    return PE_OK;
}

PResult PSceneRenderer::runBefore(PSceneRenderStage stage, PSceneRenderView& view)
{
    return runList(m_before[uint32_t(stage)], view);
}

PResult PSceneRenderer::runAfter(PSceneRenderStage stage, PSceneRenderView& view)
{
    return runList(m_after[uint32_t(stage)], view);
}

// For stages that have no scene open when their callbacks run. The list's own result is dropped so
// that endScene is reached whatever a callback returns; only a failure to begin or end the scene
// is passed on.
PResult PSceneRenderer::runInScene(PSceneRenderCallback* head, PSceneRenderView& view)
{
    PRenderer& renderer = view.getRenderer();
    if (const PResult result = renderer.beginScene(0); result != PE_OK)
        return result;
    runList(head, view);
    return renderer.endScene();
}

// Returns the result of drawing the shadow casters, but only after the closing callbacks have run
// and the marker is popped, so a failure leaves neither undone. render() reports it and draws the
// scene regardless. When the targets lack the shadow flag or the view lacks the stage, nothing is
// drawn and the result is PE_OK.
PResult PSceneRenderer::renderShadows(PSceneRenderView& view, PWorld& world)
{
    PRenderer& renderer = view.getRenderer();
    renderer.pushDebugMarker("Shadows");
    PResult result = PE_OK;
    if (view.getTargets().hasFlag(PSceneRenderTargets::kShadows) &&
        (view.getStageFlags() & PSceneRenderView::kStageShadows)) {
        runBefore(PSceneRenderStage::Shadows, view);
        // Deferred lighting, which gives each light a shadow map of its own, comes with the
        // post-effect manager; until then every view shadows through the split shadow renderer.
        PForwardShadowRenderer splitShadows;
        // The shadow renderer lives for this call only and borrows the list's storage instead of
        // copying it, so the list must not change until the casters are drawn. The splits have to
        // be prepared from the same camera record before the casters are rendered into them.
        const PArray<PRenderTarget*>& maps = view.getTargets().getSplitShadowMaps();
        splitShadows.m_shadowMapTargets.setBorrowedStorage(maps.getElements(), static_cast<int32_t>(maps.getCount()));
        const PViewRecord& camera = view.getCamera().fillViewRecord();
        splitShadows.prepareShadowSplits(world, camera);
        result = splitShadows.renderShadowCasters(world, renderer, view.getDrawSettings().m_batch, camera);
        runAfter(PSceneRenderStage::Shadows, view);
    }
    renderer.popDebugMarker();
    return result;
}

// Needs the scene buffers, a post-effect manager and deferred lighting that asks for the capture;
// without any one of them it succeeds and draws nothing. It has to run before renderSceneStage,
// which releases the visible range drawn here. The depth comes from the deferred lighting, not
// from the scene's depth buffer.
PResult PSceneRenderer::captureEmissiveSurfaces(PSceneRenderView& view)
{
    PSceneRenderTargets& buffers = view.getTargets();
    PBase* manager = buffers.hasFlag(PSceneRenderTargets::kSceneBuffers) ? view.getPostEffectManager() : nullptr;
    PBase* deferred = findDeferredLighting(manager);
    if (!deferred || !s_postEffects->m_capturesEmissive(*deferred))
        return PE_OK;
    PRenderer& renderer = view.getRenderer();
    PRenderTarget* colour = &buffers.getSceneColour().getTarget();
    PRenderTarget* depth = s_postEffects->m_deferredDepthTarget(*deferred);
    beginManagerPass(*manager, renderer, "CaptureEmissiveSurfaces", colour, depth);
    if (const PResult result = renderer.beginScene(0); result != PE_OK)
        return result;
    renderer.pushDebugMarker("EmissiveCapture");
    runBefore(PSceneRenderStage::EmissiveCapture, view);
    setPassType(renderer, "CaptureEmissiveSurfaces");
    // The result is held back until the scene and the manager's pass are closed, so a failed draw
    // does not leave either of them open.
    const PResult drawn = drawVisible(view, false);
    runAfter(PSceneRenderStage::EmissiveCapture, view);
    renderer.popDebugMarker();
    if (const PResult result = renderer.endScene(); result != PE_OK)
        return result;
    endManagerPass(*manager, renderer, "CaptureEmissiveSurfaces", colour, depth, true);
    return drawn;
}

// Keeps one scene open across the opaque and transparent draws. renderPostOpaque and
// renderLowResParticleStage each end that scene, do their work and return with a new one open, so
// the single endScene near the end matches whichever was begun last. Clear values are set before
// beginScene, which uses them for the clear.
PResult PSceneRenderer::renderSceneStage(PSceneRenderView& view, Targets& targets)
{
    PRenderer& renderer = view.getRenderer();
    const uint32_t stages = view.getStageFlags();
    const float* clearColour = view.getClearColour();
    PResult result = renderer.pushDebugMarker("RenderScene");
    if (result == PE_OK)
        result = renderer.setClearDepth(1.0f);
    if (result == PE_OK)
        result = renderer.setClearColor(clearColour[0], clearColour[1], clearColour[2], 1.0f);
    // Without post effects the scene goes into whatever targets are bound.
    if (result == PE_OK && targets.m_postActive)
        result = bindTargets(renderer, targets.m_colour, targets.m_depth);
    if (result == PE_OK && targets.m_manager)
        result = beginManagerPass(*targets.m_manager, renderer, "Opaque", targets.m_colour, targets.m_depth);
    if (result == PE_OK)
        result = renderer.beginScene(PRenderer::kClearColor | PRenderer::kClearDepth);
    if (result != PE_OK)
        return result;

    if (stages & PSceneRenderView::kStageOpaque) {
        runBefore(PSceneRenderStage::Opaque, view);
        // Set after the opening callbacks, as in the other drawing stages, so a callback that
        // changes the pass type cannot redirect the stage's own draw.
        setPassType(renderer, "Opaque");
        if (result = renderer.pushDebugMarker("RenderOpaque"); result != PE_OK)
            return result;
        // The draw's result is looked at only after the marker is popped, so a failed draw still
        // closes the marker it was made under.
        const PResult drawn = drawVisible(view, false);
        if (result = renderer.popDebugMarker(); result != PE_OK)
            return result;
        if (drawn != PE_OK)
            return drawn;
        runAfter(PSceneRenderStage::Opaque, view);
    }
    if (targets.m_manager) {
        if (result = renderPostOpaque(view, targets); result != PE_OK)
            return result;
    }

    if (stages & PSceneRenderView::kStageTransparent) {
        runBefore(PSceneRenderStage::Transparent, view);
        if (result = renderer.pushDebugMarker("RenderTransparent"); result != PE_OK)
            return result;
        setPassType(renderer, "Transparent");
        const PResult drawn = drawVisible(view, true);
        // Without the half-size particle pass, particles follow the transparent meshes at full size.
        if (!targets.m_particleMaterial) {
            setPassType(renderer, "LowResParticles");
            if (result = drawVisible(view, true); result != PE_OK)
                return result;
        }
        if (result = renderer.popDebugMarker(); result != PE_OK)
            return result;
        if (drawn != PE_OK)
            return drawn;
        runAfter(PSceneRenderStage::Transparent, view);
    }
    if (targets.m_particleMaterial) {
        if (result = renderLowResParticleStage(view, targets); result != PE_OK)
            return result;
    }

    // From here on the view has no visible range, so callbacks of the post and composite stages
    // find it empty, and a second render() would draw nothing until update() has filled it again.
    view.releaseVisible();
    if (result = renderer.endScene(); result != PE_OK)
        return result;
    if (result = unbindTargets(renderer); result != PE_OK)
        return result;
    return renderer.popDebugMarker();
}

// Entered with the caller's scene open and left, on success, with another one open. One material
// serves both full-screen draws, the depth downsample and the composite, and the pass type set
// before each tells them apart. Between the two, the visible range is drawn back to front into the
// half-size buffers.
PResult PSceneRenderer::renderLowResParticleStage(PSceneRenderView& view, Targets& targets)
{
    PRenderer& renderer = view.getRenderer();
    PSceneRenderTargets& buffers = view.getTargets();
    const PMaterialSelectorSingleMaterial selector(targets.m_particleMaterial);
    PResult result = renderer.endScene();
    // The particles' depth test reads a half-size copy of the scene's depth, which exists only in
    // the scene buffers.
    if (result == PE_OK && targets.m_postActive) {
        result = renderer.pushDebugMarker("LowResParticlesDepthDownsample");
        if (result == PE_OK)
            result = bindTargets(renderer, &buffers.getDownsampledDepth().getTarget(), nullptr);
        if (result == PE_OK) {
            setPassType(renderer, "DownsampleDepth");
            result = renderer.beginScene(0);
        }
        if (result == PE_OK) {
            drawFullScreenTriangle(renderer, selector);
            result = renderer.endScene();
        }
        if (result == PE_OK)
            result = renderer.popDebugMarker();
        if (result == PE_OK) {
            // The downsampled depth is handed over only after its scene has ended, so it is
            // complete before the particle draw reads it. The switch set next stays on after the
            // frame, which is why render() turns it off before each scene stage.
            if (PRenderContext* context = renderer.getRenderContext())
                context->setLowResDepthTexture(&buffers.getDownsampledDepth().getTexture());
            setLowResParticlesEnabled(true);
        }
    }
    if (result == PE_OK)
        result = bindTargets(renderer, &buffers.getParticleColour().getTarget(), &buffers.getParticleDepth().getTarget());
    // Replaces the view's clear colour in the renderer, which renderSceneStage sets anew each time
    // it runs.
    if (result == PE_OK)
        result = renderer.setClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    if (result == PE_OK)
        result = renderer.beginScene(PRenderer::kClearColor | PRenderer::kClearDepth);
    if (result == PE_OK)
        result = renderer.pushDebugMarker("LowResParticles");
    if (result != PE_OK)
        return result;
    runBefore(PSceneRenderStage::LowResParticles, view);
    setPassType(renderer, "LowResParticles");
    if (result = drawVisible(view, true); result != PE_OK)
        return result;
    runAfter(PSceneRenderStage::LowResParticles, view);
    if (result = renderer.popDebugMarker(); result == PE_OK)
        result = renderer.endScene();
    if (result != PE_OK)
        return result;

    // Over the manager's image when a chain follows; else the scene buffer's image goes to the
    // display with them, which then has nothing left to copy; else over what the display holds.
    const char* composite = "CompositeParticlesSimple";
    // Stays null, meaning the display, unless a manager is active. With scene buffers but no
    // manager, the colour is set to null below, so renderCompositeStage runs its callbacks and
    // copies nothing. With neither, the colour was null from the start and the same happens.
    PRenderTarget* into = nullptr;
    if (targets.m_manager) {
        composite = "CompositeParticlesOver";
        into = targets.m_colour;
    } else if (targets.m_postActive) {
        composite = "CompositeParticles";
        targets.m_colour = nullptr;
    }
    result = renderer.pushDebugMarker(composite);
    if (result == PE_OK) {
        setPassType(renderer, composite);
        result = bindColourOnly(renderer, into);
    }
    // Begun without a clear, so the composite goes over what the target already holds. This scene
    // is left open on purpose: renderSceneStage ends it once the stage returns.
    if (result == PE_OK)
        result = renderer.beginScene(0);
    if (result != PE_OK)
        return result;
    drawFullScreenTriangle(renderer, selector);
    return renderer.popDebugMarker();
}

// Called only with a manager, between the opaque and transparent draws. The open scene has to end
// first because the manager works on its image. Both manager calls may replace the colour target,
// so the targets are bound again from the updated record, and the new scene begins without a clear
// to keep the opaque image.
PResult PSceneRenderer::renderPostOpaque(PSceneRenderView& view, Targets& targets)
{
    PRenderer& renderer = view.getRenderer();
    if (const PResult result = renderer.endScene(); result != PE_OK)
        return result;
    if (const PResult result = renderer.pushDebugMarker("PostOpaqueProcess"); result != PE_OK)
        return result;
    // An effect that fails keeps the image it was given: the frame goes on either way.
    endManagerPass(*targets.m_manager, renderer, "Opaque", targets.m_colour, targets.m_depth, true);
    beginManagerPass(*targets.m_manager, renderer, "Transparent", targets.m_colour, targets.m_depth);
    if (const PResult result = renderer.popDebugMarker(); result != PE_OK)
        return result;
    if (const PResult result = bindTargets(renderer, targets.m_colour, targets.m_depth); result != PE_OK)
        return result;
    return renderer.beginScene(0);
}

// The last parameter works both ways: it comes in saying whether the manager's chain may end on
// the display, and goes back false when callbacks follow the chain. render() then runs the
// composite stage, if the view has it, to bring the image to the display. For example, one closing
// callback turns true into false, the chain leaves its image in the colour target, and the
// callback draws over that image.
PResult PSceneRenderer::renderPostStage(PSceneRenderView& view, Targets& targets, bool& final)
{
    PRenderer& renderer = view.getRenderer();
    const uint32_t post = uint32_t(PSceneRenderStage::Post);
    if (m_before[post]) {
        if (const PResult result = bindTargets(renderer, targets.m_colour, targets.m_depth); result != PE_OK)
            return result;
        if (const PResult result = runInScene(m_before[post], view); result != PE_OK)
            return result;
    }
    // Callbacks after the chain draw over its image, so the chain cannot end the frame then.
    final = final && !m_after[post];
    if (targets.m_manager)
        endManagerPass(*targets.m_manager, renderer, "Transparent", targets.m_colour, targets.m_depth, final);
    if (m_after[post]) {
        PResult result = bindTargets(renderer, targets.m_colour, targets.m_depth);
        if (result == PE_OK)
            result = runInScene(m_after[post], view);
        if (result == PE_OK)
            result = unbindTargets(renderer);
        if (result != PE_OK)
            return result;
    }
    return PE_OK;
}

// Brings the colour image to the display by one of three routes, tried in this order: deferred
// lighting, the callback of the target set, and a plain copy. The first two are considered only
// with the custom composite flag. The viewport is the one render() saved before the frame bound
// its own targets.
PResult PSceneRenderer::renderCompositeStage(PSceneRenderView& view, const Targets& targets,
                                             const uint32_t (&viewport)[4])
{
    PRenderer& renderer = view.getRenderer();
    PSceneRenderTargets& buffers = view.getTargets();
    const uint32_t composite = uint32_t(PSceneRenderStage::Composite);
    // No colour image means the picture is already on the display. Callbacks still get their turn,
    // with both lists sharing one scene, and without callbacks no scene is begun at all.
    if (!targets.m_colour) {
        if (!m_before[composite] && !m_after[composite])
            return PE_OK;
        PResult result = renderer.beginScene(0);
        if (result != PE_OK)
            return result;
        runList(m_before[composite], view);
        runList(m_after[composite], view);
        return renderer.endScene();
    }
    if (m_before[composite]) {
        if (const PResult result = bindTargets(renderer, targets.m_colour, targets.m_depth); result != PE_OK)
            return result;
        if (const PResult result = runInScene(m_before[composite], view); result != PE_OK)
            return result;
    }
    if (const PResult result = unbindTargets(renderer); result != PE_OK)
        return result;
    // Stays true when the custom composite flag is set but neither deferred lighting nor a
    // callback exists. The image then still reaches the display through the plain copy, and the
    // message is reported once per run of the program, not once per frame.
    bool copy = true;
    if (buffers.hasFlag(PSceneRenderTargets::kCustomComposite)) {
        if (const PResult result = renderer.setViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
            result != PE_OK)
            return result;
        if (PBase* deferred = findDeferredLighting(view.getPostEffectManager())) {
            // A cube-map target has no texture to composite.
            s_postEffects->m_compositeToViewport(*deferred, renderer,
                                                 targets.m_colour->getKind() == PTextureKind::Texture2D
                                                     ? static_cast<PTexture2D*>(targets.m_colour->getTexture())
                                                     : nullptr);
            copy = false;
        } else if (PSceneCompositeCallback callback = buffers.getCompositeCallback()) {
            callback(renderer, targets.m_colour, buffers.getCompositeUserData());
            copy = false;
        } else {
            static bool reported = false;
            if (!reported) {
                reported = true;
                PError::report(1,
                               "Unable to composite to viewport since no deferred in use and no composite callback "
                               "provided.\n");
            }
        }
    }
    // The default binding, which names no target, is the destination and stands for the display;
    // the colour image is the source.
    if (copy)
        renderer.stretchBlit(PRenderTargetBinding(), PRenderTargetBinding(targets.m_colour, 0), 0);
    if (m_after[composite]) {
        if (const PResult result = runInScene(m_after[composite], view); result != PE_OK)
            return result;
    }
    return PE_OK;
}

// Decides for the whole frame which targets are used and whether a manager takes part, then runs
// the stages. The first failure ends the frame, except in the shadow pass. Expects the view's
// update() to have run, since the visible range and the post-effect manager both come from there.
PResult PSceneRenderer::render(PSceneRenderView& view, PWorld& world)
{
    PRenderer& renderer = view.getRenderer();
    PSceneRenderTargets& buffers = view.getTargets();
    const uint32_t stages = view.getStageFlags();
    // Post effects are active when the view asks for them and the full-size buffers exist; the
    // first frame whose manager wants the scene makes the buffers, once, whether that works or not.
    const bool postStage = (stages & PSceneRenderView::kStagePostEffects) != 0;
    PBase* manager = postStage && s_postEffects ? view.getPostEffectManager() : nullptr;
    const bool managerWantsScene = manager && s_postEffects->m_needsSceneInput(*manager);
    bool buffersMade = true;
    if (managerWantsScene && !buffers.hasFlag(PSceneRenderTargets::kSceneBuffers)) {
        buffers.setFlag(PSceneRenderTargets::kSceneBuffers);
        buffersMade = buffers.createSceneBuffers() == PE_OK;
        PError::report(1, "%s", kPostActivatedMessage);
    }
    Targets targets;
    targets.m_postActive = postStage && buffers.hasFlag(PSceneRenderTargets::kSceneBuffers) && buffersMade;
    // A manager that does not need the scene is left out of the scene's passes. The frame can
    // still go through the scene buffers if they exist, and the composite stage then copies the
    // image to the display.
    if (targets.m_postActive && managerWantsScene)
        targets.m_manager = manager;
    if (targets.m_postActive) {
        targets.m_colour = &buffers.getSceneColour().getTarget();
        targets.m_depth = &buffers.getSceneDepth().getTarget();
    }
    // Read before any stage binds targets of its own, so that a custom composite can be given the
    // viewport the frame started with.
    uint32_t viewport[4];
    renderer.getViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    renderer.setCamera(view.getCamera().fillViewRecord());

    // The scene is drawn all the same, over shadow maps as far as the pass got.
    m_shadowFailures.report(renderShadows(view, world), "Shadow pass");
    if (stages & PSceneRenderView::kStageEmissiveCapture) {
        if (const PResult result = captureEmissiveSurfaces(view); result != PE_OK)
            return result;
    }
    // A material here is what turns the half-size path on in the later stages; while it stays
    // null, particles are drawn at full size with the transparent meshes. The manager is offered
    // as a source only while post effects are active, so otherwise only the target set's own
    // material counts.
    if ((stages & PSceneRenderView::kStageLowResParticles) && buffers.hasFlag(PSceneRenderTargets::kParticleBuffers))
        targets.m_particleMaterial = buffers.getParticleCompositeMaterial(targets.m_postActive ? manager : nullptr);
    // Clears what the previous frame's particle stage may have switched on; this frame's stage
    // switches it on again once its own downsampled depth is ready.
    setLowResParticlesEnabled(false);
    if ((stages & (PSceneRenderView::kStageOpaque | PSceneRenderView::kStageTransparent)) || targets.m_particleMaterial) {
        if (const PResult result = renderSceneStage(view, targets); result != PE_OK)
            return result;
    }
    // The manager's chain ends the frame on the display unless a composite has work of its own.
    const uint32_t composite = uint32_t(PSceneRenderStage::Composite);
    // True when the manager's chain should write straight to the display and the composite stage
    // can be skipped. With a manager, the composite stage requested, no composite callbacks and no
    // custom composite, it is true. Adding one composite callback makes it false, because that
    // callback needs the image first. Without a manager it is always false.
    bool final = targets.m_manager &&
                 (!(stages & PSceneRenderView::kStageComposite) ||
                  (!m_before[composite] && !m_after[composite] && !buffers.hasFlag(PSceneRenderTargets::kCustomComposite)));
    if (postStage) {
        if (const PResult result = renderPostStage(view, targets, final); result != PE_OK)
            return result;
    }
    if ((stages & PSceneRenderView::kStageComposite) && !final)
        return renderCompositeStage(view, targets, viewport);
    return PE_OK;
}

PSceneRenderView::PSceneRenderView(PSceneRenderTargets& targets, PCamera& camera, PRenderer& renderer,
                                   const PSceneDrawSettings& drawSettings, float lodTimeStep, PThreadPool& pool)
    : m_lodTimeStep(lodTimeStep), m_targets(targets), m_camera(camera), m_renderer(renderer),
      m_drawSettings(drawSettings), m_pool(pool)
{
}

// No alpha is stored; renderSceneStage clears with an alpha of 1.
void PSceneRenderView::setClearColour(float red, float green, float blue)
{
    m_clearColour[0] = red;
    m_clearColour[1] = green;
    m_clearColour[2] = blue;
}

// Frees the storage and clears both ends together, because they point into it.
void PSceneRenderView::releaseVisible()
{
    m_visible.destroy();
    m_visibleBegin = m_visibleEnd = nullptr;
}

void PSceneRenderView::setFocusPoint(const Vector3& point)
{
    m_focusPoint = point;
    m_hasFocusPoint = true;
}

// Has to run before the visibility jobs are queued, so that they can test against the occlusion
// buffer. Without a focus point, or without a world matrix, the set's own camera culls the
// occluders. With a focus point at or beyond the far plane, it returns before adding occluders,
// and the frame is culled without them.
void PSceneRenderView::gatherOccluders(PVisibilityJobSet& set, const PWorld& world) const
{
    const PViewRecord& camera = set.getCamera();
    // Without a world matrix the camera has no place to measure the focus from: it culls as is.
    if (m_hasFocusPoint && camera.m_hasWorldMatrix) {
        const Vector3 eye = camera.m_worldMatrix.getTranslation();
        const Vector3 to = eye - m_focusPoint;
        const float squared = to.getZ() * to.getZ() + (to.getX() * to.getX() + to.getY() * to.getY());
        const float distance = float(std::sqrt(double(squared)));
        // Every occluder the far plane leaves lies nearer than the focus.
        if (!(distance < camera.m_farPlane))
            return;
        // Occluders are culled by a camera whose near plane lies at the focus point, so none nearer
        // than it is used. The clip test cuts at clip z = -w, which a projection onto depth 0..1
        // with near plane n and far plane f puts at n f / (2f - n): this n puts it at the focus.
        const float farPlane = camera.m_farPlane;
        PViewRecord culling = camera;
        // Solves the formula above for n with the focus distance d, giving 2fd / (f + d). With f =
        // 100 and d = 25, n is 5000 / 125 = 40, and putting it back gives 40 * 100 / (200 - 40) =
        // 25. As d is less than f here, n also stays below the far plane.
        culling.m_nearPlane = 2.0f * farPlane * distance / (farPlane + distance);
        culling.m_projectionMatrix = withNearPlane(camera.m_projectionMatrix, culling.m_nearPlane, farPlane);
        // The combined matrix in the copied record still holds the old near plane, so it has to be
        // rebuilt from the moved projection.
        culling.m_viewProjectionMatrix = culling.m_projectionMatrix * camera.m_viewMatrix.toMatrix4();
        set.setCullingCamera(culling);
        set.setSightSegment(PSightSegment{eye, m_focusPoint});
    }
    set.addWorldOccluders(world);
    set.buildOcclusionBuffer();
}

void PSceneRenderView::findPostEffectManager(const PWorld& world)
{
    m_postEffectManager = s_postEffects ? s_postEffects->m_findManager(world) : nullptr;
}

// Prepares the view for one render(): finds the post-effect manager, updates LOD groups, gathers
// lights, then culls and sorts the instances. The manager has to be found before the lights are
// gathered, since deferred lighting is reached through it. On failure, or with nothing visible,
// the range stays empty.
PResult PSceneRenderView::update(PWorld& world)
{
    m_visibleBegin = m_visibleEnd = nullptr;
    if (m_stageFlags & kStagePostEffects)
        findPostEffectManager(world);
    // Found by name: the class is registered only by the build that stores LOD groups in clusters.
    const PType* lodGroupType = PType::findType("PLODGroup");
    const PClassDescriptor* lodGroups = lodGroupType ? lodGroupType->asClassDescriptor() : nullptr;
    if ((m_options & kOptionUpdateLODGroups) && lodGroups) {
        // The iterator is limited to the class found by name, which is what makes the downcast
        // below valid.
        for (PWorld::ObjectIterator it(world, *lodGroups); it.getObject(); it.next()) {
            auto* group = static_cast<PLOD::PLODGroup*>(static_cast<PBase*>(it.getObject()));
            group->updateBounds();
            group->update(m_camera, m_lodTimeStep, m_targets.getLODViewIndex());
        }
    }
    if (m_options & kOptionGatherLights) {
        if (PBase* deferred = findDeferredLighting(m_postEffectManager))
            s_postEffects->m_gatherLights(*deferred, world);
    }

    // The set takes its planes from the camera when made, so each frame makes its own.
    PHierarchy::POctreeVisibilityJobSet set(m_camera.fillViewRecord(), kNearestFirst, m_pool);
    if (m_options & kOptionGatherOccluders)
        gatherOccluders(set, world);
    // Without the reserved area every run takes a block of its own, which culls the same.
    set.reserveResults(world.getInstanceCount("PMeshInstanceBounds"));
    const PResult queued = set.beginFromWorld(world, (m_options & kOptionUseOctree) != 0);
    // Waits even when queuing failed, because jobs already started work on the set, which is a
    // local object and ends with this function. The queuing result is checked only after they are
    // done.
    const uint32_t count = set.waitForJobs();
    if (queued != PE_OK)
        return queued;
    if (count == 0)
        return PE_OK;
    // The array only grows, and its old contents are not needed. With 300 results, an array of 200
    // is resized to 300, while one of 500 is kept.
    if (m_visible.getCount() < count && m_visible.resizeDiscardingContents(count) != PE_OK)
        return PE_OUT_OF_MEMORY;
    m_visibleBegin = m_visible.getElements();
    // The end returned by the gather bounds the range, not the size of the array, which may be
    // larger.
    m_visibleEnd = set.gatherSorted(m_visibleBegin);
    return PE_OK;
}

} // namespace Plinth
