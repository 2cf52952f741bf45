/*
 * Keeps the pass types known by name in advance as static objects built from one table, and makes
 * further ones on request from a pool. A lookup by name goes through the pool, which answers with
 * a type already listed under that name before it makes a new one, so both kinds reach callers as
 * the same sort of pointer. They differ in lifetime: releasing the dynamic types frees the pool's
 * objects and leaves the static ones alone. Both kinds hold value 0 here and start with id -1
 * until ids are assigned.
 */
#include "engine/rendering/PSceneRenderPassType.h"

#include <iterator>

#include "engine/core/vocabulary/PNamedSemanticPool.h"
#include "engine/core/vocabulary/PStaticValues.h"

namespace Plinth {

using PRendering::PSceneRenderPassType;

namespace {

// The renderer's own passes, then the post effects' ones, in construction order.
constexpr const char* RenderPassTypeNames[] = {
    "CaptureEmissiveSurfaces",
    "CaptureTriangleGeometry",
    "DeferredRender",
    "NULL",
    "Opaque",
    "OpaquePostResolve",
    "Shadow",
    "ShadowTransparent",
    "Transparent",
    "ZPrePass",
    "AddToInscatter",
    "AddToIrradiance",
    "BetweenBlurTiledPass",
    "BlockerSearch",
    "Cel",
    "CelInverted",
    "CompositeParticles",
    "CompositeParticlesOver",
    "CompositeParticlesSimple",
    "CompositeScreenSpaceReflection",
    "CompositeToScreen",
    "CompositeToScreenTiled",
    "ConvertShadowToExponential",
    "CopyCompositedOutputToScreen",
    "CopyGaussianBlurToScreen",
    "CopyInscatter",
    "CopyIrradiance",
    "CopyNoMLAA",
    "DownsampleColorBuffer",
    "DownsampleDepth",
    "DownsampleScreenSpaceReflectionDepth",
    "FullBlurTiledPass",
    "GaussianBlur",
    "GenerateGlowBuffer",
    "GenerateLightScattering",
    "GenerateLightScatteringInstantLights",
    "GenerateLightingInstantLightsTiled",
    "GenerateLightingTiled",
    "GenerateVelocityBuffer",
    "InitialiseInscattering",
    "LowResParticles",
    "NoBlurTiledPass",
    "PrecomputeMultipleIrradiance",
    "PrecomputeMultipleScattering",
    "PrecomputeRadiance",
    "PrecomputeSingleIrradiance",
    "PrecomputeSingleScattering",
    "PrecomputeTransmittance",
    "RenderAtmosphere",
    "RenderAtmosphereInverted",
    "RenderCameraMotionBlur",
    "RenderCameraMotionBlurInverted",
    "RenderDirectionalLight",
    "RenderDoFComposite",
    "RenderDoFHorizontal",
    "RenderDoFVertical",
    "RenderEdgeDetect",
    "RenderEdgeLength",
    "RenderEdgeLength0",
    "RenderFXAA",
    "RenderFXAAInverted",
    "RenderGaussianBlurX",
    "RenderGaussianBlurY",
    "RenderGaussianBlurYComposite",
    "RenderGaussianBlurYCompositeCombine",
    "RenderHorizVertMLAA",
    "RenderMLAA",
    "RenderMotionBlur",
    "RenderMotionBlurInverted",
    "RenderNoMLAA",
    "RenderPointLight",
    "RenderRGBL",
    "RenderScreenSpaceReflection",
    "RenderSpotLight",
    "RenderTextures",
    "RenderVolumetricLight",
    "ResetTextures",
    "ScreenSpaceReflectionPrePass",
    "ShadowDirectionalLight",
    "ShadowPointLight",
    "ShadowSpotLight",
};

// The table's length sets the number of objects, so a name added there needs no other edit. A name
// entered twice would still get an object, but the second would stay unlisted. "NULL" is an
// ordinary four-letter name here, not a null pointer, so it is listed like the rest.
PStaticValues<PSceneRenderPassType, std::size(RenderPassTypeNames)> s_renderPassTypes(
    RenderPassTypeNames, [](const char* name) { return PSceneRenderPassType(name, 0); });

// Built on first use, after the static values, so it is destroyed before them.
PNamedSemanticPool<PSceneRenderPassType>& dynamicTypes()
{
    // Whichever of the three functions below runs first builds the pool, even if it only asks for
    // the count.
    static PNamedSemanticPool<PSceneRenderPassType> pool("PSceneRenderPassType");
    return pool;
}

} // namespace

namespace PRendering {

PSceneRenderPassType* PSceneRenderPassType::findOrCreateByName(const char* name)
{
    // The second argument is the value given to a newly made type; a type found by name keeps its
    // own.
    return dynamicTypes().findOrCreate(name, uint8_t(0));
}

// Pointers that findOrCreateByName returned for run-time types dangle after this call, while those
// to the static types stay valid.
void PSceneRenderPassType::releaseDynamicTypes() { dynamicTypes().releaseAll(); }

uint32_t PSceneRenderPassType::getDynamicTypeCount() { return dynamicTypes().getCount(); }

} // namespace PRendering

template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PSceneRenderPassType>()
{
    static PNamedSemanticDescriptorForDynamicType<PSceneRenderPassType> descriptor("PSceneRenderPassType");
    return descriptor;
}

} // namespace Plinth
