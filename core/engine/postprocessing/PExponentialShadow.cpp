/*
 * Turns a depth shadow map into an exponential one with a single full-screen pass into a float
 * target. A caller first makes the two targets or hands them over, then binds a material, then
 * converts; converting earlier returns PE_NOT_INITIALISED. Both ways of supplying targets pass
 * through setShadowTargets and its checks, so the conversion tests just the shadow map's format
 * and its size against theirs.
 */
#include "engine/postprocessing/PExponentialShadow.h"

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

bool sameSize(const PTexture2D& a, const PTexture2D& b) { return a.m_width == b.m_width && a.m_height == b.m_height; }

} // namespace

PExponentialShadowD3D11::~PExponentialShadowD3D11()
{
    // Targets handed over through setShadowTargets are released here as well, so their data must
    // not be used once this object is gone.
    releaseRenderTargetData(m_exponentialTarget);
    releaseRenderTargetData(m_secondTarget);
}

PResult PExponentialShadowD3D11::createRenderTargets(PCluster& cluster, uint32_t width, uint32_t height)
{
    // Checked before anything is made, so a repeated call creates nothing; setShadowTargets tests
    // again because it can be called directly.
    if (m_exponentialTarget || m_secondTarget)
        return PE_ALREADY_SET;
    PResult error = PE_OK;
    PRenderTarget* exponential =
        createRenderTarget(cluster, width, height, PTextureFormatBase::findStaticFormat("R32F"), 0, 0, &error);
    if (!exponential)
        return error;
    PRenderTarget* second =
        createRenderTarget(cluster, width, height, PTextureFormatBase::findStaticFormat("RG16F"), 0, 0, &error);
    if (!second) {
        deleteRenderTarget(cluster, exponential);
        return error;
    }
    // Until this succeeds the two targets are this call's to clean up, and a refusal deletes both;
    // afterwards the members hold them.
    const PResult stored = setShadowTargets(exponential, second);
    if (stored != PE_OK) {
        deleteRenderTarget(cluster, exponential);
        deleteRenderTarget(cluster, second);
    }
    return stored;
}

PResult PExponentialShadowD3D11::setShadowTargets(PRenderTarget* exponentialTarget, PRenderTarget* secondTarget)
{
    if (m_exponentialTarget || m_secondTarget)
        return PE_ALREADY_SET;
    const PTexture2D* exponential = texture2DOf(exponentialTarget);
    const PTexture2D* second = texture2DOf(secondTarget);
    // The format tests must stand before sameSize, which takes references: || stops at the first
    // true operand, so the sizes are read only once both formats have matched. A 1024x1024 target
    // paired with a 512x512 one is refused.
    if (!hasFormat(exponential, "R32F") || !hasFormat(second, "RG16F") || !sameSize(*exponential, *second))
        return PE_INVALID_ARGUMENT;
    m_exponentialTarget = exponentialTarget;
    m_secondTarget = secondTarget;
    return PE_OK;
}

PResult PExponentialShadowD3D11::bindMaterial(PCluster& cluster, PEffectVariant& effectVariant)
{
    // The two nulls stand for no material to take values from and no earlier one to replace.
    if (PMaterial* material = buildWorkingMaterial(cluster, effectVariant, nullptr, nullptr, m_materials))
        m_workingMaterial = material;
    m_shadowBufferParameter = findShaderParameterDefinition(effectVariant, "ShadowBuffer");
    return PE_OK;
}

PResult PExponentialShadowD3D11::convertShadowToExponential(PRenderer& renderer, PTexture2D* shadowTexture)
{
    const PTexture2D* exponential = texture2DOf(m_exponentialTarget);
    const PTexture2D* second = texture2DOf(m_secondTarget);
    if (!m_workingMaterial || !exponential || !second)
        return PE_NOT_INITIALISED;
    if (!hasFormat(shadowTexture, "DEPTH24") || !sameSize(*shadowTexture, *exponential) ||
        !sameSize(*shadowTexture, *second))
        return PE_INVALID_ARGUMENT;
    if (const PResult written = writeTextureParameter(*m_workingMaterial->m_parameterBuffer, m_shadowBufferParameter,
                                                      shadowTexture, getPointClampSampler());
        written != PE_OK)
        return written;
    // The colour has to be set before the draw, because kClearColor makes the pass clear with it.
    if (const PResult cleared = renderer.setClearColor(1.0f, 1.0f, 1.0f, 1.0f); cleared != PE_OK)
        return cleared;
    return drawFullScreenPass(renderer, m_exponentialTarget, PSceneRenderPassType::find("ConvertShadowToExponential"),
                              m_materials, PRenderer::kClearColor);
}

} // namespace Plinth::PPostProcessing
