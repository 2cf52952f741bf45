#pragma once
// Material parameters set by name from assets: a texture published under an asset path, with the
// sampler state it is read through (none: the effect's own).
#include <cstdint>
#include <vector>

#include "engine/core/diagnostics/PResult.h"

namespace Plinth::PRendering {
class PMaterial;
class PSamplerState;
class PShaderParameterCaptureBufferTexture2D;
class PShaderParameterDefinition;
class PTexture2D;
} // namespace Plinth::PRendering

namespace Vornak::Graphics {

// The material's tweakable parameter of that name; null when its effect has none.
const Plinth::PRendering::PShaderParameterDefinition* findShaderParameter(const Plinth::PRendering::PMaterial& material,
                                                                          const char* name);
// The texture and sampler state the texture parameter `name` holds; null when the material has no
// such texture parameter or no parameter buffer.
const Plinth::PRendering::PShaderParameterCaptureBufferTexture2D* textureParameter(
    const Plinth::PRendering::PMaterial& material, const char* name);
// The first `count` floats of the parameter `name`; empty when the material has no such
// parameter, no parameter buffer, or fewer floats.
std::vector<float> floatParameters(const Plinth::PRendering::PMaterial& material, const char* name, uint32_t count);

// The texture published under `assetPath`, read through `sampler`, into the texture parameter
// `name`. PE_NOT_FOUND when the material has no such texture parameter or
// nothing publishes a texture under the path; the buffer's refusal otherwise.
Plinth::PResult setShaderParameterFromAsset(Plinth::PRendering::PMaterial& material, const char* name,
                                            const char* assetPath, Plinth::PRendering::PSamplerState* sampler);

// The texture, read through `sampler`, into the texture parameter `name`. PE_NOT_FOUND when the
// material has no such texture parameter; the buffer's refusal otherwise.
Plinth::PResult setShaderParameterTexture(Plinth::PRendering::PMaterial& material, const char* name,
                                          Plinth::PRendering::PTexture2D* texture,
                                          Plinth::PRendering::PSamplerState* sampler);

// The sampler state into the sampler parameter `name`; PE_NOT_FOUND when the material has none.
Plinth::PResult setSamplerParameter(Plinth::PRendering::PMaterial& material, const char* name,
                                    Plinth::PRendering::PSamplerState* sampler);

} // namespace Vornak::Graphics
