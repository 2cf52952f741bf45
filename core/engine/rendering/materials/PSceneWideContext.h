#pragma once
// The scene-wide values of one view: what the scene-wide parameters are computed from, taken from
// the camera, the device context and the renderer's viewport. Fills compare it word by word with
// the one of the previous fill to tell whether a new buffer copy is needed, so every word is set.
#include <cstdint>

#include "engine/core/maths/PMatrix.h"

namespace Plinth::PRendering {

class PSamplerState;
class PStructuredBuffer;
class PTexture2D;
struct PViewRecord;

// What the scene-wide values read of the device context.
struct PSceneWideDeviceState {
    float m_sphericalHarmonics[9][4] = {};
    float m_ambientColor[3] = {};
    PTexture2D* m_ditherNoiseTexture = nullptr;
    PSamplerState* m_ditherSamplerState = nullptr;
    PStructuredBuffer* m_deferredLightBuffer = nullptr;
    PStructuredBuffer* m_capturedTriangleBuffer = nullptr;
    PTexture2D* m_lowResDepthTexture = nullptr;
    PTexture2D* m_colorResolveTexture = nullptr;
    float m_time = 0.0f;
    uint32_t m_screenWidth = 0;
    uint32_t m_screenHeight = 0;
};

// Also known as the scene-wide camera parameter block.
struct PSceneWideContext {
    PMatrix4 m_projection;
    // Projection times the view expanded from its packed form.
    PMatrix4 m_viewProjection;
    PMatrix4x3 m_view;
    // The identity for a camera without a world matrix.
    PMatrix4x3 m_cameraWorld;
    float m_nearPlane;
    float m_farPlane;
    float m_viewportWidth;
    float m_viewportHeight;
    float m_ambientColor[3];
    uint32_t m_zero0;
    float m_time;
    uint32_t m_zero1[3];

    // Every word compared as a 32-bit word.
    bool operator==(const PSceneWideContext& other) const;

    // The view as a 4x4 matrix, and its affine inverse.
    Vectormath::Scalar::Aos::Matrix4 getView() const { return m_view.toMatrix4(); }
    Vectormath::Scalar::Aos::Matrix4 getViewInverse() const;
};
static_assert(sizeof(PSceneWideContext) == 272);

// What the scene-wide constant buffer holds for shaders, matrices transposed for their row layout.
struct PSceneWideConstantBlock {
    float m_viewProjection[16];
    float m_view[16];
    float m_projection[16];
    float m_viewInverse[16];
    float m_eyePosition[3];
    float m_nearTimesFar;
    float m_ambientColor[3];
    float m_farMinusNear;
    float m_nearPlane;
    float m_farPlane;
    float m_viewportWidth;
    float m_viewportHeight;
    float m_screenWidthInverse;
    float m_screenHeightInverse;
    float m_screenWidth;
    float m_screenHeight;
    float m_time;
};
static_assert(sizeof(PSceneWideConstantBlock) == 324);

// Fills every word of `out` from the camera's view, the device context and the viewport size.
void buildSceneWideContext(PSceneWideContext& out, const PViewRecord& camera, const PSceneWideDeviceState& device,
                           uint32_t viewportWidth, uint32_t viewportHeight);
// The constant buffer's contents for a context and the screen size.
void buildSceneWideConstantBlock(PSceneWideConstantBlock& out, const PSceneWideContext& context,
                                 uint32_t screenWidth, uint32_t screenHeight);

} // namespace Plinth::PRendering
