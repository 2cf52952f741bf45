#pragma once
// Glow: bright areas of the frame bleed light into their surroundings. A half-size glow buffer holds
// what passes the luminance test; it is blurred down a pyramid of up to three levels (a quarter, an
// eighth and a sixteenth of the frame), each level blurred across and then down; on the way back up
// each coarser level is added into the next finer one, and level 0 is combined with the input into
// the output. The shaders of the effect asset decide what each pass computes; the effect binds the
// targets and writes the parameters between the passes, whose values each draw captures as queued.
#include <cstdint>

#include "engine/postprocessing/PPostEffectBase.h"

namespace Plinth {
class PCluster;
class PInstanceList;
} // namespace Plinth

namespace Plinth::PPostProcessing {

class PGlowBase : public PPostEffectBase {
public:
    PLINTH_REFLECTED_CLASS(PGlowBase);

    static constexpr uint32_t kMaxLevels = 3;

    PGlowBase() = default;
    ~PGlowBase() override = default;

    static void reflectRegister();

    PRendering::PMaterial* m_material = nullptr;
    uint32_t m_levelCount = kMaxLevels;
    float m_glowAmountScale = 1.0f;
    float m_glowLuminanceThreshold = 0.7f;
    float m_glowLuminanceScale = 5.0f;
    const PRendering::PShaderParameterDefinition* m_glowBufferParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_colorBufferParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_gaussianOutputScaleParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_gaussianBlurBufferSizeParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_uvScaleBiasParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_luminanceThresholdParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_luminanceScaleParameter = nullptr;
};

// The seven targets, all "RGBA8" in the post-processing cluster: X(i) and Y(i) of level i measure
// (width / 4) >> i by (height / 4) >> i, the glow buffer width / 2 by height / 2.
class PGlowGPUBase : public PGlowBase {
public:
    PLINTH_REFLECTED_CLASS(PGlowGPUBase);

    PGlowGPUBase() = default;
    ~PGlowGPUBase() override = default;

    // A target that cannot be made leaves its slot null; the result is PE_OK all the same.
    PResult createRenderTargets(PCluster& cluster, uint32_t width, uint32_t height);
    // Deletes the previous working material and builds the next one for the variant, with the
    // effect material's values when the two lay out the same definitions; the parameters and
    // samplers are looked up by name, and a name the variant lacks is skipped from then on.
    PResult attachMaterial(PCluster& cluster, PRendering::PEffectVariant& effectVariant);
    // Level by level, X before Y, the glow buffer last; PE_NULL_POINTER at the first missing
    // target (those before it keep their new size), else the first texture error.
    PResult resizeRenderTargets(uint32_t width, uint32_t height);
    void releaseRenderTargets();
    PResult renderGlowBuffer(PRendering::PRenderer& renderer, PRendering::PTexture2D* inputTexture);
    PResult renderBlurChain(PRendering::PRenderer& renderer, PRendering::PRenderTarget* outputTarget,
                            PRendering::PTexture2D* inputTexture, PRendering::PTexture2D* glowTexture);

    // Whether every target the chain draws into exists.
    bool hasAllTargets() const;
    // The passes draw nothing without their working material (PE_NOT_INITIALISED) or while a
    // target is missing (PE_NULL_POINTER): without a target a pass would write the display.
    PResult readyToDraw() const;

    PRendering::PRenderTarget* m_blurTargetsX[kMaxLevels] = {};
    PRendering::PRenderTarget* m_blurTargetsY[kMaxLevels] = {};
    PRendering::PRenderTarget* m_glowTarget = nullptr;

private:
    PResult writeTexture(const PRendering::PShaderParameterDefinition* definition, PRendering::PTexture2D* texture,
                         PRendering::PSamplerState& sampler);
    PResult writeFloats(const PRendering::PShaderParameterDefinition* definition, const float (&values)[4]);
    PResult writeFloat(const PRendering::PShaderParameterDefinition* definition, float value);
    // Source, output scale and buffer size, then the pass.
    PResult blurPass(PRendering::PRenderer& renderer, PRendering::PRenderTarget* target, const char* passType,
                     PRendering::PTexture2D* source, const float (&outputScale)[4], uint32_t level);
};

class PGlowD3D11 : public PGlowGPUBase {
public:
    PLINTH_REFLECTED_CLASS(PGlowD3D11);

    PGlowD3D11() = default;
    ~PGlowD3D11() override = default;
};

class PGlow : public PGlowD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PGlow);

    PGlow();
    // Releases the targets' device objects; the targets stay in their cluster.
    ~PGlow() override;

    PResult initialize(uint32_t width, uint32_t height) override;
    PResult rebindMaterial() override;
    PResult resize(uint32_t width, uint32_t height) override;
    // PE_NULL_POINTER, drawing nothing, while a target is missing: the manager keeps its image.
    PResult render(PRendering::PRenderer& renderer, PRendering::PRenderTarget* outputTarget,
                   PRendering::PTexture2D* inputTexture, PRendering::PTexture2D* depthTexture,
                   PRendering::PTexture2D* auxiliaryTexture) override;

};

} // namespace Plinth::PPostProcessing
