/*
 * Finds a material's shader parameters by name through its effect variant, then reads or writes
 * their slots in the material's parameter buffer. Writers resolve the definition first, then check
 * for a buffer, and only then pass the value on. Setting a value by name also compares data types
 * and reports a failed lookup, while the texture and sampler paths do neither and answer with a
 * result code alone.
 */
#include "game/graphics/MaterialParameters.h"

#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/rendering/effects/PEffect.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/effects/PShaderParameterType.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/rendering/resources/PTexture.h"

namespace Vornak::Graphics {

using namespace Plinth;
using namespace Plinth::PRendering;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

namespace {

constexpr int32_t kLookupChannel = 3;
constexpr int32_t kDumpChannel = 2;

// A material without an effect variant looks to callers just like one whose effect lacks the name:
// both give null.
const PShaderParameterDefinition* definitionNamed(const PMaterial& material, const char* name)
{
    return material.m_effectVariant ? findShaderParameterDefinition(*material.m_effectVariant, name) : nullptr;
}

// Falls back to a literal instead of null when the variant or its effect is missing, because
// callers print the result through %s.
const char* effectFileOf(const PEffectVariant* variant)
{
    return variant && variant->m_effect ? variant->m_effect->m_effectFile.getText() : "";
}

PResult writeTexture(PMaterial& material, const PShaderParameterDefinition& definition, PTexture2D* texture,
                     PSamplerState* sampler)
{
    if (!material.m_parameterBuffer)
        return PE_OUT_OF_RANGE;
    // The record lives on this function's stack, so its address is good only for the duration of
    // the call below.
    PShaderParameterCaptureBufferTexture2D record;
    record.m_texture = texture;
    record.m_samplerState = sampler;
    return material.m_parameterBuffer->setTexture2DParameter(definition, &record);
}

} // namespace

const PShaderParameterDefinition* findShaderParameter(const PMaterial& material, const char* name, uint8_t dataType)
{
    const PShaderParameterDefinition* definition = definitionNamed(material, name);
    const char* effectFile = effectFileOf(material.m_effectVariant);
    if (!definition) {
        PError::report(kLookupChannel, "Failed to find ParameterDefinition %s on effect %s\n", name ? name : "",
                       effectFile);
        return nullptr;
    }
    // Asking for kShaderFloat4 on a kShaderFloat3 parameter reports 3 against 2 and yields null,
    // so the by-name setter writes nothing.
    if (definition->m_dataType != dataType) {
        PError::report(kLookupChannel, "Attempted to set shader parameter %s with param type of %d, but it is %d (on effect %s)\n",
                       name, int(dataType), int(definition->m_dataType), effectFile);
        return nullptr;
    }
    return definition;
}

template <class T>
PResult setShaderParameter(PMaterial& material, const PShaderParameterDefinition* definition, const T* value)
{
    // The checks run in order: a null definition together with a null value gives
    // PE_INVALID_ARGUMENT, not PE_NULL_POINTER.
    if (!definition)
        return PE_INVALID_ARGUMENT;
    if (!value)
        return PE_NULL_POINTER;
    if (!material.m_parameterBuffer)
        return PE_OUT_OF_RANGE;
    return material.m_parameterBuffer->setShaderParameterValue(*definition, value);
}

// The code compares dataType with the definition, not with T, so the caller has to pair them, such
// as kShaderFloat3 with Vector3. A missing name and a differing type both end as PE_NOT_FOUND;
// only the report tells them apart.
template <class T>
PResult setShaderParameterByName(PMaterial& material, const char* name, uint8_t dataType, const T* value)
{
    const PShaderParameterDefinition* definition = findShaderParameter(material, name, dataType);
    if (!definition)
        return PE_NOT_FOUND;
    return setShaderParameter(material, definition, value);
}

// The template bodies are visible only in this source file, so the header's inline overloads link
// against these instantiations. A further value type needs its own pair of lines here, or its
// callers fail to link.
template PResult setShaderParameter<float>(PMaterial&, const PShaderParameterDefinition*, const float*);
template PResult setShaderParameter<Vector3>(PMaterial&, const PShaderParameterDefinition*, const Vector3*);
template PResult setShaderParameter<Vector4>(PMaterial&, const PShaderParameterDefinition*, const Vector4*);
template PResult setShaderParameterByName<float>(PMaterial&, const char*, uint8_t, const float*);
template PResult setShaderParameterByName<Vector3>(PMaterial&, const char*, uint8_t, const Vector3*);
template PResult setShaderParameterByName<Vector4>(PMaterial&, const char*, uint8_t, const Vector4*);

PResult setShaderParameterTexture(PMaterial& material, const char* name, PTexture2D* texture, PSamplerState* sampler)
{
    const PShaderParameterDefinition* definition = definitionNamed(material, name);
    return definition ? writeTexture(material, *definition, texture, sampler) : PE_NOT_FOUND;
}

PResult setShaderParameterFromAsset(PMaterial& material, const char* name, const char* assetName,
                                    PSamplerState* sampler)
{
    // Looked up before the asset, so an unknown parameter ends the call without searching for the
    // texture.
    const PShaderParameterDefinition* definition = definitionNamed(material, name);
    if (!definition)
        return PE_NOT_FOUND;
    const PAssetReference* reference = PAssetReference::find(assetName);
    if (!reference)
        return PE_NOT_FOUND;
    // The reference's class is not checked: whatever is published under a texture's name is bound.
    auto* texture = static_cast<PTexture2D*>(static_cast<PBase*>(reference->getAsset().m_object));
    // The texture goes first; when the buffer refuses it, the companion sampler stays as it was.
    if (const PResult result = writeTexture(material, *definition, texture, sampler); result != PE_OK)
        return result;
    PString samplerName;
    // For the parameter "Diffuse" the companion is "DiffuseSampler".
    PString::format(samplerName, "%sSampler", name);
    // The result is dropped: the texture is already bound with this sampler in its own record, so
    // the companion does not decide the outcome.
    SetShaderSamplerByName(material, samplerName.getText(), sampler);
    return PE_OK;
}

PResult SetShaderSamplerByName(PMaterial& material, const char* name, PSamplerState* sampler)
{
    const PShaderParameterDefinition* definition = definitionNamed(material, name);
    // Tested before the buffer, so a material that has neither the parameter nor a buffer still
    // gives PE_OK.
    if (!definition)
        return PE_OK;
    if (!material.m_parameterBuffer)
        return PE_OUT_OF_RANGE;
    return material.m_parameterBuffer->setSamplerStateParameter(*definition, sampler);
}

PString& MakeEffectAssetName(PString& out, const char* baseName)
{
    // "skin" becomes "skin.fx"; a null base name leaves just ".fx".
    return PString::format(out, "%s%s", baseName ? baseName : "", ".fx");
}

void DumpMaterial(const PEffectVariant& variant)
{
    PError::report(kDumpChannel, "DUMPING MATERIAL : %s\n", effectFileOf(&variant));
    const PArray<PShaderParameterDefinition>& definitions = variant.m_tweakableShaderParameterDefinitions;
    // The number printed is the parameter's type, not its position in the list: type 7 shows as
    // 007, and several lines may carry the same number.
    for (uint32_t i = 0; i < definitions.getCount(); ++i)
        PError::report(kDumpChannel, "param %03d : %s \n", int(definitions[i].m_parameterType),
                       definitions[i].m_name.getText());
}

const PShaderParameterCaptureBufferTexture2D* textureParameter(const PMaterial& material, const char* name)
{
    const PShaderParameterDefinition* definition = definitionNamed(material, name);
    // The kind check protects the cast below: the slot of another kind of parameter does not hold
    // a texture record, and its bytes would be misread as one.
    if (!definition || getCaptureRecordKind(definition->m_parameterType) != PCaptureRecordKind::Texture2D ||
        !material.m_parameterBuffer)
        return nullptr;
    return static_cast<const PShaderParameterCaptureBufferTexture2D*>(
        material.m_parameterBuffer->getShaderParameterData(*definition));
}

std::vector<float> floatParameters(const PMaterial& material, const char* name, uint32_t count)
{
    const PShaderParameterDefinition* definition = definitionNamed(material, name);
    // Sized before the read so that the buffer has room for count floats.
    std::vector<float> values(count);
    if (!definition || !material.m_parameterBuffer ||
        material.m_parameterBuffer->getParameterFloats(*definition, 0, int32_t(count), values.data()) != PE_OK)
        values.clear();
    return values;
}

} // namespace Vornak::Graphics
