/*
 * Solves origin + t * direction = V0 + b1 * edge1 + b2 * edge2 with triple products. Both test and
 * find run the same private routine, and only find stores the hit's values.
 */
#include "base/IntersectionRay3Triangle3.h"

namespace Vornak {

using Vectormath::Scalar::Aos::Vector3;

namespace {
// An absolute bound on |R.N|: below it the ray runs along the plane and misses.
constexpr float kParallelThreshold = 1e-6f;
}

IntersectionRay3Triangle3::IntersectionRay3Triangle3(const Ray3* ray, const Triangle3* triangle)
    : mRay(ray), mTriangle(triangle)
{
}

bool IntersectionRay3Triangle3::intersect(Hit& hit)
{
    // Reset first, so that each early return below reports a miss.
    mIntersectionType = IntersectionType::None;
    const Vector3& direction = mRay->mDirection;
    const Vector3 diff = mRay->mOrigin - mTriangle->mVertex[0];
    const Vector3 edge1 = mTriangle->mVertex[1] - mTriangle->mVertex[0];
    const Vector3 edge2 = mTriangle->mVertex[2] - mTriangle->mVertex[0];
    const Vector3 normal = cross(edge1, edge2);

    // Signed triple products, with the sign chosen so that both faces are hit.
    float dDotN = dot(direction, normal);
    float sign;
    // The normal is not normalised, so this bound scales with the triangle's area and the
    // direction's length.
    if (dDotN > kParallelThreshold) {
        sign = 1.0f;
    } else if (dDotN < -kParallelThreshold) {
        sign = -1.0f;
        dDotN = -dDotN;
    } else {
        return false;
    }
    const float beta1 = sign * dot(direction, cross(diff, edge2));
    if (beta1 < 0.0f)
        return false;
    const float beta2 = sign * dot(direction, cross(edge1, diff));
    if (beta2 < 0.0f)
        return false;
    // The betas are still multiplied by dDotN, so they are compared with it instead of 1; the
    // division waits until a hit is certain.
    if (beta1 + beta2 > dDotN)
        return false;
    const float q = -sign * dot(diff, normal);
    if (q < 0.0f)
        return false; // the plane is behind the origin

    mIntersectionType = IntersectionType::Point;
    const float inv = 1.0f / dDotN;
    // The parameter counts in lengths of the direction vector: from (0.25, 0.25, 1) along (0, 0,
    // -1) to the triangle (0,0,0), (1,0,0), (0,1,0) it is 1, and both barycentrics are 0.25.
    hit = {q * inv, beta1 * inv, beta2 * inv};
    return true;
}

bool IntersectionRay3Triangle3::test()
{
    Hit hit;
    return intersect(hit);
}

bool IntersectionRay3Triangle3::find()
{
    Hit hit;
    if (!intersect(hit))
        return false;
    mRayParameter = hit.rayParameter;
    mBarycentric1 = hit.barycentric1;
    mBarycentric2 = hit.barycentric2;
    mBarycentric0 = 1.0f - hit.barycentric1 - hit.barycentric2;
    return true;
}

} // namespace Vornak
