#pragma once
// The numbers a level-of-detail group chooses its level by, from the group's world box and the
// camera: the largest-axis distance to the box, the distance to its centre, and the fraction of
// the screen its projected outline covers.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"
#include "engine/core/world/PWorldMatrix.h"

namespace Plinth::PLOD {

// The translation of the camera's world matrix, or the origin for a camera without one.
Vectormath::Scalar::Aos::Vector3 getEyePosition(const PWorldMatrix* cameraWorldMatrix);

// Largest per-axis gap from the eye to the box; 0 inside or on it.
float distanceToBoundBox(const Vectormath::Scalar::Aos::Vector3& minBounds,
                         const Vectormath::Scalar::Aos::Vector3& maxBounds, const Vectormath::Scalar::Aos::Vector3& eye);
// Straight-line distance from the eye to the box's centre.
float distanceToNode(const Vectormath::Scalar::Aos::Vector3& minBounds, const Vectormath::Scalar::Aos::Vector3& maxBounds,
                     const Vectormath::Scalar::Aos::Vector3& eye);
// 0 to 1; 1 for an eye inside the box and for an outline reaching behind the eye.
float screenSize(const Vectormath::Scalar::Aos::Vector3& minBounds, const Vectormath::Scalar::Aos::Vector3& maxBounds,
                 const Vectormath::Scalar::Aos::Vector3& eye, const Vectormath::Scalar::Aos::Matrix4& viewProjection);

// The three parts of screenSize.
bool isInsideClosedBox(const Vectormath::Scalar::Aos::Vector3& minBounds,
                       const Vectormath::Scalar::Aos::Vector3& maxBounds, const Vectormath::Scalar::Aos::Vector3& eye);
uint32_t getEyeRegionCode(const Vectormath::Scalar::Aos::Vector3& minBounds,
                          const Vectormath::Scalar::Aos::Vector3& maxBounds, const Vectormath::Scalar::Aos::Vector3& eye);
// Twice the signed area of a closed polygon; counter-clockwise is positive.
float getTwiceSignedArea(const Vectormath::Scalar::Aos::Vector2* vertices, uint32_t count);

} // namespace Plinth::PLOD
