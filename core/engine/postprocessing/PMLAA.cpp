/*
 * Smooths the edges of the finished frame in six full-screen passes: one edge detection, four
 * edge-length passes that alternate between two targets, and a final one into the output. All
 * passes share one working material, whose parameter buffer is rewritten between the draws, so the
 * order of writes and draws is part of the algorithm. Attaching the material caches its parameters
 * by name, and rendering is refused until both the material and the three targets exist.
 */
#include "engine/postprocessing/PMLAA.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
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

PLINTH_CLASS_DESCRIPTOR(s_mlaaBaseDescriptor, PCompiledClassDescriptor<PMLAABase, PPostEffectBase>("PMLAABase"));
PLINTH_CLASS_DESCRIPTOR(s_mlaaD3D11Descriptor, PCompiledClassDescriptor<PMLAAD3D11, PMLAABase>("PMLAAD3D11"));
PLINTH_CLASS_DESCRIPTOR(s_mlaaDescriptor, PCompiledClassDescriptor<PMLAA, PMLAAD3D11>("PMLAA"));

namespace {

constexpr float kThreshold = 0.5f;
// Has to stay even: the last pass then has an odd index and writes B, the target the final pass
// reads.
constexpr uint32_t kEdgeLengthPasses = 4;

const PSceneRenderPassType* passType(const char* name) { return PSceneRenderPassType::find(name); }

} // namespace

PMLAABase::~PMLAABase() { releaseRenderTargets(); }

// Stops at the first target that cannot be made. Its slot is null then, and the slots after it are
// left as they were.
PResult PMLAABase::createRenderTargets(PCluster& cluster, uint32_t width, uint32_t height)
{
    const PTextureFormatBase* format = PTextureFormatBase::findStaticFormat("RGBA8");
    for (PRenderTarget** target : {&m_edgeDetectTarget, &m_edgeLengthTargets[0], &m_edgeLengthTargets[1]}) {
        *target = createRenderTarget(cluster, width, height, format, 0, 0);
        if (!*target)
            return PE_OUT_OF_MEMORY;
    }
    return PE_OK;
}

// Works in the order edge detection, A, B. An error leaves the targets before it at the new size
// and the others at the old one.
PResult PMLAABase::resizeRenderTargets(uint32_t width, uint32_t height)
{
    for (PRenderTarget* target : {m_edgeDetectTarget, m_edgeLengthTargets[0], m_edgeLengthTargets[1]}) {
        if (const PResult resized = target ? target->resize(width, height) : PE_NULL_POINTER; resized != PE_OK)
            return resized;
    }
    return PE_OK;
}

void PMLAABase::releaseRenderTargets()
{
    for (PRenderTarget** target : {&m_edgeDetectTarget, &m_edgeLengthTargets[0], &m_edgeLengthTargets[1]}) {
        releaseRenderTargetData(*target);
        *target = nullptr;
    }
}

PResult PMLAAD3D11::attachMaterial(PCluster& cluster, PEffectVariant& effectVariant)
{
    PMaterial* material = buildWorkingMaterial(cluster, effectVariant, m_effectMaterial, m_material, m_materials);
    if (!material)
        return PE_OUT_OF_MEMORY;
    m_material = material;
    m_colorBufferParameter = findShaderParameterDefinition(effectVariant, "ColorBuffer");
    m_depthBufferParameter = findShaderParameterDefinition(effectVariant, "DepthBuffer");
    m_edgeDetectBufferParameter = findShaderParameterDefinition(effectVariant, "EdgeDetectBuffer");
    m_edgeLengthBufferParameter = findShaderParameterDefinition(effectVariant, "EdgeLengthBuffer");
    m_pixelOffsetParameter = findShaderParameterDefinition(effectVariant, "PixelOffset");
    m_thresholdParameter = findShaderParameterDefinition(effectVariant, "Threshold");
    // The only sampler written by name here. The point sampler for depth is handed over with its
    // texture on each render.
    return writeSamplerParameter(*material->m_parameterBuffer,
                                 findShaderParameterDefinition(effectVariant, "LinearClampSampler"),
                                 getLinearClampSampler());
}

PResult PMLAAD3D11::renderMLAA(PRenderer& renderer, PRenderTarget* outputTarget, PTexture2D* colourTexture,
                               PTexture2D* depthTexture)
{
    // Both gaps give PE_NOT_INITIALISED, and the test comes before the material is dereferenced
    // below.
    if (!m_material || !hasRenderTargets())
        return PE_NOT_INITIALISED;
    PParameterBuffer& buffer = *m_material->m_parameterBuffer;
    PSamplerState& linear = getLinearClampSampler();
    if (const PResult written = writeTextureParameter(buffer, m_colorBufferParameter, colourTexture, linear); written != PE_OK)
        return written;
    // Depth is read with point sampling, since a filtered value across a silhouette would mix two
    // surfaces into a depth that belongs to neither.
    if (const PResult written = writeTextureParameter(buffer, m_depthBufferParameter, depthTexture, getPointClampSampler());
        written != PE_OK)
        return written;
    // The size of one pixel in texture coordinates, about 0.00052 by 0.00093 for a 1920 by 1080
    // input. Without a colour texture there is no size to divide by, and the parameter keeps its
    // earlier value.
    if (colourTexture) {
        const float pixelOffset[4] = {1.0f / float(colourTexture->m_width), 1.0f / float(colourTexture->m_height),
                                      0.0f, 0.0f};
        if (const PResult written = writeFloatsParameter(buffer, m_pixelOffsetParameter, pixelOffset); written != PE_OK)
            return written;
    }
    const float threshold[1] = {kThreshold};
    if (const PResult written = writeFloatsParameter(buffer, m_thresholdParameter, threshold); written != PE_OK)
        return written;

    if (const PResult drawn = drawFullScreenPass(renderer, m_edgeDetectTarget, passType("RenderEdgeDetect"), m_materials);
        drawn != PE_OK)
        return drawn;
    // Stays bound up to the final pass, as no later pass draws into this target.
    if (const PResult written = writeTextureParameter(buffer, m_edgeDetectBufferParameter, texture2DOf(m_edgeDetectTarget), linear);
        written != PE_OK)
        return written;
    // Even passes read B and write A, odd ones the other way round: the last writes B.
    PRenderTarget* const a = m_edgeLengthTargets[0];
    PRenderTarget* const b = m_edgeLengthTargets[1];
    // The four passes go B to A, A to B, B to A and A to B. Source and target always differ,
    // because Direct3D 11 does not let a draw read the texture it is writing.
    for (uint32_t i = 0; i < kEdgeLengthPasses; ++i) {
        const bool even = i % 2 == 0;
        if (const PResult written = writeTextureParameter(buffer, m_edgeLengthBufferParameter, texture2DOf(even ? b : a), linear);
            written != PE_OK)
            return written;
        // When pass 0 runs, B still holds the lengths left by an earlier frame, if any. The first
        // pass therefore has its own type, and the later ones build on the result of the pass
        // before.
        const PSceneRenderPassType* type = passType(i == 0 ? "RenderEdgeLength0" : "RenderEdgeLength");
        if (const PResult drawn = drawFullScreenPass(renderer, even ? a : b, type, m_materials); drawn != PE_OK)
            return drawn;
    }
    // The last pass of the loop left A bound as its source. Without this write the final pass
    // would read lengths that are one pass behind.
    if (const PResult written = writeTextureParameter(buffer, m_edgeLengthBufferParameter, texture2DOf(b), linear);
        written != PE_OK)
        return written;
    // Colour, depth and the edge texture are still bound from the writes above, so only the
    // lengths had to change for this pass.
    return drawFullScreenPass(renderer, outputTarget, passType("RenderMLAA"), m_materials);
}

PMLAA::PMLAA() { m_effectClass = &s_mlaaDescriptor; }

PResult PMLAA::initialize(uint32_t width, uint32_t height)
{
    return initializeWith(width, height, [this](uint32_t targetWidth, uint32_t targetHeight) {
        // A repeated call resizes the targets it already has instead of leaving them behind in the
        // cluster and making new ones.
        return hasRenderTargets() ? resizeRenderTargets(targetWidth, targetHeight)
                                  : createRenderTargets(getPostProcessingCluster(), targetWidth, targetHeight);
    });
}

PResult PMLAA::rebindMaterial()
{
    // The working material goes into the post-processing cluster, the same one that holds the
    // targets.
    return rebindWith([this](PEffectVariant& variant) { return attachMaterial(getPostProcessingCluster(), variant); });
}

PResult PMLAA::resize(uint32_t width, uint32_t height)
{
    return resizeWith(width, height, [this](uint32_t newWidth, uint32_t newHeight) {
        return resizeRenderTargets(newWidth, newHeight);
    });
}

PResult PMLAA::render(PRenderer& renderer, PRenderTarget* outputTarget, PTexture2D* inputTexture,
                      PTexture2D* depthTexture, PTexture2D*)
{
    // The depth texture is passed on for the edge detection, and the auxiliary texture is not
    // used.
    return renderInOrder(inputTexture,
                         [&] { return renderMLAA(renderer, outputTarget, inputTexture, depthTexture); });
}

} // namespace Plinth::PPostProcessing
