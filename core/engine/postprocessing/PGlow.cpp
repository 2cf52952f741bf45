/*
 * Draws the glow in a fixed sequence of full-screen passes and owns the seven targets they work
 * in. Set-up makes the targets and builds one working material, and attaching it caches the shader
 * parameters by name. Every pass shares that material's parameter buffer, so each value has to be
 * written before the pass that reads it is queued and stays in force until the next write. The
 * blur chain runs down the levels and back up, reusing the same targets in both directions, and
 * both halves of a frame refuse to draw until material and targets are there.
 */
#include "engine/postprocessing/PGlow.h"

#include <algorithm>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/d3d11/PD3D11Context.h"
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

PLINTH_CLASS_DESCRIPTOR(s_glowBaseDescriptor, PCompiledClassDescriptor<PGlowBase, PPostEffectBase>("PGlowBase"));
PLINTH_CLASS_DESCRIPTOR(s_glowGPUBaseDescriptor, PCompiledClassDescriptor<PGlowGPUBase, PGlowBase>("PGlowGPUBase"));
PLINTH_CLASS_DESCRIPTOR(s_glowD3D11Descriptor, PCompiledClassDescriptor<PGlowD3D11, PGlowGPUBase>("PGlowD3D11"));
PLINTH_CLASS_DESCRIPTOR(s_glowDescriptor,
                        PCompiledClassDescriptor<PGlow, PGlowD3D11, PLoadedPostEffectDescriptor>("PGlow"));

namespace {

// Engine blend factors.
constexpr uint32_t kSourceAlpha = 6;
constexpr uint32_t kInverseSourceAlpha = 7;
// The coarser levels' share of the glow they add into the finer ones.
constexpr float kCoarseLevelScale = 1.4f;

struct LevelSize {
    uint32_t m_width;
    uint32_t m_height;
};

// Level 0 is a quarter of the frame and each further level half the one before, rounded down. For
// 1920 by 1080 that gives 480 by 270, 240 by 135 and 120 by 67. Only a frame of at least 16 by 16
// leaves a pixel in each direction at level 2: a width of 15 gives 3, 1 and 0.
LevelSize blurSize(uint32_t width, uint32_t height, uint32_t level)
{
    return {(width >> 2) >> level, (height >> 2) >> level};
}

LevelSize glowBufferSize(uint32_t width, uint32_t height) { return {width >> 1, height >> 1}; }

PRenderTarget* createGlowTarget(LevelSize size)
{
    return createRenderTarget(getPostProcessingCluster(), size.m_width, size.m_height,
                              PTextureFormatBase::findStaticFormat("RGBA8"), 0, 0);
}

// A missing target gives PE_NULL_POINTER, as one without a 2D texture does.
PResult resizeGlowTarget(PRenderTarget* target, LevelSize size)
{
    return target ? target->resize(size.m_width, size.m_height) : PE_NULL_POINTER;
}

const PShaderParameterDefinition* find(const PEffectVariant& variant, const char* name)
{
    return findShaderParameterDefinition(variant, name);
}

} // namespace

// Binds the three tuning values under their member names. m_levelCount and the cached pointers are
// not bound here.
void PGlowBase::reflectRegister()
{
    PClassDescriptor& d = s_glowBaseDescriptor;
    bindMember<"m_glowAmountScale", &PGlowBase::m_glowAmountScale>(d);
    bindMember<"m_glowLuminanceThreshold", &PGlowBase::m_glowLuminanceThreshold>(d);
    bindMember<"m_glowLuminanceScale", &PGlowBase::m_glowLuminanceScale>(d);
}

// Makes the targets of all three levels whatever m_levelCount says, so the count can change later
// without new targets. The cluster argument goes unused, since createGlowTarget takes the
// post-processing cluster itself.
PResult PGlowGPUBase::createRenderTargets(PCluster&, uint32_t width, uint32_t height)
{
    for (uint32_t level = 0; level < kMaxLevels; ++level) {
        m_blurTargetsX[level] = createGlowTarget(blurSize(width, height, level));
        m_blurTargetsY[level] = createGlowTarget(blurSize(width, height, level));
    }
    m_glowTarget = createGlowTarget(glowBufferSize(width, height));
    return PE_OK;
}

PResult PGlowGPUBase::attachMaterial(PCluster& cluster, PEffectVariant& effectVariant)
{
    PMaterial* material = buildWorkingMaterial(cluster, effectVariant, m_effectMaterial, m_material, m_materials);
    if (!material)
        return PE_OUT_OF_MEMORY;
    // Has to be set before the writes below, because writeFloats reaches the parameter buffer
    // through m_material.
    m_material = material;
    m_glowBufferParameter = find(effectVariant, "GlowBuffer");
    m_colorBufferParameter = find(effectVariant, "ColorBuffer");
    m_gaussianOutputScaleParameter = find(effectVariant, "GaussianOutputScale");
    m_gaussianBlurBufferSizeParameter = find(effectVariant, "GaussianBlurBufferSize");
    m_uvScaleBiasParameter = find(effectVariant, "UvScaleBias");
    m_luminanceThresholdParameter = find(effectVariant, "LuminanceThreshold");
    m_luminanceScaleParameter = find(effectVariant, "LuminanceScale");
    // Scale 1, 1 and offset 0, 0, the identity mapping. No pass changes it, so one write per
    // working material is enough.
    if (const PResult written = writeFloats(m_uvScaleBiasParameter, {1.0f, 1.0f, 0.0f, 0.0f}); written != PE_OK)
        return written;
    return writeSharedSamplers(*m_material->m_parameterBuffer, effectVariant);
}

PResult PGlowGPUBase::resizeRenderTargets(uint32_t width, uint32_t height)
{
    // Covers all three levels, including those above m_levelCount, so a level that is not drawn at
    // present still follows the frame size.
    for (uint32_t level = 0; level < kMaxLevels; ++level) {
        for (PRenderTarget* target : {m_blurTargetsX[level], m_blurTargetsY[level]}) {
            if (const PResult resized = resizeGlowTarget(target, blurSize(width, height, level)); resized != PE_OK)
                return resized;
        }
    }
    return resizeGlowTarget(m_glowTarget, glowBufferSize(width, height));
}

void PGlowGPUBase::releaseRenderTargets()
{
    for (uint32_t level = 0; level < kMaxLevels; ++level) {
        // Goes over the addresses of the slots so that the members themselves become null. After
        // that hasAllTargets fails and the passes stop with an error instead of using released
        // targets.
        for (PRenderTarget** slot : {&m_blurTargetsX[level], &m_blurTargetsY[level]}) {
            releaseRenderTargetData(*slot);
            *slot = nullptr;
        }
    }
    releaseRenderTargetData(m_glowTarget);
    m_glowTarget = nullptr;
}

bool PGlowGPUBase::hasAllTargets() const
{
    // The same clamp as in renderBlurChain. The two must agree, since the chain uses the textures
    // of exactly these levels without testing them again.
    const uint32_t levels = std::min(m_levelCount, kMaxLevels);
    for (uint32_t level = 0; level < levels; ++level) {
        if (!texture2DOf(m_blurTargetsX[level]) || !texture2DOf(m_blurTargetsY[level]))
            return false;
    }
    return texture2DOf(m_glowTarget) != nullptr;
}

// A null definition counts as success, so a variant without the parameter does not stop the chain.
// m_material is used unchecked: callers come through readyToDraw or have just attached the
// material.
PResult PGlowGPUBase::writeTexture(const PShaderParameterDefinition* definition, PTexture2D* texture,
                                   PSamplerState& sampler)
{
    return definition ? writeTextureParameter(*m_material->m_parameterBuffer, *definition, texture, sampler) : PE_OK;
}

PResult PGlowGPUBase::writeFloats(const PShaderParameterDefinition* definition, const float (&values)[4])
{
    return definition ? writeFloatsParameter(*m_material->m_parameterBuffer, *definition, values) : PE_OK;
}

PResult PGlowGPUBase::writeFloat(const PShaderParameterDefinition* definition, float value)
{
    return definition ? writeFloatsParameter(*m_material->m_parameterBuffer, *definition, {&value, 1}) : PE_OK;
}

namespace {

// Every pass but the two composites queues blending off first: those composites draw with the
// pass state of the effect asset, which adds the coarser levels into the finer target.
PResult glowPass(PRenderer& renderer, PRenderTarget* target, const char* passType,
                 const PSharray<PMaterial*>& materials, bool composite)
{
    if (!composite) {
        if (const PResult blend = renderer.setBlendFunction(0, kSourceAlpha, kInverseSourceAlpha); blend != PE_OK)
            return blend;
    }
    return drawFullScreenPass(renderer, target, PSceneRenderPassType::find(passType), materials);
}

} // namespace

PResult PGlowGPUBase::blurPass(PRenderer& renderer, PRenderTarget* target, const char* passType,
                               PTexture2D* source, const float (&outputScale)[4], uint32_t level)
{
    // The size is that of the level being blurred, not of the source, which may be twice as large.
    // X and Y of a level are equally big, so the value also serves the Y pass that follows.
    const PTexture2D& levelTexture = *texture2DOf(m_blurTargetsX[level]);
    const float size[4] = {float(levelTexture.m_width), float(levelTexture.m_height), 0.0f, 0.0f};
    if (const PResult written = writeTexture(m_glowBufferParameter, source, getLinearClampSampler());
        written != PE_OK)
        return written;
    // Written for each X pass because the previous step on the way up leaves its composite scale
    // behind. After level 2 has been added with 1.4, the X pass of level 1 needs 1 again.
    if (const PResult written = writeFloats(m_gaussianOutputScaleParameter, outputScale); written != PE_OK)
        return written;
    if (const PResult written = writeFloats(m_gaussianBlurBufferSizeParameter, size); written != PE_OK)
        return written;
    return glowPass(renderer, target, passType, m_materials, false);
}

// The material is tested first, so a missing material is the error reported when targets are
// missing too.
PResult PGlowGPUBase::readyToDraw() const
{
    if (!m_material)
        return PE_NOT_INITIALISED;
    return hasAllTargets() ? PE_OK : PE_NULL_POINTER;
}

// Has to be queued before renderBlurChain, whose first pass reads m_glowTarget. The frame goes in
// through the "GlowBuffer" parameter, which the chain then reuses for the source of each blur.
PResult PGlowGPUBase::renderGlowBuffer(PRenderer& renderer, PTexture2D* inputTexture)
{
    if (const PResult ready = readyToDraw(); ready != PE_OK)
        return ready;
    if (const PResult written = writeTexture(m_glowBufferParameter, inputTexture, getLinearClampSampler());
        written != PE_OK)
        return written;
    return glowPass(renderer, m_glowTarget, "GenerateGlowBuffer", m_materials, false);
}

// With three levels the passes run glow, X0, Y0, X1, Y1, X2, Y2 on the way down, then Y2 through
// X2 into Y1, Y1 through X1 into Y0, and Y0 through X0 into the output: twelve draws. The first
// error ends the chain, with the passes before it already queued.
PResult PGlowGPUBase::renderBlurChain(PRenderer& renderer, PRenderTarget* outputTarget, PTexture2D* inputTexture,
                                      PTexture2D* glowTexture)
{
    if (const PResult ready = readyToDraw(); ready != PE_OK)
        return ready;
    // Taken by the next frame's glow buffer pass: this frame's was queued already.
    if (const PResult written = writeTexture(m_colorBufferParameter, inputTexture, getPointClampSampler());
        written != PE_OK)
        return written;
    if (const PResult written = writeFloat(m_luminanceThresholdParameter, m_glowLuminanceThreshold); written != PE_OK)
        return written;
    if (const PResult written = writeFloat(m_luminanceScaleParameter, m_glowLuminanceScale); written != PE_OK)
        return written;

    // A count above three is cut to the size of the target arrays. With a count of zero neither
    // loop runs, and the result is PE_OK with nothing drawn to the output.
    const uint32_t levels = std::min(m_levelCount, kMaxLevels);
    constexpr float kUnscaled[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (uint32_t level = 0; level < levels; ++level) {
        // The source is twice the size of the target on the way down, so the X pass shrinks the
        // image as well as blurring it. For a frame 1920 wide, the 960 wide glow buffer goes into
        // 480, and Y0 at 480 goes into 240.
        PTexture2D* source = level == 0 ? glowTexture : texture2DOf(m_blurTargetsY[level - 1]);
        if (const PResult drawn =
                blurPass(renderer, m_blurTargetsX[level], "RenderGaussianBlurX", source, kUnscaled, level);
            drawn != PE_OK)
            return drawn;
        if (const PResult written =
                writeTexture(m_glowBufferParameter, texture2DOf(m_blurTargetsX[level]), getLinearClampSampler());
            written != PE_OK)
            return written;
        // Only the source changed since the X pass. The scale of 1 and the buffer size that
        // blurPass wrote still apply.
        if (const PResult drawn = glowPass(renderer, m_blurTargetsY[level], "RenderGaussianBlurY", m_materials, false);
            drawn != PE_OK)
            return drawn;
    }
    // Counts down without an unsigned wrap: the test sees the old value and the body the one below
    // it, so three levels run as 2, 1, 0.
    for (uint32_t level = levels; level-- > 0;) {
        // X can be overwritten here because the downward Y pass has already consumed it. Below the
        // coarsest level, Y now also holds what the previous step added, so the coarser glow is
        // blurred again with it.
        if (const PResult drawn = blurPass(renderer, m_blurTargetsX[level], "RenderGaussianBlurX",
                                           texture2DOf(m_blurTargetsY[level]), kUnscaled, level);
            drawn != PE_OK)
            return drawn;
        if (const PResult written =
                writeTexture(m_glowBufferParameter, texture2DOf(m_blurTargetsX[level]), getLinearClampSampler());
            written != PE_OK)
            return written;
        // The user's amount is applied once, at the final step into the output. The fixed 1.4
        // applies at each step between levels, so where the shader multiplies by it, level 2 has
        // been scaled by 1.96 on reaching Y0. The fourth component stays 1.
        const float s = level > 0 ? kCoarseLevelScale : m_glowAmountScale;
        if (const PResult written = writeFloats(m_gaussianOutputScaleParameter, {s, s, s, 1.0f}); written != PE_OK)
            return written;
        // A coarse level goes into Y of the next finer level, which is the source of the following
        // step. Level 0 has no finer level and goes to the output with a pass type of its own.
        const PResult drawn = level > 0
                                  ? glowPass(renderer, m_blurTargetsY[level - 1], "RenderGaussianBlurYComposite",
                                             m_materials, true)
                                  : glowPass(renderer, outputTarget, "RenderGaussianBlurYCompositeCombine", m_materials,
                                             true);
        if (drawn != PE_OK)
            return drawn;
    }
    return PE_OK;
}

PGlow::PGlow() { m_effectClass = &s_glowDescriptor; }

PGlow::~PGlow() { releaseRenderTargets(); }

PResult PGlow::initialize(uint32_t width, uint32_t height)
{
    // Zero picks the back buffer's size for the targets, while the base receives the arguments as
    // they came. createRenderTargets returns PE_OK even with a slot left null, so a missing target
    // shows only at render, through readyToDraw.
    const PD3D11Context& context = getD3D11Context();
    createRenderTargets(getPostProcessingCluster(), width ? width : context.getBackBufferWidth(),
                        height ? height : context.getBackBufferHeight());
    return PPostEffectBase::initialize(width, height);
}

PResult PGlow::rebindMaterial()
{
    // Without a variant there is nothing to attach and only the base step runs. A failed
    // attachment returns before that step.
    if (PEffectVariant* variant = getEffectVariant()) {
        if (const PResult attached = attachMaterial(getPostProcessingCluster(), *variant); attached != PE_OK)
            return attached;
    }
    return PPostEffectBase::rebindMaterial();
}

PResult PGlow::resize(uint32_t width, uint32_t height)
{
    // Before set-up the slots are null and resizing them would fail with PE_NULL_POINTER, so only
    // the base step runs then.
    if (m_initialized) {
        if (const PResult resized = resizeRenderTargets(width, height); resized != PE_OK)
            return resized;
    }
    return PPostEffectBase::resize(width, height);
}

PResult PGlow::render(PRenderer& renderer, PRenderTarget* outputTarget, PTexture2D* inputTexture, PTexture2D*,
                      PTexture2D*)
{
    // The depth and auxiliary textures are not used. The glow buffer comes first because the chain
    // starts from its texture.
    return renderInOrder(inputTexture, [&]() -> PResult {
        if (const PResult drawn = renderGlowBuffer(renderer, inputTexture); drawn != PE_OK)
            return drawn;
        return renderBlurChain(renderer, outputTarget, inputTexture, texture2DOf(m_glowTarget));
    });
}

} // namespace Plinth::PPostProcessing
