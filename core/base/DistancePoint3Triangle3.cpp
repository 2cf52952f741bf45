/*
 * Expands the squared distance into a quadratic in s and t whose coefficients are dot products of
 * the two edges and the vector from the point to V0. The signs of s and t, both still multiplied
 * by det, and their sum against det choose between the interior, an edge and a corner. Each branch
 * yields a squared distance, and the one square root is taken at the end.
 */
#include "base/DistancePoint3Triangle3.h"

#include <cmath>

namespace Vornak {

using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Vector3;

float distancePoint3Triangle3(const Triangle3& triangle, const Point3& point)
{
    // Minimise R(s, t) = |V0 + s E0 + t E1 - point|^2 over s, t >= 0, s + t <= 1 by classifying
    // the unconstrained minimum (scaled by det) into the regions around the triangle.
    const Vector3 diff = triangle.mVertex[0] - point;
    const Vector3 edge0 = triangle.mVertex[1] - triangle.mVertex[0];
    const Vector3 edge1 = triangle.mVertex[2] - triangle.mVertex[0];
    const float a00 = dot(edge0, edge0);
    const float a01 = dot(edge0, edge1);
    const float a11 = dot(edge1, edge1);
    const float b0 = dot(edge0, diff);
    const float b1 = dot(edge1, diff);
    const float c = dot(diff, diff);
    const float det = float(std::fabs(double(a00 * a11 - a01 * a01)));
    const float s = a01 * b1 - a11 * b0;
    const float t = a01 * b0 - a00 * b1;
    // The squared length of the edge V1-V2, the denominator on that edge.
    const float edge12 = a00 - 2.0f * a01 + a11;

    const auto squaredDistanceAt = [&](float ss, float tt) {
        return ss * (a00 * ss + a01 * tt + 2.0f * b0) + tt * (a01 * ss + a11 * tt + 2.0f * b1) + c;
    };
    // The edges from V0 at s = 0 (towards V2) and t = 0 (towards V1).
    const auto edgeTowardsV2 = [&] {
        if (b1 >= 0.0f)
            return c;
        if (-b1 >= a11)
            return a11 + 2.0f * b1 + c;
        // Reached only with 0 < -b1 < a11, so the divisor is not zero. With a11 = 4, b1 = -2 and c
        // = 5 the nearest point is at t = 0.5 and the result is 5 - 4 / 4 = 4.
        return c - b1 * b1 / a11;
    };
    const auto edgeTowardsV1 = [&] {
        if (b0 >= 0.0f)
            return c;
        if (-b0 >= a00)
            return a00 + 2.0f * b0 + c;
        return c - b0 * b0 / a00;
    };

    float squaredDistance;
    if (s + t <= det) {
        if (s < 0.0f) {
            // With s and t both negative, b0 < 0 means R falls from V0 towards V1, so the nearest
            // point is on that edge.
            squaredDistance = (t < 0.0f && b0 < 0.0f) ? edgeTowardsV1() : edgeTowardsV2();
        } else if (t < 0.0f) {
            squaredDistance = edgeTowardsV1();
        } else {
            const float invDet = 1.0f / det;
            squaredDistance = squaredDistanceAt(s * invDet, t * invDet);
        }
    } else if (s < 0.0f) {
        // Half the slopes of R at V2 along edge0 and edge1; u1 > u0 means that R falls from V2
        // towards V1.
        const float u0 = a01 + b0;
        const float u1 = a11 + b1;
        if (u1 > u0) {
            const float numer = u1 - u0;
            if (numer >= edge12) {
                squaredDistance = a00 + 2.0f * b0 + c;
            } else {
                const float edgeS = numer / edge12;
                squaredDistance = squaredDistanceAt(edgeS, 1.0f - edgeS);
            }
        } else if (u1 <= 0.0f) {
            squaredDistance = a11 + 2.0f * b1 + c;
        } else {
            squaredDistance = edgeTowardsV2();
        }
    } else if (t < 0.0f) {
        // The mirror case at V1: here u0 is the half slope along edge1 and u1 the one along edge0.
        const float u0 = a01 + b1;
        const float u1 = a00 + b0;
        if (u1 > u0) {
            const float numer = u1 - u0;
            if (numer >= edge12) {
                squaredDistance = a11 + 2.0f * b1 + c;
            } else {
                const float edgeT = numer / edge12;
                squaredDistance = squaredDistanceAt(1.0f - edgeT, edgeT);
            }
        } else if (u1 <= 0.0f) {
            squaredDistance = a00 + 2.0f * b0 + c;
        } else {
            squaredDistance = edgeTowardsV1();
        }
    } else {
        // For V0 (0,0,0), V1 (1,0,0), V2 (0,1,0) and the point (1,1,0), numer is 1 and edge12 is
        // 2, so s = t = 0.5 and the squared distance is 0.5.
        const float numer = a11 + b1 - a01 - b0;
        if (numer <= 0.0f) {
            squaredDistance = a11 + 2.0f * b1 + c;
        } else if (numer >= edge12) {
            squaredDistance = a00 + 2.0f * b0 + c;
        } else {
            const float edgeS = numer / edge12;
            squaredDistance = squaredDistanceAt(edgeS, 1.0f - edgeS);
        }
    }
    // The absolute value absorbs small negative results of rounding.
    return float(std::sqrt(std::fabs(double(squaredDistance))));
}

} // namespace Vornak
