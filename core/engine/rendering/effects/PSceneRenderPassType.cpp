/*
 * Constructs the built-in pass types at start-up, creates further ones on demand when a name is
 * not yet listed, and numbers the listed types so that an id can index an effect variant's pass
 * lookup. Numbering writes each type's id, the shared id count and the extra storage size in the
 * PEffectVariant class descriptor, which have to agree. It therefore has to happen after the types
 * are registered and before the first variants are fixed up, since that fix-up locks it until
 * resetIds.
 */
#include "engine/rendering/effects/PSceneRenderPassType.h"

#include <iterator>

#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/vocabulary/PNamedSemanticPool.h"
#include "engine/core/vocabulary/PStaticValues.h"
#include "engine/rendering/effects/PEffectVariant.h"

namespace Plinth {

using PRendering::PSceneRenderPassType;

namespace {

// The renderer's own passes, then the post effects' ones, in construction order.
constexpr const char* RenderPassTypeNames[] = {
    "Opaque",
    "OpaquePostResolve",
    "Transparent",
    "Shadow",
    "ShadowTransparent",
    "ZPrePass",
    "DeferredRender",
    "CaptureEmissiveSurfaces",
    "CaptureTriangleGeometry",
    "NULL",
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

// Array order matters: the registry lists newest first, so reordering or inserting names here
// shifts the ids that the parameterless assignIds hands out.
PStaticValues<PSceneRenderPassType, std::size(RenderPassTypeNames)> s_renderPassTypes(
    RenderPassTypeNames, [](const char* name) { return PSceneRenderPassType(name); });

// Built on first use, after the static values, so it is destroyed before them.
PNamedSemanticPool<PSceneRenderPassType>& dynamicTypes()
{
    static PNamedSemanticPool<PSceneRenderPassType> pool("PSceneRenderPassType");
    return pool;
}

} // namespace

namespace PRendering {

PSceneRenderPassType* PSceneRenderPassType::findOrCreate(const char* name)
{
    // Looking without regard to case first keeps one type per spelling: "opaque" gives the static
    // "Opaque" instead of adding a dynamic type beside it.
    if (PSceneRenderPassType* known = findNoCase(name))
        return known;
    return dynamicTypes().findOrCreate(name, true);
}

PResult PSceneRenderPassType::getAllTypes(PArray<PSceneRenderPassType*>& types)
{
    return PNamedSemanticDescriptorForType<PSceneRenderPassType>::collectValues(types);
}

PResult PSceneRenderPassType::getTypeFromName(const char* name, PSceneRenderPassType*& type)
{
    // An unknown name is created here, so PE_NOT_FOUND means that creation failed, not that the
    // name was new.
    type = findOrCreate(name);
    return type ? PE_OK : PE_NOT_FOUND;
}

// Pointers to dynamic types, such as a pass's m_passType, dangle after this, so whatever holds
// them must be gone or repointed first.
void PSceneRenderPassType::removeDynamicTypes() { dynamicTypes().releaseAll(); }

uint32_t PSceneRenderPassType::getDynamicTypeCount() { return dynamicTypes().getCount(); }

PResult PSceneRenderPassType::assignIds()
{
    if (s_idsLocked)
        return PE_DUPLICATE_NAME;
    clearIds();
    uint32_t count = 0;
    // With only the built-in types listed, the last name, "ShadowSpotLight", gets 0 and
    // "ShadowPointLight" gets 1.
    for (PSceneRenderPassType* type = getFirst(); type; type = type->getNext())
        type->m_id = int32_t(count++);
    setIdCount(count);
    return PE_OK;
}

PResult PSceneRenderPassType::assignIds(PSceneRenderPassType* const* types, uint32_t count)
{
    if (s_idsLocked)
        return PE_DUPLICATE_NAME;
    // Checked before clearIds so that a failed call keeps the previous numbering. Null with a
    // count of 0 passes and leaves every listed type at -1.
    if (!types && count)
        return PE_NULL_POINTER;
    clearIds();
    uint32_t numbered = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // Skipped nulls leave no gap: {A, null, B} gives A 0 and B 1, with a count of 2.
        if (types[i])
            types[i]->m_id = int32_t(numbered++);
    }
    setIdCount(numbered);
    return PE_OK;
}

void PSceneRenderPassType::clearIds()
{
    for (PSceneRenderPassType* type = getFirst(); type; type = type->getNext())
        type->m_id = -1;
}

void PSceneRenderPassType::resetIds()
{
    // Takes effect even while locked, being the one place that lifts the lock.
    s_idCount = 0;
    getClassDescriptorFor<PEffectVariant>().setInstanceExtraSize(0, 0);
    s_idsLocked = false;
}

void PSceneRenderPassType::setIdCount(uint32_t count)
{
    s_idCount = count;
    // Each variant's lookup takes one pointer slot per id, so this size must follow the count: 3
    // types need 24 bytes with 8-byte pointers.
    getClassDescriptorFor<PEffectVariant>().setInstanceExtraSize(uint32_t(count * sizeof(void*)), alignof(void*));
}

} // namespace PRendering

template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PSceneRenderPassType>()
{
    // Built on the first call, so it is also ready for callers that run during static
    // initialisation.
    static PNamedSemanticDescriptorForDynamicType<PSceneRenderPassType> descriptor("PSceneRenderPassType");
    return descriptor;
}

} // namespace Plinth
