/*
 * Loads the cel-shading values into an effect material and draws them as one full-screen pass.
 * attachMaterial has to run first: it stores the working material and the parameter definitions
 * through which renderCelShading later writes the current member values. PCelShading connects both
 * halves to the post-effect interface, with rebindMaterial leading to the first and render to the
 * second. The draw is the last step, so a failed parameter write returns its error with nothing
 * drawn.
 */
#include "engine/postprocessing/PCelShading.h"

#include <span>

#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/postprocessing/PPostProcessingResources.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/renderer/PViewRecord.h"
#include "engine/rendering/resources/PRenderTarget.h"

namespace Plinth::PPostProcessing {

using namespace PRendering;

PLINTH_CLASS_DESCRIPTOR(s_celShadingBaseDescriptor,
                        PCompiledClassDescriptor<PCelShadingBase, PPostEffectBase>("PCelShadingBase"));
PLINTH_CLASS_DESCRIPTOR(s_celShadingD3D11Descriptor,
                        PCompiledClassDescriptor<PCelShadingD3D11, PCelShadingBase>("PCelShadingD3D11"));
PLINTH_CLASS_DESCRIPTOR(s_celShadingDescriptor, PCompiledClassDescriptor<PCelShading, PCelShadingD3D11>("PCelShading"));

void PCelShadingBase::reflectRegister()
{
    PClassDescriptor& d = s_celShadingBaseDescriptor;
    // Only the five tunable values are bound by name; the material and parameter pointers are
    // filled by attachMaterial.
    bindMember<"m_lineThickness", &PCelShadingBase::m_lineThickness>(d);
    bindMember<"m_threshold", &PCelShadingBase::m_threshold>(d);
    bindMember<"m_gamma", &PCelShadingBase::m_gamma>(d);
    bindMember<"m_lightColor", &PCelShadingBase::m_lightColor>(d);
    bindMember<"m_edgeColor", &PCelShadingBase::m_edgeColor>(d);
}

PResult PCelShadingBase::attachMaterial(PCluster& cluster, PEffectVariant& effectVariant)
{
    // The pass writes every value it has each frame: nothing authored on the effect material is kept.
    PMaterial* material = buildWorkingMaterial(cluster, effectVariant, nullptr, m_material, m_materials);
    if (!material)
        return PE_OUT_OF_MEMORY;
    m_material = material;
    // Holds a reference to the member pointer, so assigning through a const Lookup still changes
    // the member itself.
    struct Lookup {
        const char* m_name;
        const PShaderParameterDefinition*& m_definition;
    };
    // The shader's CelColor is fed from m_lightColor, the one pair here whose names differ.
    const Lookup lookups[] = {
        {"LineThickness", m_lineThicknessParameter}, {"Threshold", m_thresholdParameter},
        {"Gamma", m_gammaParameter},                 {"CelColor", m_celColorParameter},
        {"EdgeColor", m_edgeColorParameter},         {"InvProjXY", m_invProjXYParameter},
        {"ColorBuffer", m_colorBufferParameter},
    };
    // The definitions are looked up in this variant, so every attach has to refresh all seven.
    for (const Lookup& lookup : lookups)
        lookup.m_definition = findShaderParameterDefinition(effectVariant, lookup.m_name);
    return writeSharedSamplers(*material->m_parameterBuffer, effectVariant);
}

PResult PCelShadingBase::renderCelShading(PRenderer& renderer, PRenderTarget* outputTarget, PTexture2D* inputTexture)
{
    if (!m_material)
        return PE_NOT_INITIALISED;
    PParameterBuffer& buffer = *m_material->m_parameterBuffer;
    // A scalar is passed as a span of one float and a colour as its elements, so one loop can
    // write both kinds.
    struct Value {
        const PShaderParameterDefinition* m_definition;
        std::span<const float> m_floats;
    };
    const Value values[] = {
        {m_lineThicknessParameter, {&m_lineThickness, 1}},
        {m_thresholdParameter, {&m_threshold, 1}},
        {m_celColorParameter, m_lightColor.m_elements},
        {m_gammaParameter, {&m_gamma, 1}},
        {m_edgeColorParameter, m_edgeColor.m_elements},
    };
    // Stops at the first failed write; values written before it stay in the buffer.
    for (const Value& value : values) {
        if (const PResult written = writeFloatsParameter(buffer, value.m_definition, value.m_floats); written != PE_OK)
            return written;
    }
    // This test also guards the dereference below, and it lets a shader without InvProjXY draw
    // without a camera.
    if (m_invProjXYParameter) {
        const PViewRecord* camera = renderer.getCamera();
        if (!camera)
            return PE_NOT_INITIALISED;
        // The reciprocals undo the projection's x and y scaling: scales of 1.5 and 2 give about
        // 0.667 and 0.5. The last two floats fill up the vector.
        const float invProjXY[4] = {1.0f / camera->m_projectionMatrix.getElem(0, 0),
                                    1.0f / camera->m_projectionMatrix.getElem(1, 1), 0.0f, 0.0f};
        if (const PResult written = writeFloatsParameter(buffer, *m_invProjXYParameter, invProjXY); written != PE_OK)
            return written;
    }
    if (const PResult written =
            writeTextureParameter(buffer, m_colorBufferParameter, inputTexture, getPointClampSampler());
        written != PE_OK)
        return written;
    // A null output target counts as upright, so the pointer has to be tested before its flags are
    // read.
    const bool inverted = outputTarget && (outputTarget->m_renderTargetFlags & PRenderTargetBase::kInvertViewport);
    return drawFullScreenPass(renderer, outputTarget, PSceneRenderPassType::find(inverted ? "CelInverted" : "Cel"),
                              m_materials);
}

PCelShading::PCelShading() { m_effectClass = &s_celShadingDescriptor; }

PResult PCelShading::rebindMaterial()
{
    return rebindWith([this](PEffectVariant& variant) { return attachMaterial(getPostProcessingCluster(), variant); });
}

PResult PCelShading::render(PRenderer& renderer, PRenderTarget* outputTarget, PTexture2D* inputTexture, PTexture2D*,
                            PTexture2D*)
{
    // The lambda captures by reference, so renderInOrder has to run it before this call returns.
    return renderInOrder(inputTexture, [&] { return renderCelShading(renderer, outputTarget, inputTexture); });
}

} // namespace Plinth::PPostProcessing
