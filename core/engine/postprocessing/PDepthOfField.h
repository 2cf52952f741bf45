#pragma once
// Depth of field: the frame blurred away from a focus plane, in layers. A horizontal and then a
// vertical pass each write a near layer and a blurred colour layer at once (colour slots 0 and 1);
// a composite pass combines both with the sharp input into the output. The three focus numbers and
// the frame's depth reach the shaders, which turn them into a blur per pixel.
//
// Passes "RenderDoFHorizontal", "RenderDoFVertical" and "RenderDoFComposite". Parameters: the focus
// numbers "FocusPlaneDistance", "FocusRange", "FocusBlurRange" every frame; "ColorInput" (the input
// for the horizontal pass, the horizontal blur layer for the vertical one), "DepthBuffer",
// "NearProcessed", "DoFCompositeNearInput", "DoFCompositeBlurInput", "DoFCompositeColorInput",
// each with the point-clamp sampler; "PointClampSampler" and "LinearClampSampler" once at attach.
#include <cstdint>

#include "engine/postprocessing/PPostEffectBase.h"

namespace Plinth {
class PCluster;
}

namespace Plinth::PPostProcessing {

// The focus numbers that levels and scripts set, and the working material that carries them.
class PDepthOfFieldBase : public PPostEffectBase {
public:
    PLINTH_REFLECTED_CLASS(PDepthOfFieldBase);

    ~PDepthOfFieldBase() override = default;

    static void reflectRegister();

    float m_focusPlaneDistance = 5.0f;
    float m_focusRange = 2.0f;
    float m_focusBlurRange = 0.5f;
    const PRendering::PShaderParameterDefinition* m_focusPlaneDistanceParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_focusRangeParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_focusBlurRangeParameter = nullptr;
    PRendering::PMaterial* m_material = nullptr;

protected:
    // A new working material of the variant in the cluster, which replaces (and deletes) the one
    // before: it starts with the effect material's values when both buffers define as many
    // parameters, becomes element 0 of m_materials and gets the shared samplers. PE_OUT_OF_MEMORY
    // when the cluster cannot make it, PE_OUT_OF_RANGE for a sampler slot outside its buffer.
    PResult attachMaterial(PCluster& cluster, PRendering::PEffectVariant& effectVariant);
    // PE_OUT_OF_RANGE, writing nothing more, for a focus slot outside the buffer.
    PResult writeFocusParameters() const;
};

// The four layer targets, all of the effect's full size in "RGBA8", and the layers' parameters.
class PDepthOfFieldLayered : public PDepthOfFieldBase {
public:
    ~PDepthOfFieldLayered() override;

    PRendering::PRenderTarget* m_nearTarget = nullptr;
    PRendering::PRenderTarget* m_nearHorizontalTarget = nullptr;
    PRendering::PRenderTarget* m_blurTarget = nullptr;
    PRendering::PRenderTarget* m_blurHorizontalTarget = nullptr;
    const PRendering::PShaderParameterDefinition* m_colorInputParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_depthBufferParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_nearProcessedParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_compositeNearInputParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_compositeBlurInputParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_compositeColorInputParameter = nullptr;

protected:
    // All four or none: PE_UNKNOWN_ERROR when one cannot be made, and the ones this call made are
    // deleted again, so that a retry leaves the cluster as it was.
    PResult createRenderTargets(PCluster& cluster, uint32_t width, uint32_t height);
    // In slot order, keeping each target's multisample setting; the first error at once.
    PResult resizeRenderTargets(uint32_t width, uint32_t height);
    void lookUpLayerParameters(const PRendering::PEffectVariant& effectVariant);
    // PE_NULL_POINTER for a parameter the variant lacks, else the write with the point-clamp sampler.
    PResult setTextureParameter(const PRendering::PShaderParameterDefinition* definition,
                                PRendering::PTexture2D* texture) const;
    // The three passes; the composite into `outputTarget`, or the display without one.
    PResult renderDepthOfField(PRendering::PRenderer& renderer, PRendering::PTexture2D* inputTexture,
                               PRendering::PTexture2D* depthTexture, PRendering::PRenderTarget* outputTarget);
};

class PDepthOfFieldD3D11 : public PDepthOfFieldLayered {
public:
    PLINTH_REFLECTED_CLASS(PDepthOfFieldD3D11);

    ~PDepthOfFieldD3D11() override = default;
};

class PDepthOfField : public PDepthOfFieldD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PDepthOfField);

    PDepthOfField();
    ~PDepthOfField() override = default;

    // The targets at the size (zero: the back buffer's side), then the base's record of it; a
    // failure leaves the effect uninitialised with PE_UNKNOWN_ERROR.
    PResult initialize(uint32_t width, uint32_t height) override;
    // With a variant: a new working material and the layer parameters; then the base's record.
    PResult rebindMaterial() override;
    // Once initialised the targets follow; a failed target keeps the old size recorded.
    PResult resize(uint32_t width, uint32_t height) override;
    // `auxiliaryTexture` is not read.
    PResult render(PRendering::PRenderer& renderer, PRendering::PRenderTarget* outputTarget,
                   PRendering::PTexture2D* inputTexture, PRendering::PTexture2D* depthTexture,
                   PRendering::PTexture2D* auxiliaryTexture) override;
};

} // namespace Plinth::PPostProcessing
