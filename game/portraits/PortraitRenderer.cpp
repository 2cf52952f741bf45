/*
 * Draws one character at a time into a tile-sized target and copies the result into a tile of an
 * atlas. createRenderTargets has to succeed first, because renderMugshot refuses to work without
 * targets. renderMugshot then places the camera, draws the shadow map, draws the portrait and
 * copies it, and a failed step skips the drawing steps after it. The renderer's ambient colour and
 * camera are borrowed for this, so the code that puts them back and empties the light list runs
 * whether or not a step failed.
 */
#include "game/portraits/PortraitRenderer.h"

#include "engine/core/maths/PMatrix.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/instances/PLightType.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PShadowCasterType.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/renderer/PRenderThread.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PTextureFormatBase.h"
#include "game/graphics/MaterialParameters.h"
#include "game/portraits/CardPoses.h"
#include "game/portraits/MugShotAtlasLayout.h"
#include "game/presentation/PresentationRenderPasses.h"

namespace Vornak::dov {

using Plinth::PResult;
using Plinth::PRendering::PRenderer;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Vector3;

namespace {

// The studio's ambient light: twelve directions and their linear colours; only their colours
// reach the flat ambient term.
constexpr float kAmbientSamples[12][3] = {
    {0.207059f, 0.211765f, 0.254118f}, {0.207059f, 0.211765f, 0.254118f}, {0.207059f, 0.211765f, 0.254118f},
    {0.207059f, 0.211765f, 0.254118f}, {0.151961f, 0.110784f, 0.073529f}, {0.438235f, 0.620588f, 0.688235f},
    {0.151961f, 0.110784f, 0.073529f}, {0.151961f, 0.110784f, 0.073529f}, {0.151961f, 0.110784f, 0.073529f},
    {0.151961f, 0.110784f, 0.073529f}, {0.151961f, 0.110784f, 0.073529f}, {0.205882f, 0.207843f, 0.208824f},
};

// The light stands 20 units from its target: the offsets 8.993, -8.883 and 15.499 have squares
// that sum to 400. The target is thus midway between kShadowNear (10) and kShadowFar (30), and
// moving the light means checking both distances again.
const Point3 kLightEye(8.993179f, -8.882640f, 17.499081f);
const Point3 kLightTarget(0.0f, 0.0f, 2.0f);
// Up for the light and the camera alike. A look-at has no defined roll when it looks along this
// axis, so a camera row must not point straight up or down.
const Vector3 kUp(0.0f, 0.0f, 1.0f);

// The shadow map's depth bias, in the shadow caster's units.
constexpr float kShadowBias = 0.01f;
// The copy's sampler: bilinear, clamped at the portrait's edges.
constexpr uint32_t kLinearFilter = 1;
constexpr uint32_t kClampWrap = 0;

// Reports the first failure but stops nothing: the braced list is evaluated in full, left to
// right, before the body runs. A call written after a failed one is still made, so closing calls
// such as endScene happen regardless, and the written order is the order of issue. A step that
// must not follow a failure needs a check of its own.
PResult firstFailure(std::initializer_list<PResult> results)
{
    for (const PResult result : results) {
        if (result != Plinth::PE_OK)
            return result;
    }
    return Plinth::PE_OK;
}

PResult renderPass(PRenderer& renderer, Plinth::PRendering::PSceneRenderPassType* pass,
                   PortraitRenderer::MeshList meshes)
{
    // An empty list counts as success and leaves the current pass type alone, so a portrait
    // without a backdrop needs no special case.
    if (meshes.empty())
        return Plinth::PE_OK;
    renderer.setCurrentPassType(pass);
    return renderer.renderMeshInstances(meshes.data(), meshes.data() + meshes.size(), nullptr, 0, nullptr);
}

PResult renderPass(PRenderer& renderer, const char* pass, PortraitRenderer::MeshList meshes)
{
    return renderPass(renderer, Plinth::PRendering::PSceneRenderPassType::findOrCreate(pass), meshes);
}

} // namespace

// Wires the members together by address: the light to its matrix, the caster to the light, the
// split to the shadow target and the camera to its matrix. The object must therefore stay where it
// was built, which the deleted copy operations ensure. No renderer is needed yet; the split gets
// the shadow target's address before createRenderTargets sets that target up.
PortraitRenderer::PortraitRenderer()
{
    mKeyLight.setColorRGBA(0.9f, 0.854118f, 0.825882f, 1.0f);
    mKeyLight.m_lightType = &Plinth::PRendering::PLightType::getBuiltIn(Plinth::PRendering::PLightType::BuiltIn::Spot);
    mKeyLight.setInnerConeAngle(0.05f);
    mKeyLight.setOuterConeAngle(0.1f);
    mKeyLight.setIntensity(1.1f);
    mKeyLight.setRange(60.0f, 64.0f);
    Matrix4 placement;
    mLightMatrix.setMatrix(Plinth::makeLookAtMatrix4(placement, kLightEye, kLightTarget, kUp));
    mKeyLight.setLocalToWorldMatrix(&mLightMatrix);
    // The key light casts the character's shadow: one split over the spot light's cone.
    mShadowCaster.attachToLight(&mKeyLight, Plinth::PRendering::PShadowCasterType::findByName("PCFShadowMap"), 1);
    mShadowCaster.m_zbias = kShadowBias;
    // This follows attachToLight, which was asked for one split; drawShadowMap reads only the
    // first.
    for (uint32_t i = 0; i < mShadowCaster.m_splits.getCount(); ++i) {
        Plinth::PRendering::PShadowSplit& split = mShadowCaster.m_splits[i];
        split.m_nearDepth = kShadowNear;
        split.m_farDepth = kShadowFar;
        split.m_depthRenderTarget = &mShadowMap.getTarget();
        split.m_width = int32_t(kShadowMapSide);
        split.m_height = int32_t(kShadowMapSide);
    }
    mCopySampler.setMinFilter(kLinearFilter);
    mCopySampler.setMagFilter(kLinearFilter);
    mCopySampler.setWrapS(kClampWrap);
    mCopySampler.setWrapT(kClampWrap);
    mCamera.m_localToWorldMatrix = &mCameraMatrix;
    mCamera.updateProjection();
}

PortraitRenderer::~PortraitRenderer()
{
    for (Plinth::PSceneRenderBuffer& atlas : mAtlases)
        atlas.release();
    mColour.release();
    mDepth.release();
    mShadowMap.release();
    // Cuts the caster's link to the light while both members still exist.
    mShadowCaster.attachToLight(nullptr, nullptr, 0);
}

std::array<float, 3> PortraitRenderer::ambientColour()
{
    std::array<float, 3> sum{};
    for (const auto& sample : kAmbientSamples) {
        // Dividing each sample before adding makes the sum the mean. For red, four samples of
        // 0.207059, six of 0.151961, one of 0.438235 and one of 0.205882 give about 0.199.
        for (uint32_t c = 0; c < 3; ++c)
            sum[c] += sample[c] / float(std::size(kAmbientSamples));
    }
    return sum;
}

PResult PortraitRenderer::createRenderTargets(PRenderer& renderer)
{
    using Plinth::PRendering::PTextureFormatBase;
    const PTextureFormatBase* colour = PTextureFormatBase::findStaticFormat("RGBA8");
    const PTextureFormatBase* depth = PTextureFormatBase::findStaticFormat("DEPTH24");
    for (uint32_t i = 0; i < kAtlasCount; ++i) {
        if (const PResult result = mAtlases[i].setUp(kMugShotAtlasSide, kMugShotAtlasSide, colour);
            result != Plinth::PE_OK)
            return result;
        const Plinth::PRendering::PRenderTargetBinding target(&mAtlases[i].getTarget(), 0);
        // Beginning the scene is what clears the atlas, so an empty scene is enough. Tiles that
        // have no portrait yet are then transparent instead of holding whatever the new texture
        // contained.
        if (const PResult result = firstFailure({renderer.setClearColor(0.0f, 0.0f, 0.0f, 0.0f),
                                                 renderer.setRenderTarget(&target, 0),
                                                 renderer.setDepthRenderTarget(nullptr),
                                                 renderer.beginScene(PRenderer::kClearColor), renderer.endScene(),
                                                 renderer.setRenderTarget(nullptr, 0)});
            result != Plinth::PE_OK)
            return result;
    }
    // Colour and depth are bound together and so share one size; the shadow map is bound alone and
    // can have its own.
    if (const PResult result =
            firstFailure({mColour.setUp(kMugShotTileWidth, kMugShotTileHeight, colour),
                          mDepth.setUp(kMugShotTileWidth, kMugShotTileHeight, depth),
                          mShadowMap.setUp(kShadowMapSide, kShadowMapSide, depth)});
        result != Plinth::PE_OK)
        return result;
    // Set only after everything was made, so a failure half-way leaves renderMugshot refusing
    // every call although some targets exist.
    mHasTargets = true;
    return Plinth::PE_OK;
}

// Only the quad's first material is bound. The member is assigned last, so a refused quad leaves
// the earlier choice in force, and null skips the binding and returns copyIntoTile to the blit.
// The quad is not owned: it must stay alive until it is replaced or no more portraits are drawn.
PResult PortraitRenderer::setCopyQuad(Plinth::PRendering::PMeshInstance* quad)
{
    const Plinth::PGeometry::PMaterialSet* materials = quad ? &quad->getMaterialSet() : nullptr;
    Plinth::PRendering::PMaterial* material =
        materials && materials->getMaterialCount() > 0 ? materials->getMaterial(0) : nullptr;
    if (quad && !material)
        return Plinth::PE_NOT_FOUND;
    if (material) {
        if (const PResult result = mColour.bindTexture(*material, &mCopySampler, "CopyFromBuffer");
            result != Plinth::PE_OK)
            return result;
        // An effect without the sampler reads the portrait through its own.
        Graphics::SetShaderSamplerByName(*material, "LinearClampSampler", &mCopySampler);
    }
    mCopyQuad = quad;
    return Plinth::PE_OK;
}

// Wipes every tile of the atlas at once, so portraits already copied into it have to be drawn
// again.
PResult PortraitRenderer::clearAtlas(PRenderer& renderer, uint32_t atlas)
{
    const Plinth::PRendering::PRenderTargetBinding target(&mAtlases[atlas].getTarget(), 0);
    return firstFailure({renderer.setClearColor(kAtlasClear[0], kAtlasClear[1], kAtlasClear[2], kAtlasClear[3]),
                         renderer.setRenderTarget(&target, 0), renderer.setDepthRenderTarget(nullptr),
                         renderer.beginScene(PRenderer::kClearColor), renderer.endScene(),
                         renderer.setRenderTarget(nullptr, 0)});
}

void PortraitRenderer::placeCamera(const PortraitCameraRow& row)
{
    mCamera.setNearPlane(kPortraitNear);
    mCamera.setFarPlane(kPortraitFar);
    mCamera.m_aspect = kPortraitAspect;
    mCamera.m_FOV = portraitFieldOfView(row);
    mCamera.updateProjection();
    const std::array<float, 3> placed = portraitEye(row);
    const Point3 eye(placed[0], placed[1], placed[2]);
    const Vector3 direction(row.mDirection[0], row.mDirection[1], row.mDirection[2]);
    Matrix4 placement;
    // The look-at wants a point, so the direction is added to the eye; its length does not matter
    // as long as it is not zero.
    mCameraMatrix.setMatrix(Plinth::makeLookAtMatrix4(placement, eye, eye + direction, kUp));
    Plinth::prepareCameraView(mCamera);
    // Comes last because the record is what the renderer gets: projection and placement must both
    // be final by now.
    mCamera.fillViewRecord();
}

PResult PortraitRenderer::renderMugshot(PRenderer& renderer, uint32_t atlas, uint32_t tile,
                                        const PortraitCameraRow& row, MeshList character, MeshList backdrop)
{
    // Refused before any renderer state is touched, so this return has nothing to put back.
    if (!mHasTargets || atlas >= kAtlasCount || tile >= kMugShotTileCount)
        return Plinth::PE_INVALID_ARGUMENT;
    // Precedes the shadow map too, since updateSplits is given this camera's view record.
    placeCamera(row);
    const Plinth::PRendering::PViewRecord* previousCamera = renderer.getCamera();
    Plinth::PRendering::PD3D11Context& context = Plinth::PRendering::getD3D11Context();
    // Copied by value, because the context's own array is overwritten just below.
    const std::array<float, 3> previousAmbient = {context.m_ambientColor[0], context.m_ambientColor[1],
                                                  context.m_ambientColor[2]};
    const std::array<float, 3> ambient = ambientColour();
    for (uint32_t c = 0; c < 3; ++c)
        context.m_ambientColor[c] = ambient[c];
    const Plinth::PRendering::PLight* lights[] = {&mKeyLight};
    renderer.setLights(lights, 1);
    PResult result = drawShadowMap(renderer, character);
    // The shadow pass left the renderer looking from the light, so the portrait's camera can only
    // be set after it.
    renderer.setCamera(mCamera.getViewRecord());
    if (result == Plinth::PE_OK)
        result = drawPortrait(renderer, character, backdrop);
    // A portrait that failed is not copied, and its tile keeps what it held.
    if (result == Plinth::PE_OK)
        result = copyIntoTile(renderer, atlas, tile);
    // Whoever draws next sets lights of his own; none of the portrait's may outlive it.
    renderer.setLights(nullptr, 0);
    for (uint32_t c = 0; c < 3; ++c)
        context.m_ambientColor[c] = previousAmbient[c];
    if (previousCamera)
        renderer.setCamera(*previousCamera);
    // Portraits are drawn in the simulation step, and the character is re-dressed before the frame
    // ends: his old meshes and their material copies go then, and a draw still waiting for the
    // render thread would read their freed parameters (their samplers among them). So the draws go
    // to the render thread now, and the step waits until it has run them.
    if (const PResult flushed = renderer.flushCommands(); result == Plinth::PE_OK)
        result = flushed;
    // Reached after a failure as well, since part of the draws may already be recorded by then.
    Plinth::PRendering::flushRenderThread();
    return result;
}

PResult PortraitRenderer::drawShadowMap(PRenderer& renderer, MeshList character)
{
    // The spot light's cone seen from the light, looked through by the shadow pass.
    if (const PResult result = mShadowCaster.updateSplits(mCamera.getViewRecord()); result != Plinth::PE_OK)
        return result;
    const Plinth::PRendering::PShadowSplit& split = mShadowCaster.m_splits[0];
    // Copied after updateSplits, so that the depth is drawn with the matrices the split now holds.
    mShadowView.m_viewMatrix = Plinth::PMatrix4x3(split.m_viewMatrix);
    mShadowView.m_projectionMatrix = split.m_projectionMatrix;
    mShadowView.m_viewProjectionMatrix = split.m_viewProjectionMatrix;
    mShadowView.m_worldMatrix = Plinth::PMatrix4x3(mLightMatrix.getMatrix4());
    mShadowView.m_hasWorldMatrix = true;
    mShadowView.m_nearPlane = split.m_nearDepth;
    mShadowView.m_farPlane = split.m_farDepth;
    // A mesh keeps the context variant of its first draw: the key light is in the list already, so
    // that the portrait after it is drawn lit and shadowed.
    renderer.setCamera(mShadowView);
    const Plinth::PRendering::PRenderTargetBinding depth(&mShadowMap.getTarget(), 0);
    // Depth only, with no colour target. It is cleared to 1, the farthest depth, so that places
    // the character does not cover count as unshadowed.
    if (const PResult result = firstFailure(
            {renderer.setRenderTarget(nullptr, 0), renderer.setDepthRenderTarget(&depth), renderer.setClearDepth(1.0f),
             renderer.beginScene(PRenderer::kClearDepth), renderer.setViewport(0, 0, kShadowMapSide, kShadowMapSide),
             renderer.setScissorRect(0, 0, kShadowMapSide, kShadowMapSide)});
        result != Plinth::PE_OK)
        return result;
    // The backdrop is not handed to this step and so casts no shadow.
    const PResult drawn = renderPass(renderer, "Shadow", character);
    // The scene is ended even when the draw failed, and the draw's code takes precedence over the
    // ending's. The map has to be unbound before the portrait reads it, because Direct3D 11 does
    // not let a texture be a target and a shader input at once.
    const PResult ended = firstFailure({renderer.endScene(), renderer.setDepthRenderTarget(nullptr)});
    return drawn != Plinth::PE_OK ? drawn : ended;
}

PResult PortraitRenderer::drawPortrait(PRenderer& renderer, MeshList character, MeshList backdrop)
{
    const Plinth::PRendering::PRenderTargetBinding colour(&mColour.getTarget(), 0);
    const Plinth::PRendering::PRenderTargetBinding depth(&mDepth.getTarget(), 0);
    // Alpha starts at zero, so whatever no mesh covers stays transparent in the tile.
    if (const PResult result = firstFailure(
            {renderer.setRenderTarget(&colour, 0), renderer.setDepthRenderTarget(&depth), renderer.setClearDepth(1.0f),
             renderer.setClearColor(0.0f, 0.0f, 0.0f, 0.0f),
             renderer.beginScene(PRenderer::kClearColor | PRenderer::kClearDepth),
             renderer.setViewport(0, 0, kMugShotTileWidth, kMugShotTileHeight)});
        result != Plinth::PE_OK)
        return result;
    // All the passes are tried even if one fails, and a later failure replaces an earlier one in
    // drawn. The transparent pass comes last because blending needs the opaque surfaces behind it
    // to be in place.
    PResult drawn = renderPass(renderer, "Opaque", character);
    if (const PResult result = renderPass(renderer, "Opaque", backdrop); result != Plinth::PE_OK)
        drawn = result;
    if (const PResult result = renderPass(renderer, "Transparent", backdrop); result != Plinth::PE_OK)
        drawn = result;
    // The colour target stays bound here; copyIntoTile replaces it with the atlas before the
    // portrait is read.
    const PResult ended = firstFailure({renderer.endScene(), renderer.setDepthRenderTarget(nullptr)});
    return drawn != Plinth::PE_OK ? drawn : ended;
}

PResult PortraitRenderer::copyIntoTile(PRenderer& renderer, uint32_t atlas, uint32_t tile)
{
    const Plinth::PRendering::PRenderTargetBinding target(&mAtlases[atlas].getTarget(), 0);
    const Plinth::PRendering::PRenderTargetBinding portrait(&mColour.getTarget(), 0);
    const MugShotTileRect rect = mugShotViewportTile(tile);
    if (mCopyQuad) {
        // The quad covers the tile's viewport and reads the whole portrait.
        Plinth::PRendering::PMeshInstance* const quad[] = {mCopyQuad};
        // beginScene gets no clear flags, so the portraits in the atlas' other tiles survive.
        // Viewport and scissor both confine the quad to its own tile.
        if (const PResult result = firstFailure({renderer.setRenderTarget(&target, 0),
                                                 renderer.setDepthRenderTarget(nullptr), renderer.beginScene(0),
                                                 renderer.setViewport(rect.mX, rect.mY, rect.mWidth, rect.mHeight),
                                                 renderer.setScissorRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight)});
            result != Plinth::PE_OK)
            return result;
        const PResult drawn = renderPass(renderer, &CopyFullScreenBufferPass, quad);
        const PResult ended = firstFailure({renderer.endScene(), renderer.setRenderTarget(nullptr, 0)});
        return drawn != Plinth::PE_OK ? drawn : ended;
    }
    // Without the quad the copy is a blit of the whole portrait drawn into the tile's viewport.
    // Blits run outside any scene, so an empty scene first puts the atlas in place, which the
    // tile's viewport is counted in.
    return firstFailure({renderer.setRenderTarget(&target, 0), renderer.beginScene(0), renderer.endScene(),
                         renderer.setViewport(rect.mX, rect.mY, rect.mWidth, rect.mHeight),
                         renderer.setScissorRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight),
                         renderer.stretchBlit(target, portrait, 1), renderer.setRenderTarget(nullptr, 0)});
}

} // namespace Vornak::dov
