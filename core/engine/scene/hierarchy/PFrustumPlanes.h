#pragma once
// Six clip planes taken from a view-projection matrix, and the per-plane signs that pick a box's
// corners nearest to and furthest along each normal. The octree's culling and queries share them.
#include "engine/core/maths/Vectormath.h"

namespace Plinth::PHierarchy {

// Normal x, y, z and offset; a point p is inside a plane when dot(normal, p) + offset >= 0.
// In order: left, right, bottom, top, near, far.
struct PFrustumPlanes {
    Vectormath::Scalar::Aos::Vector4 m_planes[6];
};

// Per plane and axis: -1 when the normal component is positive, else +1 (w unused).
struct PPlaneSigns {
    Vectormath::Scalar::Aos::Vector4 m_signs[6];
};

// Row 3 plus and minus rows 0, 1 and 2, each plane divided by the length of its normal.
PFrustumPlanes computeFrustumPlanes(const Vectormath::Scalar::Aos::Matrix4& viewProjection);
PPlaneSigns computePlaneSigns(const PFrustumPlanes& planes);

} // namespace Plinth::PHierarchy
