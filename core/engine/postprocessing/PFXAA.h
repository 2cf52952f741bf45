#pragma once
// Fast approximate anti-aliasing of the finished frame, in two full-screen passes: "RenderRGBL"
// copies the input into a full-size "RGBA8" target with its luma in alpha, then "RenderFXAA" (or
// "RenderFXAAInverted" into a target with the invert-viewport flag) searches that target's edges and
// writes the smoothed image. The processor gives the shader only the input's reciprocal size; the
// edge search and its quality belong to the shader.
#include <cstdint>

#include "engine/postprocessing/PPostEffectBase.h"

namespace Plinth {
class PCluster;
class PInstanceList;
} // namespace Plinth

namespace Plinth::PPostProcessing {

class PFXAABase : public PPostEffectBase {
public:
    PLINTH_REFLECTED_CLASS(PFXAABase);

    PFXAABase() = default;
    ~PFXAABase() override = default;

    // The intermediate target at exactly that size; PE_OUT_OF_MEMORY, the member null, when it
    // cannot be made. Neither step touches the effect's size or set-up mark.
    PResult createRenderTargets(PCluster& cluster, uint32_t width, uint32_t height);
    // The intermediate target keeping its multisample setting; PE_NULL_POINTER without one.
    PResult resizeRenderTargets(uint32_t width, uint32_t height);

    PRendering::PRenderTarget* m_rgblTarget = nullptr;
    PRendering::PMaterial* m_material = nullptr;
    const PRendering::PShaderParameterDefinition* m_colorBufferParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_invColorBufferSizeParameter = nullptr;
};

class PFXAAD3D11 : public PFXAABase {
public:
    PLINTH_REFLECTED_CLASS(PFXAAD3D11);

    PFXAAD3D11() = default;
    ~PFXAAD3D11() override = default;

    // Builds the working material (replacing the one before), finds the two pass parameters and
    // writes the shared samplers; a parameter the variant lacks is never written.
    PResult attachMaterial(PCluster& cluster, PRendering::PEffectVariant& effectVariant);
    // The two passes; "InvColorBufferSize" is written once, from the input, for both. Needs the
    // material and an input; stops at the first error.
    PResult renderFXAA(PRendering::PRenderer& renderer, PRendering::PRenderTarget* outputTarget,
                       PRendering::PTexture2D* inputTexture, bool withRGBLPass);
};

class PFXAA : public PFXAAD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PFXAA);

    PFXAA();
    // Releases the intermediate target's device objects; the object stays in its cluster.
    ~PFXAA() override;

    // Zero stands for the back buffer's width or height. A second call resizes the target it made
    // before instead of making another.
    PResult initialize(uint32_t width, uint32_t height) override;
    PResult rebindMaterial() override;
    PResult resize(uint32_t width, uint32_t height) override;
    PResult render(PRendering::PRenderer& renderer, PRendering::PRenderTarget* outputTarget,
                   PRendering::PTexture2D* inputTexture, PRendering::PTexture2D* depthTexture,
                   PRendering::PTexture2D* auxiliaryTexture) override;

};

} // namespace Plinth::PPostProcessing
