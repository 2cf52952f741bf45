#pragma once
// The asset that the shadow test and the shadow benchmark draw: a unit cube (0..1 on each axis)
// with one material of a flat colour, whose effect draws depth only under "Shadow" and the colour
// under "Opaque". Its variants are chosen by one directional or spot light; a light whose caster
// is of a shadow kind the light supports looks the point up in split 0's depth map through the
// split's shadow transform and halves the colour where the map is nearer to the light.
#include <string>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/Vectormath.h"

namespace Plinth::Testing {

// The cluster's bytes with the mesh's Direct3D data behind them; the first failure, with its reason
// in `error` when the effect does not compile.
PResult writeShadowedCubeAsset(std::string& bytes, std::string& error);

// A light standing at `from`, its z axis pointing away from `to`: a spot light looks at `to`, a
// directional light shines from `from`'s side towards `to`.
Vectormath::Scalar::Aos::Matrix4 lightPlacement(const Vectormath::Scalar::Aos::Point3& from,
                                                const Vectormath::Scalar::Aos::Point3& to);

} // namespace Plinth::Testing
