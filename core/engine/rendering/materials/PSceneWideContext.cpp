/*
 * Gathers one view's camera, device and viewport values into a context, then derives the shader
 * constant block from it. The context must be built first, since the block reads its matrices,
 * planes, viewport size, ambient colour and time from there. Only the screen size comes in
 * separately, so context equality says nothing about it.
 */
#include "engine/rendering/materials/PSceneWideContext.h"

#include <cstring>

#include "engine/rendering/renderer/PViewRecord.h"

namespace Plinth::PRendering {

using Vectormath::Scalar::Aos::Matrix4;

namespace {

// The array reference keeps `sizeof out` at 64 bytes; a pointer parameter would shrink the copy.
// Element 12 lands at index 3.
void storeTransposed(float (&out)[16], const Matrix4& m) { memcpy(out, transpose(m).m_elements, sizeof out); }

} // namespace

bool PSceneWideContext::operator==(const PSceneWideContext& other) const
{
    // Bits decide, not float values: 0.0 and -0.0 differ, while identical NaN bits match.
    return memcmp(this, &other, sizeof *this) == 0;
}

Matrix4 PSceneWideContext::getViewInverse() const
{
    Matrix4 inverse;
    return inverseAffineMatrix4(inverse, getView());
}

void buildSceneWideContext(PSceneWideContext& out, const PViewRecord& camera, const PSceneWideDeviceState& device,
                           uint32_t viewportWidth, uint32_t viewportHeight)
{
    // Cleared whole first: the comparison reads every word.
    memset(&out, 0, sizeof out);
    out.m_projection = PMatrix4(camera.m_projectionMatrix);
    // Projection stands on the left, so the view applies first; swapping them changes the result.
    out.m_viewProjection = PMatrix4(camera.m_projectionMatrix * camera.m_viewMatrix.toMatrix4());
    out.m_view = camera.m_viewMatrix;
    out.m_cameraWorld = camera.m_worldMatrix;
    out.m_nearPlane = camera.m_nearPlane;
    out.m_farPlane = camera.m_farPlane;
    out.m_viewportWidth = float(viewportWidth);
    out.m_viewportHeight = float(viewportHeight);
    memcpy(out.m_ambientColor, device.m_ambientColor, sizeof out.m_ambientColor);
    // Contexts with different times compare unequal even when the camera is still.
    out.m_time = device.m_time;
}

void buildSceneWideConstantBlock(PSceneWideConstantBlock& out, const PSceneWideContext& context,
                                 uint32_t screenWidth, uint32_t screenHeight)
{
    const float nearPlane = context.m_nearPlane;
    const float farPlane = context.m_farPlane;
    const float width = float(screenWidth);
    const float height = float(screenHeight);
    storeTransposed(out.m_viewProjection, context.m_viewProjection.toMatrix4());
    storeTransposed(out.m_view, context.getView());
    storeTransposed(out.m_projection, context.m_projection.toMatrix4());
    storeTransposed(out.m_viewInverse, context.getViewInverse());
    memcpy(out.m_eyePosition, &context.m_cameraWorld.m_elements[8], sizeof out.m_eyePosition);
    // Planes 0.5 and 100 give 50 here and 99.5 for `m_farMinusNear`.
    out.m_nearTimesFar = nearPlane * farPlane;
    memcpy(out.m_ambientColor, context.m_ambientColor, sizeof out.m_ambientColor);
    out.m_farMinusNear = farPlane - nearPlane;
    out.m_nearPlane = nearPlane;
    out.m_farPlane = farPlane;
    out.m_viewportWidth = context.m_viewportWidth;
    out.m_viewportHeight = context.m_viewportHeight;
    // Both screen sizes must be non-zero; a width of 1280 gives 0.00078125.
    out.m_screenWidthInverse = 1.0f / width;
    out.m_screenHeightInverse = 1.0f / height;
    out.m_screenWidth = width;
    out.m_screenHeight = height;
    out.m_time = context.m_time;
}

} // namespace Plinth::PRendering
