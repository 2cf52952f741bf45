/*
 * Finds the closest points of two segments by minimising a quadratic in s0 and s1, the signed
 * distances from each centre along its direction, each limited to plus or minus that segment's
 * extent. The static query does all the work and stores the points and parameters; the others take
 * its root or run it on moved copies. The formulas rely on unit-length directions.
 */
#include "base/DistLineSeg3LineSeg3.h"

#include <algorithm>
#include <cmath>

namespace Vornak {

using Vectormath::Scalar::Aos::Vector3;

namespace {
// Below this |1 - (D0.D1)^2| the segments are treated as parallel.
constexpr float kParallelThreshold = 1e-6f;
}

DistLineSeg3LineSeg3::DistLineSeg3LineSeg3(const LineSeg3* segment0, const LineSeg3* segment1)
    : mSegment0(segment0), mSegment1(segment1), mSegment0Parameter(0.0f), mSegment1Parameter(0.0f)
{
}

float DistLineSeg3LineSeg3::getDistance()
{
    return squareRoot(getSquaredDistance());
}

float DistLineSeg3LineSeg3::getDistanceAt(float t, const Vector3& velocity0, const Vector3& velocity1)
{
    return squareRoot(getSquaredDistanceAt(t, velocity0, velocity1));
}

float DistLineSeg3LineSeg3::getSquaredDistanceAt(float t, const Vector3& velocity0, const Vector3& velocity1)
{
    // The moved copies are queried through a temporary object, so the closest points and
    // parameters stored in this one stay as the last static query left them.
    const LineSeg3 moved0(mSegment0->mCenter + velocity0 * t, mSegment0->mDirection, mSegment0->mExtent);
    const LineSeg3 moved1(mSegment1->mCenter + velocity1 * t, mSegment1->mDirection, mSegment1->mExtent);
    return DistLineSeg3LineSeg3(&moved0, &moved1).getSquaredDistance();
}

float DistLineSeg3LineSeg3::getSquaredDistance()
{
    const LineSeg3& segment0 = *mSegment0;
    const LineSeg3& segment1 = *mSegment1;
    const Vector3 diff = segment0.mCenter - segment1.mCenter;
    const float a01 = -dot(segment0.mDirection, segment1.mDirection);
    const float b0 = dot(segment0.mDirection, diff);
    const float b1 = -dot(segment1.mDirection, diff);
    const float c = dot(diff, diff);
    // Determinant of the quadratic, zero for parallel directions. Keeping s0 and s1 scaled by it
    // delays the division until the minimum is known to lie inside both extents.
    const float det = float(std::fabs(double(1.0f - a01 * a01)));
    const float e0 = segment0.mExtent;
    const float e1 = segment1.mExtent;

    float s0;
    float s1;
    float squaredDistance;
    if (det >= kParallelThreshold) {
        // The unconstrained minimum, scaled by det, classified against the scaled extents.
        s0 = a01 * b1 - b0;
        s1 = a01 * b0 - b1;
        const float bound0 = e0 * det;
        const float bound1 = e1 * det;
        const bool inside0 = -bound0 <= s0 && s0 <= bound0;
        const bool inside1 = -bound1 <= s1 && s1 <= bound1;
        if (inside0 && inside1) {
            const float invDet = 1.0f / det;
            s0 *= invDet;
            s1 *= invDet;
        } else if (inside0) {
            // With s1 fixed at the bound it passed, the quadratic in s0 alone is least at -(a01 *
            // s1 + b0), which is then clamped to segment 0.
            s1 = s1 > bound1 ? e1 : -e1;
            s0 = std::clamp(-(a01 * s1 + b0), -e0, e0);
        } else if (inside1) {
            s0 = s0 > bound0 ? e0 : -e0;
            s1 = std::clamp(-(a01 * s0 + b1), -e1, e1);
        } else {
            // A corner: try the edge of segment 1's bound first, then segment 0's.
            const float passed0 = s0 > bound0 ? e0 : -e0;
            s1 = s1 > bound1 ? e1 : -e1;
            const float edgeS0 = -(a01 * s1 + b0);
            if (-e0 <= edgeS0 && edgeS0 <= e0) {
                s0 = edgeS0;
            } else if ((edgeS0 > e0) == (passed0 > 0.0f)) {
                // The edge minimum lies beyond the same end of segment 0 that was passed, so s0
                // stays there and s1 is solved again along that edge.
                s0 = passed0;
                s1 = std::clamp(-(a01 * s0 + b1), -e1, e1);
            } else {
                s0 = -passed0;
            }
        }
        squaredDistance = lineQuadratic(s0, s1, a01, b0, b1, c);
    } else {
        // Averaging b0 and b1 makes the answer independent of which segment comes first.
        const float sign = a01 > 0.0f ? -1.0f : 1.0f;
        const float extentSum = e0 + e1;
        const float m = 0.5f * (b0 - sign * b1);
        // For parallel segments only the offset s0 - sign * s1 matters, and lambda is its best
        // reachable value. It is shared in proportion to the extents: with sign 1, extents 1 and 3
        // and lambda 2, s1 is -1.5 and s0 is 0.5.
        const float lambda = std::clamp(-m, -extentSum, extentSum);
        s1 = -(lambda * sign * e1) / extentSum;
        s0 = sign * s1 + lambda;
        squaredDistance = lambda * (lambda + 2.0f * m) + c;
    }

    m_closestPoint0 = Vector3(segment0.mCenter + segment0.mDirection * s0);
    m_closestPoint1 = Vector3(segment1.mCenter + segment1.mDirection * s1);
    mSegment0Parameter = s0;
    mSegment1Parameter = s1;
    // Rounding can leave a tiny negative value for touching segments, which would turn the square
    // root into NaN.
    return std::max(squaredDistance, 0.0f);
}

} // namespace Vornak
