#pragma once
// The packed world transform that placed records (bounds, splines, triggers, locators) point at,
// and its expansion to a 4x4 affine matrix. A scene world matrix keeps exactly this packed form.
#include "engine/core/maths/PMatrix.h"

namespace Plinth {

using PPlacementMatrix = PMatrix4x3;

// The identity for a record that has no placement.
inline Vectormath::Scalar::Aos::Matrix4 expandPlacement(const PPlacementMatrix* placement)
{
    Vectormath::Scalar::Aos::Matrix4 matrix;
    return placement ? placement->toMatrix4() : makeIdentityMatrix4(matrix);
}

} // namespace Plinth
