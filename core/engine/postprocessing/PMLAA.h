#pragma once
// Morphological anti-aliasing of a finished colour image in six full-screen passes of one material:
// "RenderEdgeDetect" writes the edges, four edge-length passes ("RenderEdgeLength0", then
// "RenderEdgeLength") measure them by turns between two targets, and "RenderMLAA" blends the colour
// along the measured edges into the output. The edge test, the length search and the blend weights
// belong to the shader. In a manager's chain the effect runs its own steps in the base's order:
// targets at the input's size, material, resize, passes.
#include <cstdint>

#include "engine/postprocessing/PPostEffectBase.h"

namespace Plinth {
class PCluster;
}

namespace Plinth::PPostProcessing {

class PMLAABase : public PPostEffectBase {
public:
    PLINTH_REFLECTED_CLASS(PMLAABase);

    PMLAABase() = default;
    ~PMLAABase() override;

    // The edge target, then the two length targets, "RGBA8" at exactly that size, each stored as it
    // is made; PE_OUT_OF_MEMORY at the first that cannot be made, leaving the later ones as they were.
    PResult createRenderTargets(PCluster& cluster, uint32_t width, uint32_t height);
    // The three targets in order; PE_NULL_POINTER for a missing one, else the first resize error.
    PResult resizeRenderTargets(uint32_t width, uint32_t height);
    // Releases the targets' device objects and forgets them; the objects stay in their cluster.
    void releaseRenderTargets();
    bool hasRenderTargets() const { return m_edgeDetectTarget && m_edgeLengthTargets[0] && m_edgeLengthTargets[1]; }

    PRendering::PRenderTarget* m_edgeDetectTarget = nullptr;
    // A, then B: the length passes write A, B, A, B, each reading the other.
    PRendering::PRenderTarget* m_edgeLengthTargets[2] = {};
    PRendering::PMaterial* m_material = nullptr;
    const PRendering::PShaderParameterDefinition* m_colorBufferParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_depthBufferParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_edgeDetectBufferParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_edgeLengthBufferParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_pixelOffsetParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_thresholdParameter = nullptr;
};

class PMLAAD3D11 : public PMLAABase {
public:
    PLINTH_REFLECTED_CLASS(PMLAAD3D11);

    PMLAAD3D11() = default;
    ~PMLAAD3D11() override = default;

    // Builds the working material (replacing the one before), finds the six pass parameters and
    // writes the shared linear sampler; a parameter the variant lacks is never written.
    PResult attachMaterial(PCluster& cluster, PRendering::PEffectVariant& effectVariant);
    // The six passes, the last into `outputTarget` (the display when null). Needs the material and
    // the three targets; stops at the first error, a refused colour or depth input before any pass.
    PResult renderMLAA(PRendering::PRenderer& renderer, PRendering::PRenderTarget* outputTarget,
                       PRendering::PTexture2D* colourTexture, PRendering::PTexture2D* depthTexture);
};

class PMLAA : public PMLAAD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PMLAA);

    PMLAA();
    ~PMLAA() override = default;

    // Zero stands for the back buffer's width or height; targets made before are resized.
    PResult initialize(uint32_t width, uint32_t height) override;
    PResult rebindMaterial() override;
    PResult resize(uint32_t width, uint32_t height) override;
    PResult render(PRendering::PRenderer& renderer, PRendering::PRenderTarget* outputTarget,
                   PRendering::PTexture2D* inputTexture, PRendering::PTexture2D* depthTexture,
                   PRendering::PTexture2D* auxiliaryTexture) override;
};

} // namespace Plinth::PPostProcessing
