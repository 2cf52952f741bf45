/*
 * Finds the closest points of a ray and a segment by minimising a quadratic in s0, the distance
 * along the ray and never negative, and s1, the signed distance from the segment's centre, kept
 * within its extent. The static query stores the points and parameters, and the remaining queries
 * are built on it. Directions must be unit length for the formulas to hold.
 */
#include "base/DistRay3Segment3.h"

#include <algorithm>
#include <cmath>

namespace Vornak {

using Vectormath::Scalar::Aos::Vector3;

namespace {
// Below this |1 - (R.D)^2| the ray and the segment are treated as parallel.
constexpr float kParallelThreshold = 1e-6f;
}

DistRay3Segment3::DistRay3Segment3(const Ray3* ray, const LineSeg3* segment)
    : mRay(ray), mSegment(segment), mRayParameter(0.0f), mSegmentParameter(0.0f)
{
}

float DistRay3Segment3::getDistance()
{
    return squareRoot(getSquaredDistance());
}

float DistRay3Segment3::getDistanceAt(float t, const Vector3& velocity0, const Vector3& velocity1)
{
    return squareRoot(getSquaredDistanceAt(t, velocity0, velocity1));
}

float DistRay3Segment3::getSquaredDistanceAt(float t, const Vector3& velocity0, const Vector3& velocity1)
{
    // Only the origin and the centre move; directions and extent stay fixed. The temporary query
    // receives the results, so this object's closest points and parameters do not change.
    const Ray3 movedRay(mRay->mOrigin + velocity0 * t, mRay->mDirection);
    const LineSeg3 movedSegment(mSegment->mCenter + velocity1 * t, mSegment->mDirection, mSegment->mExtent);
    return DistRay3Segment3(&movedRay, &movedSegment).getSquaredDistance();
}

float DistRay3Segment3::getSquaredDistance()
{
    const Ray3& ray = *mRay;
    const LineSeg3& segment = *mSegment;
    const Vector3 diff = ray.mOrigin - segment.mCenter;
    const float a01 = -dot(ray.mDirection, segment.mDirection);
    const float b0 = dot(ray.mDirection, diff);
    const float b1 = -dot(segment.mDirection, diff);
    const float c = dot(diff, diff);
    const float det = float(std::fabs(double(1.0f - a01 * a01)));
    const float e = segment.mExtent;
    // The segment point nearest the ray's origin.
    const auto nearestToOrigin = [&] { return std::clamp(-b1, -e, e); };

    float s0;
    float s1;
    if (det >= kParallelThreshold) {
        s0 = a01 * b1 - b0;
        s1 = a01 * b0 - b1;
        const float bound = e * det;
        // Both values are still scaled by det, which is positive here, so the sign of s0 can be
        // tested without dividing.
        if (s0 >= 0.0f) {
            if (-bound <= s1 && s1 <= bound) {
                const float invDet = 1.0f / det;
                s0 *= invDet;
                s1 *= invDet;
            } else {
                // The end that was passed becomes s1, and s0 is its projection onto the ray, held
                // at the origin if it falls behind.
                s1 = s1 > bound ? e : -e;
                s0 = std::max(-(a01 * s1 + b0), 0.0f);
            }
        } else if (s1 <= -bound || s1 > bound) {
            // Behind the origin and past an end: the end point's nearest ray point, or the origin.
            s1 = s1 > bound ? e : -e;
            s0 = -(a01 * s1 + b0);
            if (s0 <= 0.0f) {
                s0 = 0.0f;
                s1 = nearestToOrigin();
            }
        } else {
            s0 = 0.0f;
            s1 = nearestToOrigin();
        }
    } else {
        // Parallel: the segment end farther along the ray.
        s1 = a01 > 0.0f ? -e : e;
        // When the farther end projects behind the origin, it is the segment's nearest point to
        // the origin. With a01 = -1, extent 2 and the centre 5 behind, b0 is 5 and s1 is 2, so -3
        // becomes 0 and the distance is 3.
        s0 = std::max(-(a01 * s1 + b0), 0.0f);
    }

    m_closestPoint0 = Vector3(ray.mOrigin + ray.mDirection * s0);
    m_closestPoint1 = Vector3(segment.mCenter + segment.mDirection * s1);
    mRayParameter = s0;
    mSegmentParameter = s1;
    // Clamped because rounding may push a zero distance slightly below zero, and callers take its
    // root.
    return std::max(lineQuadratic(s0, s1, a01, b0, b1, c), 0.0f);
}

} // namespace Vornak
