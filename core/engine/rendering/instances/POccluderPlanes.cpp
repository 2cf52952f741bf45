/*
 * Builds planes along one path: three points become two edge vectors, their normalised cross
 * product the normal, and its dot product with a point the constant.
 */
#include "engine/rendering/instances/POccluderPlanes.h"

#include "engine/rendering/renderer/PVisibilityJobSet.h"

namespace Plinth::POccluderGeometry {

using Vectormath::Scalar::Aos::Vector3;

POccluderPlane planeFromPoints(const Vector3& p0, const Vector3& p1, const Vector3& p2)
{
    return planeFromVectors(p1 - p0, p2 - p0, p0);
}

POccluderPlane planeFromVectors(const Vector3& a, const Vector3& b, const Vector3& q)
{
    // Swapping a and b turns the normal round; parallel vectors give a zero cross product, which
    // has no direction.
    return planeFromNormalAndPoint(normalize(cross(a, b)), q);
}

POccluderPlane planeFromNormalAndPoint(const Vector3& normal, const Vector3& q) { return {normal, dot(normal, q)}; }

void writePlaneLane(PRendering::PPlaneSet& block, uint32_t lane, const POccluderPlane& plane)
{
    block.m_x[lane] = plane.m_normal.getX();
    block.m_y[lane] = plane.m_normal.getY();
    block.m_z[lane] = plane.m_normal.getZ();
    block.m_d[lane] = plane.m_d;
}

} // namespace Plinth::POccluderGeometry
