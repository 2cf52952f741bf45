#include "game/graphics/MaterialParameters.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/effects/PShaderParameterSemantic.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/rendering/resources/PTexture.h"

namespace Vornak::Graphics {

using namespace Plinth;
using namespace Plinth::PRendering;

const PShaderParameterDefinition* findShaderParameter(const PMaterial& material, const char* name)
{
    if (!material.m_effectVariant || !name)
        return nullptr;
    const PArray<PShaderParameterDefinition>& definitions = material.m_effectVariant->m_tweakableShaderParameterDefinitions;
    for (uint32_t i = 0; i < definitions.getCount(); ++i) {
        if (definitions[i].m_name == name)
            return &definitions[i];
    }
    return nullptr;
}

const PShaderParameterCaptureBufferTexture2D* textureParameter(const PMaterial& material, const char* name)
{
    const PShaderParameterDefinition* definition = findShaderParameter(material, name);
    if (!definition || definition->m_parameterType != PShaderParameterSemantic::texture || !material.m_parameterBuffer)
        return nullptr;
    return static_cast<const PShaderParameterCaptureBufferTexture2D*>(
        material.m_parameterBuffer->getShaderParameterData(*definition));
}

std::vector<float> floatParameters(const PMaterial& material, const char* name, uint32_t count)
{
    const PShaderParameterDefinition* definition = findShaderParameter(material, name);
    std::vector<float> values(count);
    if (!definition || !material.m_parameterBuffer ||
        material.m_parameterBuffer->getParameterFloats(*definition, 0, int32_t(count), values.data()) != PE_OK)
        values.clear();
    return values;
}

PResult setSamplerParameter(PMaterial& material, const char* name, PSamplerState* sampler)
{
    const PShaderParameterDefinition* definition = findShaderParameter(material, name);
    if (!definition || definition->m_parameterType != PShaderParameterSemantic::sampler || !material.m_parameterBuffer)
        return PE_NOT_FOUND;
    return material.m_parameterBuffer->setSamplerStateParameter(*definition, sampler);
}

PResult setShaderParameterTexture(PMaterial& material, const char* name, PTexture2D* texture, PSamplerState* sampler)
{
    const PShaderParameterDefinition* definition = findShaderParameter(material, name);
    if (!definition || definition->m_parameterType != PShaderParameterSemantic::texture || !material.m_parameterBuffer)
        return PE_NOT_FOUND;
    PShaderParameterCaptureBufferTexture2D record;
    record.m_texture = texture;
    record.m_samplerState = sampler;
    return material.m_parameterBuffer->setTexture2DParameter(*definition, &record);
}

PResult setShaderParameterFromAsset(PMaterial& material, const char* name, const char* assetPath,
                                    PSamplerState* sampler)
{
    const PAssetReference* reference = PAssetReference::find(assetPath);
    if (!reference || !reference->getAssetType().isTypeOf(getClassDescriptorFor<PTexture2D>()))
        return PE_NOT_FOUND;
    return setShaderParameterTexture(material, name,
                                     static_cast<PTexture2D*>(static_cast<PBase*>(reference->getAsset().m_object)),
                                     sampler);
}

} // namespace Vornak::Graphics
