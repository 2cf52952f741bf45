#pragma once
// The exponential shadow map: a depth shadow map converted, by the pass
// "ConvertShadowToExponential", into a full-size single-channel float target cleared to white
// first, so that every texel the shader leaves alone reads as unshadowed. Not a chain effect: a
// caller makes the targets (or hands them over), binds a material and runs the conversion once a
// frame while the frame is recorded. The targets keep their size for the object's life.
#include <cstdint>

#include "engine/postprocessing/PPostEffectBase.h"

namespace Plinth {
class PCluster;
}

namespace Plinth::PPostProcessing {

class PExponentialShadowBase : public PPostEffectBase {
public:
    PExponentialShadowBase() = default;
    ~PExponentialShadowBase() override = default;
};

class PExponentialShadowD3D11 : public PExponentialShadowBase {
public:
    PExponentialShadowD3D11() = default;
    // Releases the targets' device objects; the targets stay in their cluster.
    ~PExponentialShadowD3D11() override;

    // An "R32F" and an "RG16F" target at exactly that size, made in the cluster and stored through
    // setShadowTargets. PE_ALREADY_SET once either is set. A creation error is returned; when the
    // cluster cannot make the objects the result is PE_OK with nothing stored. Nothing half-made
    // stays behind: a failure after the first target deletes what this call made.
    PResult createRenderTargets(PCluster& cluster, uint32_t width, uint32_t height);
    // PE_ALREADY_SET once either is set; PE_INVALID_ARGUMENT unless the first is "R32F", the second
    // "RG16F" and both of one size.
    PResult setShadowTargets(PRendering::PRenderTarget* exponentialTarget, PRendering::PRenderTarget* secondTarget);
    // A new working material of the variant with its own values, "ShadowBuffer" looked up; the
    // previous one stays in the cluster it was made in.
    PResult bindMaterial(PCluster& cluster, PRendering::PEffectVariant& effectVariant);
    // PE_NOT_INITIALISED without material or targets; PE_INVALID_ARGUMENT unless the shadow map is
    // "DEPTH24" of the targets' size. Otherwise the target is cleared to white and converted into.
    PResult convertShadowToExponential(PRendering::PRenderer& renderer, PRendering::PTexture2D* shadowTexture);

    PRendering::PRenderTarget* m_exponentialTarget = nullptr;
    // Made, checked and released with the first; nothing draws into it yet.
    PRendering::PRenderTarget* m_secondTarget = nullptr;
    PRendering::PMaterial* m_workingMaterial = nullptr;
    const PRendering::PShaderParameterDefinition* m_shadowBufferParameter = nullptr;
};

} // namespace Plinth::PPostProcessing
