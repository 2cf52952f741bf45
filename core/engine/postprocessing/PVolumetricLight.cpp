/*
 * Holds what the volumetric light pass needs between frames and records the pass on request. The
 * target and the material are set up by separate calls, in either order, and both must be in place
 * before the first render. Each render checks the stored target against the textures it is given,
 * writes both textures into the working material's parameter buffer and then draws one full-screen
 * pass into the target.
 */
#include "engine/postprocessing/PVolumetricLight.h"

#include "engine/postprocessing/PPostProcessingResources.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"

namespace Plinth::PPostProcessing {

using namespace PRendering;

namespace {

// A null texture counts as unreadable, which is how a missing shadow texture is refused.
bool hasReadableMemory(const PTexture2D* texture)
{
    return texture && (texture->m_memoryType == 0 || texture->m_memoryType == 1);
}

} // namespace

PVolumetricLightD3D11::~PVolumetricLightD3D11() { releaseRenderTargetData(m_volumeTarget); }

PResult PVolumetricLightD3D11::createRenderTargets(PCluster& cluster, uint32_t width, uint32_t height)
{
    // Tested here as well as in setVolumeTarget, so that a second call does not leave an unused
    // target in the cluster.
    if (m_volumeTarget)
        return PE_ALREADY_SET;
    PResult error = PE_OK;
    // The shift rounds down: 1280 x 720 gives 320 x 180, and a width of 1283 gives 320 too.
    PRenderTarget* target =
        createRenderTarget(cluster, width >> 2, height >> 2, PTextureFormatBase::findStaticFormat("L8"), 0, 0, &error);
    if (!target)
        return error;
    return setVolumeTarget(target);
}

PResult PVolumetricLightD3D11::setVolumeTarget(PRenderTarget* target)
{
    if (m_volumeTarget)
        return PE_ALREADY_SET;
    if (!hasFormat(texture2DOf(target), "L8"))
        return PE_INVALID_ARGUMENT;
    m_volumeTarget = target;
    return PE_OK;
}

PResult PVolumetricLightD3D11::bindMaterial(PCluster& cluster, PEffectVariant& effectVariant)
{
    if (PMaterial* material = buildWorkingMaterial(cluster, effectVariant, nullptr, nullptr, m_materials))
        m_workingMaterial = material;
    m_depthBufferParameter = findShaderParameterDefinition(effectVariant, "DepthBuffer");
    m_shadowBufferParameter = findShaderParameterDefinition(effectVariant, "ShadowBuffer");
    return PE_OK;
}

PResult PVolumetricLightD3D11::renderVolumetricLight(PRenderer& renderer, PTexture2D* depthTexture,
                                                     PTexture2D* shadowTexture)
{
    const PTexture2D* volume = texture2DOf(m_volumeTarget);
    if (!volume || !m_workingMaterial)
        return PE_NOT_INITIALISED;
    // The same rounding shift as in createRenderTargets, so a depth width that is not a multiple
    // of four still matches its target.
    if (!depthTexture || volume->m_width != depthTexture->m_width >> 2 ||
        volume->m_height != depthTexture->m_height >> 2 || !hasFormat(volume, "L8"))
        return PE_INVALID_ARGUMENT;
    if (m_mode != 0 && m_mode != 2)
        return PE_INVALID_ARGUMENT;
    if (!hasReadableMemory(depthTexture) || !hasReadableMemory(shadowTexture))
        return PE_INVALID_ARGUMENT;
    PParameterBuffer& buffer = *m_workingMaterial->m_parameterBuffer;
    // Both writes come before the draw, and a refused one returns at once, so nothing is drawn
    // with only one of the textures replaced.
    if (const PResult written =
            writeTextureParameter(buffer, m_depthBufferParameter, depthTexture, getPointClampSampler());
        written != PE_OK)
        return written;
    if (const PResult written =
            writeTextureParameter(buffer, m_shadowBufferParameter, shadowTexture, getPointClampSampler());
        written != PE_OK)
        return written;
    return drawFullScreenPass(renderer, m_volumeTarget, PSceneRenderPassType::find("RenderVolumetricLight"),
                              m_materials);
}

} // namespace Plinth::PPostProcessing
