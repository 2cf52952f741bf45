#pragma once
// Screen-space reflection of the deferred-lit frame: at half size, a pre-pass of the colour, a
// down-sample of the depth and the reflection march, then a full-size composite into the output.
// It runs only in the chain after "DeferredRender" and needs the deferred lighting's
// normal-and-depth texture (the chain's auxiliary texture); without it the effect draws nothing and
// the chain keeps the image before it. The march belongs to the shaders; the effect hands them
// "MinReflectionDirZ" and "MarchStepFactor".
#include <cstdint>

#include "engine/postprocessing/PPostEffectBase.h"

namespace Plinth {
class PCluster;
class PInstanceList;
} // namespace Plinth

namespace Plinth::PPostProcessing {

class PScreenSpaceReflectionBase : public PPostEffectBase {
public:
    PLINTH_REFLECTED_CLASS(PScreenSpaceReflectionBase);

    PScreenSpaceReflectionBase() = default;
    // Releases the targets' device objects; the targets stay in their cluster.
    ~PScreenSpaceReflectionBase() override;

    static void reflectRegister();

    // The pre-pass ("RGBA8"), down-sampled depth ("R32F") and result ("RGBA8") targets at half the
    // size (rounded down), each stored as made, null where it cannot be made. PE_ALREADY_SET, making
    // nothing, once any of them is set.
    PResult createRenderTargets(PCluster& cluster, uint32_t width, uint32_t height);
    // Each set target to half the size, keeping its multisample setting; the first error.
    PResult resizeRenderTargets(uint32_t width, uint32_t height);
    // A new working material from the effect material's values (replacing the one before), the pass
    // parameters looked up and the shared samplers written.
    PResult attachMaterial(PCluster& cluster, PRendering::PEffectVariant& effectVariant);
    // The four passes; a missing half-size target makes its pass draw into the display.
    // PE_NOT_INITIALISED without a working material.
    PResult renderReflection(PRendering::PRenderer& renderer, PRendering::PRenderTarget* outputTarget,
                             PRendering::PTexture2D* inputTexture, PRendering::PTexture2D* depthTexture,
                             PRendering::PTexture2D* normalDepthTexture);

    float m_minReflectionDirZ = 0.0f;
    float m_marchStepFactor = 1.0f;
    PRendering::PRenderTarget* m_prePassTarget = nullptr;
    PRendering::PRenderTarget* m_downsampledDepthTarget = nullptr;
    PRendering::PRenderTarget* m_resultTarget = nullptr;
    PRendering::PMaterial* m_workingMaterial = nullptr;
    const PRendering::PShaderParameterDefinition* m_colorBufferParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_depthBufferParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_downsampledDepthBufferParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_normalDepthBufferParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_resultBufferParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_minReflectionDirZParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_marchStepFactorParameter = nullptr;
};

class PScreenSpaceReflectionD3D11 : public PScreenSpaceReflectionBase {
public:
    PLINTH_REFLECTED_CLASS(PScreenSpaceReflectionD3D11);

    PScreenSpaceReflectionD3D11() = default;
    ~PScreenSpaceReflectionD3D11() override = default;
};

class PScreenSpaceReflection : public PScreenSpaceReflectionD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PScreenSpaceReflection);

    PScreenSpaceReflection();
    ~PScreenSpaceReflection() override = default;

    // Zero stands for the back buffer's width or height. A second call resizes the targets it made
    // before instead of making more.
    PResult initialize(uint32_t width, uint32_t height) override;
    PResult rebindMaterial() override;
    PResult resize(uint32_t width, uint32_t height) override;
    // In the chain after "DeferredRender" only; enabled or not, which the manager tests itself.
    bool usesInput(const PRendering::PSceneRenderPassType* passType, bool withInput) const override;
    // PE_INVALID_ARGUMENT, drawing nothing, without the normal-and-depth texture.
    PResult render(PRendering::PRenderer& renderer, PRendering::PRenderTarget* outputTarget,
                   PRendering::PTexture2D* inputTexture, PRendering::PTexture2D* depthTexture,
                   PRendering::PTexture2D* auxiliaryTexture) override;

    // A loaded effect is set up at the back buffer's size with its material at once.
    static PResult reflectFixupInstance(PInstanceList& instanceList);
};

} // namespace Plinth::PPostProcessing
