#pragma once
// The scene-wide tests' camera: its view translates by (1, 2, 3) and its projection scales x, y and
// z by 2, 3 and 4, so every derived matrix has easy, exact elements.
#include "engine/core/maths/PMatrix.h"
#include "engine/rendering/renderer/PViewRecord.h"

namespace Plinth::Testing {

inline PRendering::PViewRecord makeSceneWideTestCamera(float nearPlane, float farPlane)
{
    using Vectormath::Scalar::Aos::Matrix4;
    using Vectormath::Scalar::Aos::Vector4;
    PRendering::PViewRecord camera;
    camera.m_viewMatrix = PMatrix4x3::identity();
    camera.m_viewMatrix.setTranslation(Vectormath::Scalar::Aos::Vector3(1.0f, 2.0f, 3.0f));
    camera.m_projectionMatrix = Matrix4(Vector4(2.0f, 0.0f, 0.0f, 0.0f), Vector4(0.0f, 3.0f, 0.0f, 0.0f),
                                        Vector4(0.0f, 0.0f, 4.0f, 0.0f), Vector4(0.0f, 0.0f, 0.0f, 1.0f));
    camera.m_nearPlane = nearPlane;
    camera.m_farPlane = farPlane;
    return camera;
}

} // namespace Plinth::Testing
