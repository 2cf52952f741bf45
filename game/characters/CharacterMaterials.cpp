#include "game/characters/CharacterMaterials.h"

#include "engine/core/maths/Vectormath.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/rendering/resources/PTexture.h"
#include "game/characters/PublishedAssets.h"

namespace Vornak::dov {

using Plinth::PRendering::PMaterial;

namespace {

const Plinth::PRendering::PShaderParameterDefinition* findDefinition(const PMaterial& material, const char* name)
{
    if (!material.m_effectVariant || !material.m_parameterBuffer)
        return nullptr;
    return Plinth::PRendering::findShaderParameterDefinition(*material.m_effectVariant, name);
}

} // namespace

Plinth::PResult createEffectMaterial(const char* effectName, Plinth::PCluster& cluster, PMaterial*& material)
{
    material = nullptr;
    auto* variant = findPublished<Plinth::PRendering::PEffectVariant>(effectName);
    if (!variant) {
        reportMissingMedia("effect", effectName);
        return Plinth::PE_NOT_FOUND;
    }
    material = Plinth::PRendering::createMaterial(*variant, cluster);
    return material ? Plinth::PE_OK : Plinth::PE_OUT_OF_MEMORY;
}

void setMaterialFloats(PMaterial& material, const char* name, std::initializer_list<float> values)
{
    const float* v = values.begin();
    switch (values.size()) {
    case 1:
        material.setParameterFloat(name, v[0]);
        break;
    case 3:
        material.setParameterVector3(name, Vectormath::Scalar::Aos::Vector3(v[0], v[1], v[2]));
        break;
    case 4:
        material.setParameterVector4(name, Vectormath::Scalar::Aos::Vector4(v[0], v[1], v[2], v[3]));
        break;
    default:
        break;
    }
}

void setMaterialTexture(PMaterial& material, const char* name, const char* texturePath,
                        Plinth::PRendering::PSamplerState* sampler)
{
    const auto* definition = findDefinition(material, name);
    auto* texture = findPublished<Plinth::PRendering::PTexture2D>(texturePath);
    if (!definition || !texture)
        return;
    Plinth::PRendering::PShaderParameterCaptureBufferTexture2D record;
    record.m_samplerState = sampler;
    record.m_texture = texture;
    material.m_parameterBuffer->setTexture2DParameter(*definition, &record);
}

void setMaterialSampler(PMaterial& material, const char* name, Plinth::PRendering::PSamplerState& sampler)
{
    if (const auto* definition = findDefinition(material, name))
        material.m_parameterBuffer->setSamplerStateParameter(*definition, &sampler);
}

} // namespace Vornak::dov
