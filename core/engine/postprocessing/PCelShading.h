#pragma once
// Cel shading: one full-screen pass from the input into the output that flattens the frame into
// colour bands and draws dark outlines where its colour changes sharply. The effect hands the
// shader the line thickness, the edge threshold, the gamma, the band and edge colours and the
// camera's inverse projection scale; the banding and the edge search belong to the shader. "Cel"
// draws upright, "CelInverted" into a target with the invert-viewport flag.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"
#include "engine/postprocessing/PPostEffectBase.h"

namespace Plinth {
class PCluster;
}

namespace Plinth::PPostProcessing {

class PCelShadingBase : public PPostEffectBase {
public:
    PLINTH_REFLECTED_CLASS(PCelShadingBase);

    PCelShadingBase() = default;
    ~PCelShadingBase() override = default;

    static void reflectRegister();

    // A new working material of the variant (replacing the one before), which starts from the
    // variant's own values, the pass parameters looked up and the shared samplers written; a
    // parameter the variant lacks is never written.
    PResult attachMaterial(PCluster& cluster, PRendering::PEffectVariant& effectVariant);
    // Writes the parameters and draws the pass. PE_NOT_INITIALISED, drawing nothing, without a
    // working material, or when the shader wants the projection and the renderer has no camera.
    PResult renderCelShading(PRendering::PRenderer& renderer, PRendering::PRenderTarget* outputTarget,
                             PRendering::PTexture2D* inputTexture);

    PRendering::PMaterial* m_material = nullptr;
    float m_lineThickness = 1.0f;
    float m_threshold = 0.5f;
    float m_gamma = 0.9f;
    Vectormath::Scalar::Aos::Vector4 m_lightColor{1.0f, 1.0f, 1.0f, 1.0f};
    Vectormath::Scalar::Aos::Vector4 m_edgeColor{0.0f, 0.0f, 0.0f, 1.0f};
    const PRendering::PShaderParameterDefinition* m_lineThicknessParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_thresholdParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_gammaParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_celColorParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_edgeColorParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_invProjXYParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_colorBufferParameter = nullptr;
};

class PCelShadingD3D11 : public PCelShadingBase {
public:
    PLINTH_REFLECTED_CLASS(PCelShadingD3D11);

    PCelShadingD3D11() = default;
    ~PCelShadingD3D11() override = default;
};

// Makes no targets: set-up and resize only record the size, which the pass does not use.
class PCelShading : public PCelShadingD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PCelShading);

    PCelShading();
    ~PCelShading() override = default;

    PResult rebindMaterial() override;
    // The depth and auxiliary textures are not read.
    PResult render(PRendering::PRenderer& renderer, PRendering::PRenderTarget* outputTarget,
                   PRendering::PTexture2D* inputTexture, PRendering::PTexture2D* depthTexture,
                   PRendering::PTexture2D* auxiliaryTexture) override;
};

} // namespace Plinth::PPostProcessing
