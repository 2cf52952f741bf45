/*
 * Draws a depth-of-field effect in three full-screen passes over four layer targets, with one
 * working material carrying the parameters of all three. initialize makes the targets,
 * rebindMaterial builds the material and looks up the shader parameters, and render then writes
 * the focus numbers and chains the passes: horizontal blur, vertical blur, composite. The vertical
 * pass and the composite read layers drawn by the pass before them, so the parameter writes and
 * target bindings between the draws must keep that order. Rendering before a material is attached
 * returns PE_NOT_INITIALISED.
 */
#include "engine/postprocessing/PDepthOfField.h"

#include <cstring>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/world/PCluster.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/postprocessing/PLoadedPostEffectDescriptor.h"
#include "engine/postprocessing/PPostProcessingResources.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PTextureFormatBase.h"

namespace Plinth::PPostProcessing {

using namespace PRendering;

PLINTH_CLASS_DESCRIPTOR(s_depthOfFieldBaseDescriptor,
                        PCompiledClassDescriptor<PDepthOfFieldBase, PPostEffectBase>("PDepthOfFieldBase"));
// The parent named here is PDepthOfFieldBase, not the direct C++ base PDepthOfFieldLayered, which
// has no descriptor of its own.
PLINTH_CLASS_DESCRIPTOR(s_depthOfFieldD3D11Descriptor,
                        PCompiledClassDescriptor<PDepthOfFieldD3D11, PDepthOfFieldBase>("PDepthOfFieldD3D11"));
PLINTH_CLASS_DESCRIPTOR(s_depthOfFieldDescriptor,
                        PCompiledClassDescriptor<PDepthOfField, PDepthOfFieldD3D11, PLoadedPostEffectDescriptor>(
                            "PDepthOfField"));

namespace {

// A variant without the parameter counts as success, so a shader that leaves out a focus number
// still renders. The value goes over as a span of one float.
PResult writeScalar(PParameterBuffer& buffer, const PShaderParameterDefinition* definition, float value)
{
    return definition ? writeFloatsParameter(buffer, *definition, {&value, 1}) : PE_OK;
}

// Binds the target's surface 0 to the slot; null clears the slot.
PResult bindTarget(PRenderer& renderer, PRenderTarget* target, uint32_t slot)
{
    const PRenderTargetBinding binding(target, 0);
    return renderer.setRenderTarget(target ? &binding : nullptr, slot);
}

} // namespace

void PDepthOfFieldBase::reflectRegister()
{
    PClassDescriptor& d = s_depthOfFieldBaseDescriptor;
    // The strings are the names these fields are reflected under, so renaming a member and
    // renaming its string are two separate changes.
    bindMember<"m_focusPlaneDistance", &PDepthOfFieldBase::m_focusPlaneDistance>(d);
    bindMember<"m_focusRange", &PDepthOfFieldBase::m_focusRange>(d);
    bindMember<"m_focusBlurRange", &PDepthOfFieldBase::m_focusBlurRange>(d);
}

PResult PDepthOfFieldBase::attachMaterial(PCluster& cluster, PEffectVariant& effectVariant)
{
    PMaterial* material = buildWorkingMaterial(cluster, effectVariant, m_effectMaterial, m_material, m_materials);
    if (!material)
        return PE_OUT_OF_MEMORY;
    m_material = material;
    // The definitions come from this variant, so they are looked up again with each new material;
    // ones kept from an earlier variant could describe a different buffer layout.
    m_focusPlaneDistanceParameter = findShaderParameterDefinition(effectVariant, "FocusPlaneDistance");
    m_focusRangeParameter = findShaderParameterDefinition(effectVariant, "FocusRange");
    m_focusBlurRangeParameter = findShaderParameterDefinition(effectVariant, "FocusBlurRange");
    return writeSharedSamplers(*material->m_parameterBuffer, effectVariant);
}

PResult PDepthOfFieldBase::writeFocusParameters() const
{
    PParameterBuffer& buffer = *m_material->m_parameterBuffer;
    // The first error ends the sequence: a failure at the focus range leaves the new plane
    // distance already written and the blur range untouched.
    if (const PResult result = writeScalar(buffer, m_focusPlaneDistanceParameter, m_focusPlaneDistance); result != PE_OK)
        return result;
    if (const PResult result = writeScalar(buffer, m_focusRangeParameter, m_focusRange); result != PE_OK)
        return result;
    return writeScalar(buffer, m_focusBlurRangeParameter, m_focusBlurRange);
}

PDepthOfFieldLayered::~PDepthOfFieldLayered()
{
    // Only the targets' data is released; nothing in this destructor deletes the targets from
    // their cluster.
    for (PRenderTarget* target : {m_nearTarget, m_nearHorizontalTarget, m_blurTarget, m_blurHorizontalTarget})
        releaseRenderTargetData(target);
}

PResult PDepthOfFieldLayered::createRenderTargets(PCluster& cluster, uint32_t width, uint32_t height)
{
    // Pointers to the members rather than copies of them, so that the loops below can store into
    // the members and reset them.
    PRenderTarget** const slots[] = {&m_nearTarget, &m_nearHorizontalTarget, &m_blurTarget, &m_blurHorizontalTarget};
    const PTextureFormatBase* rgba8 = PTextureFormatBase::findStaticFormat("RGBA8");
    bool made = true;
    for (PRenderTarget** slot : slots) {
        *slot = createRenderTarget(cluster, width, height, rgba8, 0, 0);
        // Once one creation fails this stays false, yet the loop goes on, so each slot has been
        // assigned by this call before the clean-up reads it.
        made = made && *slot;
    }
    if (made)
        return PE_OK;
    for (PRenderTarget** slot : slots) {
        deleteRenderTarget(cluster, *slot);
        *slot = nullptr;
    }
    return PE_UNKNOWN_ERROR;
}

PResult PDepthOfFieldLayered::resizeRenderTargets(uint32_t width, uint32_t height)
{
    for (PRenderTarget* target : {m_nearTarget, m_nearHorizontalTarget, m_blurTarget, m_blurHorizontalTarget}) {
        if (!target)
            return PE_NULL_POINTER;
        // Targets earlier in the list keep their new size when a later one fails.
        if (const PResult result = target->resizeWithSamples(width, height, target->m_msaaType); result != PE_OK)
            return result;
    }
    return PE_OK;
}

void PDepthOfFieldLayered::lookUpLayerParameters(const PEffectVariant& effectVariant)
{
    // A name the variant lacks leaves a null definition, which setTextureParameter reports instead
    // of dereferencing.
    m_colorInputParameter = findShaderParameterDefinition(effectVariant, "ColorInput");
    m_depthBufferParameter = findShaderParameterDefinition(effectVariant, "DepthBuffer");
    m_nearProcessedParameter = findShaderParameterDefinition(effectVariant, "NearProcessed");
    m_compositeNearInputParameter = findShaderParameterDefinition(effectVariant, "DoFCompositeNearInput");
    m_compositeBlurInputParameter = findShaderParameterDefinition(effectVariant, "DoFCompositeBlurInput");
    m_compositeColorInputParameter = findShaderParameterDefinition(effectVariant, "DoFCompositeColorInput");
}

PResult PDepthOfFieldLayered::setTextureParameter(const PShaderParameterDefinition* definition,
                                                  PTexture2D* texture) const
{
    // Unlike writeScalar, a missing parameter is an error here; renderDepthOfField drops that
    // result and draws anyway.
    if (!definition)
        return PE_NULL_POINTER;
    return writeTextureParameter(*m_material->m_parameterBuffer, *definition, texture, getPointClampSampler());
}

PResult PDepthOfFieldLayered::renderDepthOfField(PRenderer& renderer, PTexture2D* inputTexture,
                                                 PTexture2D* depthTexture, PRenderTarget* outputTarget)
{
    if (!m_material)
        return PE_NOT_INITIALISED;
    // Written on each render, so a change to the focus fields shows in the next draw without a
    // rebind.
    if (const PResult written = writeFocusParameters(); written != PE_OK)
        return written;
    const PMaterialSelectorMaterialArray selector(m_materials);
    // Texture writes and bindings that fail leave the pass to draw with what it had.
    setTextureParameter(m_colorInputParameter, inputTexture);
    setTextureParameter(m_depthBufferParameter, depthTexture);
    bindTarget(renderer, m_nearHorizontalTarget, 0);
    bindTarget(renderer, m_blurHorizontalTarget, 1);
    if (const PResult drawn = drawFullScreenScene(renderer, PSceneRenderPassType::find("RenderDoFHorizontal"), selector); drawn != PE_OK)
        return drawn;

    // The horizontal results become inputs while slots 0 and 1 move on to the other pair of
    // targets. Direct3D 11 does not let one texture be drawn into and sampled in the same draw, so
    // each layer needs two targets.
    setTextureParameter(m_nearProcessedParameter, texture2DOf(m_nearHorizontalTarget));
    setTextureParameter(m_colorInputParameter, texture2DOf(m_blurHorizontalTarget));
    bindTarget(renderer, m_nearTarget, 0);
    bindTarget(renderer, m_blurTarget, 1);
    if (const PResult drawn = drawFullScreenScene(renderer, PSceneRenderPassType::find("RenderDoFVertical"), selector); drawn != PE_OK)
        return drawn;

    // A binding without a target names the display's back buffer alone, without its depth buffer.
    bindTarget(renderer, nullptr, 1);
    // The binding is passed by address even when outputTarget is null, because bindTarget would
    // then clear the slot instead of selecting the display. Replacing slot 0 also takes
    // m_nearTarget off the output, as clearing slot 1 did for m_blurTarget, so that the composite
    // can sample both.
    const PRenderTargetBinding output(outputTarget, 0);
    renderer.setRenderTarget(&output, 0);
    setTextureParameter(m_compositeNearInputParameter, texture2DOf(m_nearTarget));
    setTextureParameter(m_compositeBlurInputParameter, texture2DOf(m_blurTarget));
    // ColorInput still holds the horizontal blur layer at this point, so the sharp frame reaches
    // the composite through a parameter of its own.
    setTextureParameter(m_compositeColorInputParameter, inputTexture);
    if (const PResult drawn = drawFullScreenScene(renderer, PSceneRenderPassType::find("RenderDoFComposite"), selector); drawn != PE_OK)
        return drawn;
    // An explicit output is unbound so that a later pass can sample it; when the display is the
    // output, slot 0 keeps it.
    if (outputTarget)
        bindTarget(renderer, nullptr, 0);
    return PE_OK;
}

PDepthOfField::PDepthOfField() { m_effectClass = &s_depthOfFieldDescriptor; }

PResult PDepthOfField::initialize(uint32_t width, uint32_t height)
{
    const PD3D11Context& context = getD3D11Context();
    // Each side falls back on its own: with a 1920x1080 back buffer, a request of 0 by 720 makes
    // targets of 1920 by 720.
    const uint32_t targetWidth = width ? width : context.getBackBufferWidth();
    const uint32_t targetHeight = height ? height : context.getBackBufferHeight();
    if (const PResult made = createRenderTargets(getPostProcessingCluster(), targetWidth, targetHeight); made != PE_OK)
        return made;
    return PPostEffectBase::initialize(width, height);
}

PResult PDepthOfField::rebindMaterial()
{
    // Without a variant the current material and definitions stay as they are and the base still
    // runs. With one, a failed attach returns before the layer definitions change.
    if (PEffectVariant* variant = getEffectVariant()) {
        if (const PResult attached = attachMaterial(getPostProcessingCluster(), *variant); attached != PE_OK)
            return attached;
        lookUpLayerParameters(*variant);
    }
    return PPostEffectBase::rebindMaterial();
}

PResult PDepthOfField::resize(uint32_t width, uint32_t height)
{
    // Before initialisation the targets may still be null, and resizeRenderTargets would answer
    // PE_NULL_POINTER, so the size goes to the base alone.
    if (m_initialized) {
        if (const PResult resized = resizeRenderTargets(width, height); resized != PE_OK)
            return resized;
    }
    return PPostEffectBase::resize(width, height);
}

PResult PDepthOfField::render(PRenderer& renderer, PRenderTarget* outputTarget, PTexture2D* inputTexture,
                              PTexture2D* depthTexture, PTexture2D*)
{
    // The lambda refers to this call's own arguments, so it must not be kept beyond the call.
    return renderInOrder(inputTexture,
                         [&] { return renderDepthOfField(renderer, inputTexture, depthTexture, outputTarget); });
}

} // namespace Plinth::PPostProcessing
