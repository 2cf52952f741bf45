#pragma once
// A box with a centre, three unit axes and three half extents, for overlap tests between trigger
// volumes and the things they detect.
#include "engine/core/maths/Vectormath.h"

namespace Plinth {

class POrientedBox {
public:
    // The box from `minimum` to `maximum` placed by `matrix`: its axes are the matrix's
    // normalised basis columns, its half extents scaled by their lengths.
    POrientedBox(const Vectormath::Scalar::Aos::Matrix4& matrix, const Vectormath::Scalar::Aos::Vector3& minimum,
                 const Vectormath::Scalar::Aos::Vector3& maximum);

    // True unless one of the fifteen candidate axes separates the boxes by more than 1e-5, so
    // touching boxes overlap.
    bool overlaps(const POrientedBox& other) const;

    Vectormath::Scalar::Aos::Vector3 m_center;
    Vectormath::Scalar::Aos::Vector3 m_axes[3];
    float m_halfExtents[3];
};

} // namespace Plinth
