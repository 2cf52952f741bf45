/*
 * Smooths edges in the frame with full-screen passes that share one material. renderFXAA can first
 * draw the input into m_rgblTarget with the pass "RenderRGBL"; it then points the same colour
 * parameter at that target and draws the anti-aliasing pass into the output. The PFXAA overrides
 * hand callbacks to shared helpers, which supply the size or the effect variant. A material must
 * be attached before rendering, or the result is PE_NOT_INITIALISED.
 */
#include "engine/postprocessing/PFXAA.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/postprocessing/PLoadedPostEffectDescriptor.h"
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

PLINTH_CLASS_DESCRIPTOR(s_fxaaBaseDescriptor, PCompiledClassDescriptor<PFXAABase, PPostEffectBase>("PFXAABase"));
PLINTH_CLASS_DESCRIPTOR(s_fxaaD3D11Descriptor, PCompiledClassDescriptor<PFXAAD3D11, PFXAABase>("PFXAAD3D11"));
// Of the three descriptors this one alone adds PLoadedPostEffectDescriptor, and it is the one the
// constructor stores in m_effectClass.
PLINTH_CLASS_DESCRIPTOR(s_fxaaDescriptor,
                        PCompiledClassDescriptor<PFXAA, PFXAAD3D11, PLoadedPostEffectDescriptor>("PFXAA"));

namespace {

const PSceneRenderPassType* passType(const char* name) { return PSceneRenderPassType::find(name); }

} // namespace

PResult PFXAABase::createRenderTargets(PCluster& cluster, uint32_t width, uint32_t height)
{
    // A failed creation leaves the member null, so a later initialize tries to create the target
    // again rather than resize it.
    m_rgblTarget = createRenderTarget(cluster, width, height, PTextureFormatBase::findStaticFormat("RGBA8"), 0, 0);
    return m_rgblTarget ? PE_OK : PE_OUT_OF_MEMORY;
}

PResult PFXAABase::resizeRenderTargets(uint32_t width, uint32_t height)
{
    return m_rgblTarget ? m_rgblTarget->resize(width, height) : PE_NULL_POINTER;
}

PResult PFXAAD3D11::attachMaterial(PCluster& cluster, PEffectVariant& effectVariant)
{
    PMaterial* material = buildWorkingMaterial(cluster, effectVariant, m_effectMaterial, m_material, m_materials);
    if (!material)
        return PE_OUT_OF_MEMORY;
    m_material = material;
    m_colorBufferParameter = findShaderParameterDefinition(effectVariant, "ColorBuffer");
    m_invColorBufferSizeParameter = findShaderParameterDefinition(effectVariant, "InvColorBufferSize");
    PParameterBuffer& buffer = *material->m_parameterBuffer;
    // The samplers do not change between frames, so they are written once per material, while the
    // colour texture and its size are written on each render.
    if (const PResult written = writeSamplerParameter(
            buffer, findShaderParameterDefinition(effectVariant, "LinearClampSampler"), getLinearClampSampler());
        written != PE_OK)
        return written;
    return writeSamplerParameter(buffer, findShaderParameterDefinition(effectVariant, "PointClampSampler"),
                                 getPointClampSampler());
}

PResult PFXAAD3D11::renderFXAA(PRenderer& renderer, PRenderTarget* outputTarget, PTexture2D* inputTexture,
                               bool withRGBLPass)
{
    if (!m_material)
        return PE_NOT_INITIALISED;
    if (!inputTexture)
        return PE_INVALID_ARGUMENT;
    PParameterBuffer& buffer = *m_material->m_parameterBuffer;
    if (const PResult written =
            writeTextureParameter(buffer, m_colorBufferParameter, inputTexture, getLinearClampSampler());
        written != PE_OK)
        return written;
    // The size of one texel in texture coordinates: a 1920x1080 input gives about 0.00052 and
    // 0.00093, and two zeros fill up the four floats. Both passes use this value, which comes from
    // the input and not from m_rgblTarget.
    const float inverseSize[4] = {1.0f / float(inputTexture->m_width), 1.0f / float(inputTexture->m_height), 0.0f,
                                  0.0f};
    if (const PResult written = writeFloatsParameter(buffer, m_invColorBufferSizeParameter, inverseSize);
        written != PE_OK)
        return written;
    if (withRGBLPass) {
        if (const PResult drawn = drawFullScreenPass(renderer, m_rgblTarget, passType("RenderRGBL"), m_materials);
            drawn != PE_OK)
            return drawn;
        // The second pass reads the same parameter as the first, so it has to be redirected after
        // the first draw; without this write the second pass would sample the raw input again.
        if (const PResult written = writeTextureParameter(buffer, m_colorBufferParameter, texture2DOf(m_rgblTarget),
                                                          getLinearClampSampler());
            written != PE_OK)
            return written;
    }
    // A null output has no flags to read and counts as not inverted. A target with kInvertViewport
    // gets its own pass.
    const bool inverted = outputTarget && (outputTarget->m_renderTargetFlags & PRenderTargetBase::kInvertViewport);
    return drawFullScreenPass(renderer, outputTarget, passType(inverted ? "RenderFXAAInverted" : "RenderFXAA"),
                              m_materials);
}

PFXAA::PFXAA() { m_effectClass = &s_fxaaDescriptor; }

// Only the target's data is released; nothing here deletes the target from its cluster.
PFXAA::~PFXAA() { releaseRenderTargetData(m_rgblTarget); }

PResult PFXAA::initialize(uint32_t width, uint32_t height)
{
    return initializeWith(width, height, [this](uint32_t targetWidth, uint32_t targetHeight) {
        // A second initialize reuses the existing target by resizing it, so the cluster does not
        // gain another one.
        return m_rgblTarget ? resizeRenderTargets(targetWidth, targetHeight)
                            : createRenderTargets(getPostProcessingCluster(), targetWidth, targetHeight);
    });
}

PResult PFXAA::rebindMaterial()
{
    // attachMaterial gets the previous material along with the new variant, and the members switch
    // over only once the new material exists.
    return rebindWith([this](PEffectVariant& variant) { return attachMaterial(getPostProcessingCluster(), variant); });
}

PResult PFXAA::resize(uint32_t width, uint32_t height)
{
    return resizeWith(width, height, [this](uint32_t newWidth, uint32_t newHeight) {
        return resizeRenderTargets(newWidth, newHeight);
    });
}

PResult PFXAA::render(PRenderer& renderer, PRenderTarget* outputTarget, PTexture2D* inputTexture, PTexture2D*,
                      PTexture2D*)
{
    // The RGBL pass is requested on each render, so the effect depends on the target that
    // initialize made. The two unnamed textures are not used.
    return renderInOrder(inputTexture, [&] { return renderFXAA(renderer, outputTarget, inputTexture, true); });
}

} // namespace Plinth::PPostProcessing
