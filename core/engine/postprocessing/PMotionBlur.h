#pragma once
// Motion blur: the frame smeared along the screen-space motion the camera made since the previous
// frame. Each frame builds one matrix that carries a pixel, rebuilt from its screen position and
// its distance, from the current view into the previous frame's clip space; one full-screen pass
// reads the input and the depth and writes the blurred frame. The shaders decide the samples along
// the motion. Besides the camera blur, per-object matrices of sixteen slots serve passes that draw
// a velocity buffer and blur with it; nothing in the chain runs those.
//
// Matrices apply to column vectors: in A * B * v, B acts first.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"
#include "engine/postprocessing/PPostEffectBase.h"

namespace Plinth {
class PCluster;
class PInstanceList;
} // namespace Plinth

namespace Plinth::PRendering {
struct PViewRecord;
}

namespace Plinth::PPostProcessing {

class PMotionBlurBase : public PPostEffectBase {
public:
    PLINTH_REFLECTED_CLASS(PMotionBlurBase);

    using Matrix4 = Vectormath::Scalar::Aos::Matrix4;
    static constexpr uint32_t kObjectSlots = 16;

    PMotionBlurBase();
    ~PMotionBlurBase() override = default;

    static void reflectRegister();

    Matrix4 m_previousViewMatrix = Matrix4::identity();
    Matrix4 m_previousProjectionMatrix = Matrix4::identity();
    Matrix4 m_viewToPreviousViewProjection = Matrix4::identity();
    Matrix4 m_objectMatrices[kObjectSlots];
    Matrix4 m_previousObjectMatrices[kObjectSlots];
    Matrix4 m_objectViewToPreviousViewProjection[kObjectSlots];
    float m_velocityScale = 10.0f;
    PRendering::PRenderTarget* m_velocityTargetRGBA8 = nullptr;
    PRendering::PMaterial* m_material = nullptr;
    const PRendering::PShaderParameterDefinition* m_colorBufferParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_depthBufferParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_velocityBufferParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_velocityScaleParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_gaussianBlurWeightsParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_gaussianBlurOffsetsParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_viewToPreviousViewProjectionParameter = nullptr;
    const PRendering::PShaderParameterDefinition* m_objectViewToPreviousViewProjectionParameter = nullptr;
    // "DepthToDistance": the projection's depth terms (P22, P23, 0, 0), by which the shaders turn a
    // depth into the distance in front of the camera.
    const PRendering::PShaderParameterDefinition* m_depthToDistanceParameter = nullptr;
    // Cleared by set-up: the first frame after it takes its own camera as the previous one, rather
    // than blurring against the identity across the whole screen.
    bool m_hasPreviousCamera = false;
};

class PMotionBlurD3D11 : public PMotionBlurBase {
public:
    PLINTH_REFLECTED_CLASS(PMotionBlurD3D11);

    PMotionBlurD3D11() = default;
    ~PMotionBlurD3D11() override = default;

    // An "RG16F" and an "RGBA8" target of that size. PE_ALREADY_SET once made; the "RG16F"
    // target's creation error is passed on; without room in the cluster, PE_OK and no targets.
    PResult createRenderTargets(PCluster& cluster, uint32_t width, uint32_t height);
    // PE_ALREADY_SET when one is set, PE_INVALID_ARGUMENT unless its texture is "RG16F".
    PResult setVelocityTarget(PCluster& cluster, PRendering::PRenderTarget* target);
    // Deletes the previous working material and builds the next one for the variant, with the
    // effect material's values when the two lay out the same definitions.
    PResult attachMaterial(PCluster& cluster, PRendering::PEffectVariant& effectVariant);
    // Each slot's matrix into the previous frame's clip space; the current matrices become the
    // previous ones.
    void computeObjectMatrices(const PRendering::PViewRecord& camera);
    // The object matrices, then the camera's; its view and projection become the previous ones.
    void computeMatrices(const PRendering::PViewRecord& camera);
    // The previous matrices advance before anything can fail.
    PResult renderCameraMotionBlur(PRendering::PRenderer& renderer, PRendering::PRenderTarget* outputTarget,
                                   const PRendering::PViewRecord& camera, PRendering::PTexture2D* inputTexture,
                                   PRendering::PTexture2D* depthTexture);
    // The velocity-buffer passes; PE_NOT_INITIALISED without the target each draws into.
    PResult renderVelocityBuffer(PRendering::PRenderer& renderer, const PRendering::PViewRecord& camera,
                                 PRendering::PTexture2D* depthTexture);
    // Also PE_INVALID_ARGUMENT unless the depth is "DEPTH24" at twice the "RG16F" target's size.
    PResult renderHalfResolutionVelocityBuffer(PRendering::PRenderer& renderer, const PRendering::PViewRecord& camera,
                                               PRendering::PTexture2D* depthTexture);
    PResult renderMotionBlur(PRendering::PRenderer& renderer, PRendering::PRenderTarget* outputTarget,
                             PRendering::PTexture2D* inputTexture, PRendering::PTexture2D* depthTexture);

    PRendering::PRenderTarget* m_velocityTargetRG16F = nullptr;

private:
    PResult writeTexture(const PRendering::PShaderParameterDefinition* definition, PRendering::PTexture2D* texture,
                         PRendering::PSamplerState* sampler);
    PResult writeBytes(const PRendering::PShaderParameterDefinition* definition, const void* value, uint32_t size);
    // The scale, the camera matrix and the depth terms of the camera the matrices last advanced to.
    PResult writeCameraTerms();
    // The input and the depth, then the camera's terms.
    PResult writeBlurInputs(PRendering::PTexture2D* inputTexture, PRendering::PTexture2D* depthTexture);
};

class PMotionBlur : public PMotionBlurD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PMotionBlur);

    PMotionBlur();
    // Releases the targets' device objects; the targets stay in their cluster.
    ~PMotionBlur() override;

    // A second set-up answers PE_ALREADY_SET: the targets exist.
    PResult initialize(uint32_t width, uint32_t height) override;
    PResult rebindMaterial() override;
    PResult resize(uint32_t width, uint32_t height) override;
    // PE_NOT_INITIALISED, drawing nothing, while the renderer has no camera.
    PResult render(PRendering::PRenderer& renderer, PRendering::PRenderTarget* outputTarget,
                   PRendering::PTexture2D* inputTexture, PRendering::PTexture2D* depthTexture,
                   PRendering::PTexture2D* auxiliaryTexture) override;

};

} // namespace Plinth::PPostProcessing
