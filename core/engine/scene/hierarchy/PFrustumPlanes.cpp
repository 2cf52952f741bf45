/*
 * Turns a view-projection matrix into normalised clip planes facing inwards, from which a second
 * step derives the corner signs for box tests.
 */
#include "engine/scene/hierarchy/PFrustumPlanes.h"

namespace Plinth::PHierarchy {

using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector4;

namespace {

Vector4 row(const Matrix4& m, int r) { return {m.getElem(0, r), m.getElem(1, r), m.getElem(2, r), m.getElem(3, r)}; }

} // namespace

PFrustumPlanes computeFrustumPlanes(const Matrix4& viewProjection)
{
    const Vector4 w = row(viewProjection, 3);
    PFrustumPlanes result;
    for (int axis = 0; axis < 3; ++axis) {
        const Vector4 r = row(viewProjection, axis);
        result.m_planes[2 * axis] = w + r;
        result.m_planes[2 * axis + 1] = w - r;
    }
    // All four components are divided, so dot(normal, p) + offset becomes a true distance: normal
    // (0, 0, 2) with offset 6 becomes (0, 0, 1) with 3.
    for (Vector4& plane : result.m_planes)
        plane = plane / length(plane.getXYZ());
    return result;
}

PPlaneSigns computePlaneSigns(const PFrustumPlanes& planes)
{
    PPlaneSigns result;
    for (int i = 0; i < 6; ++i) {
        for (int axis = 0; axis < 3; ++axis)
            result.m_signs[i][axis] = planes.m_planes[i][axis] > 0.0f ? -1.0f : 1.0f;
        result.m_signs[i][3] = 0.0f;
    }
    return result;
}

} // namespace Plinth::PHierarchy
