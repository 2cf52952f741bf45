/*
 * Checks the closest distance between a ray and a segment, first on worked cases and then on 500
 * generated pairs. The cases place the nearest point at the ray's origin or further along it,
 * combined with the middle or an end of the segment, and include parallel pairs. The generated
 * pairs are measured against a reference and must also keep both parameters within their ranges.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "base/DistRay3Segment3.h"
#include "base/testsupport/GeometryTestSupport.h"

using namespace Vornak;
using namespace Vornak::Testing;
using namespace Vectormath::Scalar::Aos;

namespace {

struct RayCase {
    const char* name;
    Point3 origin;
    Vector3 direction;
    Point3 segment0, segment1;
    float distance;
    // The ray parameter is a length from the origin and is not negative; the segment parameter is
    // signed and counted from the centre.
    float rayParameter, segmentParameter;
};

// The minimum lies at the ray's origin, at an end of the segment, or between interior points.
double referenceRaySegment(const Ray3& ray, const LineSeg3& segment)
{
    // The ray is handed over as two points one unit apart. It goes on past the second one, and the
    // two calls that pass it this way are those with the extra flag.
    const Point3 along = ray.mOrigin + ray.mDirection;
    double best = std::min({referencePointSegment(ray.mOrigin, segment.mEndPoint0, segment.mEndPoint1),
                            referencePointSegment(segment.mEndPoint0, ray.mOrigin, along, true),
                            referencePointSegment(segment.mEndPoint1, ray.mOrigin, along, true)});
    const double bb = dot(ray.mDirection, segment.mDirection);
    const Vector3 w = ray.mOrigin - segment.mCenter;
    const double d = dot(ray.mDirection, w), e = dot(segment.mDirection, w);
    const double denom = 1 - bb * bb;
    // Near-parallel lines skip the solve, which would divide by almost zero. The minimum is then
    // also reached at the origin or at an end of the segment.
    if (denom > 1e-9) {
        const double s0 = (bb * e - d) / denom, s1 = (e - bb * d) / denom;
        // The ray has a lower bound but no upper one. For "passing over the segment" w = (-3, 0,
        // 1), d = -3 and e = 0 give s0 = 3 and s1 = 0, leaving (0, 0, 1) and a distance of 1.
        if (s0 >= 0 && std::fabs(s1) <= segment.mExtent) {
            double sum = 0;
            for (int k = 0; k < 3; ++k) {
                const double x = w[k] + s0 * ray.mDirection[k] - s1 * segment.mDirection[k];
                sum += x * x;
            }
            best = std::min(best, std::sqrt(sum));
        }
    }
    return best;
}

} // namespace

TEST(DistRay3Segment3, ClassifiesTheClosestPairIntoItsRegion)
{
    // The direction (2, 0, 0) in the first case still expects parameter 3 and not 1.5, so
    // parameters are lengths whatever the length of the given direction. In "parallel, alongside"
    // the ray is 1 away from x = 5 to x = 10, and the expected pair is the segment's far end.
    const RayCase cases[] = {
        {"passing over the segment", Point3(0, 0, 1), Vector3(2, 0, 0), Point3(3, -1, 0), Point3(3, 1, 0), 1, 3, 0},
        {"hitting the segment", Point3(0, 0, 0), Vector3(1, 0, 0), Point3(2, -1, 0), Point3(2, 1, 0), 0, 2, 0},
        {"pointing away", Point3(0, 0, 0), Vector3(-1, 0, 0), Point3(2, -1, 0), Point3(2, 1, 0), 2, 0, 0},
        {"pointing away, past an end", Point3(0, 0, 0), Vector3(-1, 0, 0), Point3(2, 1, 0), Point3(2, 3, 0),
         std::sqrt(5.0f), 0, -1},
        {"passing beside an end", Point3(0, 0, 0), Vector3(1, 0, 0), Point3(2, 1, 0), Point3(2, 3, 0), 1, 2, -1},
        {"end behind the origin", Point3(0, 0, 0), Vector3(1, 1, 0), Point3(-1, -3, 0), Point3(-1, -1, 0),
         std::sqrt(2.0f), 0, 1},
        {"parallel, alongside", Point3(0, 0, 0), Vector3(1, 0, 0), Point3(5, 1, 0), Point3(10, 1, 0), 1, 10, 2.5f},
        {"parallel, behind", Point3(0, 0, 0), Vector3(1, 0, 0), Point3(-10, 1, 0), Point3(-5, 1, 0),
         std::sqrt(26.0f), 0, 2.5f},
        {"antiparallel, behind", Point3(0, 0, 0), Vector3(1, 0, 0), Point3(-5, 1, 0), Point3(-10, 1, 0),
         std::sqrt(26.0f), 0, -2.5f},
    };
    for (const RayCase& c : cases) {
        const Ray3 ray(c.origin, c.direction);
        const LineSeg3 segment(c.segment0, c.segment1);
        DistRay3Segment3 query(&ray, &segment);
        EXPECT_NEAR(query.getDistance(), c.distance, kTolerance) << c.name;
        EXPECT_NEAR(query.getRayParameter(), c.rayParameter, kTolerance) << c.name;
        EXPECT_NEAR(query.getSegmentParameter(), c.segmentParameter, kTolerance) << c.name;
        // Built from the expected parameters, so a closest point that disagrees with its parameter
        // fails even when the distance is right.
        expectNear(query.getClosestPoint0(), Vector3(ray.mOrigin + ray.mDirection * c.rayParameter));
        expectNear(query.getClosestPoint1(), Vector3(segment.mCenter + segment.mDirection * c.segmentParameter));
    }
}

TEST(DistRay3Segment3, AgreesWithAReferenceEverywhere)
{
    CoordinateSource source;
    for (int i = 0; i < 500; ++i) {
        const Ray3 ray(source.point(), Vector3(source.point()));
        const LineSeg3 segment(source.point(), source.point());
        DistRay3Segment3 query(&ray, &segment);
        EXPECT_NEAR(query.getDistance(), referenceRaySegment(ray, segment), 1e-4) << "case " << i;
        // The bounds have no tolerance: a parameter has to stay inside its range exactly, not just
        // close to it.
        EXPECT_GE(query.getRayParameter(), 0.0f) << "case " << i;
        EXPECT_LE(std::fabs(query.getSegmentParameter()), segment.mExtent) << "case " << i;
    }
}
