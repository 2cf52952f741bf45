#pragma once
// Planes as a unit normal n and a constant d = n.q for a point q on the plane: the points p with
// n.p = d. Occluders store their faces and build their occlusion volumes with these.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"

namespace Plinth::PRendering {
struct PPlaneSet;
}

namespace Plinth::POccluderGeometry {

struct POccluderPlane {
    Vectormath::Scalar::Aos::Vector3 m_normal;
    float m_d;
};

// The normal along (p1 - p0) x (p2 - p0), through p0.
POccluderPlane planeFromPoints(const Vectormath::Scalar::Aos::Vector3& p0, const Vectormath::Scalar::Aos::Vector3& p1,
                               const Vectormath::Scalar::Aos::Vector3& p2);
// The normal along a x b, through q.
POccluderPlane planeFromVectors(const Vectormath::Scalar::Aos::Vector3& a, const Vectormath::Scalar::Aos::Vector3& b,
                                const Vectormath::Scalar::Aos::Vector3& q);
// The normal as given (not normalised here), through q.
POccluderPlane planeFromNormalAndPoint(const Vectormath::Scalar::Aos::Vector3& normal,
                                       const Vectormath::Scalar::Aos::Vector3& q);

// Stores the plane in lane 0 to 3 of a block of four planes.
void writePlaneLane(PRendering::PPlaneSet& block, uint32_t lane, const POccluderPlane& plane);

} // namespace Plinth::POccluderGeometry
