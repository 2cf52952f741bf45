/*
 * Draws the game's frame: picks the world and camera, collects lights, fills the shadow map,
 * culls, draws opaque and transparent objects, runs the post effects and puts the GUI on top. The
 * render method drives this and chooses one of three routes: forward straight to the display,
 * forward through a post effect manager, or deferred lighting, which needs that manager.
 * initialize has to run first, since it makes the one shadow map that both shadow passes borrow
 * and sizes the scene targets. mSceneSamples holds the sample count those targets were last asked
 * to have, and a change in it resizes them. The D3D11 context carries per-frame values between
 * steps, such as the ambient colour and the half-size depth. Shadow and culling failures are
 * reported and the frame goes on, while a failed binding or scene call ends it.
 */
#include "game/application/HarvoViewport.h"

#include <algorithm>
#include <cmath>

#include "application/ApplicationAccess.h"
#include "engine/core/world/PWorld.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/physics/PCameraControllerComponent.h"
#include "engine/postprocessing/PDeferredLighting.h"
#include "engine/postprocessing/PPostEffectManager.h"
#include "engine/postprocessing/PPostProcessingResources.h"
#include "engine/postprocessing/PUtilityPostProcessing.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/instances/PLight.h"
#include "engine/rendering/instances/PLightType.h"
#include "engine/rendering/instances/PShadowCaster_local.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PMaterialSelector.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PTextureFormatBase.h"
#include "engine/scene/PCamera.h"
#include "game/application/Harvo.h"
#include "game/graphics/ColorCorrection.h"
#include "game/graphics/GraphicsJobs.h"
#include "game/graphics/SphericalHarmonics.h"
#include "game/ObjectIterators.h"

namespace Vornak::Application {

using Plinth::PResult;
using Plinth::PPostProcessing::PDeferredLighting;
using Plinth::PPostProcessing::PPostEffectManager;
using Plinth::PRendering::PRenderer;
using Plinth::PRendering::PRenderTarget;
using Plinth::PRendering::PRenderTargetBinding;

namespace {

// Limits for the side of the square shadow map, applied to the "shadowres" setting both at start
// and on each resize.
constexpr uint32_t kSmallestShadowMap = 256;
constexpr uint32_t kLargestShadowMap = 4096;

// Display flags the viewport reads.
constexpr uint32_t kDrawOpaque = 0;
constexpr uint32_t kDrawTransparent = 1;
// Debugging: segment contexts are chosen on the job pool before the frame is drawn.
constexpr uint32_t kDebugDrawing = 7;
// The splits a deferred frame's shadowed light draws.
constexpr uint32_t kDeferredShadowSplits = 4;

// The flags are read afresh on each call, so a switch takes effect in the next step that asks. The
// index is not checked here and must lie within the flag table.
bool displayFlag(uint32_t index) { return getGameDisplayFlags()[index] != 0; }

// Binds colour first, then depth; a null target is passed on as a null binding, which is how
// finishPostEffects detaches both. If colour fails, the depth binding is left as it was.
PResult bindTargets(PRenderer& renderer, PRenderTarget* colour, PRenderTarget* depth)
{
    const PRenderTargetBinding colourBinding(colour, 0);
    const PRenderTargetBinding depthBinding(depth, 0);
    if (const PResult result = renderer.setRenderTarget(colour ? &colourBinding : nullptr, 0); result != Plinth::PE_OK)
        return result;
    return renderer.setDepthRenderTarget(depth ? &depthBinding : nullptr);
}

const Plinth::PRendering::PSceneRenderPassType* passType(const char* name)
{
    return Plinth::PRendering::PSceneRenderPassType::find(name);
}

// The manager's enabled deferred lighting, once set up, while the module's switch is on.
PDeferredLighting* findDeferredLighting(const PPostEffectManager* manager)
{
    if (!manager || !Plinth::PPostProcessing::PUtilityPostProcessing::isDeferredLightingEnabled())
        return nullptr;
    // The cast holds because the lookup asks for this very class.
    auto* deferred = static_cast<PDeferredLighting*>(
        manager->findEnabledEffect(Plinth::getClassDescriptorFor<PDeferredLighting>()));
    // An effect without a depth target counts as absent, so the frame takes the forward route
    // instead of drawing into targets that do not exist yet.
    return deferred && deferred->getDepthTarget() ? deferred : nullptr;
}

} // namespace

// Gives the sample count for the scene's colour and depth, where 0 means no multisampling. An
// active effect that reads depth forces 0 whatever the setting, because the multisampled depth is
// never resolved into something a shader could read. Otherwise 2, 4, 8 and 16 pass through and
// anything else, such as 3, becomes 0.
uint8_t chooseSceneSamples(int32_t msaaSetting, const PPostEffectManager* manager)
{
    if (manager && manager->hasActiveDepthReadingEffect())
        return 0;
    return msaaSetting == 2 || msaaSetting == 4 || msaaSetting == 8 || msaaSetting == 16 ? uint8_t(msaaSetting) : 0;
}

uint32_t readShadowMapSide(const Config& config)
{
    const double side = std::trunc(readNumber(config.getValue("shadowres")));
    // As an unsigned value a negative side is larger than any other.
    if (side < 0.0 || side > double(kLargestShadowMap))
        return kLargestShadowMap;
    return side < double(kSmallestShadowMap) ? kSmallestShadowMap : uint32_t(side);
}

HarvoViewport::HarvoViewport(Harvo* application)
    : Viewport(application), mApplication(application), mWorld(&application->getWorld())
{
}

HarvoViewport::~HarvoViewport()
{
    // The passes borrow the shadow map, which goes with the cluster.
    mShadowPass.m_shadowMapTargets.resize(0);
    mSecondShadowPass.m_shadowMapTargets.resize(0);
    mRenderCluster.deleteAllInstancesInChain();
}

// The cluster owns the map and mShadowMap only points at it, so emptying the cluster ends the
// pointer's life too.
PResult HarvoViewport::createShadowMap(uint32_t side)
{
    mShadowMap = Plinth::PRendering::createSquareDepthRenderTarget(mRenderCluster, side);
    return mShadowMap ? Plinth::PE_OK : Plinth::PE_OUT_OF_MEMORY;
}

PResult HarvoViewport::initialize()
{
    if (const PResult result = createShadowMap(readShadowMapSide(mApplication->getConfig())); result != Plinth::PE_OK)
        return result;
    mWorld->addCluster(mRenderCluster);
    // Both passes draw into the same map. That works because a frame uses just one of them: the
    // second for deferred lighting, the first otherwise.
    for (Plinth::PRendering::PShadowRenderer* pass : {static_cast<Plinth::PRendering::PShadowRenderer*>(&mShadowPass),
                                                       &mSecondShadowPass}) {
        if (const PResult result = pass->m_shadowMapTargets.resize(1); result != Plinth::PE_OK)
            return result;
        pass->m_shadowMapTargets[0] = mShadowMap;
    }
    // No manager is consulted here, so the count comes from the setting alone. preparePostEffects
    // corrects it in the first frame whose active effects need another count.
    mSceneSamples = chooseSceneSamples(mApplication->getSettings().m_msaaSamples, nullptr);
    if (const PResult result = sizeSceneTargets(mSceneSamples); result != Plinth::PE_OK)
        return result;
    // The depth keeps its samples: nothing resolves it.
    mDepthTarget.getTarget().m_renderTargetFlags &= ~Plinth::PRendering::PRenderTargetBase::kResolveMultisampled;
    if (const PResult result = resizePostEffects(); result != Plinth::PE_OK)
        return result;
    return Viewport::initialize();
}

// A world without a manager is not an error; there is simply nothing to resize.
PResult HarvoViewport::resizePostEffects()
{
    PPostEffectManager* manager = Graphics::PostProcessing::findLastPostEffectManager(*mWorld);
    return manager ? manager->resize(m_width, m_height) : Plinth::PE_OK;
}

// Brings the four scene targets to the viewport's size and gives colour and depth the requested
// samples. Calling it again with nothing changed costs only the comparisons, so callers need not
// check first. The first failure returns at once and leaves the later targets untouched.
PResult HarvoViewport::sizeSceneTargets(uint8_t samples)
{
    using Plinth::PRendering::PTextureFormatBase;
    // The divisor is a whole-number division of the viewport's size: 1920 by 1080 gives a
    // half-size depth of 960 by 540, and an odd width of 1921 also gives 960. The half-size depth
    // and the resolved colour keep a fixed count of 1, so a change of the multisampling setting
    // alone does not rebuild them.
    const struct {
        Plinth::PSceneRenderBuffer& buffer;
        uint32_t divisor;
        const char* format;
        uint8_t samples;
    } targets[] = {
        {mDepthTarget, 1, "DEPTH24", samples},
        {mLowResDepthTarget, 2, "R32F", 1},
        {mColourTarget, 1, "RGBA8", samples},
        {mResolvedColourTarget, 1, "RGBA8", 1},
    };
    for (const auto& target : targets) {
        const uint32_t width = m_width / target.divisor;
        const uint32_t height = m_height / target.divisor;
        Plinth::PRendering::PTexture2D& texture = target.buffer.getTexture();
        // A target whose size and samples stay keeps its texture.
        if (texture.m_width == width && texture.m_height == height &&
            target.buffer.getTarget().m_msaaType == target.samples)
            continue;
        if (const PResult result =
                target.buffer.setUp(width, height, PTextureFormatBase::findStaticFormat(target.format));
            result != Plinth::PE_OK)
            return result;
        target.buffer.getTarget().m_msaaType = target.samples;
    }
    return Plinth::PE_OK;
}

PResult HarvoViewport::release()
{
    mShadowPass.m_shadowMapTargets.resize(0);
    for (Plinth::PSceneRenderBuffer* buffer :
         {&mColourTarget, &mDepthTarget, &mResolvedColourTarget, &mLowResDepthTarget})
        buffer->release();
    mRenderCluster.deleteAllInstancesInChain();
    // The instance went with the cluster. onResize tests this pointer before it touches the map,
    // so it must not be left dangling.
    mShadowMap = nullptr;
    return Plinth::PE_OK;
}

PResult HarvoViewport::onResize()
{
    // Queued commands may still refer to the textures that are about to be replaced, so they go
    // out first.
    m_renderer->flushCommands();
    const uint32_t side = readShadowMapSide(mApplication->getConfig());
    uint32_t width = 0;
    uint32_t height = 0;
    // Comparing the width is enough because the map is square. The map follows the "shadowres"
    // setting and not the window, so an ordinary resize leaves it alone.
    if (mShadowMap && mShadowMap->getSize(width, height) == Plinth::PE_OK && width != side) {
        // The views look into the old texture, so they are given up before it gets new dimensions.
        if (const PResult result = mShadowMap->releaseViews(); result != Plinth::PE_OK)
            return result;
        // The texture is resized in place and the render target object stays the same, which keeps
        // the pointers held by the shadow passes valid.
        auto* texture = static_cast<Plinth::PRendering::PTexture2D*>(mShadowMap->getTexture());
        if (const PResult result = texture->setDimensions(side, side, texture->m_format, 0); result != Plinth::PE_OK)
            return result;
    }
    // A viewport with no area, such as a minimised window, keeps its old targets; zero-sized
    // textures cannot be created. The next resize with an area brings them up to date.
    if (m_width != 0 && m_height != 0) {
        if (const PResult result = sizeSceneTargets(mSceneSamples); result != Plinth::PE_OK)
            return result;
        if (const PResult result = resizePostEffects(); result != Plinth::PE_OK)
            return result;
    }
    return Viewport::onResize();
}

// Sorts the world's lights into two places: ambient lights set one colour in the D3D11 context,
// and the others go to the renderer as a list. Ambient lights do not add up; with several of them,
// the last one the iterator meets sets the colour.
void HarvoViewport::setUpLights(const Plinth::PWorld& scene)
{
    Plinth::PRendering::PD3D11Context& context = Plinth::PRendering::getD3D11Context();
    const Plinth::PRendering::PLightType* ambient =
        &Plinth::PRendering::PLightType::getBuiltIn(Plinth::PRendering::PLightType::BuiltIn::Ambient);
    uint32_t count = 0;
    for (Game::WorldObjectIterator<Plinth::PRendering::PLight> it(scene); it; it.next()) {
        Plinth::PRendering::PLight* light = it.get();
        // Built-in light types are told apart by address, so comparing pointers is enough.
        if (light->m_lightType == ambient) {
            context.m_ambientColor[0] = light->m_color.getX();
            context.m_ambientColor[1] = light->m_color.getY();
            context.m_ambientColor[2] = light->m_color.getZ();
            continue;
        }
        // The array grows but never shrinks here, which saves allocations in later frames. If it
        // cannot grow, the frame goes on with the lights collected so far.
        if (count >= mLights.getCount() && mLights.resize(count + 1) != Plinth::PE_OK)
            break;
        mLights[count++] = light;
    }
    // A light probe in the world overrides the ambient lights.
    Graphics::ReadProbeAmbient(scene, context.m_ambientColor);
    // The count is passed apart from the array because the array may be longer: after a frame with
    // 12 lights, a frame with 5 leaves old pointers in places 5 to 11, and those must not be read.
    m_renderer->setLights(mLights.getElements(), count);
}

// Leaves the shared map at depth 1.0, the far end, so that shadows drawn in an earlier frame do
// not linger once shadow meshes are switched off.
PResult HarvoViewport::clearShadowMap()
{
    PRenderer& renderer = *m_renderer;
    const Plinth::PRendering::PRenderTargetBinding shadowMap(mShadowMap, 0);
    // The braced list is evaluated in full, from left to right, before the loop looks at any
    // result. The map is therefore unbound at the end even if an earlier call failed, and the
    // first failure is the one returned.
    for (const PResult result : {renderer.setClearDepth(1.0f), renderer.setRenderTarget(nullptr, 0),
                                 renderer.setDepthRenderTarget(&shadowMap), renderer.beginScene(PRenderer::kClearDepth),
                                 renderer.endScene(), renderer.setDepthRenderTarget(nullptr)}) {
        if (result != Plinth::PE_OK)
            return result;
    }
    return Plinth::PE_OK;
}

// The forward route's shadows. The splits are prepared from the camera even when shadow meshes are
// switched off; only the drawing is replaced by a clear. A world without a shadow caster is a
// success with nothing drawn.
PResult HarvoViewport::renderShadows(const Plinth::PWorld& scene, const Plinth::PRendering::PViewRecord& camera)
{
    mShadowPass.prepareShadowSplits(scene, camera);
    if (!displayFlag(kShadowMeshesFlag))
        return clearShadowMap();
    ShadowMeshes& meshes = mApplication->getShadowMeshes();
    // Has to come before getSet below, so that the set reflects meshes added or removed since the
    // last frame.
    if (const PResult result = meshes.rebuildIfDirty(); result != Plinth::PE_OK)
        return result;
    // Only the first caster the iterator finds is drawn, as there is one shadow map.
    const Game::WorldObjectIterator<Plinth::PRendering::PShadowCaster> caster(scene);
    if (!caster)
        return Plinth::PE_OK;
    // The meshes come from the ShadowMeshes set and not from the view's visible list, which is not
    // filled until later in the frame. A mesh outside the camera's sight can thus still cast a
    // shadow into it.
    return Plinth::PRendering::PShadowRenderer::renderShadowCasterInCluster(
        *caster.get(), meshes.getSet(), *m_renderer, mDrawSettings.m_batch, camera, false,
        uint32_t(meshes.getPassArgument()));
}

// The deferred route's shadows. One map serves one light: the first light with a caster gets it,
// and the splits of every later caster lose their depth target. With three such lights, the first
// is shadowed and the other two are lit without shadows.
PResult HarvoViewport::renderDeferredShadows(const Plinth::PWorld& scene, PDeferredLighting& deferred,
                                            const Plinth::PRendering::PViewRecord& camera)
{
    mSecondShadowPass.reset();
    const Plinth::PRendering::PShadowCaster* shadowed = nullptr;
    for (Game::WorldObjectIterator<Plinth::PRendering::PLight> it(scene); it; it.next()) {
        Plinth::PRendering::PShadowCaster* caster = it->m_shadowCaster;
        if (!caster)
            continue;
        if (!shadowed) {
            mSecondShadowPass.assign(*caster, camera);
            shadowed = caster;
            continue;
        }
        for (uint32_t split = 0; split < caster->m_splits.getCount(); ++split)
            caster->m_splits[split].m_depthRenderTarget = nullptr;
    }
    // Comes after the loop so that the effect takes over the casters with their depth targets
    // already given or removed. It also runs when no light casts a shadow, since the lights are
    // still needed for the lighting pass.
    deferred.setLights(scene);
    if (!shadowed)
        return Plinth::PE_OK;
    if (!displayFlag(kShadowMeshesFlag))
        return clearShadowMap();
    ShadowMeshes& meshes = mApplication->getShadowMeshes();
    if (const PResult result = meshes.rebuildIfDirty(); result != Plinth::PE_OK)
        return result;
    return Plinth::PRendering::PShadowRenderer::renderShadowCasterInCluster(
        *shadowed, meshes.getSet(), *m_renderer, mDrawSettings.m_batch, camera, false, kDeferredShadowSplits);
}

// Draws the deferred depth into the half-size target and publishes it, with the colour image,
// through the D3D11 context. Without a deferred effect or its material it only clears those two
// pointers and succeeds, which is what the forward route uses it for.
PResult HarvoViewport::downsampleSceneDepth(PDeferredLighting* deferred, PRenderTarget* colour)
{
    using namespace Plinth::PPostProcessing;
    Plinth::PRendering::PD3D11Context& context = Plinth::PRendering::getD3D11Context();
    Plinth::PRendering::PMaterial* material = deferred ? deferred->getDepthDownsampleMaterial() : nullptr;
    // Cleared before anything can return, so textures published in an earlier frame are never
    // taken for this frame's.
    context.m_lowResDepthTexture = nullptr;
    context.m_colorResolveTexture = nullptr;
    if (!material)
        return Plinth::PE_OK;
    // Written every frame: the effect's depth and the half-size target follow resizes.
    const Plinth::PRendering::PEffectVariant& variant = *material->m_effectVariant;
    Plinth::PRendering::PParameterBufferBase& parameters = *material->m_parameterBuffer;
    Plinth::PRendering::PTexture2D& lowResDepth = mLowResDepthTarget.getTexture();
    // This is the inverse of the half-size target and not of the full scene, despite the
    // parameter's name: 960 by 540 gives 1/960 and 1/540. The lower bound of 1 avoids a division
    // by zero when halving a side of 1 pixel gives 0.
    const float inverseSize[2] = {1.0f / float(std::max<uint32_t>(lowResDepth.m_width, 1)),
                                  1.0f / float(std::max<uint32_t>(lowResDepth.m_height, 1))};
    // As the whole list runs before the first check, the debug marker pushed here is popped again
    // even when the drawing fails.
    for (const PResult result :
         {writeTextureParameter(parameters, findShaderParameterDefinition(variant, "SceneDepthBuffer"),
                                texture2DOf(deferred->getDepthTarget()), getPointClampSampler()),
          writeSharedSamplers(parameters, variant),
          writeFloatsParameter(parameters, findShaderParameterDefinition(variant, "InvSceneBufferSize"), inverseSize),
          m_renderer->pushDebugMarker("LowResParticlesDepthDownsample"),
          drawFullScreenPass(*m_renderer, &mLowResDepthTarget.getTarget(), passType("DownsampleDepth"),
                             Plinth::PRendering::PMaterialSelectorSingleMaterial(material)),
          m_renderer->popDebugMarker()}) {
        if (result != Plinth::PE_OK)
            return result;
    }
    // Published only once the pass has succeeded. renderScene takes a non-null pointer as the sign
    // that the half-size depth can be used.
    context.setLowResDepthTexture(&lowResDepth);
    context.m_colorResolveTexture = texture2DOf(colour);
    return Plinth::PE_OK;
}

// Draws the view's visible instances with the given pass type. The view must have been updated
// first, and callers place the call between beginScene and endScene.
PResult HarvoViewport::renderPhase(const Plinth::PSceneRenderView& view, const char* phase)
{
    m_renderer->setCurrentPassType(Plinth::PRendering::PSceneRenderPassType::findOrCreate(phase));
    return m_renderer->renderMeshInstances(view.getVisibleBegin(), view.getVisibleEnd(), nullptr, 0, nullptr);
}

// While any loading screen cluster is present, the loading screen's world is drawn in place of the
// game's. Its first main camera with a projection is used; if it has none, the application's
// active camera stands in.
Plinth::PCameraProjection* HarvoViewport::selectScene(Plinth::PWorld*& scene) const
{
    Game::World& world = mApplication->getGameWorld();
    scene = mWorld;
    if (world.getLoadingScreenClusters().getCount() == 0)
        return mApplication->getActiveCamera();
    scene = &world.getLoadingScreenWorld();
    for (Game::WorldObjectIterator<Plinth::PGameplay::PCameraControllerComponent> it(*scene); it; it.next()) {
        if (it->m_isMainCamera && it->m_camera)
            return it->m_camera;
    }
    return mApplication->getActiveCamera();
}

// The order matters: the view record needs the final projection, shadows need that record, and
// culling comes before the scene that draws its result. The GUI is drawn last, over the image the
// post effects have finished, so they do not alter it.
PResult HarvoViewport::render()
{
    Plinth::PWorld* scene = nullptr;
    Plinth::PCameraProjection* camera = selectScene(scene);
    setUpLights(*scene);
    if (const PResult result = Viewport::render(); result != Plinth::PE_OK)
        return result;
    if (m_width == 0 || m_height == 0)
        return Plinth::PE_OK;
    // Placed after the return for an empty viewport because the height divides here. A size of
    // 1920 by 1080 gives about 1.78.
    camera->m_aspect = float(m_width) / float(m_height);
    camera->updateProjection();
    Plinth::prepareCameraView(*camera);
    const Plinth::PRendering::PViewRecord& cameraView = camera->fillViewRecord();
    m_renderer->setCamera(cameraView);
    if (displayFlag(kDebugDrawing))
        Graphics::PrecalculateMeshSegmentContexts(*scene, *m_renderer);
    // A loading screen's world is drawn as it is; the game's world through its last manager.
    PPostEffectManager* manager = scene == mWorld ? Graphics::PostProcessing::findLastPostEffectManager(*mWorld) : nullptr;
    // Without usable post effects the manager is dropped for this frame, and the scene is drawn
    // forward without it.
    if (!preparePostEffects(manager))
        manager = nullptr;
    // Looked up after the manager may have been dropped, so a deferred effect implies a manager.
    // renderScene relies on this and does not test the manager again on its deferred route.
    PDeferredLighting* deferred = findDeferredLighting(manager);
    // Failed shadows or culling leave the frame without them, not without the rest: a failure
    // that comes back every frame is reported once and the game goes on.
    mShadowFailures.report(deferred ? renderDeferredShadows(*scene, *deferred, cameraView)
                                    : renderShadows(*scene, cameraView),
                           "Shadow pass");
    // LOD groups, then the visible instances nearest first; the view's culling jobs are given back
    // on every way out.
    Plinth::PSceneRenderView view(mViewTargets, *camera, *m_renderer, mDrawSettings,
                                  float(mApplication->getElapsedTime()));
    // Game code's own drawing belongs to the game's world, never to a loading screen's.
    const std::span<Graphics::UserRenderable* const> renderables =
        scene == mWorld ? Graphics::UserRenderable::getAll() : std::span<Graphics::UserRenderable* const>();
    // All renderables start preparing before culling begins; renderScene calls onFinishPrepare on
    // each one just before updating and drawing it.
    for (Graphics::UserRenderable* renderable : renderables)
        renderable->onPrepare(*m_renderer);
    mCullingFailures.report(view.update(*scene), "Culling");
    const PResult result = renderScene(view, renderables, scene == mWorld, manager, deferred);
    view.releaseVisible();
    if (result != Plinth::PE_OK)
        return result;
    if (const PResult posted = postRender(); posted != Plinth::PE_OK)
        return posted;
    if (displayFlag(kDrawGui))
        mApplication->getGuiContext().render(*m_renderer);
    return Plinth::PE_OK;
}

// Tells whether the frame can go through the manager, and adapts the scene targets when its
// effects need another sample count. With a setting of 4, switching on an effect that reads depth
// changes the count from 4 to 0 and rebuilds only the colour and depth targets.
bool HarvoViewport::preparePostEffects(PPostEffectManager* manager)
{
    if (!manager || !manager->hasActivePostEffects())
        return false;
    const uint8_t samples = chooseSceneSamples(mApplication->getSettings().m_msaaSamples, manager);
    if (samples == mSceneSamples)
        return true;
    // Queued draws may still use the targets' device objects.
    m_renderer->flushCommands();
    mSceneSamples = samples;
    const PResult resized = sizeSceneTargets(samples);
    mPostEffectFailures.report(resized, "Resizing the scene targets");
    return resized == Plinth::PE_OK;
}

PResult HarvoViewport::renderDeferredOpaque(const Plinth::PSceneRenderView& view, PDeferredLighting& deferred,
                                           PRenderTarget* colour)
{
    PRenderer& renderer = *m_renderer;
    // The camera that render has set on the renderer for this frame.
    const Plinth::PRendering::PViewRecord* camera = renderer.getCamera();
    if (!camera)
        return Plinth::PE_NOT_INITIALISED;
    Plinth::PRendering::PD3D11Context& context = Plinth::PRendering::getD3D11Context();
    // The capture is optional: if it cannot begin, the frame goes on without captured emissive
    // surfaces.
    if (deferred.usesInstantLights() && deferred.beginEmissiveCapture(renderer, context) == Plinth::PE_OK) {
        for (const PResult result : {renderer.beginScene(0), renderPhase(view, "CaptureEmissiveSurfaces"),
                                     renderer.endScene()}) {
            if (result != Plinth::PE_OK)
                return result;
        }
        deferred.endEmissiveCapture(renderer, context);
    }
    if (const PResult result = deferred.bindGeometryBuffer(renderer); result != Plinth::PE_OK)
        return result;
    // The geometry buffer is cleared even when opaque drawing is switched off, since the lighting
    // below reads it and would otherwise light the previous frame's surfaces.
    if (const PResult result = renderer.beginScene(PRenderer::kClearColor | PRenderer::kClearDepth);
        result != Plinth::PE_OK)
        return result;
    if (displayFlag(kDrawOpaque)) {
        if (const PResult result = renderPhase(view, "DeferredRender"); result != Plinth::PE_OK)
            return result;
    }
    if (const PResult result = renderer.endScene(); result != Plinth::PE_OK)
        return result;
    // Direct3D 11 does not let a texture be read while it is bound as a target, and the next
    // passes read the buffers just written.
    if (const PResult result = Plinth::PPostProcessing::unbindAllTargets(renderer); result != Plinth::PE_OK)
        return result;
    // A failed shadow resolve or lighting pass leaves that frame's image incomplete; the frame goes on.
    deferred.renderDeferredShadows(deferred.getShadowTarget(), deferred.getNormalDepthTarget(),
                                   deferred.getDepthTarget(), renderer, *camera);
    deferred.renderLighting(renderer, *camera, colour);
    return Plinth::PE_OK;
}

// Each route below ends with exactly one scene open on the right targets, so that the transparent
// objects, particles and renderables after it can be shared. In the plain forward route that is
// the same scene the opaque objects used; the other two close theirs and open a new one.
PResult HarvoViewport::renderScene(Plinth::PSceneRenderView& view,
                                   std::span<Graphics::UserRenderable* const> renderables, bool drawsLevelEmitters,
                                   PPostEffectManager* manager, PDeferredLighting* deferred)
{
    PRenderer& renderer = *m_renderer;
    const float* clear = mApplication->getClearColour();
    for (const PResult result :
         {renderer.setClearDepth(1.0f), renderer.setClearColor(clear[0], clear[1], clear[2], clear[3])}) {
        if (result != Plinth::PE_OK)
            return result;
    }
    // With post effects the scene goes into the viewport's own targets, which the manager's chain
    // reads and brings to the display. Nothing draws a background behind the forward scene, so it
    // clears colour as well as depth either way.
    PRenderTarget* colour = manager ? &mColourTarget.getTarget() : nullptr;
    // A deferred frame's transparent pass tests against the depth its geometry buffer wrote.
    PRenderTarget* depth = deferred ? deferred->getDepthTarget() : manager ? &mDepthTarget.getTarget() : nullptr;
    if (deferred) {
        if (const PResult result = renderDeferredOpaque(view, *deferred, colour); result != Plinth::PE_OK)
            return result;
        if (const PResult result = downsampleSceneDepth(deferred, colour); result != Plinth::PE_OK)
            return result;
        // What draws over the lit image before the transparent objects, against the half-size depth.
        if (Plinth::PRendering::getD3D11Context().m_lowResDepthTexture) {
            for (const PResult result : {bindTargets(renderer, colour, depth), renderer.beginScene(0),
                                         renderPhase(view, "OpaquePostResolve"), renderer.endScene()}) {
                if (result != Plinth::PE_OK)
                    return result;
            }
        }
        manager->endRenderPass(renderer, nullptr, passType("DeferredRender"), colour, depth, true);
        manager->beginRenderPass(renderer, nullptr, passType("Transparent"), colour, depth);
        if (const PResult result = bindTargets(renderer, colour, depth); result != Plinth::PE_OK)
            return result;
        // Flags of 0 clear nothing, which keeps the lit image and the depth the transparent
        // objects are tested against.
        if (const PResult result = renderer.beginScene(0); result != Plinth::PE_OK)
            return result;
    } else if (manager) {
        if (const PResult result = bindTargets(renderer, colour, depth); result != Plinth::PE_OK)
            return result;
        if (const PResult result = manager->beginRenderPass(renderer, nullptr, passType("Opaque"), colour, depth);
            result != Plinth::PE_OK)
            return result;
    }
    if (!deferred) {
        if (const PResult result = renderer.beginScene(PRenderer::kClearColor | PRenderer::kClearDepth);
            result != Plinth::PE_OK)
            return result;
    }
    if (!deferred && displayFlag(kDrawOpaque)) {
        if (const PResult result = renderPhase(view, "Opaque"); result != Plinth::PE_OK)
            return result;
    }
    if (manager && !deferred) {
        if (const PResult result = renderer.endScene(); result != Plinth::PE_OK)
            return result;
        // Only a deferred frame has the material of the particles' half-size depth.
        if (const PResult result = downsampleSceneDepth(nullptr, colour); result != Plinth::PE_OK)
            return result;
        // An effect that fails leaves the image it was given; the frame goes on.
        manager->endRenderPass(renderer, nullptr, passType("Opaque"), colour, depth, true);
        manager->beginRenderPass(renderer, nullptr, passType("Transparent"), colour, depth);
        if (const PResult result = bindTargets(renderer, colour, depth); result != Plinth::PE_OK)
            return result;
        if (const PResult result = renderer.beginScene(0); result != Plinth::PE_OK)
            return result;
    }
    // This flag also governs the particles, both the level's and the spawned effects.
    if (displayFlag(kDrawTransparent)) {
        if (const PResult result = renderPhase(view, "Transparent"); result != Plinth::PE_OK)
            return result;
        // The level's particles are the game world's, never a loading screen's.
        if (drawsLevelEmitters) {
            if (const PResult result = mApplication->getVfxManager().renderLevelEmitters(renderer);
                result != Plinth::PE_OK)
                return result;
            // The effects the game spawned, as their emitters showed them in this frame's update.
            if (const PResult result = mApplication->getVfxManager().render(renderer, nullptr); result != Plinth::PE_OK)
                return result;
        }
    }
    // These are drawn after the transparent phase whatever the display flags say.
    for (Graphics::UserRenderable* renderable : renderables) {
        renderable->onFinishPrepare();
        renderable->onUpdate();
        renderable->onRender(renderer);
    }
    if (const PResult result = renderer.endScene(); result != Plinth::PE_OK)
        return result;
    return manager ? finishPostEffects(*manager, colour, depth) : Plinth::PE_OK;
}

// Closes the transparent pass and hands the image to the manager's chain. The targets are unbound
// first because the chain is about to read them.
PResult HarvoViewport::finishPostEffects(PPostEffectManager& manager, PRenderTarget* colour, PRenderTarget* depth)
{
    PRenderer& renderer = *m_renderer;
    if (const PResult result = bindTargets(renderer, nullptr, nullptr); result != Plinth::PE_OK)
        return result;
    // No pass reads a multisampled texture: the chain starts from the resolved copy.
    PRenderTarget* image = colour;
    // With a count of 4 the colour is resolved into the single-sample copy and the chain reads
    // that; with 0 the colour target is read directly and no copy is made.
    if (colour && colour->m_msaaType) {
        image = &mResolvedColourTarget.getTarget();
        if (const PResult result = renderer.stretchBlit(PRenderTargetBinding(image, 0), PRenderTargetBinding(colour, 0), 0);
            result != Plinth::PE_OK)
            return result;
    }
    return manager.endRenderPass(renderer, nullptr, passType("Transparent"), image, depth, true);
}

} // namespace Vornak::Application
