/*
 * Checks the distance from a point to a triangle, with a worked case for the face, the three edges
 * and the three corners, and with 1000 generated triangles and points. Two mirrored obtuse
 * triangles supply the worked cases, as they reach the edge V1-V2 from different sides. The
 * reference for the generated ones projects the point onto the plane and falls back to the edges
 * when the projection lies outside.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "base/DistancePoint3Triangle3.h"
#include "base/testsupport/GeometryTestSupport.h"

using namespace Vornak;
using namespace Vornak::Testing;
using namespace Vectormath::Scalar::Aos;

namespace {

// Obtuse at V1, so that points beside the edge V1-V2 can lie past V0-V1's line; the mirror
// with V1 and V2 swapped puts them past V0-V2's line instead.
const Triangle3 kObtuseAtV1(Point3(0, 0, 0), Point3(1, 0, 0), Point3(3, 1, 0));
const Triangle3 kObtuseAtV2(Point3(0, 0, 0), Point3(3, 1, 0), Point3(1, 0, 0));

struct PointCase {
    const char* name;
    // A reference, so the triangle has to outlive the case; the two constants above do.
    const Triangle3& triangle;
    Point3 point;
    float distance;
};

// Above the face when the projection falls inside, otherwise at the nearest edge.
double referencePointTriangle(const Triangle3& triangle, const Point3& point)
{
    const Vector3 e0 = triangle.mVertex[1] - triangle.mVertex[0];
    const Vector3 e1 = triangle.mVertex[2] - triangle.mVertex[0];
    // Unit length makes the dot product below a distance. Its sign depends on the winding, hence
    // the fabs on return.
    const Vector3 normal = normalize(cross(e0, e1));
    const Vector3 w = point - triangle.mVertex[0];
    const double height = dot(w, normal);
    const double a00 = dot(e0, e0), a01 = dot(e0, e1), a11 = dot(e1, e1), b0 = dot(w, e0), b1 = dot(w, e1);
    const double det = a00 * a11 - a01 * a01;
    // Solves for the projection as V0 + s*e0 + t*e1. For "above the face" a00 = 1, a01 = 3, a11 =
    // 10, b0 = 1.5, b1 = 4.8 and det = 1, so s = 0.6 and t = 0.3. Their sum 0.9 puts it inside,
    // and the result is the height, 2. A triangle without area would make det zero.
    const double s = (a11 * b0 - a01 * b1) / det, t = (a00 * b1 - a01 * b0) / det;
    if (s >= 0 && t >= 0 && s + t <= 1)
        return std::fabs(height);
    // Corners need no case of their own, since the ends of the edges are among the candidates.
    return std::min({referencePointSegment(point, triangle.mVertex[0], triangle.mVertex[1]),
                     referencePointSegment(point, triangle.mVertex[1], triangle.mVertex[2]),
                     referencePointSegment(point, triangle.mVertex[2], triangle.mVertex[0])});
}

} // namespace

TEST(DistancePoint3Triangle3, EachRegionFindsItsNearestFeature)
{
    const PointCase cases[] = {
        {"above the face", kObtuseAtV1, Point3(1.5f, 0.3f, 2), 2},
        {"beside edge V0-V1", kObtuseAtV1, Point3(0.5f, -0.2f, 0), 0.2f},
        {"beside edge V0-V1, raised", kObtuseAtV1, Point3(0.25f, -0.1f, 1), std::sqrt(1.01f)},
        {"beside edge V0-V1, far out", kObtuseAtV1, Point3(0.5f, -1, 0), 1},
        {"beside edge V0-V2", kObtuseAtV1, Point3(1, 2, 0), 0.5f * std::sqrt(10.0f)},
        {"beyond V0", kObtuseAtV1, Point3(-4, -1, 0), std::sqrt(17.0f)},
        {"beyond V1", kObtuseAtV1, Point3(1.5f, -2, 0), std::sqrt(4.25f)},
        {"beyond V2", kObtuseAtV1, Point3(5, 1.8f, 0), std::sqrt(4.64f)},
        // The three ways onto the interior of the edge V1-V2 all divide by its squared length.
        {"beside edge V1-V2, within the angle at V0", kObtuseAtV1, Point3(2.1f, 0.3f, 0.5f), std::sqrt(0.3f)},
        {"beside edge V1-V2, past V0-V1's line", kObtuseAtV1, Point3(2, -0.5f, 0), 2 / std::sqrt(5.0f)},
        {"beside edge V1-V2, past V0-V2's line", kObtuseAtV2, Point3(2, -0.5f, 0), 2 / std::sqrt(5.0f)},
    };
    for (const PointCase& c : cases)
        EXPECT_NEAR(distancePoint3Triangle3(c.triangle, c.point), c.distance, kTolerance) << c.name;
}

TEST(DistancePoint3Triangle3, AgreesWithAReferenceEverywhere)
{
    CoordinateSource source;
    for (int i = 0; i < 1000; ++i) {
        const Triangle3 triangle(source.point(), source.point(), source.point());
        const Point3 point = source.point(6.0f);
        EXPECT_NEAR(distancePoint3Triangle3(triangle, point), referencePointTriangle(triangle, point), 1e-4)
            << "case " << i;
    }
}
