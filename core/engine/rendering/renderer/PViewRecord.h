#pragma once
// What rendering reads of a camera: its matrices, its placement and its depth range, copied by the
// camera when it is handed to rendering. Rendering never sees the camera itself, only this record.
#include "engine/core/maths/PMatrix.h"

namespace Plinth::PRendering {

struct PViewRecord {
    PMatrix4x3 m_viewMatrix = PMatrix4x3::identity();
    Vectormath::Scalar::Aos::Matrix4 m_projectionMatrix = Vectormath::Scalar::Aos::Matrix4::identity();
    // As the camera last prepared it for culling, not recomputed from the two above.
    Vectormath::Scalar::Aos::Matrix4 m_viewProjectionMatrix = Vectormath::Scalar::Aos::Matrix4::identity();
    // The camera's world matrix: its position and orientation. The identity for a camera that points
    // at none, and then m_hasWorldMatrix is false.
    PMatrix4x3 m_worldMatrix = PMatrix4x3::identity();
    bool m_hasWorldMatrix = false;
    float m_nearPlane = 0.1f;
    float m_farPlane = 10000.0f;
};

} // namespace Plinth::PRendering
