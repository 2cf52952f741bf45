#pragma once
// Shader parameters of a material set by name or through a definition looked up once: floats,
// vectors, textures read through a sampler state, samplers. Nothing here owns memory: every write
// goes into the material's own parameter buffer, and a refused write leaves it unchanged.
#include <cstdint>
#include <vector>

#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/Vectormath.h"

namespace Plinth::PRendering {
class PEffectVariant;
class PMaterial;
class PSamplerState;
class PShaderParameterCaptureBufferTexture2D;
class PShaderParameterDefinition;
class PTexture2D;
} // namespace Plinth::PRendering

namespace Vornak::Graphics {

// Data type codes of the definitions the setters check against.
enum ShaderDataType : uint8_t {
    kShaderFloat = 0,
    kShaderFloat2 = 1,
    kShaderFloat3 = 2,
    kShaderFloat4 = 3,
};

// The definition of that name (tweakable first, then untweakable) when its data type is `dataType`;
// null otherwise, reporting on channel 3 whether the name is missing or its type differs.
const Plinth::PRendering::PShaderParameterDefinition* findShaderParameter(const Plinth::PRendering::PMaterial& material,
                                                                          const char* name, uint8_t dataType);

// Writes the value into the definition's slot: PE_INVALID_ARGUMENT for a null definition,
// PE_NULL_POINTER for a null value, PE_OUT_OF_RANGE for a slot outside the buffer. The slot's size is
// copied, never more than the value holds. No data type check: the caller chose the definition.
template <class T>
Plinth::PResult setShaderParameter(Plinth::PRendering::PMaterial& material,
                                   const Plinth::PRendering::PShaderParameterDefinition* definition, const T* value);
// The same by name: PE_NOT_FOUND (after findShaderParameter's report) when the material has no
// parameter of that name and data type.
template <class T>
Plinth::PResult setShaderParameterByName(Plinth::PRendering::PMaterial& material, const char* name, uint8_t dataType,
                                         const T* value);

// Plain entries for the three value types, so callers need not spell the template argument.
inline Plinth::PResult setShaderParameterByName(Plinth::PRendering::PMaterial& material, const char* name,
                                                uint8_t dataType, const float* value)
{
    return setShaderParameterByName<float>(material, name, dataType, value);
}
inline Plinth::PResult setShaderParameterByName(Plinth::PRendering::PMaterial& material, const char* name,
                                                uint8_t dataType, const Vectormath::Scalar::Aos::Vector3* value)
{
    return setShaderParameterByName<Vectormath::Scalar::Aos::Vector3>(material, name, dataType, value);
}
inline Plinth::PResult setShaderParameterByName(Plinth::PRendering::PMaterial& material, const char* name,
                                                uint8_t dataType, const Vectormath::Scalar::Aos::Vector4* value)
{
    return setShaderParameterByName<Vectormath::Scalar::Aos::Vector4>(material, name, dataType, value);
}

// The texture published under `assetName` and `sampler` into the texture parameter `name`, then the
// sampler into "<name>Sampler" when the effect has one. PE_NOT_FOUND without such a parameter or
// asset, PE_INVALID_ARGUMENT when the parameter holds no 2D texture, PE_OUT_OF_RANGE for its slot.
Plinth::PResult setShaderParameterFromAsset(Plinth::PRendering::PMaterial& material, const char* name,
                                            const char* assetName, Plinth::PRendering::PSamplerState* sampler);
// The texture object itself, read through `sampler`, into the texture parameter `name`; results as
// setShaderParameterFromAsset's, without the companion sampler.
Plinth::PResult setShaderParameterTexture(Plinth::PRendering::PMaterial& material, const char* name,
                                          Plinth::PRendering::PTexture2D* texture,
                                          Plinth::PRendering::PSamplerState* sampler);
// The sampler record into the parameter `name`; PE_OK and nothing written when the effect has none,
// PE_OUT_OF_RANGE when its slot lies outside the buffer.
Plinth::PResult SetShaderSamplerByName(Plinth::PRendering::PMaterial& material, const char* name,
                                       Plinth::PRendering::PSamplerState* sampler);

// "<baseName>.fx": the name under which a compiled effect is published.
Plinth::PString& MakeEffectAssetName(Plinth::PString& out, const char* baseName);
// Reports the variant's effect and its tweakable parameters on channel 2 (a debugging aid).
void DumpMaterial(const Plinth::PRendering::PEffectVariant& variant);

// Readers for checks: the texture record the texture parameter `name` holds, or null; the first
// `count` floats of the parameter `name`, or empty when it has no such value.
const Plinth::PRendering::PShaderParameterCaptureBufferTexture2D* textureParameter(
    const Plinth::PRendering::PMaterial& material, const char* name);
std::vector<float> floatParameters(const Plinth::PRendering::PMaterial& material, const char* name, uint32_t count);

} // namespace Vornak::Graphics
